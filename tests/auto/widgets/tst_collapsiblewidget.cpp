// ZuCollapsibleWidget: the heights it fixes, the animation, keys and names, inner widgets.
#include "zubase/ZuCollapsibleWidget.h"

#include <QAccessible>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

namespace {

// Hints a height of 50, or 6000 / width when it has height-for-width.
struct Content : QWidget
{
    // Holds the mode given to the constructor; sizeHint and hasHeightForWidth both read it, so one
    // class covers both content rows of heights_data.
    explicit Content(bool inHeightForWidth) : heightForWidthOn(inHeightForWidth) {}
    // The 999 in height-for-width mode is a decoy: heights_data expects 20 and 40, so the widget
    // must measure such content through heightForWidth and not this hint.
    QSize sizeHint() const override { return QSize(10, heightForWidthOn ? 999 : 50); }
    bool hasHeightForWidth() const override { return heightForWidthOn; }
    // 6000 / width gives 20 at width 300 and 40 at width 150, the "expanded" and "resized" values
    // of the second data row.
    int heightForWidth(int inWidth) const override { return 6000 / inWidth; }
    bool heightForWidthOn;
};

// findChild returns the first QToolButton found among the widget's descendants; the tests use it
// as the toggle, whose checked state follows isExpanded.
QToolButton* button(const ZuCollapsibleWidget& inWidget)
{
    return inWidget.findChild<QToolButton*>();
}

int headerHeight(const ZuCollapsibleWidget& inWidget)
{
    // The toggle's parent is taken as the header row; its hinted height plus one pixel is what a
    // collapsed widget pins its minimum and maximum height to in these tests.
    return button(inWidget)->parentWidget()->sizeHint().height() + 1;
}

} // namespace

class tst_CollapsibleWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With plain content the height stays 50 at any width, so both columns are 50;
    // height-for-width content gives 6000 / 300 = 20, then 6000 / 150 = 40 after narrowing.
    void heights_data()
    {
        QTest::addColumn<int>("content"); // 1 size hint, 2 height-for-width
        QTest::addColumn<bool>("dynamic");
        QTest::addColumn<int>("expanded"); // content height at width 300
        QTest::addColumn<int>("resized");  // at width 150
        QTest::newRow("size hint") << 1 << true << 50 << 50;
        QTest::newRow("height for width, dynamic") << 2 << true << 20 << 40;
    }
    void heights()
    {
        QFETCH(int, content);
        QFETCH(bool, dynamic);
        QFETCH(int, expanded);
        QFETCH(int, resized);
        ZuCollapsibleWidget widget(QStringLiteral("Series"), nullptr);
        widget.setResizeContentDynamically(dynamic);
        // The last QFrame child is taken as the frame around the content; its maximumHeight is 0
        // whenever the widget is collapsed.
        QWidget* frame = widget.findChildren<QFrame*>().last();
        widget.setContentWidget(new Content(content == 2));
        widget.resize(300, 100);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QVERIFY(!widget.isExpanded() && frame->maximumHeight() == 0);
        const int header = headerHeight(widget);
        // Opening, closing and opening again checks that a second expansion fixes the same
        // heights; equal minimum and maximum mean the height is pinned to header plus content.
        for (bool open : {true, false, true}) {
            widget.setExpanded(open);
            QVERIFY(widget.isExpanded() == open && button(widget)->isChecked() == open);
            QCOMPARE(frame->maximumHeight(), open ? expanded : 0);
            QCOMPARE(widget.minimumHeight(), header + (open ? expanded : 0));
            QCOMPARE(widget.maximumHeight(), widget.minimumHeight());
        }
        // Only the width changes; QTRY_COMPARE lets the new height arrive after events are
        // processed rather than at once.
        widget.resize(150, widget.height());
        QTRY_COMPARE(widget.maximumHeight(), header + resized);
        QCOMPARE(widget.minimumHeight(), header + resized);
    }
    void animationAndKeys()
    {
        ZuCollapsibleWidget widget(QStringLiteral("Series"), nullptr);
        widget.setContentWidget(new Content(false));
        // A 60 ms animation keeps each QTRY_COMPARE wait short.
        widget.setAnimationDuration(60);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        const int header = headerHeight(widget);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button(widget));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Expand Series"));
        // This click opens the widget, so the loop below starts with open set to true.
        QTest::mouseClick(button(widget), Qt::LeftButton);
        // Then the keys a user tries on the focused button; each one animates.
        bool open = true;
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            QCOMPARE(widget.isExpanded(), open);
            QCOMPARE(accessible->text(QAccessible::Name),
                     QLatin1String(open ? "Collapse Series" : "Expand Series"));
            // Just after a toggle, the animation has not moved yet and the height is still at its
            // previous end value.
            QCOMPARE(widget.maximumHeight(), open ? header : header + 50); // starts where it was
            QTRY_COMPARE(widget.maximumHeight(), open ? header + 50 : header);
            QCOMPARE(widget.minimumHeight(), widget.maximumHeight());
            QTest::keyClick(button(widget), key);
            open = !open;
        }
    }
    void contentAndHeaderWidgets()
    {
        ZuCollapsibleWidget widget(QStringLiteral("Series"), nullptr);
        auto* first = new QLabel(QStringLiteral("first"));
        widget.setContentWidget(first);
        widget.setContentWidget(new QLabel(QStringLiteral("second")));
        // Replacing the content neither hides nor deletes the old widget, so the test deletes it
        // itself.
        QVERIFY(!first->isHidden()); // taken out of the layout only
        delete first;
        delete widget.contentWidget();
        // Once its content is deleted, an expanded widget is only as high as its header.
        QVERIFY(!widget.contentWidget()); // measured as without content
        widget.setExpanded(true);
        QCOMPARE(widget.maximumHeight(), headerHeight(widget));

        auto* header = new QLabel(QStringLiteral("12 images"));
        widget.setHeaderWidget(header);
        // The header widget sits inside a container in the header row, so its grandparent is the
        // toggle's parent.
        QCOMPARE(header->parentWidget()->parentWidget(), button(widget)->parentWidget());
        delete header;
        QVERIFY(!widget.headerWidget());
    }
};

QTEST_MAIN(tst_CollapsibleWidget)
#include "tst_collapsiblewidget.moc"
