// Machine information: the DMI tool's output and its start, and disk space.
#include "TestSupport.h"
#include "zubase/Hardware.h"
#include "zubase/system/Hardware_p.h"

// Tests machine information. It checks how DMI tool text is parsed into product, serial number and
// BIOS strings, row by row. It runs getHardwareType against a shell script placed beside the
// application, which prints a stored dump only when called with "-q". It checks disk space figures
// from raw byte counts, and from a real path and a missing one.
class TestHardware : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseDmiDecodeOutput_data();
    void parseDmiDecodeOutput();
    void hardwareTypeFromTool();
    void diskSpace();
};

void TestHardware::parseDmiDecodeOutput_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("expected"); // product, serial number, BIOS

    // The expected BIOS string joins Vendor, Version and Release Date with ", " in that order.
    const QByteArray bios = "BIOS Information\n\tVendor: ACME\n\tVersion: 1.2\n"
                            "\tRelease Date: 01/02/2015\n\n";
    const QByteArray system =
        "System Information\n\tProduct Name: Box 9\n\tSerial Number: SN-1\n\n";
    // The Base Board section has its own Product Name, yet "Box 9" is expected, so that section is
    // skipped up to its blank line; the System section uses CR LF line ends.
    QTest::newRow("other section skipped to its empty line, Windows line ends")
        << bios + "Base Board Information\n\tProduct Name: Board\n\n" +
               QByteArray(system).replace("\n", "\r\n")
        << QStringList{"Box 9", "SN-1", "ACME, 1.2, 01/02/2015"};
    // Byte 0xE9 must come out as Latin-1 "é"; fields missing from the text keep the "N/A" they
    // started with.
    QTest::newRow("Latin-1 text") << QByteArray("System Information\n\tProduct Name: Caf\xe9\n\n")
                                  << QStringList{QString::fromUtf8("Café"), "N/A", "N/A"};
}

void TestHardware::parseDmiDecodeOutput()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, expected);
    QString product = "N/A", serial = "N/A", bios = "N/A";
    ZuBase::parseDmiDecodeOutput(output, product, serial, bios);
    QCOMPARE(QStringList({product, serial, bios}), expected);
}

void TestHardware::hardwareTypeFromTool()
{
    // The tool beside the application, asked with "-q".
    QFile tool(QCoreApplication::applicationDirPath() + "/dmidecode");
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n[ \"$*\" = \"-q\" ] && cat '" +
               QFile::encodeName(TestSupport::dataPath("files/dmidecode/desktop-ami-2007.txt")) +
               "'\n");
    QVERIFY(tool.setPermissions(tool.permissions() | QFile::ExeOwner));
    tool.close();
    QString product, serial, bios;
    ZuBase::getHardwareType(product, serial, bios);
    // The script is removed before the comparison, so a failing QCOMPARE, which returns early,
    // does not leave it behind.
    tool.remove();
    QCOMPARE(
        QStringList({product, serial, bios}),
        QStringList({"P4M900T-M2", "00000000", "American Megatrends Inc., 080014, 12/17/2007"}));
}

void TestHardware::diskSpace()
{
    // The arithmetic: whole MiB rounded down; (total - free) * 100 / (total + 1).
    unsigned int freeMB = 1;
    float usedPercent = -1;
    // Free is 2^20 - 1 bytes, just under 1 MiB, so freeMB is 0; used is (2^30 - 1048575) * 100 /
    // (2^30 + 1), about 99.902.
    ZuBase::diskSpaceFromBytes((quint64(1) << 20) - 1, quint64(1) << 30, freeMB, usedPercent);
    QVERIFY(freeMB == 0 && qAbs(usedPercent - 99.902f) < 0.001f);

    // A real path gives plausible figures; one that is not there both 0, and the failure
    // reported.
    QVERIFY_OK(ZuBase::getDiskFreeSpaceMB(QDir::tempPath(), freeMB, usedPercent));
    QVERIFY(freeMB > 0 && usedPercent > 0 && usedPercent < 100);
    RkLogCapture capture;
    // The earlier call left non-zero values, so the zeros checked next must be written by this
    // failing call.
    QVERIFY(ZuBase::getDiskFreeSpaceMB("/no/such/path", freeMB, usedPercent).isBad());
    QVERIFY(freeMB == 0 && usedPercent == 0);
    QCOMPARE(TestSupport::logLines(capture, nullptr, RkLogError),
             QStringList({"src/core/zubase/Hardware:ZuBase::getDiskFreeSpaceMB: "
                          "::GetDiskFreeSpaceEx() [/no/such/path]  cond[ret]",
                          "last error 2: No such file or directory"}));
}

QTEST_GUILESS_MAIN(TestHardware)
#include "tst_hardware.moc"
