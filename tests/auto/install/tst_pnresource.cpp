// Installation start-up, parameter files, other versions (fake servers), the language selector.
#include "TestSupport.h"
#include "pnresources/PnResourceLayer.h"
#include "pnresources/VelmarMesh.h"
#include "zubase/PnLanguageSelector.h"
#include "zubase/PnResource.h"
#include "zubase/install/DellBackupAndRecoveryHelper_p.h"
#include "zubase/install/PnResource_p.h"

#include <csignal>
#include <sys/resource.h>

using TestSupport::logLines;

namespace {

// Candidate places of tzserver.exe inside an installation, indexed by the digit in install()'s
// candidate field; index 2 puts it at the installation's root.
const char* const kSubFolders[] = {"/bin/arch-Win/", "/bin/arch-Win64VC9-Optimize/", "/"};
// Logged whenever the registry gets rewritten; the update tests compare its presence with whether
// the file changed.
const QString kUpdating = "Updating OtherVersion info in PernelRegistry.";

// A file that cannot be opened reads as "<missing>", so an absent file never compares equal to an
// empty one; the .args and .bak checks rely on this.
QByteArray readFile(const QString& inPath)
{
    QFile file(inPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Parent folders are created first. The result is true only when every byte was written; a failed
// mkpath shows up as a failed open.
bool writeFile(const QString& inPath, const QByteArray& inData)
{
    QDir().mkpath(QFileInfo(inPath).absolutePath());
    QFile file(inPath);
    return file.open(QIODevice::WriteOnly) && file.write(inData) == inData.size();
}

// The other versions of the registry as "version=folder;...".
QString otherVersions(const char* inOwn)
{
    // std::map iterates in key order, so the joined text follows RkVersion's ordering, for example
    // "4.1=...;4.3=...".
    std::map<RkVersion, std::string> versions;
    PnResource::getOtherVersions(versions, RkVersion(inOwn));
    QStringList texts;
    // Folders come back in the local 8-bit encoding and are decoded so they compare with QString
    // paths.
    for (const auto& [version, folder] : versions)
        texts << QString::fromStdString(version.toString()) + "=" +
                     QFile::decodeName(folder.c_str());
    return texts.join(';');
}

} // namespace

// init() gives each test, and each data row, its own "case N" folder below mDir, so registries,
// fake servers and backup files never meet across rows.
class TestPnResource : public QObject
{
    Q_OBJECT

    // Blanks and a non-ASCII letter: paths go through the local 8-bit encoding (UTF-8 here).
    QTemporaryDir mDir{QDir::tempPath() + "/zu inst\u00e4ll XXXXXX"};
    // mRoot lies inside it as "own", so $R expands to $T/own.
    QString mBase; // this test's folder: $T in the tables
    QString mRoot; // the running installation: $R
    QString registry() const { return mRoot + "/share/dicom/PernelRegistry"; }
    QString expand(QString inText) const
    {
        // The text of $R holds no "$T", so the order of the two replacements does not change the
        // result.
        return inText.replace("$T", mBase).replace("$R", mRoot);
    }
    // Tables are written with $T and $R; this turns them into the byte form that the registry file
    // and PnResource use.
    QByteArray local(const QString& inText) const { return QFile::encodeName(expand(inText)); }
    QStringList warnings(const RkLogCapture& inCapture) const
    {
        // Only warning-level lines, with the test folder put back as $T so rows can be compared as
        // written.
        return logLines(inCapture, nullptr, RkLogWarning).replaceInStrings(mBase, "$T");
    }

    // "folder|candidate|output": an installation with the fake server in candidate folder 0, 1
    // or 2 ("-": none; a trailing "h": it hangs after printing). Returns the server's path.
    QString install(const QString& inInstallation)
    {
        // For example "v5|1|x\nProtocol Version 5.1 (y)" puts the server at
        // $T/v5/bin/arch-Win64VC9-Optimize/tzserver.exe and its output in tzserver.exe.out.
        const QStringList parts = inInstallation.split('|');
        // The folder is made even for "-", so the "noexe" row finds the folder but no executable.
        QDir().mkpath(mBase + "/" + parts[0]);
        if (parts[1] == "-")
            return QString();
        const QString exe =
            mBase + "/" + parts[0] + kSubFolders[parts[1].left(1).toInt()] + "tzserver.exe";
        writeFile(exe + ".out", parts[2].toUtf8());
        // The copied fake_tzserver writes its arguments to tzserver.exe.args only when it runs;
        // update() reads that file to tell which servers were probed.
        QFile::copy(TestSupport::helper("fake_tzserver"), exe);
        if (parts[1].endsWith('h'))
            writeFile(exe + ".hang", "");
        return exe;
    }

    void start(const QByteArray& inLines)
    {
        QVERIFY(writeFile(registry(),
                          local("# r\nR {\n LocalDirectory \"$R/local\"\n") + inLines + "}\n"));
        // The folder given is bin/arch-Win below the root, while the registry lies under
        // $R/share/dicom.
        PnResource::initialize(QFile::encodeName(mRoot + "/bin/arch-Win"), nullptr);
        // One parameter for LocalDirectory plus one for each given line; a mismatch means the
        // entries were not read as written.
        QCOMPARE(PnResource::registryBundle().size(), 1 + inLines.count('\n'));
    }

    void translations(const QStringList& inFiles)
    {
        // Empty files are enough: the expectations depend on the file names only.
        for (const QString& file : inFiles)
            QVERIFY(writeFile(mRoot + "/share/translations/" + file, ""));
        PnResource::setApplicationFolder(QFile::encodeName(mRoot));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The settings object is made once per process: point it into the test folder first.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mDir.path() + "/config"));
        QCOMPARE(PnResource::applicationSettings().fileName(),
                 mDir.path() + "/config/Pernel/Tessel.conf");
    }

