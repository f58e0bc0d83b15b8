// String cipher: golden frames (decoded once by an independent reader of the byte layout),
// tampering, and damaged or hostile frames under an address-space cap.
#include "zubase/SimpleCrypt.h"

#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

Q_DECLARE_METATYPE(SimpleCrypt::Error)

namespace {

const quint64 kKey = Q_UINT64_C(0x0c2ad4a4acb9f023);
const QByteArray kText = "Grüße";

// The cipher's own frame of inPayload (behind the random byte) with the flags byte replaced.
QByteArray frame(char inFlags, const QByteArray& inPayload)
{
    SimpleCrypt crypt(kKey);
    crypt.setCompressionMode(SimpleCrypt::CompressNever);
    crypt.setIntegrityProtectionMode(SimpleCrypt::IntegrityNone);
    QByteArray bytes = crypt.encryptToByteArray(inPayload);
    bytes[1] = inFlags;
    return bytes;
}

} // namespace

class TestSimpleCrypt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A claimed size must not make the cipher reserve memory: the suite runs with the address
    // space capped a little above what the process already uses.
    void initTestCase()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        QVERIFY(statm.open(QIODevice::ReadOnly));
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        struct rlimit limit;
        QVERIFY(pages > 0 && getrlimit(RLIMIT_AS, &limit) == 0);
        limit.rlim_cur = std::min(
            rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20), limit.rlim_cur);
        QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
    }

    // Frames as other readers and writers of the format see them: both directions, tampering.
    void golden_data()
    {
        QTest::addColumn<int>("compression");
        QTest::addColumn<int>("integrity");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("frame");
        auto row = [](const char* inName, int inCompression, int inIntegrity,
                      const QByteArray& inPlain, const char* inHex) {
            QTest::newRow(inName) << inCompression << inIntegrity << inPlain
                                  << QByteArray::fromHex(inHex);
        };
        row("nothing", 2, 0, QByteArray(), "030076");
        row("checksum", 2, 1, kText, "0302eeb4e70cdacd5b9428bd");
        row("hash", 2, 2, kText, "0304eee818c178c2f34b077b444004e0c8f313de974b9b08509f003315dc");
        row("compressed nothing", 1, 2, QByteArray(),
            "0305bbdb0b6db182edebe0418b64db31498061c3e3ab7ca8828ead");
        row("auto, shrinks", 0, 1, QByteArray(40, 'x'),
            "0303ee45ea46e2363440b9e2f37fd5012ba713f189");
    }
    void golden()
    {
        QFETCH(int, compression);
        QFETCH(int, integrity);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, frame);
        SimpleCrypt crypt(kKey); // its own modes do not matter for decryption
        QCOMPARE(crypt.decryptToString(QString::fromLatin1(frame.toBase64())),
                 QString::fromUtf8(plain));
        QCOMPARE(crypt.lastError(), SimpleCrypt::NoError);
        crypt.setCompressionMode(SimpleCrypt::CompressionMode(compression));
        crypt.setIntegrityProtectionMode(SimpleCrypt::IntegrityProtectionMode(integrity));
        // The same frame but for the random byte, which the decoding above pins down.
        const QByteArray encrypted =
            QByteArray::fromBase64(crypt.encryptToString(QString::fromUtf8(plain)).toLatin1());
        QVERIFY(encrypted.size() == frame.size() && encrypted.left(2) == frame.left(2));
        QCOMPARE(crypt.decryptToByteArray(encrypted), plain);
        // With integrity protection a changed byte is caught.
        frame[frame.size() - 1] = char(frame.back() ^ 0x01);
        if (integrity != 0) {
            QVERIFY(crypt.decryptToByteArray(frame).isEmpty());
            QCOMPARE(crypt.lastError(), SimpleCrypt::IntegrityError);
        }
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("cypher");
        QTest::addColumn<SimpleCrypt::Error>("error"); // NoKeyError: decrypted without a key
        auto row = [](const char* inName, const QByteArray& inCypher,
                      SimpleCrypt::Error inError = SimpleCrypt::IntegrityError) {
            QTest::newRow(inName) << inCypher << inError;
        };
        auto sized = [](quint32 inSize) {
            return QByteArray::fromHex(QByteArray::number(inSize, 16).rightJustified(8, '0'));
        };
        const QByteArray stream = qCompress(QByteArray(100000, 'z'), 9).mid(4);

        row("no key", frame(0, "hi"), SimpleCrypt::NoKeyError);
        row("version 2", QByteArray::fromHex("0200543e54"), SimpleCrypt::VersionError);
        row("hash flag, 19 bytes", frame(0x04, QByteArray(19, 'a')));
        row("compressed, 3 bytes", frame(0x01, "abc"));
        row("size too small", frame(0x01, sized(99999) + stream));
        row("truncated stream", frame(0x01, sized(100000) + stream.chopped(1)));
        // Huge claims: a reader that trusted them would reserve or fill them and die under the cap.
        row("1 GiB, truncated", frame(0x01, sized(0x40000000) + stream.left(stream.size() / 2)));
        // Beyond what a byte array holds: refused; below: inflated as far as the stream reaches.
        row("2 GiB, whole stream", frame(0x01, sized(0x7FFFFFF0) + stream));
        row("1 GiB, whole stream", frame(0x01, sized(0x40000000) + stream), SimpleCrypt::NoError);
    }
    void badInput()
    {
        QFETCH(QByteArray, cypher);
        QFETCH(SimpleCrypt::Error, error);
        SimpleCrypt crypt;
        if (error != SimpleCrypt::NoKeyError) // the key 0 is a key as well
            crypt.setKey(error == SimpleCrypt::VersionError ? 0 : kKey);
        // Only the missing key and the version are warned about.
        if (error == SimpleCrypt::NoKeyError || error == SimpleCrypt::VersionError) {
            QTest::ignoreMessage(QtWarningMsg, error == SimpleCrypt::NoKeyError
                                                   ? "No key set."
                                                   : "Invalid version or not a cyphertext.");
        }
        QCOMPARE(crypt.decryptToByteArray(cypher),
                 error == SimpleCrypt::NoError ? QByteArray(100000, 'z') : QByteArray());
        QCOMPARE(crypt.lastError(), error);
    }
};

QTEST_GUILESS_MAIN(TestSimpleCrypt)
#include "tst_simplecrypt.moc"
