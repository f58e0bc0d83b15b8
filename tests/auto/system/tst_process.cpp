// Processes: start as the child and the log see it, suspension and end, listings, elevation.
#include "TestSupport.h"

#include "zubase/Process.h"
#include "zubase/ZuProcess.h"
#include "zubase/platform/SysProcess.h"

#include "rklib/RkDbC.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::failureLines;
using TestSupport::helper;
using TestSupport::logLines;

namespace {

// Each expected failure record starts with this prefix, followed by the method name, the failing
// call and its condition, as in "start: ::ShellExecute  cond[int(hinst)>32]".
const QString kWhere = QStringLiteral("src/core/zubase/Process:ZuBase::Process::");

// The values of one kind that zu_dump wrote ("fds", "arg" or "env"), in order.
QStringList dumped(const QString& inPath, const QByteArray& inKey)
{
    // Reads the whole dump, splits it at newlines and keeps the lines that begin with the key and
    // a tab, with both stripped. So "arg\ttwo" with key "arg" yields "two". A dump that was never
    // written opens as nothing and gives an empty list.
    QStringList values;
    QFile file(inPath);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith(inKey + '\t'))
                values << QString::fromLocal8Bit(line.mid(inKey.size() + 1));
    return values;
}

} // namespace

class TestProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void logBlock();
    void startFailures_data();
    void startFailures();
    void childSeesItsStart_data();
    void childSeesItsStart();
    void suspendedThenEnds_data();
    void suspendedThenEnds();
    void listings();
    void elevatedStart();
    void startsTheCheckedFile();
    void exitWithCallback();
    void zuProcessClosesStandardStreams();

private:
    // A process of inExe with inArguments, not started yet.
    void prepare(ZuBase::Process& ioProcess, const QString& inExe, const QStringList& inArguments)
    {
        // Sets only the members start() reads for the command line. Other members keep whatever
        // they held, which lets elevatedStart reuse one process for a second start.
        ioProcess.mExePath = inExe;
        ioProcess.mArguments = inArguments;
    }
    // Each call names a new file (dump1, dump2, ...) in the temporary folder, so an existing file
    // proves that the child of that very call ran.
    QString nextDumpPath() { return mTemp.filePath(QStringLiteral("dump%1").arg(++mDumpCount)); }
    QTemporaryDir mTemp;
    int mDumpCount = 0;
};

void TestProcess::initTestCase()
{
    QVERIFY(mTemp.isValid());
    ZuPlatform::setElevationTool(helper("elevation/pkexec").toStdString());
}

void TestProcess::logBlock()
{
    RkLogCapture capture;
    ZuBase::Process process;
    prepare(process, "/nonexistent/tzserver", {"a", "b"});
    process.mWorkingDirectory = QStringLiteral("/work dir");
    // The log lists the entries in reverse order and keeps the empty one: [B=2], [], [A=1].
    process.mEnvironment = QStringList{"A=1", "", "B=2"};
    // The first argument is elevate and the second inherit, as the block's header (elevate=0) and
    // its Environment tag (inherit=1) show. The missing executable fails the start only after the
    // block is logged.
    QVERIFY(process.start(false, true, false).isBad());
    QCOMPARE(logLines(capture, ""),
             QStringList({"<Process::start() elevate=0>", "  <CommandLine>",
                          "    \"/nonexistent/tzserver\"  a b", "  </CommandLine>", "  <Dir>",
                          "    /work dir", "  </Dir>", "  <Environment inherit=1>", "    [B=2]",
                          "    []", "    [A=1]", "  </Environment>", "</Process::start()>"}));
}

void TestProcess::startFailures_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("tool"); // elevation tool; null: to start unelevated
    QTest::addColumn<QStringList>("failures");

    // Elevated starts fail at this call, with the last error telling a declined request from a
    // missing tool.
    const QString shellExecute = kWhere + "start: ::ShellExecute  cond[int(hinst)>32]";
    const QString dump = helper("zu_dump");
    // The existence check comes first, so no system call is recorded and no last error follows.
    QTest::newRow("missing executable")
        << "/nonexistent/tzserver" << QString() << QString()
        << QStringList{kWhere + "start: Internal Error  cond[QFile::exists(mExePath)]"};
    QTest::newRow("no such directory") << dump << "/nonexistent/dir" << QString()
                                       << QStringList{kWhere + "start: ::CreateProcess  cond[b]",
                                                      "last error 2: No such file or directory"};
    QTest::newRow("elevation declined")
        << dump << QString() << helper("elevation/pkexec")
        << QStringList{shellExecute, "last error 13: Permission denied"};
    // The tool is not looked up in PATH, where the stand-in is.
    QTest::newRow("no elevation tool")
        << dump << QString() << "/nonexistent/pkexec"
        << QStringList{shellExecute, "last error 2: No such file or directory"};
}