    // The counter is static because init() runs before every test function and every data row, and
    // each needs a fresh folder.
    void init()
    {
        static int sCount = 0;
        mBase = mDir.path() + "/case " + QString::number(++sCount);
        mRoot = mBase + "/own";
        for (const char* sub : {"/local", "/bin/arch-Win", "/share/dicom"})
            QVERIFY(QDir().mkpath(mRoot + sub));
        // startUp rows set both of these and would otherwise leak into later tests.
        qunsetenv("PERNEL_REGISTRY");
        PnClientConfig::sStartedViaTzClient = false;
    }

    void parameterFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected"); // name=value|..., or the refusal
        // clang-format off
        QTest::newRow("values") << QByteArray("# c\n\nReg {\n  A0 1\n\tB \"two  words\"  # n\n  C \"\"\n  D x#y\n"
                                              "  # c\n  Z.e-1_x \"C:\\Apps\\Old\"\n}\n\n# c\n")
                                << "A0=1|B=two  words|C=|D=x#y|Z.e-1_x=C:\\Apps\\Old";
        // The BOM and CR LF ends are accepted, and repeated names, also in other case, are all
        // kept in file order.
        QTest::newRow("CR LF, BOM, repeats") << QByteArray("\xEF\xBB\xBF{\r\n A \"\xC3\xA9\"\r\n a 2\r\n A 3\r\n}\r\n") << "A=\xC3\xA9|a=2|A=3";
        // Each refusal starts with "m", the name handed to parse(), and most also give the line
        // number.
        QTest::newRow("empty") << QByteArray() << "m: no parameter block";
        QTest::newRow("no brace") << QByteArray("A 1\n") << "m: line 1: the parameter block must open with '{'";
        QTest::newRow("truncated") << QByteArray("{\n A 1\n A") << "m: line 3: a blank and a value must follow the name";
        QTest::newRow("not closed") << QByteArray("{\n A 1\n") << "m: the closing '}' is missing";
        QTest::newRow("no value") << QByteArray("{\n A  # c\n}") << "m: line 2: the value is missing";
        QTest::newRow("open quote") << QByteArray("{\n A \"x\n}") << "m: line 2: the quoted value is not closed";
        QTest::newRow("after quote") << QByteArray("{\n A \"x\"y\n}") << "m: line 2: unexpected text after the value";
        QTest::newRow("bad name") << QByteArray("{\n 1A x\n}") << "m: line 2: a parameter name is expected";
        QTest::newRow("after brace") << QByteArray("{\n} x\n") << "m: line 2: the closing '}' must stand alone on its line";
        QTest::newRow("after block") << QByteArray("{\n}\nB 1\n") << "m: line 3: only comments may follow the closing '}'";
        // The explicit length keeps the NUL byte, which a C string would end at.
        QTest::newRow("NUL") << QByteArray("{\n A x\0y\n}", 11) << "m: line 2: control character";
        // One MiB of x after "{\n}\n#" makes the text a few bytes over 1048576.
        QTest::newRow("too large") << "{\n}\n#" + QByteArray(1 << 20, 'x') << "m: larger than 1048576 bytes";
        // Latin-1, overlong, surrogate, beyond U+10FFFF, cut short.
        int n = 0;
        // Each bad sequence stands in a comment after the block, so the encoding is checked on the
        // whole text, not only on values.
        for (const char* bad : {"\xC3\xA9\xE9", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"})
            QTest::addRow("not UTF-8 %d", ++n) << "{\n}\n#" + QByteArray(bad) << "m: not UTF-8 text";
        // clang-format on
    }
    void parameterFile()
    {
        QFETCH(QByteArray, text);
        RkResult result;
        const std::unique_ptr<VelmarMesh> mesh =
            VelmarMesh::parse(text.toStdString(), "m", &result);
        QStringList parts;
        // On a refusal the mesh is null, so only the records are listed.
        for (int i = 0; mesh && i < mesh->size(); ++i) {
            const auto* parameter = dynamic_cast<const DvParameter*>((*mesh)[i]);
            parts << QString::fromUtf8(parameter->getName().c_str()) + "=" +
                         QString::fromUtf8(parameter->getString().c_str());
        }
        for (const RkResult::Record& record : result.records())
            parts << QString::fromStdString(record.message);
        QTEST(parts.join('|'), "expected");
        // A null mesh and a bad result always go together.
        QCOMPARE(!mesh, result.isBad());
    }

    // Where the registry is ($P), and the settings read from it or the defaults.
    void startUp_data()
    {
        QTest::addColumn<QString>("environment"); // PERNEL_REGISTRY, "-": unset
        QTest::addColumn<QString>("argument");    // "-": null
        QTest::addColumn<bool>("viaClient");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("content"); // "-": no file
        QTest::addColumn<QString>("logged");
        // clang-format off
        const QString read = "PnResource::readRegistry( \"$P\" ) [success]";
        // A missing file gives three log lines, the last one with an embedded line feed, and
        // leaves the defaults in place.
        const QString missing = "PnResource::readRegistry( \"$P\" ) [fail]|$P: cannot be read: No such file or directory|"
                                "Couldn't read registry file $P.\nUsing default settings.";
        const QString own = "$R/share/dicom/PernelRegistry";
        // Started via the client, a relative argument's tzclient part becomes tzserver, and the
        // path is taken below $R.
        QTest::newRow("client") << "-" << "s/tzclient/R" << true << "$R/s/tzserver/R" << QByteArray("-") << missing;
        QTest::newRow("no client") << "-" << "s/tzclient/R" << false << "$R/s/tzclient/R" << QByteArray("-") << missing;
        // The environment variable wins over the argument, and a relative value is also taken
        // below $R.
        QTest::newRow("environment") << "c/R" << "o/R" << false << "$R/c/R" << QByteArray("-") << missing;
        // An absolute environment value is kept as it is, even when started via the client.
        QTest::newRow("absolute environment") << "$R/tzclient/R" << "-" << true << "$R/tzclient/R" << QByteArray("-") << missing;
        // An empty environment value with a null argument falls back to the installation's own
        // registry.
        QTest::newRow("empty environment, readable") << "" << "-" << false << own
            << QByteArray("R {\n WebServiceEnabled 1\n WebServiceHost h\n LocalDirectory \"$R/l\"\n VolumeDirectory \"$R/v\"\n}\n") << read;
        // A readable registry whose volume directory is missing is still used; the missing folder
        // is only logged.
        QTest::newRow("no volume directory") << "-" << "-" << false << own << QByteArray("R {\n VolumeDirectory \"$R/none\"\n}\n")
            << read + "|src/core/pnresources/PnResourceLayer:PnResource::checkDirectories: Volume directory $R/none not found."
                      "  cond[isDirectory(volume)]";
        // clang-format on
    }
    void startUp()
    {
        QFETCH(QString, environment);
        QFETCH(QString, argument);
        QFETCH(bool, viaClient);
        QFETCH(QString, path);
        QFETCH(QByteArray, content);
        if (environment != "-")
            qputenv("PERNEL_REGISTRY", local(environment));
        PnClientConfig::sStartedViaTzClient = viaClient;
        if (content != "-")
            QVERIFY(writeFile(expand(path), content.replace("$R", QFile::encodeName(mRoot))));
        // Both folders always exist, so only the "no volume directory" row, which points at
        // $R/none, finds a missing one.
        QVERIFY(QDir().mkpath(mRoot + "/l") && QDir().mkpath(mRoot + "/v"));
        // A stale host is set first, so the "localhost" check below shows that initialize resets
        // it.
        PnResource::setWebServiceHost("stale");
        RkLogCapture capture;
        // The byte array outlives the call, which keeps the pointer handed to initialize valid.
        const QByteArray file = argument.toLocal8Bit();
        PnResource::initialize(local(mRoot), argument == "-" ? nullptr : file.data());
        QCOMPARE(QFile::decodeName(PnResource::getRoot()), mRoot);
        QCOMPARE(QFile::decodeName(PnResource::registryFilePath().c_str()), expand(path));
        QFETCH(QString, logged);
        QCOMPARE(logLines(capture).join('|'), expand(logged.replace("$P", path)));
        QCOMPARE(PnResource::isWebServiceEnabled(), content.contains("Enabled 1"));
        QCOMPARE(PnResource::getWebServiceHost(), content.contains("Host h") ? "h" : "localhost");
        QCOMPARE(QFile::decodeName(PnResource::getLocalDirectory()),
                 mRoot + (content.contains("/l\"") ? "/l" : "/local"));
        // Header line and closing brace are no parameters: the readable row has six line feeds,
        // giving 4; rows without a file have none, giving 0.
        QCOMPARE(PnResource::registryBundle().size(), qMax(0, content.count('\n') - 2));
    }

    // Protocol version: name, one separator, number, not first; version text: one line to ")".
    void versionOutput_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("expected"); // protocol|text
        // clang-format off
        QTest::newRow("ends after the name") << QByteArray("x Protocol Version") << QByteArray("|");
        QTest::newRow("only a parenthesis") << QByteArray(")") << QByteArray("|)");
        // The version text ends at the first ")", so "(b)" is dropped.
        QTest::newRow("first parenthesis") << QByteArray("Version 1 (a)(b)") << QByteArray("|1 (a)");
        // Only the line holding "Version" is taken, without its CR.
        QTest::newRow("its line") << QByteArray("B\r\nVersion 6 (b)\r\n") << QByteArray("|6 (b)");
        QTest::newRow("control character") << QByteArray("Version 6\x01 (x)") << QByteArray("|");
        QTest::newRow("not UTF-8") << QByteArray("Version \xff (x)") << QByteArray("|");
        // clang-format on
    }
    void versionOutput()
    {
        QFETCH(QByteArray, output);
        // Rows with a control character or bytes that are not UTF-8 come out with both fields
        // empty.
        const PnResource::VersionProbe probe = PnResource::parseVersionOutput(output);
        QTEST(probe.protocolVersion + '|' + probe.versionText, "expected");
    }

