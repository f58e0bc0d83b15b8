/*
 * Tests the removable-drive watcher against fake mount tables and a fake sysfs tree. Each test
 * points the watcher at a table file and connects recorders to its three signals. It then asks for
 * a full listing or simulates a table change. A change is simulated by sending a socket-activation
 * event directly to the watcher's socket notifier, so the watcher rereads the table before the
 * call returns. The recorded events and the captured log lines are compared with the expected
 * lists, and cleanup resets the sources after every test function.
 */
#include "TestSupport.h"
#include "zubase/ZuRemovableDeviceWatcher.h"
#include "zubase/system/ZuRemovableDeviceWatcher_p.h"

#include <thread>

namespace {

const char kSource[] = "ZuRemovableDeviceWatcher";
// A root-file-system line that is put at the start of the tables in changes and
// deleteWhileEmitting, so none of those tables is empty.
const char kRoot[] = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
const QString kAdded("device change detected: new drive(s):");
const QString kRemoved("device change detected: removed drive(s):");

// A partition of the removable disk of the fake sysfs in tests/data/watcher.
QByteArray stick(int inId, const char* inMountPoint)
{
    // For example, stick(40, "/media/a") gives "40 22 8:17 / /media/a rw - vfat /dev/sdb1 rw\n";
    // every stick shares device 8:17, so only the mount id and the mount point tell them apart.
    return QByteArray::number(inId) + " 22 8:17 / " + inMountPoint + " rw - vfat /dev/sdb1 rw\n";
}

void writeFile(const QString& inPath, const QByteArray& inText)
{
    QDir().mkpath(QFileInfo(inPath).path());
    QFile file(inPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(inText), inText.size());
}

// What the kernel's POLLPRI on the mount table brings about, for a fake table.
void announceChange(ZuRemovableDeviceWatcher* inWatcher)
{
    QEvent activation(QEvent::SockAct);
    // sendEvent delivers synchronously, so the recorded signals are complete once this returns.
    QCoreApplication::sendEvent(inWatcher->findChild<QSocketNotifier*>(), &activation);
}

} // namespace

class tst_RemovableDeviceWatcher : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    QString mTable = mDir.filePath("mountinfo");
    QStringList mEvents; // "+" added, "-" removed, "=" found

    void record(ZuRemovableDeviceWatcher* inWatcher)
    {
        // The lambdas have no context object, so each connection lasts as long as the watcher.
        mEvents.clear();
        connect(inWatcher, &ZuRemovableDeviceWatcher::driveAdded,
                [this](const QString& drive) { mEvents << "+" + drive; });
        connect(inWatcher, &ZuRemovableDeviceWatcher::driveRemoved,
                [this](const QString& drive) { mEvents << "-" + drive; });
        connect(inWatcher, &ZuRemovableDeviceWatcher::driveFound,
                [this](const QString& drive) { mEvents << "=" + drive; });
    }

    void useTable(const QByteArray& inTable)
    {
        writeFile(mTable, inTable);
        // The sources are process-wide, which is why cleanup resets them to empty strings.
        ZuDriveWatch::setSources(mTable, TestSupport::dataPath("watcher/sys"));
    }

private Q_SLOTS:
    void cleanup() { ZuDriveWatch::setSources(QString(), QString()); }

    // Partitions count by their disk, optical media by their type; tmpfs, network, unknown
    // devices and unreadable lines not at all. A plain thread has no event dispatcher: the
    // watcher there is deaf, but lists.
    void listing()
    {
        ZuDriveWatch::setSources(TestSupport::dataPath("watcher/mountinfo"),
                                 TestSupport::dataPath("watcher/sys"));
        RkLogCapture capture;
        // join() ensures the thread has finished writing mEvents before the comparisons read it.
        std::thread([this] {
            ZuRemovableDeviceWatcher watcher;
            record(&watcher);
            watcher.findAndSignalAllRemovableDrives();
        }).join();
        QCOMPARE(mEvents, (QStringList{"=/media/USB STICK\t\\x/", "=/media/bound/", "=/media/card/",
                                       "=/media/cdrom/"}));
        QCOMPARE(TestSupport::logLines(capture, kSource),
                 QStringList{"Failed to install message filter."});
    }

    void changes_data();
    void changes();
    void deleteWhileEmitting();
};

void tst_RemovableDeviceWatcher::changes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("lines");
    const QByteArray root(kRoot);
    // The mount id stays 40 while the mount point changes, and a removal followed by an addition
    // is expected.
    QTest::newRow("id reused elsewhere, removal first")
        << root + stick(40, "/media/a") << root + stick(40, "/b")
        << QStringList{"-/media/a/", "+/b/"}
        << QStringList{kRemoved + " /media/a/", kAdded + " /b/"};
    // tmpfs raises no signal, yet the added-drives log line is still written, with no drive named.
    QTest::newRow("tmpfs mounted") << root << root + "30 22 0:25 / /run/x rw - tmpfs tmpfs rw\n"
                                   << QStringList() << QStringList{kAdded};
}

void tst_RemovableDeviceWatcher::changes()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, events);
    QFETCH(QStringList, lines);
    useTable(before);
    RkLogCapture capture;
    ZuRemovableDeviceWatcher watcher;
    record(&watcher);
    writeFile(mTable, after);
    announceChange(&watcher);
    QCOMPARE(mEvents, events);
    QCOMPARE(TestSupport::logLines(capture, kSource),
             QStringList{"Installed message filter."} + lines);
    // An unreadable table is skipped, not taken for an empty one.
    QVERIFY(QFile::remove(mTable));
    // With the table gone the reread fails and the old state is kept, so writing the same table
    // back produces no further events.
    announceChange(&watcher);
    writeFile(mTable, after);
    announceChange(&watcher);
    QCOMPARE(mEvents, events);
}

// A receiver that deletes the watcher ends the reporting: no signal from freed memory.
void tst_RemovableDeviceWatcher::deleteWhileEmitting()
{
    for (const char kind : {'=', '-'}) {
        // Two sticks, so a second signal would follow if reporting went on after the deletion.
        useTable(kRoot + stick(40, "/media/a") + stick(41, "/media/b"));
        QPointer<ZuRemovableDeviceWatcher> watcher(new ZuRemovableDeviceWatcher);
        record(watcher);
        // The lambdas capture the QPointer by reference, so it becomes null once the watcher is
        // deleted.
        connect(watcher, &ZuRemovableDeviceWatcher::driveFound, [&watcher] { delete watcher; });
        connect(watcher, &ZuRemovableDeviceWatcher::driveRemoved, [&watcher] { delete watcher; });
        if (kind == '=') {
            watcher->findAndSignalAllRemovableDrives();
        } else { // with an arrival behind the removals
            // This drops a and b and adds c, yet only the first removal may be recorded.
            writeFile(mTable, kRoot + stick(42, "/media/c"));
            announceChange(watcher);
        }
        // A char plus a QString gives "=/media/a/" or "-/media/a/".
        QCOMPARE(mEvents, QStringList{kind + QString("/media/a/")});
        QVERIFY(watcher.isNull());
    }
}

QTEST_GUILESS_MAIN(tst_RemovableDeviceWatcher)
#include "tst_removabledevicewatcher.moc"
