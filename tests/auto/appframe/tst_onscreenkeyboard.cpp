/*
 * Tests the on-screen keyboard launcher against a helper program that stands in for the keyboard
 * and appends its pid to a log in a temporary directory. Keyboard exposes two protected members
 * and records every error and log text. Each focus is sent straight into its event filter. Each
 * test reads back both the keyboard's own "keyboard started" log lines and the pids the helper
 * wrote, and checks which processes are still alive. init() resets the mode, the command and the
 * command check before every test.
 */
#include "TestSupport.h"

#include "zubase/PnResource.h"
#include "zubase/ZuOnScreenKeyboard.h"
#include "zubase/ZuPopupMenuComboBox.h"
#include "zubase/platform/SysProcess.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <csignal>
#include <functional>

namespace {

class Keyboard : public ZuOnScreenKeyboard
{
public:
    // Ends any keyboard process this instance started before the next test counts starts.
    ~Keyboard() override { closeKeyboard(); }
    using ZuOnScreenKeyboard::commandLine;
    using ZuOnScreenKeyboard::resetCommandCheck;
    QStringList errors, logs;
    std::function<void()> onError;

    void focusIn(QObject* inWatched, QEvent::Type inType = QEvent::FocusIn)
    {
        QFocusEvent event(inType);
        // The filter must let the focus event through, so the widget still receives it.
        QVERIFY(!eventFilter(inWatched, &event));
    }
    int starts() const { return logs.filter("keyboard started").size(); }

protected:
    void error(const QString& inMessage) override
    {
        errors << inMessage;
        if (onError)
            onError();
    }
    void log(const QString& inText) override { logs << inText; }
};

void setting(const char* inKey, const QString& inValue)
{
    PnResource::applicationSettings().setValue(inKey, inValue);
}

} // namespace

class TestOnScreenKeyboard : public QObject
{
    Q_OBJECT
    QTemporaryDir mDir;

