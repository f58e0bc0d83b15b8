// The push button's delayed popup menu and the options button.
#include "WidgetTest.h"
#include "zubase/ZuOptionsButton.h"
#include "zubase/ZuPushButton.h"

#include <QElapsedTimer>
#include <QLineEdit>

// Presses the button for inHoldMs (-1: until it asks for the menu), releases it and returns its
// signals in order ("menu@x,y" for a request).
static QStringList hold(ZuPushButton* inButton, int inHoldMs)
{
    QStringList log;
    QObject context;
    QObject::connect(inButton, &QAbstractButton::pressed, &context, [&] { log << "pressed"; });
    QObject::connect(inButton, &QAbstractButton::released, &context, [&] { log << "released"; });
    QObject::connect(inButton, &QAbstractButton::clicked, &context, [&] { log << "clicked"; });
    QObject::connect(
        inButton, &ZuPushButton::delayedPopupMenuRequested, &context,
        [&](QPoint inAt) { log << QStringLiteral("menu@%1,%2").arg(inAt.x()).arg(inAt.y()); });
    QTest::mousePress(inButton, Qt::LeftButton);
    if (inHoldMs == -1 && !QTest::qWaitFor([&] { return !log.filter("menu").isEmpty(); }, 10000))
        return log;
    QTest::qWait(qMax(inHoldMs, 0));
    QTest::mouseRelease(inButton, Qt::LeftButton);
    QTest::qWait(400); // nothing comes late
    return log;
}

class tst_Buttons : public QObject
{
    Q_OBJECT
private slots:
    void pushButton()
    {
        QCursor::setPos(123, 45);
        ZuPushButton button;
        QElapsedTimer held;
        held.start();
        // The release that follows the request does not click.
        QCOMPARE(hold(&button, -1), QStringList({"pressed", "released", "menu@123,45"}));
        QVERIFY(held.elapsed() >= 1000); // never early; load can only make it late
        QCOMPARE(hold(&button, 0), QStringList({"pressed", "released", "clicked"}));

        // The menu key asks at the button's centre and is taken.
        button.setGeometry(20, 30, 80, 24);
        QSignalSpy requests(&button, &ZuPushButton::delayedPopupMenuRequested);
        QKeyEvent menuKey(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
        QApplication::sendEvent(&button, &menuKey);
        QVERIFY(menuKey.isAccepted());
        QCOMPARE(requests, QList<QList<QVariant>>({{button.mapToGlobal(QPoint(39, 11))}}));

        // Its private part and timer go with it, also while it waits.
        auto* doomed = new ZuPushButton;
        QTest::mousePress(doomed, Qt::LeftButton);
        LiveObjects live;
        delete doomed;
        QCOMPARE(live.count(), -3);
    }

    // As high as its constraint widget; a destroyed constraint is forgotten, not used.
    void optionsButton()
    {
        QWidget window;
        ZuOptionsButton* buttons[] = {new ZuOptionsButton(&window), new ZuOptionsButton(&window)};
        auto* constraint = new QLineEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (ZuOptionsButton* button : buttons)
            button->setConstraintWidget(constraint); // only stored
        buttons[0]->resize(50, 50);
        const QSize fixed(buttons[0]->minimumSizeHint().width(), constraint->sizeHint().height());
        QCOMPARE(buttons[0]->size(), fixed);
        delete constraint;
        buttons[1]->resize(33, 31);
        buttons[1]->setFont(QFont(QStringLiteral("DejaVu Sans"), 20)); // measures again
        QCOMPARE(buttons[1]->size(), QSize(33, 31));
    }
};

ZU_WIDGET_TEST_MAIN(tst_Buttons)
#include "tst_buttons.moc"