    void update_data()
    {
        QTest::addColumn<QStringList>("entries");       // OtherVersion values
        QTest::addColumn<QStringList>("installations"); // see install()
        QTest::addColumn<QString>("versions");          // the map, with 8.0 as own version
        QTest::addColumn<QStringList>("probed");        // installations whose server ran
        QTest::addColumn<QStringList>("logged");        // warnings and errors
        QTest::addColumn<QStringList>("lines"); // the new entries; "-": the file is unchanged
        const auto row = [](const char* inName, QStringList inEntries, QStringList inInstallations,
                            QString inVersions, QStringList inProbed, QStringList inLogged,
                            QStringList inLines) {
            QTest::newRow(inName) << inEntries << inInstallations << inVersions << inProbed
                                  << inLogged << inLines;
        };
        // clang-format off
        row("trusted up to 4", {"1.0 $T/v1", "4.9 $T/v4", "5.1 $T/v5"},
            {"v1|2|x Protocol Version 9.9", "v4|0|x Protocol Version 9.9", "v5|1|x\nProtocol Version 5.1 (y)"},
            "1.0=$T/v1;4.9=$T/v4;5.1=$T/v5", {"v5"}, {}, {"-"});
        // An entry naming only a folder takes its version from the probe and is rewritten with the
        // version text as comment.
        row("old form", {"$T/Old Inst"}, {"Old Inst|0|Version 6.0.3 (build 17)\nProtocol Version 6.0\n"},
            "6.0=$T/Old Inst", {"Old Inst"}, {}, {"\"6.0 $T/Old Inst\" # 6.0.3 (build 17)"});
        // "=" is accepted as the separator, and the probed 7.1 replaces the stated 7.0.
        row("incorrect", {"7.0 $T/v7"}, {"v7|2|tz Version 7.1 (b)\nProtocol Version=7.1\n"}, "7.1=$T/v7", {"v7"},
            {"Incorrect protocol version 7.0 in PernelRegistry, should be 7.1."}, {"\"7.1 $T/v7\" # tz Version 7.1 (b)"});
        // nv has no version of its own and its probe gives "Protocol Version 6.0 (y)" on its only
        // line, which is not enough; v65 keeps its stated 6.5 despite the unreadable output.
        row("no version", {"$T/nv", "6.5 $T/v65"}, {"nv|0|Protocol Version 6.0 (y)", "v65|0|garbage"}, "6.5=$T/v65",
            {"nv", "v65"}, {"Could not determine protocol version for $T/nv.", "Could not determine protocol version for $T/v65."},
            {"\"6.5 $T/v65\" # "});
        // Neither missing entry is probed, and both are dropped from the rewritten file.
        row("missing", {"4.0 $T/gone", "4.1 $T/noexe", "4.2 $T/ok"}, {"noexe|-|", "ok|0|"}, "4.2=$T/ok", {},
            {"Other version folder $T/gone not found.", "Other version executable $T/noexe/tzserver.exe not found."},
            {"\"4.2 $T/ok\" # "});
        // The server reports 8.0.0, which equals this instance's 8.0, so the entry is dropped.
        row("same as own", {"8.0 $T/v8", "4.0 $T/v40"}, {"v8|0|x Protocol Version 8.0.0", "v40|1|"}, "4.0=$T/v40", {"v8"},
            {"$T/v8 has same protocol version 8.0 as this instance, ignoring."}, {"\"4.0 $T/v40\" # "});
        // 4.1 and 4.1.0 are the same version: the later entry c replaces a, and the file keeps b
        // before c.
        row("duplicate", {"4.1 $T/a", "4.3 $T/b", "4.1.0 $T/c"}, {"a|0|", "b|0|", "c|0|"}, "4.1=$T/c;4.3=$T/b", {},
            {"Protocol version 4.1.0 already defined, ignoring previous entry."}, {"\"4.3 $T/b\" # ", "\"4.1.0 $T/c\" # "});
        // The server sleeps after printing, yet its output is still taken.
        row("hanging", {"$T/slow"}, {"slow|0h|Version 6.2 (b)\nProtocol Version 6.2\n"}, "6.2=$T/slow", {"slow"}, {},
            {"\"6.2 $T/slow\" # 6.2 (b)"});
        // clang-format on
    }
    void update()
    {
        QFETCH(QStringList, installations);
        QStringList servers;
        for (const QString& installation : installations)
            servers << install(installation);
        QFETCH(QStringList, entries);
        QByteArray registryLines;
        for (const QString& entry : entries)
            registryLines += " OtherVersion \"" + local(entry) + "\"\n";
        start(registryLines);
        // Kept to compare with both the untouched registry and the backup.
        const QByteArray before = readFile(registry());

        RkLogCapture capture;
        QFETCH(QString, versions);
        QCOMPARE(otherVersions("8.0"), expand(versions));
        // A server ran exactly when its .args file exists; any arguments other than the single
        // "--version" are appended so the row shows them.
        QStringList ran; // the probe gets the one argument as such
        for (int i = 0; i < servers.size(); ++i) {
            const QByteArray args = readFile(servers[i] + ".args");
            if (args != "<missing>")
                ran << installations[i].section('|', 0, 0) + (args == "--version\n" ? "" : args);
        }
        QTEST(ran, "probed");
        QTEST(warnings(capture), "logged");

        QFETCH(QStringList, lines);
        const bool rewritten = lines != QStringList("-");
        // The rewritten file keeps the lines before the entries and writes them as OtherVersion1,
        // OtherVersion2 and so on, indented by four blanks.
        QByteArray expected = local("# r\nR {\n LocalDirectory \"$R/local\"\n");
        for (int i = 0; i < lines.size(); ++i)
            expected +=
                "    OtherVersion" + QByteArray::number(i + 1) + " " + local(lines[i]) + "\n";
        QCOMPARE(readFile(registry()), rewritten ? expected + "}\n" : before);
        // A rewrite leaves the old text in .bak; without one no backup appears.
        QCOMPARE(readFile(registry() + ".bak"), rewritten ? before : "<missing>");
        QCOMPARE(logLines(capture).contains(kUpdating), rewritten);
    }

