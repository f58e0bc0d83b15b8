// The application object: hooks, postponed deletions, splash screen, protocol handler.
#include "zubase/ZuApplication.h"
#include "zubase/ZuScopedConnection.h"

#include "TestSupport.h"

#include <QProcess>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QUrl>

#include <ctime>
#include <functional>

namespace {

const QEvent::Type kTestEvent = QEvent::Type(QEvent::User + 1);

struct Hook : ZuApplication::HookNotify
{
    std::function<void(QObject*, QEvent*)> before = [](QObject*, QEvent*) {}, after = before;
    void beforeNotify(QObject* inTo, QEvent* inEvent) override { before(inTo, inEvent); }
    void afterNotify(QObject* inTo, QEvent* inEvent) override { after(inTo, inEvent); }
};

struct Receiver : QObject
{
    using QObject::QObject;
    bool event(QEvent* inEvent) override
    {
        if (inEvent->type() != kTestEvent)
            return QObject::event(inEvent);
        if (onTest)
            onTest();
        return true;
    }
    std::function<void()> onTest;
};

void sendTestEvent(QObject* inReceiver)
{
    QEvent event(kTestEvent);
    QCoreApplication::sendEvent(inReceiver, &event);
}

struct FileOpenAccess : ZuApplication
{
    // Reaches the protected handler through a member pointer; no object of this class exists.
    static void handle(const QString& inFile, const QUrl& inUrl)
    {
        (instance()->*(&FileOpenAccess::handleFileOpenEvent))(inFile, inUrl);
    }
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hooks()
    {
        QStringList calls;
        int removing = -1; // the hook that removes itself in its before-call
        Hook h[5];
        for (int i = 0; i < 5; ++i) {
            const QString name(QChar('a' + i));
            h[i].before = [&, i, name](QObject*, QEvent* inEvent) {
                if (inEvent->type() == kTestEvent)
                    calls << name + ".before";
                if (inEvent->type() == kTestEvent && removing == i)
                    ZuApplication::deInstallHookNotify(&h[i]);
            };
            h[i].after = [&, name](QObject*, QEvent* inEvent) {
                if (inEvent->type() == kTestEvent)
                    calls << name + ".after";
            };
        }
        Receiver receiver;
        QStringList seenInHandler;
        receiver.onTest = [&] {
            seenInHandler = calls;
        };
        auto dispatch = [&] {
            calls.clear();
            sendTestEvent(&receiver);
            return calls.join(' ');
        };
        for (int i : {0, 0, 1, 2, 3}) // one slot per hook; the fourth is dropped
            ZuApplication::installHookNotify(&h[i]);
        QCOMPARE(dispatch(), QStringLiteral("a.before b.before c.before c.after b.after a.after"));
        QCOMPARE(seenInHandler.join(' '), QStringLiteral("a.before b.before c.before"));
        // b removes itself during dispatch: no after-call, the others keep their places.
        removing = 1;
        QCOMPARE(dispatch(), QStringLiteral("a.before b.before c.before c.after a.after"));
        ZuApplication::deInstallHookNotify(&h[0]);
        ZuApplication::installHookNotify(&h[3]); // the freed slot comes before c's
        QCOMPARE(dispatch(), QStringLiteral("d.before c.before c.after d.after"));
        for (Hook& hook : h)
            ZuApplication::deInstallHookNotify(&hook);
    }

    void splashScreen()
    {
        ZuApplication* app = ZuApplication::instance();
        QPointer<QSplashScreen> first = new QSplashScreen(QPixmap(30, 20));
        app->setSplashScreen(first);
        QVERIFY(first->isVisible());
        QPointer<QSplashScreen> second = new QSplashScreen(QPixmap(30, 20));
        app->setSplashScreen(second); // replaces and deletes the first
        app->setSplashScreen(second); // handed in again: kept
        QVERIFY(first.isNull() && !second.isNull());
        // The host deletes its splash itself; closing it later must not delete it again.
        delete second;
        app->setSplashScreen(nullptr);
    }

    void protocolHandler_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("arguments"); // empty: nothing is started
        QTest::newRow("file with blanks and quotes, url ignored")
            << "/data/my studies/a\" --evil \"b.cfg"
            << "tessel://ignored"
            << QStringList({"--cfgfile", "/data/my studies/a\" --evil \"b.cfg"});
        QTest::newRow("url with blanks")
            << QString() << "tessel://open?patient=John Doe&study=1 2"
            << QStringList({"tessel://open?patient=John%20Doe&study=1%202"});
        QTest::newRow("program missing") << "x.cfg" << QString() << QStringList("missing");
    }

