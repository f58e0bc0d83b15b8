// Reordering a tool bar's buttons by dragging them, and putting a stored order back. Offscreen
// windows take no drops (a drag ends at once), so the drags run on the Xvfb only.
#include "TestSupport.h"
#include "WidgetTest.h"
#include "zubase/ZuToolBarDnD.h"

#include <QDrag>
#include <QMimeData>
#include <QToolButton>

// Action texts in tool bar order, "ABCD" right after init.
static QString order(const QToolBar* inBar)
{
    QString names;
    for (const QAction* action : inBar->actions())
        names += action->text();
    return names;
}

// Null when no action has that text or its widget is not a QToolButton.
static QToolButton* button(QToolBar* inBar, const QString& inText)
{
    for (QAction* action : inBar->actions()) {
        if (action->text() == inText)
            return qobject_cast<QToolButton*>(inBar->widgetForAction(action));
    }
    return nullptr;
}

static void sendMouse(QWidget* inTo, QEvent::Type inType, const QPoint& inPos,
                      Qt::MouseButtons inButtons)
{
    // Move events carry no button of their own, only the held ones; press and release carry
    // inButtons as the button, and a release reports nothing held.
    const auto button = Qt::MouseButton(inType == QEvent::MouseMove ? 0 : int(inButtons));
    QMouseEvent event(inType, inPos, inTo->mapToGlobal(inPos), button,
                      inType == QEvent::MouseButtonRelease ? Qt::NoButton : inButtons, {});
    QApplication::sendEvent(inTo, &event);
}

// Presses inSource and moves it by inMove with inButtons held; if that starts a drag, moves the
// pointer to inTarget (global) and drops there. Returns whether a drag started.
static bool drag(QToolButton* inSource, const QPoint& inMove, const QPoint& inTarget,
                 Qt::MouseButtons inButtons = Qt::LeftButton)
{
    const QPoint start = inSource->rect().center();
    QCursor::setPos(inSource->mapToGlobal(start));
    sendMouse(inSource, QEvent::MouseButtonPress, start, inButtons);
    QWidget* window = inSource->window();
    bool started = false;
    // If the following move starts a drag, QDrag runs its own event loop inside that call and this
    // zero timer fires there, finding the QDrag and finishing the drop at inTarget; without a drag
    // it fires in processEvents and returns at once. Either way it runs before drag() returns,
    // which the by-reference captures depend on.
    QTimer::singleShot(0, window, [&] {
        if (!window->findChild<QDrag*>())
            return;
        started = true;
        QCursor::setPos(inTarget);
        sendMouse(window, QEvent::MouseMove, window->mapFromGlobal(inTarget), inButtons);
        sendMouse(window, QEvent::MouseButtonRelease, window->mapFromGlobal(inTarget), inButtons);
    });
    // A drop rebuilds the buttons and can delete inSource, so the closing release is sent only if
    // it still exists.
    QPointer<QToolButton> source = inSource; // rebuilt by a drop
    sendMouse(inSource, QEvent::MouseMove, start + inMove, inButtons);
    QCoreApplication::processEvents(); // runs the timer if no drag did
    if (source)
        sendMouse(source, QEvent::MouseButtonRelease, start + inMove, inButtons);
    return started;
}

