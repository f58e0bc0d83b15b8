// ZuFlowLayout: rows and wrapping, heights and minimum size, spacing fallbacks, the height cache.
#include "zubase/ZuFlowLayout.h"

#include <QPointer>
#include <QProxyStyle>
#include <QSpacerItem>
#include <QtTest>

using Rects = QVector<QRect>;
Q_DECLARE_METATYPE(QMargins)

namespace {

// Spacing metrics and per-control layout spacing, horizontal and vertical.
struct SpacingStyle : QProxyStyle
{
    // The four values are, in order: horizontal metric, vertical metric, horizontal layout spacing
    // and vertical layout spacing.
    SpacingStyle(int inMetricH, int inMetricV, int inLayoutH, int inLayoutV)
        : values{inMetricH, inMetricV, inLayoutH, inLayoutV}
    {}
    int pixelMetric(PixelMetric inMetric, const QStyleOption* inOption,
                    const QWidget* inWidget) const override
    {
        // The bool index selects values[0] for horizontal and values[1] for vertical.
        if (inMetric == PM_LayoutHorizontalSpacing || inMetric == PM_LayoutVerticalSpacing)
            return values[inMetric == PM_LayoutVerticalSpacing];
        return QProxyStyle::pixelMetric(inMetric, inOption, inWidget);
    }
    // The control types are ignored, so every pair of controls gets the same spacing for an
    // orientation.
    int layoutSpacing(QSizePolicy::ControlType, QSizePolicy::ControlType, Qt::Orientation inO,
                      const QStyleOption*, const QWidget*) const override
    {
        return values[inO == Qt::Horizontal ? 2 : 3];
    }
    int values[4];
};

QSpacerItem* item(int inWidth, int inHeight)
{
    // Fixed policies make the spacer's minimum, hint and maximum all equal the given size; having
    // no widget, it carries no style of its own.
    return new QSpacerItem(inWidth, inHeight, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

class tst_FlowLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With spacing 10 across and 7 down, rows start at y 0, 27 and 54. At width 110 the second
    // item would span 60 to 110 and still wraps, and at 111 it fits. With margins 1, 2, 3, 4 the
    // inner width is 130: items at 1 and 61 fit, and the third wraps to y 2 + 20 + 7 = 29.
    void rows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<QSize>("firstSize"); // then two items of 50 x 20
        QTest::addColumn<Rects>("expected");  // spacing 10 across, 7 down
        QTest::addColumn<QSize>("minimum");

        const QSize s(50, 20);
        QTest::newRow("right() wraps")
            << 110 << QMargins() << s << Rects{{0, 0, 50, 20}, {0, 27, 50, 20}, {0, 54, 50, 20}}
            << s;
        QTest::newRow("one more fits")
            << 111 << QMargins() << s << Rects{{0, 0, 50, 20}, {60, 0, 50, 20}, {0, 27, 50, 20}}
            << s;
        QTest::newRow("wide item alone")
            << 120 << QMargins() << QSize(200, 30)
            << Rects{{0, 0, 200, 30}, {0, 37, 50, 20}, {60, 37, 50, 20}} << QSize(200, 30);
        QTest::newRow("unequal margins")
            << 134 << QMargins(1, 2, 3, 4) << s
            << Rects{{1, 2, 50, 20}, {61, 2, 50, 20}, {1, 29, 50, 20}} << QSize(54, 26);
    }
    void rows()
    {
        QFETCH(int, width);
        QFETCH(QMargins, margins);
        QFETCH(QSize, firstSize);
        QFETCH(Rects, expected);
        ZuFlowLayout layout(0, 10, 7);
        layout.setContentsMargins(margins);
        // An empty layout is only as high as its top and bottom margins.
        QCOMPARE(layout.heightForWidth(width), margins.top() + margins.bottom());
        layout.addItem(item(firstSize.width(), firstSize.height()));
        layout.addItem(item(50, 20));
        layout.addItem(item(50, 20));
        layout.setGeometry(QRect(0, 0, width, 500));
        // For the first row, the last bottom is 73, so 73 + 1 + 0 = 74.
        QCOMPARE(layout.heightForWidth(width), expected.last().bottom() + 1 + margins.bottom());
        // Measuring at another width must leave the geometry set above untouched, which the loop
        // checks.
        layout.heightForWidth(40);
        for (int i = 0; i < 3; ++i) // measuring moved nothing
            QCOMPARE(layout.itemAt(i)->geometry(), expected.at(i));
        QTEST(layout.minimumSize(), "minimum");
    }
    void spacingFallbacks_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QPoint>("given"); // to the constructor, across and down
        QTest::addColumn<QPoint>("spacings");
        QTest::addColumn<QPoint>("used"); // before the second item and before the second row

        // The parent's style says 7/9 as metric (or -1 when bare) and 3/4 per control, the item
        // widgets' own style 5/6.
        const QPoint derived(-1, -1);
        QTest::newRow("parent's metric") << "parent" << derived << QPoint(7, 9) << QPoint(7, 9);
        // A bare parent reports -1 across, so the items' own style supplies 5 between widgets; the
        // explicit 2 down is used as given.
        QTest::newRow("widgets' style across")
            << "bare, widgets" << QPoint(-1, 2) << QPoint(-1, 2) << QPoint(5, 2);
        // Spacers have no widget style, so both gaps fall back to the parent style's per-control
        // spacing of 3 and 4, while the getters still report -1.
        QTest::newRow("spacers: parent's style") << "bare" << derived << derived << QPoint(3, 4);
    }
    void spacingFallbacks()
    {
        QFETCH(QString, setup);
        QFETCH(QPoint, given);
        QFETCH(QPoint, spacings);
        QFETCH(QPoint, used);
        SpacingStyle parentStyle(7, 9, 3, 4), bare(-1, -1, 3, 4), itemStyle(1, 1, 5, 6);
        QWidget parent;
        parent.setStyle(setup.startsWith(QLatin1String("bare")) ? &bare : &parentStyle);
        auto* layout = new ZuFlowLayout(&parent, 0, given.x(), given.y());
        for (int i = 0; i < 3; ++i) {
            if (setup.endsWith(QLatin1String("widgets"))) {
                auto* widget = new QWidget(&parent);
                widget->setStyle(&itemStyle);
                widget->setFixedSize(50, 20);
                layout->addWidget(widget);
            } else {
                layout->addItem(item(50, 20));
            }
        }
        QCOMPARE(QPoint(layout->horizontalSpacing(), layout->verticalSpacing()), spacings);
        // At width 120 two 50-wide items and their gap fit in one row and the third wraps, giving
        // two rows of 20 plus the vertical gap.
        QCOMPARE(layout->heightForWidth(120), 40 + used.y());
        layout->setGeometry(QRect(0, 0, 120, 100));
        QCOMPARE(layout->itemAt(1)->geometry().topLeft(), QPoint(50 + used.x(), 0));
        QCOMPARE(layout->itemAt(2)->geometry().topLeft(), QPoint(0, 20 + used.y()));
    }
    void heightCache()
    {
        QWidget parent;
        QPointer<QWidget> widget = new QWidget(&parent);
        widget->setFixedSize(100, 30);
        {
            ZuFlowLayout layout(0, 10, 10);
            QSpacerItem* first = item(50, 20);
            layout.addItem(first);
            layout.addItem(item(50, 20));
            // At width 100, 50 + 10 + 50 = 110 does not fit, so the items form two rows: 20 + 10 +
            // 20 = 50.
            QCOMPARE(layout.heightForWidth(100), 50);
            // The cached height still holds for width 100 until invalidate(); afterwards it is 40
            // + 10 + 20 = 70.
            first->changeSize(50, 40); // not seen until the layout is invalidated, as Qt does
            QCOMPARE(layout.heightForWidth(100), 50);
            layout.invalidate();
            QCOMPARE(layout.heightForWidth(100), 70);
            // At width 200 both items share one row, as high as the taller item: 40.
            QCOMPARE(layout.heightForWidth(200), 40);
            layout.addWidget(widget); // another item set, measured again
            // With the 100-wide widget, 50 + 10 + 50 + 10 + 100 = 220 exceeds 200, so the rows are
            // 40 and 30 high: 40 + 10 + 30 = 80.
            QCOMPARE(layout.heightForWidth(200), 80);
            QVERIFY(!layout.itemAt(3) && !layout.itemAt(-1) && !layout.takeAt(3) &&
                    !layout.takeAt(-1));
            // takeAt hands the item to the caller, who deletes it. The remaining 50 + 10 + 100 =
            // 160 fits one row of height 30.
            delete layout.takeAt(0);
            QCOMPARE(layout.heightForWidth(200), 30);
        }
        // The QPointer would have become null had the layout deleted the widget; the widget is
        // still owned by parent.
        QVERIFY(widget); // the layout deletes its items, not their widgets
    }
};

QTEST_MAIN(tst_FlowLayout)
#include "tst_flowlayout.moc"