    // Read with CR LF line ends, written with LF; a second call finds nothing to change.
    void repeatedUpdateAndBackupNames()
    {
        install("v6|0|Version 6.0 (r)\nProtocol Version 6.0\n");
        // Existing .bak and .bak2 must stay, so the backup goes to .bak3.
        QVERIFY(writeFile(registry() + ".bak", "1") && writeFile(registry() + ".bak2", "2"));
        // The entry has no version, so the first call must rewrite it.
        const QByteArray before = local("R {\r\n A B\r\n OtherVersion1 \"$T/v6\"\r\n}\r\n\r\n");
        QVERIFY(writeFile(registry(), before));
        PnResource::initialize(QFile::encodeName(mRoot), nullptr);
        // The second call reads the file the first one wrote and finds nothing to change.
        for (int call = 1; call <= 2; ++call) {
            RkLogCapture capture;
            QCOMPARE(otherVersions("7.0"), "6.0=" + mBase + "/v6");
            QCOMPARE(logLines(capture).contains(kUpdating), call == 1);
        }
        // Written with LF ends, and the trailing empty line is not kept.
        QCOMPARE(readFile(registry()),
                 local("R {\n A B\n    OtherVersion1 \"6.0 $T/v6\" # 6.0 (r)\n}\n"));
        QCOMPARE(readFile(registry() + ".bak") + readFile(registry() + ".bak2"), "12");
        QCOMPARE(readFile(registry() + ".bak3"), before);
        QVERIFY(!QFile::exists(registry() + ".bak4"));
    }

