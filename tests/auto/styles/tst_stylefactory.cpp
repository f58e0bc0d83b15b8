// Colour-scheme files, switching, styled widget trees. The files under tests/data/style are read
// before any switch: roles they leave out keep the starting palette.
#include "zubase/ZuStyle.h"
#include "zubase/ZuStyleFactory.h"
#include "zubase/ZuStyledWidget.h"

#include "../widgets/WidgetTest.h"
#include "TestSupport.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {

QString dataFile(const char* inName)
{
    return TestSupport::dataPath("style/") + QLatin1String(inName);
}

// A scheme with an Active Midlight and a Button colour that is also its user-defined "Panel".
QString writeScheme(const QTemporaryDir& inDir, const QString& inName, const QColor& inMidlight,
                    const QColor& inPanel)
{
    const QString rgb = QStringLiteral("Red=\"%1\" Green=\"%2\" Blue=\"%3\"");
    QFile file(inDir.filePath(inName + QStringLiteral(".xml")));
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("<ColorScheme Version=\"1.0\" Name=\"%1\"><Active><Color Id="
                              "\"Midlight\" %2/><Color Id=\"Button\" %3/></Active><UserDefined>"
                              "<Color Id=\"Panel\" %3/></UserDefined></ColorScheme>")
                   .arg(inName,
                        rgb.arg(inMidlight.red()).arg(inMidlight.green()).arg(inMidlight.blue()),
                        rgb.arg(inPanel.red()).arg(inPanel.green()).arg(inPanel.blue()))
                   .toUtf8());
    return file.fileName();
}

} // namespace

class tst_StyleFactory : public QObject
{
    Q_OBJECT

    ZuStyleFactory& mFactory = ZuStyleFactory::instance();
    QPalette mStart;
    QByteArray mNativeClassName;
    QTemporaryDir mTemp;

private Q_SLOTS:
    void initTestCase()
    {
        // Before any scheme, every answer is a fallback.
        QCOMPARE(mFactory.userDefinedColor("Panel", Qt::magenta), QColor(Qt::magenta));
        mStart = QGuiApplication::palette();
        mNativeClassName = QApplication::style()->metaObject()->className();
        for (const char* name : {"duplicate_first.xml", "duplicate_second.xml"})
            QVERIFY(mFactory.addStyle(dataFile(name)));
        // A folder gives its *.xml files; a broken one is left out.
        for (const char* name :
             {"full.xml", "empty_inactive.xml", "native_upper.xml", "unknown_class.xml"})
            QVERIFY(QFile::copy(dataFile(name), mTemp.filePath(name)));
        QFile(mTemp.filePath("broken.xml")).open(QIODevice::WriteOnly);
        QCOMPARE(mFactory.addStylesFromPath(mTemp.path()), 4);
        QCOMPARE(mFactory.styleNames(), QStringList({"Duplicate", "EmptyInactive", "Full",
                                                     "NativeUpper", "UnknownClass"}));
    }

    void rejectedFiles()
    {
        // One warning each, nothing stored; the version is tested before the root's name.
        const QString noXml = QStringLiteral("ZuStyle: '%1' is no valid xml - document : %2\n");
        const QList<QPair<QString, QString>> files = {
            {dataFile("missing.xml"),
             QStringLiteral("ZuStyle: couldn't open file '%1'\n").arg(dataFile("missing.xml"))},
            {dataFile("invalid.xml"), noXml.arg(dataFile("invalid.xml"), "tag mismatch in line 4")},
            {dataFile("old_palette.xml"), "ZuStyle: version < 0.900000 is not supported\n"},
            {dataFile("wrong_root.xml"), QStringLiteral("ZuStyle: document is no color scheme\n")}};
        const QStringList names = mFactory.styleNames();
        for (const auto& [file, warning] : files) {
            RkLogCapture capture;
            QVERIFY(!mFactory.addStyle(file));
            QCOMPARE(TestSupport::logLines(capture, nullptr, RkLogWarning), QStringList(warning));
        }
        QCOMPARE(mFactory.styleNames(), names);
    }