    // The pids the fake keyboard program wrote, one a start.
    QStringList started() const
    {
        QFile file(mDir.filePath("keyboard.log"));
        // When nothing was started the file is absent, open fails and readAll gives an empty list,
        // so the count is 0.
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Signal 0 only checks the pid; an exited but unreaped child still counts as alive, so a false
    // result also means it was reaped.
    static bool alive(const QString& inPid) { return ::kill(inPid.toInt(), 0) == 0; }

private Q_SLOTS:
    void initTestCase()
    {
        // Points the settings at the temporary directory, so the values written by setting() stay
        // out of the user's configuration.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mDir.filePath("config")));
        qputenv("FAKE_KEYBOARD_LOG", QFile::encodeName(mDir.filePath("keyboard.log")));
        QCOMPARE(ZuOnScreenKeyboard::ON_SCREEN_KEYBOARD_MODE_ID, "UI.OnScreenKeyboardMode");
        QCOMPARE(ZuOnScreenKeyboard::ON_SCREEN_KEYBOARD_CMD_ID, "UI.OnScreenKeyboardCommand");
        QCOMPARE(ZuOnScreenKeyboard::DEFAULT_KEYBOARD_CMD, "C:\\Windows\\System32\\osk.exe");
        setting(ZuOnScreenKeyboard::ON_SCREEN_KEYBOARD_CMD_ID, ""); // Linux: onboard, not osk
        // With an empty command setting, the command line falls back to "onboard".
        QCOMPARE(Keyboard().commandLine(), "onboard");
    }

    void init()
    {
        QFile::remove(mDir.filePath("keyboard.log"));
        setting(ZuOnScreenKeyboard::ON_SCREEN_KEYBOARD_MODE_ID, "SHOW");
        // FAKE_KEYBOARD_LOG is set, so this helper acts as the keyboard program instead of the
        // control program.
        setting(ZuOnScreenKeyboard::ON_SCREEN_KEYBOARD_CMD_ID, TestSupport::helper("tzcontrol"));
        // The temporary instance only reaches the protected reset; its effect must carry over to
        // the keyboards the tests create.
        Keyboard().resetCommandCheck();
    }

    void textInputs_data()
    {
        // The row's name tells the input.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("starts");
        // A lower-case mode still starts the keyboard.
        QTest::newRow("line edit, show") << "show" << true;
        QTest::newRow("opted out") << "Show" << false;
        QTest::newRow("text edit") << "SHOW" << true;
        QTest::newRow("editable combo") << "SHOW" << true;
        // A combo box that is not editable starts no keyboard.
        QTest::newRow("combo") << "SHOW" << false;
    }

    void textInputs()
    {
        const QString kind = QTest::currentDataTag();
        QFETCH(QString, mode);
        QFETCH(bool, starts);
        std::unique_ptr<QWidget> widget;
        if (kind == "text edit")
            widget.reset(new QTextEdit);
        else if (kind.endsWith("combo"))
            widget.reset(new QComboBox);
        else
            widget.reset(new QLineEdit);
        if (auto* combo = qobject_cast<QComboBox*>(widget.get()))
            combo->setEditable(kind == "editable combo");
        if (kind == "opted out")
            widget->setProperty("ZuOnScreenKeyboard.blocked", false);
        setting(ZuOnScreenKeyboard::ON_SCREEN_KEYBOARD_MODE_ID, mode);
        Keyboard keyboard;
        keyboard.focusIn(widget.get());
        QCOMPARE(keyboard.starts(), starts ? 1 : 0);
        // The helper writes its pid after it has started, so the file is polled.
        QTRY_COMPARE(started().size(), starts ? 1 : 0);
    }

    void startedOnceWhileRunning()
    {
        QWidget widget;
        QLineEdit first(&widget), second(&widget);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        Keyboard keyboard;
        keyboard.focusIn(&first);
        // A second focus while the first keyboard runs starts nothing new.
        keyboard.focusIn(&second);
        QTRY_COMPARE(started().size(), 1);
        // Ended from outside: the next focus starts a new one, and the old handle is closed.
        ::kill(started().first().toInt(), SIGTERM);
        QTRY_VERIFY(!alive(started().first()));
        keyboard.focusIn(&first);
        QTRY_COMPARE(started().size(), 2);
        // One tracked child means the handle of the killed process was released when the new one
        // started.
        QCOMPARE(ZuPlatform::childrenTracked(), std::size_t(1));
        // A window restored (or minimised) ends it.
        QWindowStateChangeEvent restored(Qt::WindowMinimized);
        QVERIFY(alive(started().last()));
        // The event carries the old state, minimised.
        keyboard.eventFilter(widget.windowHandle(), &restored);
        // Skips the first two log entries, which came from the two starts.
        QCOMPARE(keyboard.logs.mid(2), QStringList({"ZuOnScreenKeyboard - closing keyboard app.\n",
                                                    "ZuOnScreenKeyboard - terminating process\n",
                                                    "ZuOnScreenKeyboard - success\n"}));
        QTRY_VERIFY(!alive(started().last()));
        QTRY_COMPARE(ZuPlatform::childrenTracked(), std::size_t(0)); // its handle is closed
    }

    void missingProgramOneErrorBox()
    {
        const QString missing = mDir.filePath("no-such-keyboard");
        setting(ZuOnScreenKeyboard::ON_SCREEN_KEYBOARD_CMD_ID, missing);
        QLineEdit edit;
        Keyboard keyboard;
        // While the box is open the focus may come back, and come back again once the block ended.
        keyboard.onError = [&] {
            // These nested focus-ins, both before and after the unblock, must not raise a second
            // error.
            keyboard.focusIn(&edit);
            keyboard.unblockKeyboard();
            keyboard.focusIn(&edit);
        };
        keyboard.focusIn(&edit);
        QCOMPARE(keyboard.errors,
                 QStringList("Failed to open on-screen keyboard '" + missing + "'"));
    }

    // The remembered combo box starts editing when the focus is given back; one deleted
    // meanwhile is left alone.
    void focusGoesBack()
    {
        auto* combo = new ZuPopupMenuComboBox;
        QSignalSpy editing(combo, &ZuPopupMenuLineEdit::startEditingAtPosition);
        Keyboard keyboard;
        keyboard.focusIn(combo);
        keyboard.activateWindow();
        // The combo is remembered again, so the activation after its deletion must not touch it.
        keyboard.focusIn(combo);
        delete combo;
        keyboard.activateWindow();
        QCOMPARE(editing.size(), 1);
    }
};

QTEST_MAIN(TestOnScreenKeyboard)
#include "tst_onscreenkeyboard.moc"