void TestProcess::startFailures()
{
    QFETCH(QString, exe);
    QFETCH(QString, directory);
    QFETCH(QString, tool);
    QFETCH(QStringList, failures);

    // The environment is changed just around start(), so the tool it launches inherits it.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", helper("elevation").toLocal8Bit());
    qputenv("ZU_FAKE_PKEXEC_DECLINE", "1");
    if (!tool.isNull())
        ZuPlatform::setElevationTool(tool.toStdString());
    const QString dump = nextDumpPath();
    RkLogCapture capture;
    ZuBase::Process process;
    prepare(process, exe, {dump, "0"});
    process.mWorkingDirectory = directory;
    QSignalSpy spy(&process, &ZuBase::Process::terminated);
    const RkResult res = process.start(!tool.isNull(), true, false);
    // The environment and the tool are restored before any check, because a failing QCOMPARE
    // returns at once and would otherwise leave them changed for later tests.
    qputenv("PATH", oldPath);
    qunsetenv("ZU_FAKE_PKEXEC_DECLINE");
    ZuPlatform::setElevationTool(helper("elevation/pkexec").toStdString());
    QCOMPARE(failureLines(capture), failures);
    // A failed start leaves process id 0, emits no terminated signal and never lets a child write
    // its dump.
    QVERIFY(res.isBad() && process.processId() == 0 && spy.isEmpty() && !QFile::exists(dump));
    // Nothing to end or wait for, and no record for it.
    capture.clear();
    // wait() answers -1 when there is no child to wait for.
    QVERIFY(process.terminate(1).isBad() && !process.isRunning() && process.wait() == -1);
    QVERIFY(capture.entries().empty());
}

void TestProcess::childSeesItsStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("inherit");
    QTest::addColumn<QByteArray>("key"); // what zu_dump reports
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("quotes and backslashes")
        << QStringList{"\"c:\\dir\\\\\"", "a\\\\b\\", "\"a\"\"b\""} << QStringList() << true
        << QByteArray("arg") << QStringList{"c:\\dir\\", "a\\\\b\\", "a\"b"};
    // Without inheriting, entries that are empty, start with '=' or have no '=' are dropped. An
    // empty value ("EMPTY=") and a value holding '=' pass unchanged.
    QTest::newRow("unusable entries dropped")
        << QStringList() << QStringList{"", "=hidden", "NOEQUALS", "EMPTY=", "X=a=b"} << false
        << QByteArray("env") << QStringList{"EMPTY=", "X=a=b"};
    QTest::newRow("inherit ignores the list")
        << QStringList() << QStringList{"ONLY_IN_LIST=1"} << true << QByteArray("env")
        << QStringList{"ZU_TEST_PARENT_MARK=present"};
}

void TestProcess::childSeesItsStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, inherit);
    QFETCH(QByteArray, key);
    QFETCH(QStringList, expected);

    qputenv("ZU_TEST_PARENT_MARK", "present");
    const QString dump = nextDumpPath();
    ZuBase::Process process;
    // After the dump path, the second argument is the code the child exits with, and wait()
    // reports it below.
    prepare(process, helper("zu_dump"), QStringList{dump, "5"} + arguments);
    process.mEnvironment = environment;
    QVERIFY_OK(process.start(false, inherit, false));
    QVERIFY(process.wait() == 5 && process.exitCode() == 5);
    QCOMPARE(dumped(dump, "fds"), QStringList{"0:null 1:null 2:null "}); // no streams of ours
    const QStringList values = dumped(dump, key);
    // An inherited environment holds far more than the mark, so only the mark's presence and the
    // list entry's absence are checked.
    if (key == "env" && inherit)
        QVERIFY(values.contains(expected.first()) && !values.contains(environment.first()));
    else
        QCOMPARE(values, expected);
    // Releases the child's handles; suspendedThenEnds shows that nothing of the child stays
    // tracked after this.
    process.detach();
}

void TestProcess::suspendedThenEnds_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("terminate");
    QTest::addColumn<bool>("resume");
    QTest::newRow("exits 255") << 255 << false << true;
    QTest::newRow("terminated still suspended") << 1234 << true << false;
    // The child is terminated with the very code that names a running process. exitCode() and
    // wait() must still report 259, and the signal must still come exactly once.
    QTest::newRow("terminated with the still-running code") << 259 << true << true;
}

