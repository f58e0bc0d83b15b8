// Named pipes: transfers between processes, connection states, one instance, the serving thread.
#include "TestSupport.h"

#include "zubase/Pipe.h"
#include "zubase/platform/SysPipe.h"

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using TestSupport::failureLines;

namespace {

const QString kWhere = QStringLiteral("src/core/zubase/Pipe:ZuBase::Pipe::");

// The bytes zu_pipe_peer sends and expects.
QByteArray pattern(int inSize)
{
    QByteArray bytes(inSize, '\0');
    for (int i = 0; i < inSize; ++i)
        bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
    return bytes;
}

QString uniqueName()
{
    return "zutest-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString socketPath(const QString& inName)
{
    std::string path;
    ZuPlatform::pipeSocketPath(("\\\\.\\pipe\\" + inName).toStdString(), path);
    return QString::fromStdString(path);
}

// Whether inText goes from inServer to inClient unchanged.
bool passes(ZuBase::Pipe& inServer, ZuBase::Pipe& inClient, const QByteArray& inText)
{
    QByteArray got(inText.size(), '\0');
    return inServer.write(inText.constData(), unsigned(inText.size())).isOk() &&
           inClient.read(got.data(), unsigned(got.size())).isOk() && got == inText;
}

// Both ends of one name, neither open yet.
struct Ends
{
    explicit Ends(const QString& inName = uniqueName()) : name(inName)
    {
        server.nameSet(name);
        client.nameSet(name);
    }
    QString name;
    ZuBase::Pipe server{true};
    ZuBase::Pipe client{false};
};

} // namespace

class TestPipe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transferAcrossProcesses_data();
    void transferAcrossProcesses();
    void acceptStates();
    void oneInstanceAndReadOnlyClient();
    void socketNames_data();
    void socketNames();
    void pipeServerAcceptsAndPaces();
};

void TestPipe::transferAcrossProcesses_data()
{
    QTest::addColumn<QString>("peerMode"); // zu_pipe_peer's mode
    QTest::addColumn<int>("size");
    QTest::newRow("to client: 3 MiB + 11") << "client" << 3 * 1024 * 1024 + 11;
    // The transfer ends with a record; no signal kills us, nothing hangs.
    QTest::newRow("client dies while we write") << "client-die" << 1000;
    QTest::newRow("server dies while we read") << "server-die" << 1000;
}

void TestPipe::transferAcrossProcesses()
{
    QFETCH(QString, peerMode);
    QFETCH(int, size);
    const bool dies = peerMode.endsWith("-die");
    const QString name = uniqueName();
    const QStringList args{peerMode, name, QString::number(size)};
    ZuBase::Pipe pipe(peerMode.startsWith("client"));
    pipe.nameSet(name);
    QProcess peer;
    RkLogCapture capture;
    RkResult res;
    if (pipe.isServer()) {
        QVERIFY_OK(pipe.createOnServer());
        peer.start(TestSupport::helper("zu_pipe_peer"), args);
        QVERIFY_OK(pipe.acceptOnServer());
        const QByteArray data = pattern(dies ? 8 * 1024 * 1024 : size); // dying: more than fits
        res = pipe.write(data.constData(), unsigned(data.size()));
    } else {
        peer.start(TestSupport::helper("zu_pipe_peer"), args);
        QVERIFY_OK(pipe.connectOnClient());
        QByteArray got(dies ? 5000 : size, '\0');
        QVERIFY_OK(pipe.read(got.data(), 0));
        res = pipe.read(got.data(), unsigned(got.size()));
        QCOMPARE(got.left(size), pattern(size)); // also what came before a failure
    }
    QCOMPARE(failureLines(capture).value(0),
             !dies ? QString()
                   : kWhere + (pipe.isServer() ? "write: ::WriteFile" : "read: ::ReadFile") +
                         "  cond[b]");
    QCOMPARE(res.isOk(), !dies);
    pipe.close(); // what was sent stays readable for the peer
    QVERIFY(peer.waitForFinished(20000));
    QCOMPARE(peer.exitCode(), 0); // a client peer got exactly the pattern
    // A server that died leaves its files: a client finds no pipe there rather than a busy one,
    // and one that waits gets the next server of the name, which takes the files over and
    // removes them when it closes.
    Ends next(name);
    capture.clear();
    if (!pipe.isServer())
        QVERIFY(next.client.connectOnClient().isBad() && capture.texts("Tz").empty());
    RkResult connected;
    std::thread connecting([&] { connected = next.client.connectOnClient(); });
    QTest::qWait(300);
    QVERIFY_OK(next.server.createOnServer());
    connecting.join();
    QVERIFY_OK(connected);
    next.server.close();
    QVERIFY(!QFile::exists(socketPath(name)) &&
            !QFile::exists(socketPath(name).replace(".pipe", ".lock")));
}