    // The new text would open its block with an entry line, which the reader refuses.
    void unreadableRewriteRefused()
    {
        // start() first, so the missing /gone entry calls for a rewrite.
        start(" OtherVersion1 /gone\n");
        // The registry is replaced after start(): a block named OtherVersionB whose rewritten form
        // would open with an entry line.
        const QByteArray content("OtherVersionB {\n A 1\n OtherVersion1 /gone\n}\n");
        QVERIFY(writeFile(registry(), content));
        RkLogCapture capture;
        // /gone is dropped, so no versions remain.
        QCOMPARE(otherVersions("8.0"), "");
        QCOMPARE(warnings(capture),
                 QStringList({"Other version folder /gone not found.",
                              "PernelRegistry has unexpected format, can't update."}));
        QCOMPARE(readFile(registry()), content);
        // Only PernelRegistry remains: no backup or other file was left behind.
        QCOMPARE(QDir(mRoot + "/share/dicom").entryList(QDir::Files),
                 QStringList("PernelRegistry"));
    }

    // Entries that grow by their comments make the new file larger than the old one, whose size
    // is the file-size limit, as on a full disk.
    void fullDiskKeepsRegistry()
    {
        QByteArray content = local("R {\n");
        // Three servers with empty output; versions below 5 are not probed.
        for (const QString name : {"1", "2", "3"}) {
            install(name + "|0|");
            content += local("OtherVersion \"4." + name + " $T/" + name + "\"\n");
        }
        // The missing /x entry makes a rewrite necessary.
        content += "OtherVersion /x\n}\n";
        QVERIFY(writeFile(registry(), content));
        PnResource::initialize(QFile::encodeName(mRoot), nullptr);
        rlimit saved;
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        rlimit limit = saved;
        // The limit equals the old file's size, so the old file still fits while the longer new
        // text does not.
        limit.rlim_cur = rlim_t(content.size());
        std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        RkLogCapture capture;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
        const QString versions = otherVersions("8.0");
        // The limit is restored before any comparison, so a failed check cannot leave it in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        // The versions are still returned although the file could not be written.
        QCOMPARE(versions, "4.1=" + mBase + "/1;4.2=" + mBase + "/2;4.3=" + mBase + "/3");
        QCOMPARE(warnings(capture), QStringList({"Other version folder /x not found.",
                                                 "Failed to write PernelRegistry, can't update."}));
        QCOMPARE(readFile(registry()), content);
        QCOMPARE(QDir(mRoot + "/share/dicom").entryList(QDir::Files),
                 QStringList("PernelRegistry"));
    }