void TestProcess::suspendedThenEnds()
{
    QFETCH(int, code);
    QFETCH(bool, terminate);
    QFETCH(bool, resume);

    // This baseline lets the end of the test prove that detach() forgets the child.
    const std::size_t tracked = ZuPlatform::childrenTracked();
    RkLogCapture capture;
    const QString dump = nextDumpPath();
    ZuBase::Process process;
    // A terminated child must not write a dump, so it gets "-" instead of a path.
    prepare(process, helper("zu_dump"), {terminate ? "-" : dump, QString::number(code), "30000"});
    QSignalSpy spy(&process, &ZuBase::Process::terminated);
    QVERIFY_OK(process.start(false, true, false));
    const unsigned pid = process.processId();
    QVERIFY(logLines(capture, "").contains(QString("CreateProcess(): success pid[%1]").arg(pid)));

    QTest::qWait(250); // suspended: a few polls pass and nothing happens
    // While the child runs, exitCode() answers -1.
    QVERIFY(process.isRunning() && process.exitCode() == -1 && !QFile::exists(dump) &&
            spy.isEmpty());

    if (resume)
        process.resume();
    if (terminate) {
        QVERIFY_OK(process.terminate(code));
        QCOMPARE(spy.count(), 0); // the polling reports the end
    }
    // The end is noticed by polling, so this waits up to five seconds for the one signal.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    QCOMPARE(QList<int>({process.exitCode(), process.wait()}), QList<int>({code, code}));
    // Only the child that ends by itself writes its dump, so the file exists exactly when the row
    // does not terminate.
    QVERIFY(QFile::exists(dump) != terminate && !process.isRunning());
    QTRY_VERIFY(!QFile::exists(QString("/proc/%1").arg(pid))); // collected, no zombie
    // Once, even when the host also calls the slot.
    process.checkRunning();
    QTest::qWait(150);
    QCOMPARE(spy.count(), 1);
    // Terminating an ended process fails with a record.
    capture.clear();
    QVERIFY(process.terminate(code).isBad());
    QCOMPARE(failureLines(capture).value(0), kWhere + "terminate: ::TerminateProcess  cond[isOk]");
    // Once its handles are closed nothing of the child is kept.
    process.detach();
    QTRY_COMPARE(ZuPlatform::childrenTracked(), tracked);
}

void TestProcess::listings()
{
    // A child whose path is not ASCII is listed, with its modules.
    const QString childExe = mTemp.filePath(QStringLiteral("schläfer ü/zu_dump"));
    // The copy runs from a folder whose name is not ASCII, so the listing must report that path
    // correctly.
    QVERIFY(QDir().mkpath(QFileInfo(childExe).path()) && QFile::copy(helper("zu_dump"), childExe));
    ZuBase::Process child;
    prepare(child, childExe, {"-", "0", "30000"});
    QVERIFY_OK(child.start(false, true, false));
    child.resume();
    // Starting with one entry shows that processes() replaces the list. Own pid appearing exactly
    // once proves there is no leftover or duplicate.
    QList<QSharedPointer<ZuBase::Process>> list{ZuBase::Process::self()}; // replaced
    const uint descriptors = QDir("/proc/self/fd").count();
    QVERIFY_OK(ZuBase::Process::processes(list));
    QCOMPARE(QDir("/proc/self/fd").count(), descriptors); // none left open
    QStringList listed;
    for (const auto& process : list)
        listed << QString::number(process->processId());
    QCOMPARE(listed.count(QString::number(getpid())), 1);
    const auto listedChild = list.value(listed.indexOf(QString::number(child.processId())));
    // The kernel names the new image before it has mapped it, so wait for the mapping.
    QStringList modules;
    // The first module is the executable itself, under its full non-ASCII path.
    QTRY_VERIFY(listedChild->modules(modules).isOk() && modules.value(0) == childExe);
    QVERIFY_OK(listedChild->terminate(3)); // watched like any other: its end is seen
    // The listed entry ended the child, yet the child's own Process still reports code 3.
    QCOMPARE(child.wait(), 3);
    child.detach();
}