void TestPipe::acceptStates()
{
    // Sockets live in a folder of ours that nobody else may enter, also after it was opened up.
    Ends ends;
    const QByteArray dir = QFile::encodeName(QFileInfo(socketPath(ends.name)).absolutePath());
    QCOMPARE(::chmod(dir.constData(), 0755), 0);
    QVERIFY_OK(ends.server.createOnServer());
    struct stat info;
    QVERIFY(::stat(dir.constData(), &info) == 0 && (info.st_mode & 0777) == 0700);
    // No client: a bad result after the time-out.
    RkLogCapture capture;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(ends.server.acceptOnServer().isBad() && timer.elapsed() >= 900);
    // A client that connects before the next pass counts as connected; further passes find it
    // connected at once.
    QVERIFY_OK(ends.client.connectOnClient());
    QVERIFY_OK(ends.server.acceptOnServer());
    QVERIFY_OK(ends.server.acceptOnServer());
    QVERIFY(ends.server.isConnected() && passes(ends.server, ends.client, "hello"));
    const std::string accepting = "::ConnectNamedPipe() [" + ends.name.toStdString() + "]";
    QCOMPARE(capture.texts(), std::vector<std::string>({accepting, accepting, "pipeConnected",
                                                        accepting, "pipeConnected"}));
    // After the client has gone the pipe cannot be used again: accepting fails at once.
    ends.client.close();
    timer.restart();
    QVERIFY(ends.server.acceptOnServer().isBad() && !ends.server.isConnected());
    QVERIFY(timer.elapsed() < 900);
}

void TestPipe::oneInstanceAndReadOnlyClient()
{
    Ends ends, second(ends.name);
    QVERIFY_OK(ends.server.createOnServer());
    // Creating again replaces our own server end instead of competing with it.
    QVERIFY_OK(ends.server.createOnServer());
    QVERIFY_OK(ends.client.connectOnClient());
    RkLogCapture capture;
    // A second client finds the one instance taken at once, before and after the accept.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(second.client.connectOnClient().isBad() && timer.elapsed() < 1000);
    QVERIFY_OK(ends.server.acceptOnServer());
    QVERIFY(second.client.connectOnClient().isBad() && !second.client.isConnected());
    // A second server is refused as well, and the client end cannot write.
    QVERIFY(second.server.createOnServer().isBad() && !second.server.isCreated());
    QVERIFY(ends.client.write("abc", 3).isBad());
    const QString busy = kWhere + "connectOnClient: ::CreateFile  val[-1]  notexp[-1]";
    QCOMPARE(
        failureLines(capture),
        QStringList({busy, "last error 16: Device or resource busy", busy,
                     "last error 16: Device or resource busy",
                     kWhere + "createOnServer: ::CreateNamedPipe  val[-1]  notexp[-1]",
                     "last error 98: Address already in use",
                     kWhere + "write: ::WriteFile  cond[b]", "last error 9: Bad file descriptor"}));
    // None of that disturbs the connected pair; once the server has closed, the name is free.
    QVERIFY(passes(ends.server, ends.client, "abc"));
    ends.server.close();
    QVERIFY_OK(second.server.createOnServer());
}

void TestPipe::socketNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    const QString run = uniqueName();
    const QString longName = run + QString(240, 'y');
    const QByteArray digest =
        QCryptographicHash::hash(longName.toLocal8Bit(), QCryptographicHash::Sha256).toHex();
    QTest::newRow("plain") << run + "Plain_1.x" << run + "Plain_1.x.pipe";
    QTest::newRow("escaped") << run + QString::fromUtf8(" a/b\\~\u00fc")
                             << run + "%20a%2Fb%5C%7E%C3%BC.pipe";
    QTest::newRow("too long for a socket path")
        << longName << "~" + QString::fromLatin1(digest.left(32)) + ".pipe";
}

void TestPipe::socketNames()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(QFileInfo(socketPath(name)).fileName(), file);
    Ends ends(name);
    QVERIFY_OK(ends.server.createOnServer());
    QVERIFY_OK(ends.client.connectOnClient());
}

void TestPipe::pipeServerAcceptsAndPaces()
{
    Ends ends;
    RkLogCapture capture;
    QElapsedTimer stopping;
    {
        ZuBase::PipeServer serving;
        QVERIFY_OK(serving.pipeSet(ends.server));
        QVERIFY_OK(ends.client.connectOnClient());
        QTRY_VERIFY(ends.server.isConnected());
        QVERIFY(passes(ends.server, ends.client, pattern(4099)));
        // While the client stays, the serving thread does not spin.
        QTest::qWait(1200);
        const std::size_t seen = capture.texts().size();
        QVERIFY(seen <= 6);
        QTRY_VERIFY(capture.texts().size() > seen); // a pass has just begun ...
        stopping.start();
    } // ... and the destructor stops the thread without waiting for its pace
    QVERIFY2(stopping.elapsed() < 500, qPrintable(QString::number(stopping.elapsed())));
    QVERIFY(ends.server.isCreated());
}

QTEST_GUILESS_MAIN(TestPipe)
#include "tst_pipe.moc"