    // The reader refuses a double quote in a quoted value, but a host's bundle may hold one.
    void unstorableFolder()
    {
        // A folder name with a double quote, which a quoted registry value cannot hold.
        install("q\"|0|");
        install("fine|0|");
        start("");
        DvParamBundle bundle;
        // The bundle is built in memory, which bypasses the reader's refusal of the quote.
        for (const char* name : {"q\"", "fine"})
            bundle.add(
                std::make_unique<DvParameter>("OtherVersion", (local("4.1 $T/") + name).data()));
        PnResource::readFromBundle(bundle);
        RkLogCapture capture;
        QCOMPARE(otherVersions("8.0"), "4.1=" + mBase + "/fine");
        QCOMPARE(warnings(capture).join('|'),
                 "Other version folder $T/q\" cannot be stored in PernelRegistry, ignoring.");
        // Only the storable folder is written, with an empty version comment.
        QCOMPARE(readFile(registry()), local("# r\nR {\n LocalDirectory \"$R/local\"\n    "
                                             "OtherVersion1 \"4.1 $T/fine\" # \n}\n"));
    }

    // Fixed on first use in the process: this is the only test that asks.
    void userFolders()
    {
        // A blank in the path exercises the local 8-bit encoding again.
        const QString data = mBase + "/data home/d";
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        QCOMPARE(QFile::decodeName(PnResource::getAppDataAbsPath("/f")), data + "/Pernel/Tessel");
        // 0x7700 is read, write and execute for owner and user, with nothing for group and others.
        QCOMPARE(QFileInfo(data).permissions(), QFile::Permissions(0x7700)); // owner only
        const QString dir = QCoreApplication::applicationDirPath();
        QCOMPARE(QFile::decodeName(PnResource::getProcessStartupDirectory().c_str()), dir);
        // Both startup-directory functions must agree with the application's own folder.
        QCOMPARE(QFile::decodeName(PnResource::processStartupDirectory().c_str()), dir);
    }