    void protocolHandler()
    {
        // The control program gets its arguments as given; its process object reads standard
        // error and goes away once the program has ended, or could not start.
        QFETCH(QString, file);
        QFETCH(QString, url);
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("arguments.txt"));
        qputenv("ZU_TZCONTROL_RECORD", QFile::encodeName(record));
        const QString program = QCoreApplication::applicationDirPath() + "/tzcontrol";
        const bool missing = arguments == QStringList("missing");
        if (!QFileInfo::exists(program)) // a run stopped before it could put it back
            QFile::rename(program + ".away", program);
        QFile::remove(program + ".away"); // and a rebuild put a new one in its place
        QVERIFY(!missing || QFile::rename(program, program + ".away"));
        const auto restore =
            qScopeGuard([&] { missing&& QFile::rename(program + ".away", program); });
        bool stdoutRead = false;
        int deleted = 0;
        Hook watch;
        watch.before = [&](QObject* inTo, QEvent* inEvent) {
            if (auto* process = qobject_cast<QProcess*>(inTo)) {
                stdoutRead |= process->readChannel() == QProcess::StandardOutput;
                deleted += inEvent->type() == QEvent::DeferredDelete;
            }
        };
        ZuApplication::installHookNotify(&watch);
        const auto uninstall = qScopeGuard([&] { ZuApplication::deInstallHookNotify(&watch); });
        QSignalSpy spy(ZuApplication::instance(), &ZuApplication::protocolHandlerCalled);
        FileOpenAccess::handle(file, url.isEmpty() ? QUrl() : QUrl(url));
        QCOMPARE(spy.count(), arguments.isEmpty() ? 0 : 1);
        QTest::qWait(arguments.isEmpty() ? 200 : 0);
        QTRY_COMPARE_WITH_TIMEOUT(deleted, arguments.isEmpty() ? 0 : 1, 10000);
        QVERIFY(!stdoutRead);
        QFile recorded(record);
        QCOMPARE(recorded.open(QIODevice::ReadOnly), !arguments.isEmpty() && !missing);
        if (recorded.isOpen())
            QCOMPARE(QString::fromLocal8Bit(recorded.readAll()), arguments.join('\n') + '\n');
    }

    void scopedConnection()
    {
        // The connection lasts as long as one share of it does.
        QObject sender;
        int calls = 0;
        auto connect = [&] {
            return ZuScopedConnection(
                QObject::connect(&sender, &QObject::objectNameChanged, [&calls] { ++calls; }));
        };
        connect(); // the only share goes away at once
        ZuScopedConnection first = connect();
        ZuScopedConnection second = first;
        first.disconnect(); // drops a share only
        sender.setObjectName("a");
        QCOMPARE(calls, 1);
        second.disconnect();
        sender.setObjectName("b");
        QCOMPARE(calls, 1);
    }

    void obstructedDeletionWaits()
    {
        // A tree is to be deleted while a child runs a nested loop and a grandchild further
        // down the stack is busy too: the deletion waits, idle, for both, with one report
        // though the host asks again. A tree nobody of which is busy goes at once.
        RkLogCapture capture;
        QPointer<Receiver> parent = new Receiver;
        const void* parentAddress = parent.data();
        parent->setObjectName(QStringLiteral("window"));
        new Receiver(parent); // a sibling before the busy branch
        auto* child = new Receiver(new Receiver(parent));
        child->setObjectName(QStringLiteral("button"));
        auto* grandchild = new Receiver(new Receiver(parent));
        int depth = -1;
        double cpu = -1;
        QList<bool> alive;
        child->onTest = [&] {
            depth = ZuApplication::callDepth_of_notify();
            for (int attempt = 0; attempt < 2; ++attempt) {
                parent->deleteLater();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            QEventLoop loop; // stands for a modal dialog held open for a moment
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
            const std::clock_t start = std::clock();
            loop.exec();
            cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
            alive << !parent.isNull();
        };
        grandchild->onTest = [&] {
            sendTestEvent(child);
            QCoreApplication::processEvents(); // the child has returned, the grandchild has not
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            alive << !parent.isNull();
        };
        sendTestEvent(grandchild);
        QCOMPARE(alive, QList<bool>({true, true}));
        QVERIFY2(cpu < 0.05, qPrintable(QStringLiteral("%1 s of CPU while waiting").arg(cpu)));
        QTRY_VERIFY(parent.isNull());
        const auto hex = [](const void* inPointer) {
            return QString::number(quintptr(inPointer), 16);
        };
        // Levels count from 1 in the outermost handler.
        QCOMPARE(depth, 2);
        QCOMPARE(TestSupport::logLines(capture, "DeferredDelete", RkLogFatal),
                 QStringList(QStringLiteral("deletion of [0x%1 window] in level [2] would also "
                                            "delete [0x%2 button] which is still processing an "
                                            "event in level [1]")
                                 .arg(hex(parentAddress))
                                 .arg(hex(child))));
        QCOMPARE(ZuApplication::callDepth_of_notify(), 0);
        QPointer<Receiver> idle = new Receiver;
        new Receiver(idle);
        idle->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(idle.isNull());
    }
};

int main(int argc, char** argv)
{
    std::unique_ptr<ZuApplication> app(ZuApplication::createInstance(argc, argv, nullptr));
    TestApplication test;
    return app ? QTest::qExec(&test, argc, argv) : 1;
}

#include "tst_application.moc"
