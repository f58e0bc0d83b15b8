// A small HTTPS/1.1 server on 127.0.0.1 for the download tests and benchmark.
//   zu_https_server <certificate.pem> <key.pem>
// Prints "port N". The query of the request's target shapes the answer: size=N (body of N pattern
// bytes), headlength=N (HEAD claims N bytes; negative: no Content-Length),
// stall=K / truncate=K (send K bytes, then nothing / close), delay=MS (wait first), redirect=URL
// (302 to URL), deflate=1 (HEAD: the length of a compressed body, when the client accepts one).
#include "HttpsTestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>

namespace {

QSslCertificate sCertificate;
QSslKey sKey;
const QByteArray sPattern = patternBytes(256 * 1024 + 64 * 1024);

// A child of its socket: goes with it, and so do its pending timers.
struct Connection : QObject
{
    QSslSocket* socket = nullptr;
    QByteArray input;
    bool busy = false;
    qint64 offset = 0;
    qint64 stopAt = 0; // the body ends here, or stalls or breaks off
    bool closeAfter = false;
    bool stall = false;

    void next()
    {
        input += socket->readAll();
        const int end = input.indexOf("\r\n\r\n");
        if (busy || end < 0)
            return;
        const QByteArray head = input.left(end);
        input.remove(0, end + 4);
        const QList<QByteArray> first = head.left(head.indexOf('\r')).split(' ');
        busy = true;
        const QUrlQuery query(QUrl(QString::fromLatin1(first.value(1))));
        const bool isHead = first.value(0) == "HEAD";
        const bool deflate = query.hasQueryItem("deflate") &&
                             QRegularExpression("\\naccept-encoding:[^\\r]*deflate",
                                                QRegularExpression::CaseInsensitiveOption)
                                 .match(head)
                                 .hasMatch();
        QTimer::singleShot(query.queryItemValue("delay").toInt(), this,
                           [this, isHead, query, deflate] { answer(isHead, query, deflate); });
    }

    void answer(bool inHead, const QUrlQuery& inQuery, bool inDeflate)
    {
        auto value = [&](const char* inKey, qint64 inDefault) {
            const QString text = inQuery.queryItemValue(inKey, QUrl::FullyDecoded);
            return text.isEmpty() ? inDefault : text.toLongLong();
        };
        QByteArray head = "HTTP/1.1 200 OK\r\n";
        offset = 0;
        stopAt = value("size", 0);
        if (inQuery.hasQueryItem("redirect")) {
            head = "HTTP/1.1 302 Found\r\nLocation: " +
                   inQuery.queryItemValue("redirect", QUrl::FullyDecoded).toLatin1() + "\r\n";
            stopAt = 0;
        }
        qint64 length = inHead ? value("headlength", stopAt) : stopAt;
        if (inHead && inDeflate) {
            head += "Content-Encoding: deflate\r\n";
            length = qCompress(sPattern.left(int(stopAt))).size() - 4; // zlib stream, no size
        }
        if (length >= 0)
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        socket->write(head + "\r\n");
        stall = !inHead && inQuery.hasQueryItem("stall");
        closeAfter = !inHead && inQuery.hasQueryItem("truncate");
        if (inHead)
            stopAt = 0;
        else if (stall || closeAfter)
            stopAt = value(stall ? "stall" : "truncate", 0);
        pump();
    }

    // Writes the body in slices while the socket keeps up, so that memory stays flat.
    void pump()
    {
        if (!busy)
            return;
        while (offset < stopAt &&
               socket->bytesToWrite() + socket->encryptedBytesToWrite() < 1 << 20) {
            const qint64 n = std::min<qint64>(64 * 1024, stopAt - offset);
            socket->write(sPattern.constData() + offset % (256 * 1024), n);
            offset += n;
        }
        if (offset < stopAt || stall)
            return;
        busy = false;
        if (closeAfter)
            socket->disconnectFromHost();
        else
            next();
    }
};

class Server : public QTcpServer
{
protected:
    void incomingConnection(qintptr inDescriptor) override
    {
        auto* socket = new QSslSocket(this);
        auto* connection = new Connection;
        connection->setParent(socket);
        connection->socket = socket;
        socket->setSocketDescriptor(inDescriptor);
        socket->setLocalCertificate(sCertificate);
        socket->setPrivateKey(sKey);
        connect(socket, &QSslSocket::readyRead, connection, &Connection::next);
        connect(socket, &QSslSocket::encryptedBytesWritten, connection, &Connection::pump);
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }
};

} // namespace

int main(int argc, char** argv)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM); // never outlive the test that started us
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    sCertificate = QSslCertificate::fromPath(QString::fromLocal8Bit(argv[1])).value(0);
    QFile key(QString::fromLocal8Bit(argv[2]));
    if (key.open(QIODevice::ReadOnly))
        sKey = QSslKey(&key, QSsl::Ec);
    Server server;
    if (sCertificate.isNull() || sKey.isNull() || !server.listen(QHostAddress::LocalHost))
        return 1;
    std::printf("port %d\n", server.serverPort());
    std::fflush(stdout);
    return app.exec();
}