void TestProcess::elevatedStart()
{
    const QString dump = nextDumpPath();
    RkLogCapture capture;
    ZuBase::Process process;
    prepare(process, helper("zu_dump"), {dump, "0", "two words"});
    QSignalSpy spy(&process, &ZuBase::Process::terminated);
    QVERIFY_OK(process.start(true, true, false));
    QCOMPARE(process.processId(), 4711u);
    QTRY_VERIFY(QFile::exists(dump));
    // The single argument "two words" reaches the child as two arguments, "two" and "words".
    QCOMPARE(dumped(dump, "arg"), QStringList({"two", "words"}));
    QTest::qWait(150);
    QCOMPARE(spy.count(), 0); // an elevated child is not watched
    // The fixed id names no process, even where the system has one of that number.
    pid_t holder = 0;
    // Each try kills and reaps the previous holder if it got another id. If the kernel refuses the
    // write, the loop stops after 50 forks, and the holder just has some other id.
    for (int i = 0; i < 50 && holder != 4711; ++i) {
        if (holder > 0 && ::kill(holder, SIGKILL) == 0)
            ::waitpid(holder, nullptr, 0);
        QFile lastPid("/proc/sys/kernel/ns_last_pid"); // the next process gets 4711
        if (lastPid.open(QIODevice::WriteOnly))
            lastPid.write("4710");
        lastPid.close();
        holder = ::fork();
        if (holder == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    // A zero from the WNOHANG wait means the holder still runs, so terminate() did not reach it.
    // The result is stored first, so the holder is killed and reaped even when the check fails.
    const bool untouched = !process.isRunning() && process.wait() == -1 &&
                           process.terminate(1).isBad() && ::waitpid(holder, nullptr, WNOHANG) == 0;
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    QVERIFY(untouched);
    // The refused terminate leaves exactly this record: the process cannot be opened.
    QCOMPARE(failureLines(capture),
             QStringList({kWhere + "terminate: ::OpenProcess  cond[hProcess!=0]",
                          "last error 3: No such process"}));

    // A program with our own name (a host relaunching itself) is seen to start at once, and
    // the code it ends with later is its own business, not a declined request.
    const QString self =
        mTemp.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QVERIFY(QFile::copy(helper("zu_dump"), self));
    capture.clear();
    // This copy exits with 126 after its delay. The start must not wait for that code or read it
    // as a refusal.
    prepare(process, self, {"-", "126", "3000"});
    QElapsedTimer timer;
    timer.start();
    QVERIFY_OK(process.start(true, true, false));
    // Success must come well before the child's 3000 ms delay ends.
    QVERIFY2(timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(process.processId() == 4711 && failureLines(capture).isEmpty());
}

void TestProcess::startsTheCheckedFile()
{
    // "zuprog" in the current folder is what start() checks; another one waits in PATH.
    QTemporaryDir here, onPath;
    // The copy in the current folder writes the dump and the one in PATH does not. A dump
    // therefore proves which file was started.
    QVERIFY(QFile::copy(helper("zu_dump"), here.filePath("zuprog")));
    QVERIFY(QFile::copy(helper("elevation/pkexec"), onPath.filePath("zuprog"))); // dumps nothing
    const QString previous = QDir::currentPath();
    const QByteArray oldPath = qgetenv("PATH");
    // Both passes, unelevated and elevated, must start the checked file.
    for (const bool elevate : {false, true}) {
        QDir::setCurrent(here.path());
        qputenv("PATH", onPath.path().toLocal8Bit());
        const QString dump = nextDumpPath();
        ZuBase::Process process;
        prepare(process, "zuprog", {dump, "0"});
        const RkResult res = process.start(elevate, true, false);
        // Folder and PATH are restored before QVERIFY_OK, which returns on failure.
        QDir::setCurrent(previous);
        qputenv("PATH", oldPath);
        QVERIFY_OK(res);
        process.resume(); // an unelevated child starts suspended
        QTRY_VERIFY(QFile::exists(dump));
        process.detach();
    }
}

void TestProcess::exitWithCallback()
{
    // With a callback, exit() returns to its caller, and the log's callback is gone first so
    // that nothing reaches a host that is going away.
    static int logCalls = 0, exitCode = -1;
    static QString exitMessage;
    getTheLogInstance().setWriteCallback([](RkLogLevel, const RkString&) { ++logCalls; },
                                         RkLogDebug);
    // This message still reaches the callback, so logCalls is 1 before exit().
    getTheLogInstance().printf("seen by the callback");
    ZuBase::Process::setExitCallback([](int inCode, QString inMessage) {
        exitCode = inCode;
        exitMessage = inMessage;
    });
    // A contract callback is installed so that the test can see exit() clear it.
    rk_DbC_callbackSet(
        [](DbCEventType, const char*, const char*, unsigned, const char*, const char*) {});
    ZuBase::Process::exit(5, QStringLiteral("bye"));
    QVERIFY(!rk_DbC_callback());
    // Resetting the callback keeps later exits in this process from being diverted.
    ZuBase::Process::setExitCallback(nullptr);
    // exit() has already removed the log callback, so logCalls stays at 1.
    getTheLogInstance().printf("not seen");
    QVERIFY(exitCode == 5 && logCalls == 1 && exitMessage == "bye");
}

void TestProcess::zuProcessClosesStandardStreams()
{
    const QString dump = nextDumpPath();
    // The child exits with 4 and writes its dump. Unlike the null devices that Process gives a
    // child, this child finds descriptors 0 to 2 closed.
    ZuProcess process(nullptr, true);
    process.start(helper("zu_dump"), {dump, "4"});
    QVERIFY(process.stableWaitForFinished(10000) && process.exitCode() == 4);
    QCOMPARE(dumped(dump, "fds"), QStringList{"0:closed 1:closed 2:closed "});
}

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
