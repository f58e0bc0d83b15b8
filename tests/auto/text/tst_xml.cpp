// XML helpers: typed DOM attributes, the aligned stream writer, the chained builder; the small
// text helpers beside them.
#include "zubase/ZuDom.h"
#include "zubase/ZuStringCaseInsensitive.h"
#include "zubase/ZuTextStream.h"
#include "zubase/ZuXmlBuilder.h"
#include "zubase/ZuXmlStreamWriter.h"

#include <QBuffer>
#include <QtTest>

static QStringList sWarnings;

class TestXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Yes and no words in any case, not trimmed; integers split at single blanks, read up to a
    // failure.
    void textParsers()
    {
        const QList<QPair<const char*, int>> words = {
            {"TRUE", 1}, {"On", 1},    {"yes", 1}, {"1", 1},      {"0", 0}, {"no", 0},
            {"OFF", 0},  {"False", 0}, {"", -1},   {" true", -1}, {"2", -1}};
        for (const auto& word : words)
            QCOMPARE(ZuDom::qStringToBool(word.first), word.second);
        const QList<QPair<QString, QList<int>>> lists = {
            {"1 -2 3", {1, -2, 3}}, {"", {}}, {"1  2", {1}}, {"1 x 3", {1}}};
        for (const auto& list : lists) {
            QList<int> out{99};
            QCOMPARE(ZuDom::readIntegerListParams(list.first, out), list.first == "1 -2 3");
            QCOMPARE(out, list.second);
        }
    }

    // int, float and bool from attribute "v", starting from -7, -7.5 and true; "!" marks a failed
    // read, which leaves the start value. A null element reads as a missing attribute.
    void typedAttributes()
    {
        const QList<QPair<QString, QString>> cases = {{"12", "12 12 !true"},
                                                      {"2.5", "!-7 2.5 !true"},
                                                      {"Off", "!-7 !-7.5 false"},
                                                      {QString(), "!-7 !-7.5 !true"}};
        QDomDocument document;
        for (const auto& c : cases) {
            QDomElement element = c.first.isNull() ? QDomElement() : document.createElement("e");
            ZuDom::setAttribute(element, "v", c.first); // ignored on a null element
            int i = -7;
            float f = -7.5f;
            bool b = true;
            const bool intOk = ZuDom::getAttribute(element, "v", i);
            const bool floatOk = ZuDom::getAttribute(element, "v", f);
            const bool boolOk = ZuDom::getAttribute(element, "v", b);
            QCOMPARE(QString::asprintf("%s%d %s%g %s%s", intOk ? "" : "!", i, floatOk ? "" : "!",
                                       double(f), boolOk ? "" : "!", b ? "true" : "false"),
                     c.second);
        }
    }

    // Writer scripts, steps split at "|": S/X start (X aligned), A attribute, E end, C section
    // comment, L/Y empty line (Y aligned), I indent, N auto-formatting indent. Modes: 0 plain,
    // 1 auto-formatting, 2 on a closed device.
    void writerLayout_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected"); // what follows the XML declaration
        auto row = [](const char* inName, int inMode, const QString& inScript,
                      const QString& inExpected) {
            QTest::newRow(inName) << inMode << inScript << inExpected;
        };
        row("aligned root", 1, "X Root|A a=1|A bb=2|A c=3|E",
            "\n<Root a=\"1\"\n      bb=\"2\"\n      c=\"3\"/>\n");
        // After a plain start: no aligned empty line, an empty comment is nothing, and a comment
        // is followed by the indentation of the current depth.
        row("section comment after plain start", 1, "S Root|S Group|Y|C |C Next|E|E",
            "\n<Root>\n    <Group>\n\n<!--Next-->\n\n        </Group>\n</Root>\n");
        // "<Root" took 5 bytes: 3 - 4 + 5 = 4, so 3 blanks. Tabs count one blank per step.
        row("empty lines and indent", 0, "X Root|Y|L|I 2|N -1|I 3|E",
            "<Root\n   \n\n        \n   />\n");
        // The base writer gives up after its first failed write; the layout writes nothing.
        row("closed device", 2, "X Root|A a=1|A b=2|L|Y|I 3|C c|E", "");
    }
    void writerLayout()
    {
        QFETCH(int, mode);
        QFETCH(QString, script);
        QByteArray out;
        QBuffer closed(&out);
        ZuXmlStreamWriter open(&out);
        ZuXmlStreamWriter onClosed(&closed);
        ZuXmlStreamWriter& writer = mode == 2 ? onClosed : open;
        writer.setAutoFormatting(mode == 1);
        sWarnings.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& inText) {
                sWarnings << inText;
            });
        writer.writeStartDocument();
        for (const QString& step : script.split('|')) {
            const QString arg = step.mid(2);
            // clang-format off
            switch (step.at(0).toLatin1()) {
            case 'S': writer.writeStartElement(arg); break;
            case 'X': writer.writeStartElementExt(arg); break;
            case 'A': writer.writeAttribute(arg.section('=', 0, 0), arg.section('=', 1)); break;
            case 'E': writer.writeEndElement(); break;
            case 'C': writer.writeSectionComment(arg); break;
            case 'L': writer.writeEmptyLine(); break;
            case 'Y': writer.writeEmptyLineExt(); break;
            case 'I': writer.indent(arg.toInt()); break;
            case 'N': writer.setAutoFormattingIndent(arg.toInt()); break;
            }
            // clang-format on
        }
        writer.writeEndDocument();
        qInstallMessageHandler(previous);
        QTEST(QString::fromUtf8(out).section('>', 1), "expected");
        const QString notOpen = "QIODevice::write (QBuffer): device not open";
        QCOMPARE(sWarnings, mode == 2 ? QStringList(notOpen) : QStringList());
    }
    void smallHelpers()
    {
        ZuXmlBuilder builder;
        builder.createRootElement("C")
            .addChild("I", "x")
            .setAttribute("n", "1")
            .parent()
            .addComment("end");
        QCOMPARE(builder.document().toString(-1), "<C><I n=\"1\">x</I><!--end-->\n</C>");
        QVERIFY(ZuStringCaseInsensitive("Ab") == QString("aB"));
        QVERIFY(!(ZuStringCaseInsensitive("a") == QString("b")));
        const QUuid id = QUuid::createUuid();
        QString written, text = "TRUE", uuid = id.toString();
        QTextStream out(&written), flagIn(&text), uuidIn(&uuid);
        out << true << id;
        QCOMPARE(written, "true" + id.toString());
        bool flag = false;
        QUuid back;
        flagIn >> flag; // the whole string is the value
        uuidIn >> back;
        QVERIFY(flag && back == id);
    }
};

QTEST_GUILESS_MAIN(TestXml)
#include "tst_xml.moc"
