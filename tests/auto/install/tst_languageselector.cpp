// The language selector over real translation folders, stored settings and locale variables.
#include "pnresources/PnResourceLayer.h"
#include "zubase/PnLanguageSelector.h"
#include "zubase/PnResource.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Each row installs into its own folder below mDir and points PnResource's application folder
// there, so translation files of earlier rows are not seen; the stored language lives in the one
// settings file that initTestCase fixes for the process.
class TestLanguageSelector : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    // An installation below the test folder with these translation files.
    void install(const QString& inName, const QStringList& inFiles)
    {
        // Row names differ ("1", "3", "5" and so on), so each row gets a fresh translations
        // folder.
        const QString folder = mDir.path() + "/" + inName;
        QVERIFY(QDir().mkpath(folder + "/share/translations"));
        for (const QString& file : inFiles)
            QVERIFY(QFile(folder + "/share/translations/" + file).open(QIODevice::WriteOnly));
        // The folder goes in its local 8-bit form, which is why choice() skips rows whose name
        // would not survive that encoding as UTF-8.
        PnResource::setApplicationFolder(QFile::encodeName(folder));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The settings object is made once per process: point it into the test folder first.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mDir.path() + "/config"));
        // This check shows that XDG_CONFIG_HOME took effect before any other test made the
        // settings object.
        QCOMPARE(PnResource::applicationSettings().fileName(),
                 mDir.path() + "/config/Pernel/Tessel.conf");
    }

    void choice_data()
    {
        QTest::addColumn<QString>("root");       // folder name of the installation
        QTest::addColumn<QStringList>("files");  // in share/translations
        QTest::addColumn<QString>("stored");     // "-": nothing stored
        QTest::addColumn<QStringList>("locale"); // LC_ALL, LC_MESSAGES, LANG ("-": unset)
        QTest::addColumn<QString>("items");      // text:code ...
        QTest::addColumn<QString>("current");
        // c leaves LC_ALL and LC_MESSAGES unset and sets LANG to C, a locale that names no
        // translation.
        const QStringList deEn{"tessel_de.qm", "tessel_en.qm"}, c{"-", "-", "C"};
        // clang-format off
        QTest::newRow("empty folder") << "1" << QStringList() << "-" << c << "English:en" << "en";
        // With no tessel_en.qm, English is listed first and the files follow; LANG de_DE.UTF-8
        // selects "de" even with its encoding suffix.
        QTest::newRow("German, file") << "3" << QStringList{"tessel_de.qm"} << "-" << QStringList{"-", "-", "de_DE.UTF-8"} << "English:en Deutsch:de" << "de";
        QTest::newRow("stored wins") << "5" << deEn << "de" << QStringList{"en_US", "-", "-"} << "Deutsch:de English:en" << "de";
        QTest::newRow("LC_ALL first") << "6" << deEn << "-" << QStringList{"de_CH", "en_US", "en_US"} << "Deutsch:de English:en" << "de";
        QTest::newRow("LC_MESSAGES next") << "7" << deEn << "-" << QStringList{"-", "de_AT", "en_GB"} << "Deutsch:de English:en" << "de";
        // A stored code with no language name ("fr") is not listed and gives way to "en".
        QTest::newRow("stored without name") << "9" << QStringList{"tessel_de.qm", "tessel_fr.qm"} << "fr" << c << "English:en Deutsch:de" << "en";
        // Only the exact form tessel_<code>.qm counts: the three-letter code, the .bak suffix, the
        // prefix and the capital T are all passed over.
        QTest::newRow("whole names") << "10" << QStringList{"tessel_deu.qm", "tessel_de.qm.bak", "xtessel_de.qm", "Tessel_de.qm", "tessel_de.qm"}
                                     << "-" << QStringList{"-", "-", "de_DE"} << "English:en Deutsch:de" << "de";
        QTest::newRow("non-ASCII root") << "f\u00fcr Bl\u00f6cke" << deEn << "de" << c << "Deutsch:de English:en" << "de";
        // clang-format on
    }
    void choice()
    {
        QFETCH(QString, root);
        QFETCH(QStringList, files);
        QFETCH(QString, stored);
        QFETCH(QStringList, locale);
        if (root.toLocal8Bit() != root.toUtf8())
            QSKIP("the local 8-bit encoding is not UTF-8 here");
        install(root, files);
        if (stored == "-")
            PnResource::applicationSettings().remove("language");
        else
            PnLanguageSelector::saveToRegistry(stored);
        // The locale variables are set in this order on every row, so values from the previous row
        // never stay behind.
        const char* const variables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        for (int i = 0; i < 3; ++i) {
            if (locale[i] == "-")
                qunsetenv(variables[i]);
            else
                qputenv(variables[i], locale[i].toLatin1());
        }
        PnLanguageSelector selector;
        QStringList shown;
        for (int i = 0; i < selector.count(); ++i)
            shown << selector.itemText(i) + ":" + selector.itemData(i, Qt::UserRole).toString();
        // The items come as text:code pairs, for example "Deutsch:de English:en", which makes both
        // the order and the codes visible in one string.
        QTEST(shown.join(' '), "items");
        QTEST(selector.language(), "current");
    }

    // Choosing is not storing; what is stored is the next selector's choice.
    void setAndStore()
    {
        install("store", {"tessel_de.qm"});
        PnResource::applicationSettings().remove("language");
        qputenv("LANG", "C");
        PnLanguageSelector selector;
        // No tessel_fr.qm exists, so the current language stays "en".
        selector.setLanguage("fr");
        QCOMPARE(selector.language(), "en");
        selector.setLanguage("de");
        QCOMPARE(selector.currentText(), "Deutsch");
        selector.setLanguage("en");
        // English stays at index 0 here because tessel_en.qm is missing.
        QCOMPARE(selector.currentIndex(), 0);
        selector.setLanguage("de");
        // setLanguage alone leaves the settings empty; only saveToRegistry stores.
        QCOMPARE(PnLanguageSelector::loadFromRegistry(), QString());
        PnLanguageSelector::saveToRegistry(selector.language());
        PnResource::applicationSettings().sync();
        // A separate QSettings in INI format, read after sync(), shows that the value reached the
        // file and not only the shared object.
        QCOMPARE(QSettings(PnResource::applicationSettings().fileName(), QSettings::IniFormat)
                     .value("language")
                     .toString(),
                 "de");
        // A fresh selector takes the stored "de" even though LANG is C.
        QCOMPARE(PnLanguageSelector().language(), "de");
    }
};

QTEST_MAIN(TestLanguageSelector)
#include "tst_languageselector.moc"
