// Input filters: the key eater, wheel steps, the combo box that leaves the wheel
// to its scroll area, and the fixed header column.
#include "zubase/ZuHeaderColumnFixer.h"
#include "zubase/ZuKeyEater.h"
#include "zubase/ZuMouseWheelHelper.h"
#include "zubase/ZuNoWheelComboBox.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

class tst_InputFilters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The eaten key, pressed or released, does not reach the widget; others do.
    void keyEater()
    {
        QLineEdit edit;
        new ZuKeyEater(&edit, Qt::Key_A);
        QTest::keyClicks(&edit, "abA");
        QCOMPARE(edit.text(), "b");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
        QApplication::sendEvent(&edit, &release);
        QVERIFY(release.isAccepted()); // the widget would have ignored it
    }

    // Whole steps of 120; the remainder, also a negative one, is carried on by copies too.
    void wheelSteps_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("remainder kept") << QList<int>{250, -130, 119} << QList<int>{2, -1, 0};
        QTest::newRow("negative remainder") << QList<int>{-60, -190, 130} << QList<int>{0, -2, 1};
        QTest::newRow("huge") << QList<int>{INT_MAX, INT_MAX, 106}
                              << QList<int>{17895697, 17895697, 1};
    }
    void wheelSteps()
    {
        QFETCH(QList<int>, deltas);
        ZuMouseWheelHelper helper;
        QList<int> steps;
        for (int delta : deltas) {
            ZuMouseWheelHelper copy = helper;
            steps << copy.calcMouseWheelStepsFor120Ticks(delta);
            helper = copy;
        }
        QTEST(steps, "steps");
    }

    // The wheel scrolls the area the combo box is in; keys still reach the combo box.
    void noWheelComboBox()
    {
        QScrollArea area;
        auto* content = new QWidget;
        content->setFixedSize(200, 2000);
        auto* combo = new ZuNoWheelComboBox(content);
        combo->addItems({"one", "two"});
        area.setWidget(content);
        area.resize(240, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPoint(5, 5)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel); // as from the window system, which propagates
        qApp->notify(combo, &wheel);
        QVERIFY(combo->currentIndex() == 0 && area.verticalScrollBar()->value() > 0);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 1);
    }

    // A move of the fixed column, onto it or across it is put right.
    void headerColumn_data()
    {
        QTest::addColumn<int>("fixed");
        QTest::addColumn<int>("from"); // moved from this visual index to that one
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("order"); // logical indices in visual order, then the moves
        QTest::newRow("fixed moved away") << 0 << 0 << 2 << QList<int>{0, 1, 2, 3, 2};
        QTest::newRow("moved onto fixed") << 0 << 3 << 0 << QList<int>{0, 1, 2, 3, 2};
        QTest::newRow("elsewhere") << 0 << 1 << 3 << QList<int>{0, 2, 3, 1, 1};
        QTest::newRow("across, rightwards") << 1 << 0 << 3 << QList<int>{2, 1, 3, 0, 2};
        QTest::newRow("across, leftwards") << 2 << 3 << 0 << QList<int>{3, 0, 2, 1, 2};
        QTest::newRow("fixed column missing") << 5 << 0 << 3 << QList<int>{1, 2, 3, 0, 1};
    }
    void headerColumn()
    {
        QFETCH(int, fixed);
        QFETCH(int, from);
        QFETCH(int, to);
        QHeaderView header(Qt::Horizontal);
        QStandardItemModel model(1, 4);
        header.setModel(&model);
        new ZuHeaderColumnFixer(&header, fixed);
        QSignalSpy moved(&header, &QHeaderView::sectionMoved);
        header.moveSection(from, to);
        QList<int> order;
        for (int visual = 0; visual < header.count(); ++visual)
            order << header.logicalIndex(visual);
        QTEST(order << moved.count(), "order");
    }
};

QTEST_MAIN(tst_InputFilters)
#include "tst_inputfilters.moc"