    // The shell extensions of versions 1.8 are the harmful ones.
    void shellExtensionVersionRule()
    {
        // Only texts starting with "1.8" match; the empty text, "1.9" and "2.8" do not.
        for (const char* text : {"1.8.0.12", "", "1.9", "2.8"})
            QCOMPARE(DellBackupAndRecoveryHelper::isMaliciousVersionText(text),
                     QByteArray(text).startsWith("1.8"));
    }

    void languageChoice_data()
    {
        QTest::addColumn<QStringList>("files");  // in share/translations
        QTest::addColumn<QString>("stored");     // "-": nothing stored
        QTest::addColumn<QStringList>("locale"); // LC_ALL, LC_MESSAGES, LANG ("-": unset)
        QTest::addColumn<QString>("items");      // text:code ...
        QTest::addColumn<QString>("current");
        const QStringList deEn{"tessel_de.qm", "tessel_en.qm"}, c{"-", "-", "C"};
        // clang-format off
        QTest::newRow("stored wins") << deEn << "de" << QStringList{"en_US", "-", "-"} << "Deutsch:de English:en" << "de";
        QTest::newRow("LC_ALL first") << deEn << "-" << QStringList{"de_CH", "en_US", "en_US"} << "Deutsch:de English:en" << "de";
        QTest::newRow("LC_MESSAGES next") << deEn << "-" << QStringList{"-", "de_AT", "en_GB"} << "Deutsch:de English:en" << "de";
        // With tessel_en.qm present the items follow the files' order, and the unnamed "fr" falls
        // back to "en".
        QTest::newRow("stored without name") << QStringList{"tessel_de.qm", "tessel_en.qm", "tessel_fr.qm"} << "fr" << c << "Deutsch:de English:en" << "en";
        QTest::newRow("whole names") << QStringList{"tessel_deu.qm", "tessel_de.qm.bak", "xtessel_de.qm", "Tessel_de.qm", "tessel_de.qm"}
                                     << "-" << QStringList{"-", "-", "de_DE.UTF-8"} << "English:en Deutsch:de" << "de";
        // clang-format on
    }
    void languageChoice()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, stored);
        QFETCH(QStringList, locale);
        // Unlike install(), this writes into the running installation, so files from earlier rows
        // of this case folder are not mixed in, because init() gives each row a fresh root.
        translations(files);
        if (stored == "-")
            PnResource::applicationSettings().remove("language");
        else
            PnLanguageSelector::saveToRegistry(stored);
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
        QTEST(shown.join(' '), "items");
        QTEST(selector.language(), "current");
    }

    void languageSetAndStore()
    {
        translations({"tessel_de.qm"});
        PnResource::applicationSettings().remove("language");
        PnLanguageSelector selector;
        selector.setLanguage("de");
        QCOMPARE(PnLanguageSelector::loadFromRegistry(), QString());
        PnLanguageSelector::saveToRegistry(selector.language());
        // Read back through the shared settings object, without a sync.
        QCOMPARE(PnResource::applicationSettings().value("language").toString(), "de");
    }
};

QTEST_MAIN(TestPnResource)
#include "tst_pnresource.moc"