    void schemeFiles()
    {
        mFactory.setCurrentStyle(QStringLiteral("Full"));
        const QPalette p = mFactory.standardPalette();
        // The later entry of the first Active element wins; "window" and the second Active do not.
        QCOMPARE(p.color(QPalette::Active, QPalette::Window), QColor(10, 20, 30));
        QCOMPARE(p.color(QPalette::Active, QPalette::Text), QColor(5, 6, 0)); // no Blue: 0
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Text), QColor(128, 129, 130));
        // A role the file does not set keeps the colour the application had when it was read.
        QCOMPARE(p.color(QPalette::Active, QPalette::Button), mStart.color(QPalette::Button));
        // No Inactive element: Inactive copies Active.
        QCOMPARE(p.color(QPalette::Inactive, QPalette::Window), QColor(10, 20, 30));
        // The first entry of an Id wins, an entry without Id is kept under the empty name, and only
        // the first UserDefined element counts.
        QCOMPARE(QList<QColor>({mFactory.userDefinedColor("PanelBackground", Qt::red),
                                mFactory.userDefinedColor(QString(), Qt::red),
                                mFactory.userDefinedColor("Ignored", Qt::red)}),
                 QList<QColor>({QColor(11, 22, 33), QColor(77, 77, 77), QColor(Qt::red)}));

        // An empty Inactive element keeps the starting Inactive colours.
        mFactory.setCurrentStyle(QStringLiteral("EmptyInactive"));
        QCOMPARE(mFactory.standardPalette().color(QPalette::Inactive, QPalette::Window),
                 mStart.color(QPalette::Inactive, QPalette::Window));
    }

    void switching()
    {
        mFactory.setCurrentStyle(QStringLiteral("Duplicate"));
        QSignalSpy spy(&mFactory, &ZuStyleFactory::paletteChanged);
        QColor windowAtSignal;
        bool zuStyleAtSignal = false;
        const auto connection = connect(&mFactory, &ZuStyleFactory::paletteChanged, this, [&] {
            windowAtSignal = QGuiApplication::palette().color(QPalette::Window);
            zuStyleAtSignal = dynamic_cast<ZuStyle*>(QApplication::style());
        });
        mFactory.setCurrentStyle(QStringLiteral("Full"));
        // Palette and style are both in place when the signal goes out.
        QCOMPARE(windowAtSignal, QColor(10, 20, 30));
        QVERIFY(zuStyleAtSignal);
        // The same scheme again, an unknown one, or one whose style cannot be made: nothing.
        for (const char* name : {"Full", "No such scheme", "UnknownClass"})
            mFactory.setCurrentStyle(QLatin1String(name));
        disconnect(connection);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(mFactory.currentStyle(), QStringLiteral("Full"));

        // The native scheme runs the platform's style, without the tool-card chooser.
        mFactory.setCurrentStyle(QStringLiteral("NativeUpper"));
        QVERIFY(mFactory.currentStyleIsOSNative() && !mFactory.showToolCardChooserButton());
        QCOMPARE(QByteArray(QApplication::style()->metaObject()->className()), mNativeClassName);
    }

    void tesselNative()
    {
        // Light when (11 red + 16 green + 5 blue) >> 5 is above 200.
        const QList<QPair<QColor, bool>> cases = {{QColor(201, 201, 201), true},
                                                  {QColor(200, 200, 200), false},
                                                  {QColor(255, 255, 120), true}}; // 233
        for (const auto& [midlight, tessel] : cases) {
            const QString name = QStringLiteral("Midlight ") + midlight.name();
            QVERIFY(mFactory.addStyle(writeScheme(mTemp, name, midlight, Qt::red)));
            mFactory.setCurrentStyle(name);
            QCOMPARE(mFactory.currentStyleIsTesselNative(), tessel);
        }
    }

    void widgetTrees()
    {
        QWidget top;
        auto* child = new QWidget(&top);
        const QList<QWidget*> tree = {&top, child, new QWidget(child)};
        QVERIFY(!mFactory.setStyleForWidget(QStringLiteral("No such scheme"), &top));
        QVERIFY(!mFactory.setStyleForWidget(QStringLiteral("UnknownClass"), &top));
        QVERIFY(!mFactory.setStyleForWidget(QStringLiteral("Full"), nullptr));

        // Every widget keeps every colour of the scheme, also those the file left out.
        mFactory.setCurrentStyle(QStringLiteral("Full"));
        QVERIFY(mFactory.setStyleForWidget(QStringLiteral("Duplicate"), &top));
        for (QWidget* widget : tree) {
            QCOMPARE(widget->style(), top.style());
            QCOMPARE(widget->palette().color(QPalette::Window), QColor(0, 100, 0));
            QCOMPARE(widget->palette().color(QPalette::Base), mStart.color(QPalette::Base));
        }
        // One style object per class, however many trees are styled.
        QWidget other;
        QVERIFY(mFactory.setStyleForWidget(QStringLiteral("EmptyInactive"), &other));
        QCOMPARE(other.style(), top.style());

        QVERIFY(mFactory.setNativeStyleForWidget(&top));
        QVERIFY(mFactory.setNativeStyleForWidget(&other));
        QVERIFY(mFactory.setStyleForWidget(QStringLiteral("NativeUpper"), child));
        QCOMPARE(other.style(), top.style());
        QCOMPARE(child->style(), top.style());
        QCOMPARE(QByteArray(top.style()->metaObject()->className()), mNativeClassName);
        QCOMPARE(tree.last()->palette().color(QPalette::Window), mStart.color(QPalette::Window));
    }

    void styledWidgetsFollowSwitch()
    {
        QVERIFY(mFactory.addStyle(writeScheme(mTemp, "RedPanel", Qt::white, QColor(200, 0, 0))));
        QVERIFY(mFactory.addStyle(writeScheme(mTemp, "GreenPanel", Qt::white, QColor(0, 200, 0))));
        mFactory.setCurrentStyle(QStringLiteral("RedPanel"));
        QWidget kept;
        auto styledKept = std::make_unique<ZuStyledWidget>(&kept);
        styledKept->setBackgroundColorName("Panel");
        styledKept->setForegroundColorName("Panel");
        QPointer<QWidget> doomed = new QWidget;
        ZuStyledWidget styledDoomed(doomed);
        styledDoomed.setBackgroundColorName("Panel");
        // Push-button panels are cached per palette; none drawn in red may outlive the switch.
        QPushButton button;
        button.resize(90, 30);
        auto buttonCentre = [&] {
            return button.grab().toImage().pixelColor(45, 15);
        };
        QVERIFY(buttonCentre().red() > buttonCentre().green() + 80);

        delete doomed; // the handle outlives its widget
        mFactory.setCurrentStyle(QStringLiteral("GreenPanel"));
        QCOMPARE(kept.palette().color(QPalette::Base), QColor(0, 200, 0));
        QCOMPARE(kept.palette().color(QPalette::Disabled, QPalette::Text), QColor(0, 200, 0));
        QVERIFY(buttonCentre().green() > buttonCentre().red() + 80);
        // A destroyed handle no longer touches its widget.
        styledKept.reset();
        mFactory.setCurrentStyle(QStringLiteral("RedPanel"));
        QCOMPARE(kept.palette().color(QPalette::Base), QColor(0, 200, 0));
    }
};

// The application object is the library's, so that the factory's hook sees every event.
ZU_WIDGET_TEST_MAIN(tst_StyleFactory)

#include "tst_stylefactory.moc"
