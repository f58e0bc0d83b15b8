// Validators' answers and what they write back; line edits driven by keys and the clipboard.
#include "zubase/ZuAutoTrimLineEdit.h"
#include "zubase/ZuContainsStringValidator.h"
#include "zubase/ZuIntValidator.h"
#include "zubase/ZuLineEdit.h"
#include "zubase/ZuRegExpValidator.h"
#include "zubase/ZuStartsWithStringValidator.h"

#include <QClipboard>
#include <QtTest>

#include <cmath>
#include <functional>

using MakeValidator = std::function<QValidator*()>;
Q_DECLARE_METATYPE(MakeValidator)

template <typename Validator, typename... Args> static MakeValidator make(Args... inArgs)
{
    return [=] {
        return new Validator(inArgs..., nullptr);
    };
}

class tst_LineEdits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void validate_data()
    {
        QTest::addColumn<MakeValidator>("make");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("result"); // state (0 Invalid, 1 Intermediate, 2 Acceptable),
                                             // the input and the position afterwards
        const auto row = [](const char* inTag, const MakeValidator& inMake, const char* inInput,
                            int inPos, const char* inResult) {
            QTest::newRow(inTag) << inMake << QString(inInput) << inPos << QString(inResult);
        };
        // Qt 5.15 keeps a number with no more digits than the top Intermediate (Qt 5.5: Invalid,
        // clamped to 10); a QLineEdit clamps it through fixup() when editing ends.
        row("int 25, Qt 5.15", make<ZuIntValidator>(1.0, 10.0), "25", 2, "1 25 2");
        row("int above", make<ZuIntValidator>(1.0, 10.0), "250", 3, "0 10 3");
        row("int bounds beyond int", make<ZuIntValidator>(-1e10, 1e10), "-7", 2, "2 -7 2");
        row("int nan is open", make<ZuIntValidator>(std::nan(""), -5.0), "-2147483648", 1,
            "2 -2147483648 1");
        row("regexp partial", make<ZuRegExpValidator>(QRegExp("\\d{3}")), "12", 2, "0 12 2");
        row("contains, empty filled", make<ZuContainsStringValidator>(QString(":")), "", 0,
            "2 : 0");
        const MakeValidator prefix = make<ZuStartsWithStringValidator>(QString("ID-"));
        row("prefix, cursor moved", prefix, "ID-5", 1, "2 ID-5 3");
        row("prefix, empty filled", prefix, "", 0, "2 ID- 3");
    }
    void validate()
    {
        QFETCH(MakeValidator, make);
        QFETCH(QString, input);
        QFETCH(int, pos);
        const std::unique_ptr<QValidator> validator(make());
        const int state = validator->validate(input, pos);
        QTEST(QStringLiteral("%1 %2 %3").arg(state).arg(input).arg(pos), "result");
    }

    // Pasted text is left alone while the user edits, and trimmed when editing ends.
    void autoTrim()
    {
        ZuAutoTrimLineEdit edit;
        QApplication::clipboard()->setText("\ta\r\nb  c\t\n");
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QApplication::clipboard()->text());
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.text(), "a  b  c");
    }

    void sizedToSampleOrText()
    {
        ZuLineEdit edit;
        edit.setTextForMinimumSize("0000");
        const QFontMetrics metrics(edit.font());
        QCOMPARE(edit.minimumSizeHint().width(), metrics.horizontalAdvance("0000"));
        QTest::keyClicks(&edit, "00000000");
        QCOMPARE(edit.sizeHint().width(), metrics.horizontalAdvance("00000000"));
    }
};

QTEST_MAIN(tst_LineEdits)
#include "tst_lineedits.moc"
