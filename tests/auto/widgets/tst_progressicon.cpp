// ZuProgressIcon and ZuAnimatedProgressIcon: frames, their timing, registrations.
#include "zubase/ZuAnimatedProgressIcon.h"
#include "zubase/ZuProgressIcon.h"

#include <QAccessible>
#include <QtTest>

#include <cmath>

namespace {

// The greys of the dots of a spinner frame, read at their centres (-1: not a grey).
QList<int> greys(const QSignalSpy& inFrames, int inIndex)
{
    const QImage frame = inFrames.at(inIndex).at(0).value<QPixmap>().toImage();
    QList<int> list;
    for (int dot = 0; dot < 8; ++dot) {
        const double angle = dot * 3.14159 / 4, ratio = frame.devicePixelRatio();
        const QRgb pixel = frame.pixel(qRound((12 + 8 * std::cos(angle)) * ratio - 0.5),
                                       qRound((12 + 8 * std::sin(angle)) * ratio - 0.5));
        list << (qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) ? qRed(pixel) : -1);
    }
    return list;
}

char sKeys[4]; // places of icons
QString sLog;  // "<place>:<frame> " per call; test frame n has red 20 n, -1: null

std::function<void(const QIcon&)> logger(int inPlace)
{
    return [inPlace](const QIcon& inIcon) {
        const int frame =
            inIcon.isNull() ? -1 : qRed(inIcon.pixmap(4, 4).toImage().pixel(1, 1)) / 20;
        sLog += QString("%1:%2 ").arg(inPlace).arg(frame);
    };
}

} // namespace

class TstProgressIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { sLog.clear(); }

    // After 100 ms frame 1, after eight frame 0 again. Busy while running.
    void spinner()
    {
        ZuProgressIcon icon;
        QSignalSpy frames(&icon, &ZuProgressIcon::nextPixmap);
        QElapsedTimer clock;
        clock.start();
        icon.start();
        QTRY_COMPARE_WITH_TIMEOUT(frames.count(), 1, 2000);
        QVERIFY(clock.elapsed() >= 90);
        QTRY_COMPARE_WITH_TIMEOUT(frames.count(), 9, 3000);
        QCOMPARE(greys(frames, 0), (QList<int>{80, 60, 200, 200, 200, 200, 120, 100}));
        QCOMPARE(greys(frames, 8), greys(frames, 0));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&icon);
        QVERIFY(accessible->role() == QAccessible::Animation && accessible->state().busy);
        icon.stop();
        QVERIFY(!accessible->state().busy);
    }

    // Frames 1, 2, ... to every place in key order, the 13th is frame 1 again; unknown keys and
    // replaced setters change nothing.
    void animatorFrames()
    {
        ZuAnimatedProgressIcon::setIconTo(sKeys + 1, logger(1));
        ZuAnimatedProgressIcon::setIconTo(sKeys, logger(9));
        ZuAnimatedProgressIcon::setIconTo(sKeys, logger(0)); // replaces 9
        QCOMPARE(sLog, "");                                  // not called at once
        ZuAnimatedProgressIcon::removeIconFrom(sKeys + 3);
        QTRY_COMPARE_WITH_TIMEOUT(sLog.count(' '), 26, 5000);
        QCOMPARE(sLog, "0:1 1:1 0:2 1:2 0:3 1:3 0:4 1:4 0:5 1:5 0:6 1:6 0:7 1:7 0:8 1:8 0:9 1:9 "
                       "0:10 1:10 0:11 1:11 0:0 1:0 0:1 1:1 ");
        sLog.clear();
        ZuAnimatedProgressIcon::removeIconFrom(sKeys);
        ZuAnimatedProgressIcon::removeIconFrom(sKeys + 1);
        ZuAnimatedProgressIcon::setIconTo(sKeys + 1, logger(1)); // a restart begins at frame 1
        QTRY_COMPARE_WITH_TIMEOUT(sLog, "0:-1 1:-1 1:1 ", 2000);
        ZuAnimatedProgressIcon::removeIconFrom(sKeys + 1);
    }

    // A setter that removes itself and another place and adds a third while it is called.
    void setterChangesRegistrations()
    {
        ZuAnimatedProgressIcon::setIconTo(sKeys, [](const QIcon& inIcon) {
            logger(0)(inIcon);
            if (!inIcon.isNull()) {
                ZuAnimatedProgressIcon::removeIconFrom(sKeys + 2);
                ZuAnimatedProgressIcon::setIconTo(sKeys + 3, logger(3));
                ZuAnimatedProgressIcon::removeIconFrom(sKeys);
            }
        });
        ZuAnimatedProgressIcon::setIconTo(sKeys + 1, logger(1));
        ZuAnimatedProgressIcon::setIconTo(sKeys + 2, logger(2));
        QTRY_COMPARE_WITH_TIMEOUT(sLog, "0:1 2:-1 0:-1 1:1 1:2 3:2 ", 2000);
        ZuAnimatedProgressIcon::removeIconFrom(sKeys + 1);
        ZuAnimatedProgressIcon::removeIconFrom(sKeys + 3);
    }
};

QTEST_MAIN(TstProgressIcon)
#include "tst_progressicon.moc"
