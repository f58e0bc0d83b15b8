// The log of the core runtime layer: levels, the write callback and its disabler, sinks, and the
// settings taken from the environment. Failure records are checked where the families report them.
#include "TestSupport.h"

#include "rklib/RkLogFile.h"

#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

QStringList sCallbackLines; // "<level> <text>"

// Runs inWork with standard error going to a file and gives what was written there.
template <typename Work> QStringList standardError(const QString& inFile, Work inWork)
{
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    QFile file(inFile);
    if (!file.open(QIODevice::WriteOnly))
        return {"cannot open " + inFile};
    dup2(file.handle(), STDERR_FILENO);
    inWork();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.close();
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestRkLib : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writeCallbackLevelsAndDisabler()
    {
        sCallbackLines.clear();
        RkLogFile& log = getTheLogInstance();
        log.setWriteCallback(
            [](RkLogLevel inLevel, const RkString& inText) {
                sCallbackLines << QString("%1 %2").arg(inLevel).arg(inText.c_str());
            },
            RkLogWarning);
        log.tracef(RkLogInfo, "T", "info %d", 1);
        log.warnf("warn %s", "x");
        {
            RkLogFileWriteCallbackDisabler disabler;
            disabler.disableWriteCallback();
            disabler.disableWriteCallback(); // once is enough to restore
            log.errorf("hidden");
            disabler.restoreWriteCallback();
            log.errorf("shown");
            disabler.disableWriteCallback();
        } // restored by the destructor
        log.tracef(RkLogFatal, "C", "fatal");
        log.setWriteCallback(nullptr, RkLogOff);
        log.errorf("removed");
        QCOMPARE(sCallbackLines, QStringList({"2 warn x", "3 shown", "4 fatal"}));
    }

    // A removed sink is not called again.
    void sinks()
    {
        RkLogCapture capture;
        RkLogFile& log = getTheLogInstance();
        const std::string longText(700, 'y'); // longer than the first formatting buffer
        log.printf("%s|", longText.c_str());
        int calls = 0;
        const int sink = log.addSink([&calls](const RkLogEntry&) { ++calls; });
        log.printf("one");
        log.removeSink(sink);
        log.printf("two");
        QCOMPARE(calls, 1);
        QCOMPARE(capture.texts(), std::vector<std::string>({longText + "|", "one", "two"}));
    }

    void logFileFromEnvironment()
    {
        // A file and a level from the environment, taken without a word; one call is one line,
        // whatever the text holds.
        QTemporaryDir dir;
        const QString path = dir.filePath("log.txt");
        qputenv("ZUBASE_LOG_FILE", path.toLocal8Bit());
        qputenv("ZUBASE_LOG_LEVEL", "2");
        std::unique_ptr<RkLogFile> made;
        QCOMPARE(standardError(dir.filePath("stderr"), [&made] { made.reset(new RkLogFile); }),
                 QStringList());
        made->printf("not written");
        made->tracef(RkLogOff, "ZuBase", "never written");
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        made->tracef(RkLogWarning, "ZuBase", "value [%s]", "a\nE Tz: forged\r\x1b[2J\tb");
        // The children the library starts must not inherit the log file.
        bool closedOnExec = false;
        for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
            if (fd.symLinkTarget() == path)
                closedOnExec = fcntl(fd.fileName().toInt(), F_GETFD) & FD_CLOEXEC;
        QVERIFY(closedOnExec);
        QFile file(path); // read while the log is open: each line is there at once
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        const QRegularExpression expected("^" + today +
                                          R"( \d\d:\d\d:\d\d\.\d{3} \[\d+\] W ZuBase: )"
                                          R"(value \[a\\nE Tz: forged\\r\\x1b\[2J\tb\]$)");
        QVERIFY2(lines.size() == 1 && lines[0].contains(expected), qPrintable(lines.join('\n')));

        // What cannot be used is said on standard error when the log is made; the defaults stay.
        const QString missing = dir.filePath("missing/log.txt");
        qputenv("ZUBASE_LOG_FILE", missing.toLocal8Bit());
        qputenv("ZUBASE_LOG_LEVEL", "1x");
        RkLogLevel level = RkLogOff;
        const QStringList said = standardError(dir.filePath("stderr"), [&level] {
            RkLogFile log;
            level = log.outputLevel();
            log.printf("to standard error");
        });
        qunsetenv("ZUBASE_LOG_FILE");
        qunsetenv("ZUBASE_LOG_LEVEL");
        QCOMPARE(level, RkLogInfo);
        QCOMPARE(said.size(), 3);
        QCOMPARE(said[0], "zubase: ZUBASE_LOG_LEVEL \"1x\" is no level from 0 to 5; the log keeps "
                          "level 1");
        QCOMPARE(said[1], "zubase: cannot open ZUBASE_LOG_FILE \"" + missing +
                              "\" (No such file or directory); the log goes to standard error");
        QVERIFY(said[2].endsWith(" I to standard error"));
    }
};

QTEST_GUILESS_MAIN(TestRkLib)
#include "tst_rklib.moc"
