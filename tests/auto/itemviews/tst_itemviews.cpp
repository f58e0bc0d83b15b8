// The delegates (cells painted into images) and the DICOM node items: the Space key, the filter,
// the checked names in name order, duplicates, and the transfer of check states.
#include "zubase/ZuDicomNodeItems.h"
#include "zubase/ZuProxyModelItemDelegate.h"
#include "zubase/ZuTabstopItemDelegate.h"

#include <QIdentityProxyModel>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Shows every text in capitals with a suffix, so proxied cells look different.
class Shouting : public QIdentityProxyModel
{
public:
    QVariant data(const QModelIndex& inIndex, int inRole) const override
    {
        const QVariant value = QIdentityProxyModel::data(inIndex, inRole);
        return inRole == Qt::DisplayRole ? value.toString().toUpper() + "!!!" : value;
    }
};

QFont cellFont(int inPixels = 13)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(inPixels);
    return font;
}

QStyleOptionViewItem cellOption()
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 400, 24);
    option.font = cellFont();
    option.fontMetrics = QFontMetrics(option.font);
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return option;
}

QImage paintCell(const QAbstractItemDelegate& inDelegate, const QModelIndex& inIndex)
{
    QImage image(400, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    inDelegate.paint(&painter, cellOption(), inIndex);
    return image;
}

QRect inkOf(const QImage& inImage)
{
    QRect box;
    for (int y = 0; y < inImage.height(); ++y)
        for (int x = 0; x < inImage.width(); ++x)
            if (qGray(inImage.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TstItemViews : public QObject
{
    Q_OBJECT
    QStandardItemModel mModel{1, 3};
    QStandardItemModel mOther{1, 3};

private Q_SLOTS:
    void init()
    {
        mModel.setData(mModel.index(0, 0), "a\tbc");
        mOther.setData(mOther.index(0, 0), "x\tyz");
    }

    // Cells of the proxy's source show the proxy's data, with tab stops; anything else is
    // painted and sized like QItemDelegate.
    void proxyPainting_data()
    {
        QTest::addColumn<bool>("tabstops");
        QTest::addColumn<QString>("situation");
        for (bool tabstops : {false, true}) {
            for (const char* situation : {"live", "none", "destroyed", "other"})
                QTest::addRow("%s%s", tabstops ? "tab stops, " : "", situation)
                    << tabstops << situation;
        }
    }
    void proxyPainting()
    {
        QFETCH(bool, tabstops);
        QFETCH(QString, situation);
        auto proxy = std::make_unique<Shouting>();
        proxy->setSourceModel(&mModel);
        std::unique_ptr<ZuProxyModelItemDelegate> delegate(tabstops ? new ZuTabstopItemDelegate
                                                                    : new ZuProxyModelItemDelegate);
        if (tabstops)
            static_cast<ZuTabstopItemDelegate*>(delegate.get())
                ->setTabPatternForColumn(0, "WWWWWWWWWWWW\tx");
        if (situation != "none")
            delegate->setProxyModel(proxy.get());
        const QModelIndex index = (situation == "other" ? mOther : mModel).index(0, 0);
        const bool proxied = situation == "live";
        const QModelIndex expected = proxied ? proxy->mapFromSource(index) : index;
        if (situation == "destroyed")
            proxy.reset();
        const QItemDelegate plain;
        const bool same = !proxied || !tabstops;
        QCOMPARE(paintCell(*delegate, index) == paintCell(plain, expected), same);
        QCOMPARE(delegate->sizeHint(cellOption(), index) == plain.sizeHint(cellOption(), expected),
                 same);
    }

    // Stops after each sample and three blanks, in the cell's font or the measuring font;
    // fields of every row start there, and the cell is sized for them.
    void tabStops_data()
    {
        QTest::addColumn<QStringList>("before");  // samples before the inked field
        QTest::addColumn<int>("measuringPixels"); // 0: the cell's font
        QTest::newRow("second stop") << QStringList{"ab", "WWWWWWWW"} << 0;
        QTest::newRow("measuring font") << QStringList{"WWWWWWWWWW"} << 20;
    }
    void tabStops()
    {
        QFETCH(QStringList, before);
        QFETCH(int, measuringPixels);
        const QString pattern = before.join('\t') + "\tx";
        const QModelIndex cell = mModel.index(0, 1), neighbour = mModel.index(0, 2);
        mModel.setData(cell, QString(before.size(), '\t') + "H");
        mModel.setData(neighbour, QString(before.size(), '\t') + "H");
        ZuTabstopItemDelegate delegate;
        delegate.createIdentityProxyModel(&mModel);
        delegate.setTabPatternForColumn(1, pattern);
        delegate.setTabPatternForColumn(2, pattern);
        const QFont measuring = cellFont(qMax(1, measuringPixels));
        if (measuringPixels)
            delegate.setFontForTabSize(&measuring);
        const QFontMetrics metrics(measuringPixels ? measuring : cellFont());
        int stop = QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        for (const QString& sample : before)
            stop += metrics.horizontalAdvance(sample + "   ");
        const QRect inked = inkOf(paintCell(delegate, cell));
        const int ink = inked.x();
        QVERIFY2(ink >= stop && ink <= stop + 2, qPrintable(QString::number(ink)));
        QCOMPARE(inked.size(), inkOf(paintCell(QItemDelegate(), cell)).size()); // the cell's font
        QCOMPARE(inkOf(paintCell(delegate, neighbour)).x(), ink);
        // Wide enough for the tabbed text, with QItemDelegate's padding only.
        const int width = delegate.sizeHint(cellOption(), cell).width();
        const int needed = stop + QFontMetrics(cellFont()).horizontalAdvance("H");
        QVERIFY2(width > needed && width <= needed + 12, qPrintable(QString::number(width)));

        // Without its pattern a column is plain again, and keeps no stops from other cells.
        delegate.setTabPatternForColumn(1, QString());
        QCOMPARE(paintCell(delegate, cell), paintCell(QItemDelegate(), cell));
        QCOMPARE(inkOf(paintCell(delegate, neighbour)).x(), ink);
        delegate.setFontForTabSize(nullptr); // back to the cell's font
        QCOMPARE(inkOf(paintCell(delegate, neighbour)).x() < ink, measuringPixels > 0);
    }

    // A cell that overflows is clipped to its text with clipping and without, and leaves the
    // painter as it found it.
    void overflow()
    {
        const QModelIndex cell = mModel.index(0, 1);
        mModel.setData(cell, "a\tH\nb\tH");
        ZuTabstopItemDelegate delegate;
        delegate.createIdentityProxyModel(&mModel);
        delegate.setTabPatternForColumn(1, "WWWW\tx");

        static QStringList sWarnings;
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& inText) {
                sWarnings << inText;
            });
        const QRect clipped = inkOf(paintCell(delegate, cell));
        delegate.setClipping(false);
        const QRect overflowing = inkOf(paintCell(delegate, cell));
        qInstallMessageHandler(previous);
        QCOMPARE(sWarnings, QStringList()); // saves and restores of the painter balance
        QCOMPARE(overflowing, clipped);
        QVERIFY(overflowing.top() == 0 && overflowing.bottom() == 23);
    }

    // Entries are checkable, not selectable; Space checks the current one. A filter that
    // hides the current entry moves it to the first one visible.
    void keyboard()
    {
        QTreeWidget tree;
        ZuDicomNodeItems nodes;
        nodes.setTreeWidget(&tree);
        for (const char* name : {"CT1", "MR2", "US3"})
            nodes.addDicomNode(name);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        tree.setCurrentItem(tree.topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        QTest::keyClick(&tree, Qt::Key_Down);
        QTest::keyClick(&tree, Qt::Key_Space);
        QCOMPARE(nodes.selectedDicomNodes(), QStringList{"MR2"});
        QVERIFY(tree.selectedItems().isEmpty());

        tree.setCurrentItem(tree.topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        nodes.applyFilter("us");
        QCOMPARE(tree.currentItem(), tree.topLevelItem(1)); // checked, so visible
        QTest::keyClick(&tree, Qt::Key_Down);
        QTest::keyClick(&tree, Qt::Key_Space);
        QCOMPARE(nodes.selectedDicomNodes(), QStringList({"MR2", "US3"}));
        nodes.applyFilter("zzz"); // the current entry is checked, so it stays
        QCOMPARE(tree.currentItem(), tree.topLevelItem(2));
        tree.topLevelItem(2)->setCheckState(0, Qt::Unchecked);
        tree.topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        nodes.applyFilter("zzz"); // nothing visible: no current entry
        QVERIFY(!tree.currentIndex().isValid());
    }

    // Any case; checked entries stay visible; entries in no tree are left alone.
    void filter()
    {
        QTreeWidget tree;
        ZuDicomNodeItems nodes;
        nodes.setTreeWidget(&tree);
        for (const char* name : {"CT-1", "PACS", "MR-2", "ct-3"})
            nodes.addDicomNode(name);
        tree.topLevelItem(1)->setCheckState(0, Qt::Checked);
        nodes.applyFilter("zzz"); // undone by the next filter
        nodes.applyFilter("ct");
        QStringList visible;
        for (int row = 0; row < tree.topLevelItemCount(); ++row) {
            if (!tree.topLevelItem(row)->isHidden())
                visible << tree.topLevelItem(row)->text(0);
        }
        QCOMPARE(visible, QStringList({"CT-1", "PACS", "ct-3"}));
        ZuDicomNodeItems treeless;
        std::unique_ptr<QTreeWidgetItem> orphan(treeless.addDicomNode("X"));
        treeless.applyFilter("zzz");
        QVERIFY(!orphan->isHidden());
    }

    // Names in name order, once; copies share the items; check states go by name.
    void namesDuplicatesAndCopies()
    {
        QTreeWidget tree;
        ZuDicomNodeItems nodes;
        nodes.setTreeWidget(&tree);
        for (const char* name : {"B", "a", "A", "B"})
            nodes.addDicomNode(name)->setCheckState(0, Qt::Checked);
        ZuDicomNodeItems copy = nodes;
        QCOMPARE(copy.selectedDicomNodes(), QStringList({"A", "B", "a"}));
        tree.topLevelItem(0)->setCheckState(0, Qt::Unchecked); // the first B is not managed
        QCOMPARE(nodes.selectedDicomNodes(), QStringList({"A", "B", "a"}));

        QTreeWidget otherTree;
        ZuDicomNodeItems other;
        other.setTreeWidget(&otherTree);
        other.addDicomNode("a");
        other.addDicomNode("c")->setCheckState(0, Qt::Checked);
        nodes.copySelectionFrom(other);
        QCOMPARE(nodes.selectedDicomNodes(), QStringList({"A", "B"}));
    }

    // The tree deletes its items: a list that outlives it must not read them.
    void destroyedTree()
    {
        ZuDicomNodeItems nodes;
        auto* tree = new QTreeWidget;
        nodes.setTreeWidget(tree);
        nodes.addDicomNode("CT1")->setCheckState(0, Qt::Checked);
        QTreeWidget otherTree;
        ZuDicomNodeItems survivor;
        survivor.setTreeWidget(&otherTree);
        survivor.addDicomNode("CT1");
        delete tree;
        QCOMPARE(nodes.selectedDicomNodes(), QStringList());
        nodes.applyFilter("MR");
        survivor.copySelectionFrom(nodes);
        QCOMPARE(survivor.selectedDicomNodes(), QStringList());
        nodes.copySelectionFrom(survivor);
    }
};

QTEST_MAIN(TstItemViews)
#include "tst_itemviews.moc"
