// ZuDirectionalLabel and ZuPixmapWidget rendered into images.
#include "zubase/ZuDirectionalLabel.h"
#include "zubase/ZuPixmapWidget.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Label = ZuDirectionalLabel;
// The seven-colour QPalette constructor makes window text and text black on a white window and
// base, so the default test of boxOf, grey below 100, picks out the glyphs.
const QPalette kPalette(Qt::black, Qt::white, Qt::white, Qt::black, Qt::gray, Qt::black, Qt::white);

QImage grabbed(QWidget& inWidget)
{
    // Converting to RGB32 gives every grab one format, so QImage equality and qRgb comparisons do
    // not hinge on the format grab() produced.
    return inWidget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Bounding box of the pixels for which inTest holds; by default the ink.
QRect boxOf(
    const QImage& inImage,
    const std::function<bool(QRgb)>& inTest = [](QRgb inPixel) { return qGray(inPixel) < 100; })
{
    // A default QRect is null and a union with a null rect yields the other, so the result is the
    // exact hull of the matches, or null when nothing matches, as the null pixmap row expects.
    QRect box;
    for (int y = 0; y < inImage.height(); ++y)
        for (int x = 0; x < inImage.width(); ++x)
            if (inTest(inImage.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Right-bottom alignment puts the text in a corner, so each of the four directions moves its ink
// box to a different place; the caller owns the new label.
Label* label(int inDirection, const QSize& inSize = {30, 120})
{
    auto* label = new Label;
    label->setText("Caption");
    label->setPalette(kPalette);
    label->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    label->setDirection(Label::Direction(inDirection));
    label->resize(inSize);
    return label;
}

} // namespace

class TstLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A turned label looks like a plain one turned; hints turn too.
    void directions_data()
    {
        QTest::addColumn<int>("direction");
        for (int direction = 0; direction < 4; ++direction)
            QTest::addRow("%d", direction) << direction;
    }
    void directions()
    {
        QFETCH(int, direction);
        // The plain label is always direction 0 in 120x30; directions 0 and 1 keep that size, 2
        // and 3 get it transposed.
        std::unique_ptr<Label> plain(label(0, {120, 30}));
        std::unique_ptr<Label> turned(
            label(direction, direction < 2 ? QSize(120, 30) : QSize(30, 120)));
        const QRect ink = boxOf(grabbed(*plain));
        const int x = ink.x(), y = ink.y(), w = ink.width(), h = ink.height();
        // Expected boxes per direction, mapped from the plain box in 120x30: 1 mirrors both axes,
        // 2 and 3 swap width and height. With ink at (70, 10) size 45x15, direction 1 expects (5,
        // 5) 45x15 and direction 2 expects (5, 70) 15x45.
        const QRect expected[] = {ink, QRect(120 - x - w, 30 - y - h, w, h),
                                  QRect(30 - y - h, x, h, w), QRect(y, 120 - x - w, h, w)};
        const QRect seen = boxOf(grabbed(*turned));
        QVERIFY((seen.topLeft() - expected[direction].topLeft()).manhattanLength() <= 1);
        QVERIFY((seen.bottomRight() - expected[direction].bottomRight()).manhattanLength() <= 1);
        const auto turn = [direction](QSize inSize) {
            return direction < 2 ? inSize : inSize.transposed();
        };
        QCOMPARE(turned->sizeHint(), turn(plain->sizeHint()));
    }

    // After a change the label shows what a new label in that state shows.
    void cacheFollowsChanges()
    {
        const std::function<void(Label*)> changes[] = {
            [](Label* inLabel) { inLabel->setText("Other"); },
            [](Label* inLabel) { inLabel->setFont(QFont("DejaVu Sans", 20)); },
            [](Label* inLabel) { inLabel->resize(30, 90); },
            [](Label* inLabel) { inLabel->setPalette(QPalette(Qt::red)); },
            [](Label* inLabel) { inLabel->setDirection(Label::BottomToTop); },
            [](Label* inLabel) { inLabel->setAlignment(Qt::AlignCenter); },
            [](Label* inLabel) { inLabel->setMargin(6); },
        };
        for (const auto& change : changes) {
            // turned is painted before the change and fresh is not, so equal images after the
            // change mean the earlier paint leaves nothing stale behind.
            std::unique_ptr<Label> turned(label(2)), fresh(label(2));
            const QImage before = grabbed(*turned);
            change(turned.get());
            change(fresh.get());
            const QImage after = grabbed(*turned);
            QVERIFY(after != before);
            QCOMPARE(after, grabbed(*fresh));
        }
    }

    // Fitted with its aspect ratio, centred, inside the frame; a null pixmap is not drawn.
    void pixmapFit_data()
    {
        QTest::addColumn<QSize>("pixmap");
        QTest::addColumn<QRect>("drawn");
        QTest::newRow("wide") << QSize(200, 100) << QRect(1, 25, 98, 50);
        QTest::newRow("null") << QSize() << QRect();
    }
    void pixmapFit()
    {
        QFETCH(QSize, pixmap);
        ZuPixmapWidget widget;
        QPixmap red(pixmap);
        red.fill(Qt::red);
        widget.setPixmap(red);
        widget.setBackgroundColor(Qt::blue);
        widget.setFrameColor(Qt::green);
        widget.resize(100, 100);
        const QImage image = grabbed(widget);
        QTEST(boxOf(image, [](QRgb p) { return p == qRgb(255, 0, 0); }), "drawn");
        QCOMPARE(boxOf(image, [](QRgb p) { return p != qRgb(0, 255, 0); }), QRect(1, 1, 98, 98));
    }
};

QTEST_MAIN(TstLabels)
#include "tst_labels.moc"
