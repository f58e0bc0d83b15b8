// Against a real X server (xvfb-run with more than one screen): the physical mouse buttons on any
// screen.
#include "zubase/ZuApplication.h"

#include <QX11Info>
#include <QtTest>

#include <dlfcn.h>

#include <X11/Xlib.h>

class TestAppFrameXvfb : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mouseButtons2();
};

void TestAppFrameXvfb::mouseButtons2()
{
    // Buttons pressed through the XTEST extension are read back from the server, not from
    // Qt's event queue, also while the pointer is on another X screen.
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!xtst)
        QSKIP("libXtst is not installed");
    using FakeButton = int (*)(Display*, unsigned int, int, unsigned long);
    auto fakeButton = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
    Display* display = QX11Info::display();
    for (int screen : {0, 1}) {
        XWarpPointer(display, 0, RootWindow(display, screen), 0, 0, 0, 0, 100, 100);
        // Each step: buttons to press or release (negative), then the state expected.
        const QList<QPair<QList<int>, Qt::MouseButtons>> steps = {
            {{1, 3}, Qt::LeftButton | Qt::RightButton},
            {{-1, 2}, Qt::MiddleButton | Qt::RightButton},
            {{-2, -3}, Qt::NoButton}};
        for (const auto& [buttons, expected] : steps) {
            for (int button : buttons)
                fakeButton(display, unsigned(std::abs(button)), button > 0 ? True : False, 0);
            XSync(display, False);
            QCOMPARE(ZuApplication::mouseButtons2(), expected);
        }
    }
}

int main(int argc, char** argv, char** envp)
{
    std::unique_ptr<ZuApplication> app(ZuApplication::createInstance(argc, argv, envp));
    TestAppFrameXvfb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appframe_xvfb.moc"
