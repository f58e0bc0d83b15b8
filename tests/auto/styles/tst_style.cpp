// ZuStyle on the Cleanlooks base and (ZU_STYLE_BASE=fusion, Cleanlooks hidden) on the Fusion
// fallback. Its own elements are compared with tests/data/style/look.png, checked by eye when it
// was made; ZU_STYLE_UPDATE_LOOK=1 rewrites it after a deliberate change of the look.
#include "zubase/ZuStyle.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

namespace {

// Light colours, black text, a mid-grey frame and a blue highlight.
template <class Option> Option option(const QRect& inRect, QStyle::State inState)
{
    Option option;
    option.rect = inRect;
    option.state = inState;
    option.palette = QPalette(QColor(230, 230, 230), QColor(240, 240, 240));
    option.palette.setColor(QPalette::Base, Qt::white);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        option.palette.setColor(role, Qt::black);
    option.palette.setColor(QPalette::Dark, QColor(130, 130, 130));
    option.palette.setColor(QPalette::Highlight, QColor(40, 90, 200));
    return option;
}

class OptionTabBar : public QTabBar
{
public:
    using QTabBar::initStyleOption;
};

} // namespace

class tst_Style : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        auto* style = new ZuStyle;
        QApplication::setStyle(style);
        const bool fallback = qgetenv("ZU_STYLE_BASE") == "fusion" ||
                              !QStyleFactory::keys().contains("Cleanlooks", Qt::CaseInsensitive);
        QCOMPARE(style->baseStyle()->metaObject()->className(),
                 fallback ? "QFusionStyle" : "QCleanlooksStyle");
    }

    void boldTabLabel()
    {
        // Tab data true draws the label bold, in a tab wide enough for it; false or none do not.
        for (const QVariant& data : {QVariant(true), QVariant(false), QVariant()}) {
            QTabBar bar;
            bar.addTab(QStringLiteral("Findings"));
            bar.setTabData(0, data);
            bar.addTab(QStringLiteral("Findings"));
            bar.addTab(QStringLiteral("Current"));
            bar.setCurrentIndex(2); // the two compared tabs share the unselected look
            bar.resize(bar.sizeHint());
            const QImage image = bar.grab().toImage();
            auto ink = [&](int inTab) {
                const QRect r = bar.tabRect(inTab);
                int dark = 0;
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    for (int x = r.left(); x <= r.right(); ++x)
                        dark += qGray(image.pixel(x, y)) < 100;
                }
                return dark;
            };
            const bool bold = data.toBool();
            QCOMPARE(bar.tabRect(0).width() > bar.tabRect(1).width(), bold);
            QCOMPARE(ink(0) > ink(1) * 11 / 10, bold);
            QCOMPARE(ink(0) == ink(1), !bold);
        }
    }

    void tabsWithButtons()
    {
        // A closable tab's label gets its whole text, clear of the close button; vertical tabs
        // lay it out as horizontal ones do, in their rotated frame (on either base: see main()).
        QRect north;
        for (auto shape : {QTabBar::RoundedNorth, QTabBar::RoundedWest, QTabBar::RoundedEast}) {
            OptionTabBar bar;
            bar.setShape(shape);
            bar.setTabsClosable(true);
            bar.setExpanding(false);
            bar.addTab(QStringLiteral("Series one"));
            bar.resize(bar.sizeHint());
            QStyleOptionTab tab;
            bar.initStyleOption(&tab, 0);
            const QRect text = bar.style()->subElementRect(QStyle::SE_TabBarTabText, &tab, &bar);
            if (shape == QTabBar::RoundedNorth) {
                north = text;
                QCOMPARE(tab.text, QStringLiteral("Series one")); // not elided
                QVERIFY(text.right() < bar.tabButton(0, QTabBar::RightSide)->x());
            }
            QCOMPARE(text, north);
        }
    }

    void look()
    {
        // The elements the style draws itself, without text (fonts differ), one to a 48 x 24 cell
        // on grey, so that white lines show.
        QImage sheet(10 * 48, 5 * 24, QImage::Format_RGB32);
        sheet.fill(QColor(160, 160, 160));
        QPainter painter(&sheet);
        QStyle* style = QApplication::style();
        int cell = 0;
        auto at = [&cell](int inW, int inH) {
            const QRect rect(cell % 10 * 48, cell / 10 * 24, inW, inH);
            ++cell;
            return rect;
        };
        using States = std::initializer_list<QStyle::State>;
        const QStyle::State enabled = QStyle::State_Enabled, on = enabled | QStyle::State_On;
        for (QStyle::State state : States{enabled, on | QStyle::State_Sunken,
                                          enabled | QStyle::State_MouseOver, QStyle::State_None}) {
            for (auto features : {QStyleOptionButton::None, QStyleOptionButton::DefaultButton}) {
                auto button = option<QStyleOptionButton>(at(40, 16), state);
                button.features = features;
                style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter);
            }
        }
        // Check boxes on light, just light (value 129), just dark (128) and dark Base colours.
        for (int base : {255, 129, 128, 40}) {
            for (QStyle::State state : States{on, enabled, enabled | QStyle::State_NoChange,
                                              on | QStyle::State_Sunken, QStyle::State_On}) {
                auto box = option<QStyleOptionButton>(at(14, 14), state);
                box.palette.setColor(QPalette::Base, QColor(base, base, base));
                style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter);
            }
        }
        for (auto shape :
             {QTabBar::RoundedNorth, QTabBar::TriangularNorth, QTabBar::RoundedSouth}) {
            for (QStyle::State state : States{enabled, enabled | QStyle::State_Selected,
                                              enabled | QStyle::State_MouseOver}) {
                auto tab = option<QStyleOptionTab>(at(40, 20), state);
                tab.shape = shape;
                style->drawControl(QStyle::CE_TabBarTabShape, &tab, &painter);
            }
        }
        for (int bar = 0; bar < 5; ++bar) {
            auto progress =
                option<QStyleOptionProgressBar>(bar < 3 ? at(40, 12) : at(12, 22), enabled);
            progress.minimum = 10;
            progress.maximum = 110;
            progress.progress = 45;
            progress.orientation = bar < 3 ? Qt::Horizontal : Qt::Vertical;
            progress.invertedAppearance = bar == 1 || bar == 4;
            progress.direction = bar == 2 ? Qt::RightToLeft : Qt::LeftToRight;
            style->drawControl(QStyle::CE_ProgressBarContents, &progress, &painter);
        }
        QPixmap red(16, 16);
        red.fill(Qt::red);
        using Item = QStyleOptionMenuItem;
        const QList<std::tuple<Item::MenuItemType, Item::CheckType, QStyle::State, int>> items = {
            {Item::Separator, Item::NotCheckable, enabled, 255},
            {Item::Normal, Item::Exclusive, on | QStyle::State_Selected, 255},
            {Item::Normal, Item::NonExclusive, on, 255},
            {Item::Normal, Item::NonExclusive, on, 40},
            {Item::Normal, Item::NonExclusive, QStyle::State_Sunken, 255},
            {Item::Normal, Item::NonExclusive, on, -1}}; // -1: with an icon
        for (const auto& [type, check, state, base] : items) {
            auto item = option<Item>(at(46, 22), state);
            item.menuItemType = type;
            item.checkType = check;
            item.checked = state & QStyle::State_On;
            item.icon = base < 0 ? QIcon(red) : QIcon();
            item.palette.setColor(QPalette::Base, QColor(qAbs(base), qAbs(base), qAbs(base)));
            style->drawControl(QStyle::CE_MenuItem, &item, &painter);
        }
        painter.end();
        const QString file = TestSupport::dataPath("style/look.png");
        if (qEnvironmentVariableIsSet("ZU_STYLE_UPDATE_LOOK"))
            QVERIFY(sheet.save(file));
        QVERIFY2(sheet == QImage(file).convertToFormat(QImage::Format_RGB32), qPrintable(file));
    }
};

int main(int argc, char** argv)
{
    // The fallback run hides the style plugins, Cleanlooks among them.
    if (qgetenv("ZU_STYLE_BASE") == "fusion") {
        const QString plugins = QLibraryInfo::location(QLibraryInfo::PluginsPath);
        qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", QFile::encodeName(plugins + "/platforms"));
        QCoreApplication::setLibraryPaths(QStringList());
    }
    QApplication app(argc, argv);
    tst_Style test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_style.moc"