class tst_ToolBarDnD : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        mWindow = new QWidget;
        mWindow->resize(400, 300);
        mBar = new ZuToolBarDnD(mWindow);
        mBar->setIconSize(QSize(40, 40)); // room for a move of twice the drag distance
        QPixmap icon(40, 40);
        icon.fill(Qt::darkCyan);
        for (const char* text : {"A", "B", "C", "D"})
            mBar->addAction(icon, QLatin1String(text));
        mBar->resize(mBar->sizeHint());
        mBar->actions().at(0)->setToolTip(QStringLiteral("changed once added, still watched"));
        mBar->setDragAndDropEnabled(true);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        // Only test functions starting with "d", here dropReorders, are skipped offscreen;
        // changeActionOrder checks the platform itself before its drag.
        if (QGuiApplication::platformName() == QLatin1String("offscreen") &&
            QByteArray(QTest::currentTestFunction()).startsWith("d"))
            QSKIP("drags need a window system; the Xvfb run covers them");
    }
    void cleanup() { delete mWindow; }
    void dropReorders_data()
    {
        // "ACl" reads: drag A onto the left half of C.
        QTest::addColumn<QString>("spot"); // dragged button, target button, half (l r u d)
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("emitted");
        QTest::addColumn<QPoint>("move"); // what starts the drag
        QTest::addColumn<int>("buttons");
        const int distance = QApplication::startDragDistance();
        auto row = [distance](const char* inName, const char* inSpot, const char* inExpected,
                              int inEmitted, QPoint inMove = {}, int inButtons = Qt::LeftButton) {
            QTest::newRow(inName) << QString(inSpot) << QString(inExpected) << inEmitted
                                  << (inMove.isNull() ? QPoint(distance, 0) : inMove) << inButtons;
        };
        // Dropping on a left or upper half puts the button before the target, on a right half
        // after it; B after A leaves ABCD, so no signal.
        row("A onto C's left half", "ACl", "BACD", 1);
        row("B onto A's right half", "BAr", "ABCD", 0);
        row("vertical, C onto B's upper half", "CBu", "ACBD", 1);
        // The Manhattan length of (distance - 3, 3) is exactly the drag distance and starts a
        // drag; (3 - distance, 2) gives distance - 1 and does not.
        row("moved just the drag distance", "ADr", "BCDA", 1, QPoint(distance - 3, 3));
        row("no drag: one short of the distance", "ADr", "ABCD", 0, QPoint(3 - distance, 2));
        row("no drag: right button", "ADr", "ABCD", 0, QPoint(distance, 0), Qt::RightButton);
    }
    void dropReorders()
    {
        QFETCH(QString, spot);
        QFETCH(QString, expected);
        QFETCH(int, emitted);
        QFETCH(QPoint, move);
        QFETCH(int, buttons);

        const QByteArray tag = QTest::currentDataTag();
        // The vertical row turns the bar and waits until D is laid out below C, so upper and lower
        // halves mean something.
        if (tag.startsWith("vertical")) {
            mBar->setOrientation(Qt::Vertical);
            mBar->resize(mBar->sizeHint());
            QTRY_VERIFY(button(mBar, "D")->y() > button(mBar, "C")->y());
        }
        RkLogCapture log;
        QSignalSpy spy(mBar, &ZuToolBarDnD::toolButtonOrderChanged);
        QPointer<QToolButton> first = button(mBar, "A");
        QToolButton* target = button(mBar, spot.mid(1, 1));
        // Two pixels inside the target's top-left corner for l and u, two inside its bottom-right
        // corner otherwise, well within the chosen half.
        const QPoint at = spot[2] == 'l' || spot[2] == 'u'
                              ? QPoint(2, 2)
                              : target->rect().bottomRight() - QPoint(2, 2);
        // Only rows tagged "no drag" expect the drag not to start.
        QCOMPARE(drag(button(mBar, spot.left(1)), move, target->mapToGlobal(at),
                      Qt::MouseButtons(buttons)),
                 !tag.startsWith("no drag"));
        QCOMPARE(order(mBar), expected);
        QCOMPARE(spy.count(), emitted);
        // A rebuild makes new buttons; the old go once the drag is over, none while still busy.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The old button A is gone only when the order changed and the bar was rebuilt.
        QCOMPARE(first.isNull(), emitted > 0);
        QCOMPARE(TestSupport::logLines(log, "DeferredDelete"), QStringList());
    }
    void changeActionOrder()
    {
        QAction stranger(QStringLiteral("X"));
        const QList<QAction*> own = mBar->actions();
        QSignalSpy spy(mBar, &ZuToolBarDnD::toolButtonOrderChanged);
        // Four bad lists: A missing, an action not in the bar, A twice, and empty; each leaves
        // ABCD and emits nothing.
        for (const QList<QAction*>& wrong : {own.mid(1), own.mid(0, 3) << &stranger,
                                             own.mid(0, 3) << own.at(0), QList<QAction*>()}) {
            mBar->changeActionOrder(wrong);
            QCOMPARE(order(mBar), QStringLiteral("ABCD"));
        }
        QCOMPARE(spy.count(), 0);
        mBar->changeActionOrder(own);
        // Reversed order: the second change and the second signal.
        mBar->changeActionOrder({own.at(3), own.at(2), own.at(1), own.at(0)});
        QCOMPARE(order(mBar), QStringLiteral("DCBA"));
        QCOMPARE(spy.count(), 2);                                     // also for an unchanged order
        QTRY_VERIFY(button(mBar, "A")->x() > button(mBar, "D")->x()); // laid out
        // The drag shows the rebuilt buttons still start drags, so it runs only where drops work.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) // new buttons, watched
            QVERIFY(
                drag(button(mBar, "D"), QPoint(20, 0), button(mBar, "A")->mapToGlobal({40, 5})));
    }
    void foreignDropRefused()
    {
        // Button data that no drag of this tool bar carries (another process, a forged address).
        struct Probe : ZuToolBarDnD
        {
            using ZuToolBarDnD::checkDropSupported;
        } probe;
        // Carries only the button format with the number 1, from no drag this bar started.
        QMimeData data;
        data.setData(QStringLiteral("ZuToolBarDnD/drag-button"), QByteArray::number(1));
        QDropEvent drop(QPointF(1, 1), Qt::MoveAction, &data, Qt::LeftButton, {});
        // The probe is both the target and the source it checks against; the drop is refused and
        // its action set to ignore.
        QVERIFY(!probe.checkDropSupported(&drop, &probe));
        QCOMPARE(drop.dropAction(), Qt::IgnoreAction);
    }

private:
    // Made anew in init and deleted in cleanup; mBar is its child.
    QWidget* mWindow = nullptr;
    ZuToolBarDnD* mBar = nullptr;
};

ZU_WIDGET_TEST_MAIN(tst_ToolBarDnD)
#include "tst_toolbardnd.moc"
