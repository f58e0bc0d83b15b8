// The download and the blocking GET against a loopback HTTPS server started by the test.
#include "HttpsTestServer.h"
#include "TestSupport.h"

#include "zubase/BlockingHttpGet.h"
#include "zubase/ZuDownload.h"
#include "zubase/ZuProgressDialog.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QSslConfiguration>

#include <sys/resource.h>

#include <csignal>

class tst_Download : public QObject
{
    Q_OBJECT

    HttpsTestServer mServer;
    QTemporaryDir mDir;
    QString mTarget;
    QList<QPair<QString, ZuDownload::Result>> mCalls;
    bool mDialogAtEnd = false; // a progress dialog existed when finished() came

    ZuDownload& makeDownload(QWidget* inDialogParent = nullptr, bool inTrusted = true)
    {
        ZuDownload& download = inDialogParent
                                   ? ZuDownload::instanceWithProgress(inDialogParent, "T", "L")
                                   : ZuDownload::instance();
        if (inTrusted)
            download.trustCertificateFile(mServer.dir.filePath("server.pem"));
        download.connectFinished(this, SLOT(onFinished(QString, ZuDownload::Result)));
        return download;
    }

    void run(ZuDownload& ioDownload, const QString& inPath)
    {
        QPointer<ZuDownload> alive(&ioDownload);
        ioDownload.start(mServer.server(), inPath, mTarget);
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 30000); // it deletes itself once reported
        QTest::qWait(100); // time for a second report that must not come
        QCOMPARE(mCalls.size(), 1);
    }

