// ZuNewLayoutAction's grid: pointing, clicking, keys, the caption.
#include "zubase/ZuNewLayoutAction.h"

#include <QAccessible>
#include <QtTest>

using Points = QVector<QPoint>;

namespace {

QString caption(QWidget* inGrid)
{
    // The grid's caption, such as "New Layout 2x1", is read as the Description text of its
    // accessible interface.
    return QAccessible::queryAccessibleInterface(inGrid)->text(QAccessible::Description);
}

} // namespace

class tst_NewLayoutAction : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pointing_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<Points>("moves"); // y from the top of the grid, below the caption
        QTest::addColumn<QSize>("layout");

        // The rows expect a column boundary between x 33 and 34, and a point above the grid still
        // counts as 1x1.
        QTest::newRow("x 33, above the grid") << 1 << Points{{33, -40}} << QSize(1, 1);
        QTest::newRow("x 34") << 1 << Points{{34, 0}} << QSize(2, 1);
        QTest::newRow("step 0 is 1") << 0 << Points{{40, 40}} << QSize(2, 2);
        QTest::newRow("step 3, far left") << 3 << Points{{5 * 34, 0}, {-40, 0}} << QSize(3, 1);
    }
    void pointing()
    {
        QFETCH(int, step);
        QFETCH(Points, moves);
        QFETCH(QSize, layout);
        ZuNewLayoutAction action(nullptr, step);
        QWidget* grid = action.defaultWidget();
        // Height of the caption strip above the grid as the test takes it, one font line plus 16
        // pixels; each move is shifted down by it.
        const int header = QFontMetrics(grid->font()).height() + 16;
        QSignalSpy selected(&action, &ZuNewLayoutAction::layoutSelected);
        // Every row has at least one move, so the click always lands on the last point moved to.
        QPoint at(1, 1);
        for (const QPoint& move : moves) {
            at = move + QPoint(0, header);
            QMouseEvent event(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(grid, &event);
        }
        QCOMPARE(caption(grid),
                 QStringLiteral("New Layout %1x%2").arg(layout.width()).arg(layout.height()));
        // Pointing alone emits nothing; only the click picks, passing width and height.
        QCOMPARE(selected.count(), 0);
        QTest::mouseClick(grid, Qt::LeftButton, {}, at);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0), QVariantList({layout.width(), layout.height()}));
    }
    // The arrows move by the step and stop at the edges of the grid; Return picks.
    void keys()
    {
        // With step 2, six presses overshoot in every direction, so the final 10x5 is where the
        // right and bottom edges stop the selection.
        ZuNewLayoutAction action(nullptr, 2);
        QWidget* grid = action.defaultWidget();
        QSignalSpy selected(&action, &ZuNewLayoutAction::layoutSelected);
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
            for (int i = 0; i < 6; ++i)
                QTest::keyClick(grid, key);
        QCOMPARE(caption(grid), QStringLiteral("New Layout 10x5"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(selected, QList<QVariantList>({{10, 5}}));
    }
};

QTEST_MAIN(tst_NewLayoutAction)
#include "tst_newlayoutaction.moc"
