// Files: whole-file reading and writing, removal with its trace lines, junctions on disk.
#include "TestSupport.h"
#include "zubase/File.h"

using TestSupport::logLines;

namespace {

const QString kWhere = QStringLiteral("src/core/zubase/File:ZuBase::File::");

QStringList listOf(const QString& inLine)
{
    return inLine.isEmpty() ? QStringList() : QStringList{inLine};
}

void makeFile(const QString& inPath, const QByteArray& inData = "x")
{
    QDir().mkpath(QFileInfo(inPath).absolutePath());
    QFile file(inPath);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(inData) == inData.size());
}

// Every entry below inRoot as a sorted relative path; folders end with "/".
QStringList treeOf(const QString& inRoot)
{
    QStringList entries;
    QDirIterator it(inRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QDir(inRoot).relativeFilePath(info.filePath()) +
                       (info.isDir() && !info.isSymLink() ? "/" : "");
    }
    entries.sort();
    return entries;
}

} // namespace

class TestFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeFiles_data();
    void wholeFiles();
    void removeDir_data();
    void removeDir();
    void removeDirDoesNotFollowASwappedFolder();
    void junctionCreate();

private:
    QTemporaryDir mTemp;
};

void TestFile::wholeFiles_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("record"); // in the result
    QTest::addColumn<QString>("logged");
    const QString read = kWhere + "readAll: ", write = kWhere + "writeAll: ";
    QTest::newRow("read text and binary") << false << "old.bin" << QString() << QString();
    QTest::newRow("read missing") << false << "missing.txt"
                                  << read + "Internal Error  cond[file.exists()]" << QString();
    QTest::newRow("write over a longer file") << true << "old.bin" << QString() << QString();
    // A full disk must show in the result, not vanish when the file is closed.
    QTest::newRow("write a full disk")
        << true << "/dev/full" << QString() << write + "Internal Error  cond[numBytesDone > 0]";
}

void TestFile::wholeFiles()
{
    QFETCH(bool, write);
    QFETCH(QString, path);
    QFETCH(QString, record);
    QFETCH(QString, logged);
    if (!path.startsWith('/'))
        path = mTemp.filePath(path);
    static const char kOld[] = "hi\n\0\1\xff and more"; // bytes no text codec keeps
    const QByteArray old(kOld, sizeof kOld - 1), data("new content\n");
    makeFile(mTemp.filePath("old.bin"), old);

    RkLogCapture capture;
    QByteArray buffer("left over");
    const RkResult res =
        write ? ZuBase::File::writeAll(path, data) : ZuBase::File::readAll(path, buffer);
    QStringList records;
    for (const RkResult::Record& r : res.records())
        records << QString::fromStdString(r.where + ": " + r.message + "  " + r.detail);
    QCOMPARE(records, listOf(record.arg(path)));
    QCOMPARE(logLines(capture, "Tz", RkLogError), listOf(logged)); // else only accumulated
    const bool ok = record.isEmpty() && logged.isEmpty();
    QCOMPARE(res.isOk(), ok);
    if (write && ok)
        QVERIFY(ZuBase::File::readAll(path, buffer).isOk() && buffer == data);
    else if (!write)
        QCOMPARE(buffer, ok ? old : QByteArray());
}

void TestFile::removeDir_data()
{
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<QString>("nameFilter");
    QTest::addColumn<QString>("keepFilter");
    QTest::addColumn<QString>("remaining"); // besides "outside/"; "top" is the folder removed

    const auto row = [](const char* inRow, bool inRecursive, const char* inName, const char* inKeep,
                        const QString& inRemaining) {
        QTest::newRow(inRow) << inRecursive << inName << inKeep << inRemaining;
    };
    const QString subfolders = "top/ top/sub/ top/sub/b.tmp top/sub/deeper/ top/sub/deeper/c.txt";
    row("everything", true, "", "", "");
    row("not recursive keeps subfolders", false, "", "",
        subfolders + " top/sub/link top/sub/empty/");
    // The keep filter lists every folder too, so folders are kept whole.
    row("keep filter keeps matches and every folder", true, "", "*.TXT",
        subfolders + " top/sub/link top/sub/empty/ top/a.txt");
    row("name filter removes only matching files", true, "*.tmp", "",
        "top/ top/.hidden top/a.txt top/sub/ top/sub/deeper/ top/sub/deeper/c.txt");
    row("link to a folder", true, "", "", "link");
}

