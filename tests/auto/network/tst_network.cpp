// Peer names of real connections, and what a bad descriptor gives.
#include "TestSupport.h"
#include "zubase/ZuNetwork.h"

#include <QTcpServer>
#include <QTcpSocket>

class TestNetwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void peerName_data()
    {
        QTest::addColumn<int>("listenOn"); // QHostAddress::SpecialAddress
        QTest::addColumn<QString>("connectTo");
        QTest::newRow("IPv4") << int(QHostAddress::LocalHost) << "127.0.0.1";
        QTest::newRow("IPv6") << int(QHostAddress::LocalHostIPv6) << "::1";
        // An IPv4 client of a dual-stack server arrives as ::ffff:127.0.0.1.
        QTest::newRow("IPv4-mapped IPv6") << int(QHostAddress::Any) << "127.0.0.1";
    }

    void peerName()
    {
        QFETCH(int, listenOn);
        QFETCH(QString, connectTo);
        QTcpServer server;
        // A host without that address family, such as one with no IPv6 loopback, skips the row
        // instead of failing it.
        if (!server.listen(QHostAddress(static_cast<QHostAddress::SpecialAddress>(listenOn))))
            QSKIP(qPrintable("cannot listen: " + server.errorString()));
        QTcpSocket client;
        client.connectToHost(QHostAddress(connectTo), server.serverPort());
        // Both waits are needed: nextPendingConnection() gives a socket only once the server has
        // seen the connection.
        QVERIFY(client.waitForConnected(10000) && server.waitForNewConnection(10000));
        const int accepted = int(server.nextPendingConnection()->socketDescriptor());
        QCOMPARE(ZuNetwork::getPeerName(accepted), connectTo);
    }

    void peerNameFailure()
    {
        RkLogCapture capture;
        // Descriptor 9999 is expected to be closed here, so getpeername() fails with EBADF. The
        // call returns an empty name and logs one error.
        QCOMPARE(ZuNetwork::getPeerName(9999), QString());
        QCOMPARE(TestSupport::logLines(capture, "", RkLogError),
                 QStringList("getpeername() failed: Bad file descriptor"));
    }
};

QTEST_GUILESS_MAIN(TestNetwork)
#include "tst_network.moc"