private Q_SLOTS:
    void onFinished(const QString& inPath, ZuDownload::Result inResult)
    {
        mCalls << qMakePair(inPath, inResult);
        mDialogAtEnd = false;
        for (QWidget* widget : QApplication::allWidgets())
            mDialogAtEnd = mDialogAtEnd || qobject_cast<ZuProgressDialog*>(widget);
    }

    void initTestCase()
    {
        QVERIFY(!mServer.makeCertificate("server").isEmpty());
        QVERIFY(mServer.start(TestSupport::helper("zu_https_server"), "server"));
    }

    void init()
    {
        mCalls.clear();
        QDir(mDir.path()).removeRecursively();
        QDir().mkpath(mDir.path());
        mTarget = mDir.filePath("target.bin");
    }

    void download_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<qint64>("before"); // size of the file already there
        QTest::addColumn<int>("result");
        QTest::addColumn<qint64>("after"); // pattern bytes the file then holds; -1 the old file
        const QString downgrade =
            "redirect=http://127.0.0.1:" + mServer.server().section(':', 1) + "/moved%3Fsize%3D10";
        QTest::newRow("other size") << "size=100000" << 99999LL << 0 << 100000LL;
        QTest::newRow("no length") << "size=3&headlength=-1" << 3LL << 0 << 3LL;
        QTest::newRow("above 4 GiB") << "size=1&headlength=4294967396" << 4294967396LL << 0 << -1LL;
        QTest::newRow("compressible") << "size=2000&deflate=1" << 2000LL << 0 << -1LL;
        QTest::newRow("cut off") << "size=300000&truncate=1000" << 7LL << 2 << -1LL;
        QTest::newRow("no answer") << "delay=60000" << 7LL << 2 << -1LL;
        QTest::newRow("downgrade") << downgrade << 7LL << 2 << -1LL;
    }

    void download()
    {
        QFETCH(QString, query);
        QFETCH(qint64, before);
        QFETCH(int, result);
        QFETCH(qint64, after);
        QFile old(mTarget);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.resize(before));
        old.close();
        RkLogCapture log;
        ZuDownload& trusting = makeDownload();
        trusting.setInactivityTimeout(5000); // ends "no answer"
        run(trusting, "/file?" + query);
        QCOMPARE(int(mCalls.value(0).second), result);
        QCOMPARE(mCalls.value(0).first,
                 result == ZuDownload::NetworkError ? "/file?" + query : mTarget);
        // Temporary files go away; nothing but the target is left.
        QCOMPARE(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList("target.bin"));
        QVERIFY(!mDialogAtEnd); // none asked for
        QVERIFY(TestSupport::logLines(log, nullptr, RkLogWarning)
                    .contains("ZuDownload: trusting 1 additional certificate(s) for '" +
                              mServer.server() + "'"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        if (after < 0) { // the old file as it was, not even fetched again
            QCOMPARE(old.size(), before);
            QCOMPARE(old.read(16), QByteArray(int(qMin<qint64>(before, 16)), 0));
        } else {
            QVERIFY(old.readAll() == patternBytes(after));
        }
    }

    // Peers are verified: a server nobody trusts is refused.
    void untrustedServer()
    {
        run(makeDownload(nullptr, false), "/file?size=10");
        QCOMPARE(mCalls.value(0), qMakePair(QString("/file?size=10"), ZuDownload::NetworkError));
        QVERIFY(!QFile::exists(mTarget));
    }

    void folderTarget()
    {
        QVERIFY(QDir().mkpath(mTarget));
        run(makeDownload(), "/file?size=10");
        QCOMPARE(mCalls.value(0), qMakePair(mTarget, ZuDownload::FileError));
        QVERIFY(QFileInfo(mTarget).isDir());
    }

    // The disk fills up during the write: a file-size limit binds root too.
    void fullDisk()
    {
        QFile old(mTarget);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        rlimit saved;
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        const rlimit limit{64 * 1024, saved.rlim_max};
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
        run(makeDownload(), "/file?size=300000");
        setrlimit(RLIMIT_FSIZE, &saved);
        QCOMPARE(mCalls.value(0), qMakePair(mTarget, ZuDownload::FileError));
        QCOMPARE(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList("target.bin"));
        QVERIFY(old.open(QIODevice::ReadOnly) && old.readAll() == "old");
    }

    void progressDialog()
    {
        // A server that stops after the first bytes: the inactivity time-out ends it.
        auto* parent = new QWidget;
        ZuDownload& shown = makeDownload(parent);
        shown.setInactivityTimeout(3000);
        shown.start(mServer.server(), "/file?size=3000000000&stall=50000&delay=200", mTarget);
        QTRY_VERIFY(parent->findChild<ZuProgressDialog*>());
        const QPointer<ZuProgressDialog> dialog = parent->findChild<ZuProgressDialog*>();
        QCOMPARE(dialog->labelText() + dialog->windowTitle(), QString("LT"));
        // Sizes beyond int are scaled into the dialog's range.
        QTRY_COMPARE(dialog->value(), 25000);
        QTRY_COMPARE(mCalls.size(), 1);
        QCOMPARE(mCalls[0].second, ZuDownload::NetworkError);
        QVERIFY(mDialogAtEnd);
        QTRY_VERIFY(dialog.isNull()); // closed and gone at the end

        // The dialog's parent dies while the HEAD request is out: one report, no dialog.
        mCalls.clear();
        ZuDownload& orphan = makeDownload(parent);
        QTimer::singleShot(100, parent, [parent] { delete parent; });
        run(orphan, "/file?size=10&delay=400");
        QCOMPARE(mCalls.value(0), qMakePair(mTarget, ZuDownload::Ok));
        QVERIFY(!mDialogAtEnd);
    }

    void blockingGet()
    {
        // The server's certificate unknown: refused, also without an error handler.
        const QUrl url("https://" + mServer.server() + "/file?size=10");
        bool timedOut = false;
        QNetworkAccessManager manager, trustingManager; // before the replies they own
        auto reply = ZuBase::blockingHttpGet(&manager, url, 20000, timedOut, nullptr);
        QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
        // Trusted: the body.
        const QSslConfiguration plain = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = plain;
        trusting.addCaCertificates(mServer.dir.filePath("server.pem"));
        QSslConfiguration::setDefaultConfiguration(trusting);
        reply = ZuBase::blockingHttpGet(&trustingManager, url, 20000, timedOut, nullptr);
        QSslConfiguration::setDefaultConfiguration(plain);
        QVERIFY(!timedOut && reply->readAll() == patternBytes(10));
    }
};

QTEST_MAIN(tst_Download)
#include "tst_download.moc"