void TestFile::removeDir()
{
    QFETCH(bool, recursive);
    QFETCH(QString, nameFilter);
    QFETCH(QString, keepFilter);
    QFETCH(QString, remaining);

    QTemporaryDir root;
    const QString top = root.filePath("top");
    makeFile(root.filePath("outside/precious.txt"));
    // A link to a folder outside, as the folder itself or in it: removed, never followed.
    const bool link = remaining == "link";
    if (!link) {
        for (const char* file : {"/a.txt", "/.hidden", "/sub/b.tmp", "/sub/deeper/c.txt"})
            makeFile(top + file);
        QVERIFY(QDir().mkpath(top + "/sub/empty"));
    }
    QVERIFY(QFile::link(root.filePath("outside"), top + (link ? "" : "/sub/link")));

    RkLogCapture capture;
    QVERIFY_OK(ZuBase::File::removeDir(top, recursive, listOf(nameFilter), listOf(keepFilter)));
    QStringList expected = (link ? "" : remaining).split(' ', Qt::SkipEmptyParts);
    expected << "outside/"
             << "outside/precious.txt";
    expected.sort();
    QCOMPARE(treeOf(root.path()), expected);

    // What stayed is a warning; the folder itself comes last.
    const QStringList trace = logLines(capture, "ZuBase");
    QCOMPARE(logLines(capture, "ZuBase", RkLogWarning),
             trace.filter(QRegularExpression(" -> fail$")));
    QCOMPARE(
        trace.value(trace.size() - 1),
        link ? QString()
             : QString("QDir::rmdir() [%1] -> %2").arg(top, remaining.isEmpty() ? "ok" : "fail"));
}

void TestFile::removeDirDoesNotFollowASwappedFolder()
{
    // After the first file in "sub" has gone, "sub" is swapped for a link to a folder with
    // files of the same names: the rest of the walk must stay in the folder it opened.
    QTemporaryDir root;
    const QString top = root.filePath("top");
    const QStringList names{"f1", "f2", "f3"};
    for (const QString& name : names) {
        makeFile(top + "/sub/" + name);
        makeFile(root.filePath("outside/") + name);
    }
    bool swapped = false;
    const int sink = getTheLogInstance().addSink([&](const RkLogEntry& inEntry) {
        if (!swapped && inEntry.text.find("/sub/") != std::string::npos)
            swapped = QDir().rename(top + "/sub", top + "/moved") &&
                      QFile::link(root.filePath("outside"), top + "/sub");
    });
    ZuBase::File::removeDir(top, true, {}, {});
    getTheLogInstance().removeSink(sink);
    QVERIFY(swapped);
    QCOMPARE(QDir(root.filePath("outside")).entryList(QDir::Files), names);
    QCOMPARE(QDir(top + "/moved").entryList(QDir::Files), QStringList());
}

void TestFile::junctionCreate()
{
    // A link in place of nothing; a folder with files is refused and kept; a folder made for a
    // link that cannot be made (a target longer than the system stores) goes again. The target
    // name has characters of one to four bytes.
    QTemporaryDir root;
    const QString target = root.filePath(QString::fromUtf8("target \u00e4\u0915\u20ac\U0001D11E"));
    QVERIFY(QDir().mkpath(target));
    makeFile(root.filePath("full/keep.txt"));
    RkLogCapture capture;
    QVERIFY_OK(ZuBase::File::junctionCreate(root.filePath("j"), target));
    bool isJunction = false;
    QString linked;
    QVERIFY_OK(ZuBase::File::junctionInfo(root.filePath("j"), isJunction, linked));
    QVERIFY(isJunction && linked == target && QFileInfo(root.filePath("j")).isSymLink());
    QVERIFY(ZuBase::File::junctionCreate(root.filePath("full"), target).isBad());
    QVERIFY(QFile::exists(root.filePath("full/keep.txt")));
    QVERIFY(ZuBase::File::junctionCreate(root.filePath("long"), target + '/' + QString(5000, 'x'))
                .isBad());
    QVERIFY(!QFileInfo::exists(root.filePath("long")));
    const QString io = kWhere + "junctionCreate: ::DeviceIoControl  cond[bret!=0]";
    QCOMPARE(logLines(capture, "Tz", RkLogError).filter("junctionCreate"), QStringList({io, io}));
}

QTEST_GUILESS_MAIN(TestFile)
#include "tst_file.moc"
