// ZuTabBar and ZuTabWidget driven by the mouse: the "+" tab, close requests, drags.
#include "zubase/ZuTabBar.h"
#include "zubase/ZuTabWidget.h"

#include <QToolButton>
#include <QtTest>

#include <memory>

class TstTabWidget : public QObject
{
    Q_OBJECT
    std::unique_ptr<ZuTabWidget> mTabs;
    QString mSeen; // the widget's signals: m (new-tab menu), c<index>, <from>><to>
    QTabBar* bar() const { return mTabs->tabBar(); }
    QPoint centre(int inIndex) const { return bar()->tabRect(inIndex).center(); }
    void mouse(QEvent::Type inType, const QPoint& inPos)
    {
        QMouseEvent event(inType, inPos, bar()->mapToGlobal(inPos), Qt::LeftButton,
                          inType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar(), &event);
    }

private Q_SLOTS:
    void init()
    {
        mTabs = std::make_unique<ZuTabWidget>();
        for (const char* text : {"A", "B", "C", "+"})
            mTabs->addTab(new QWidget, text);
        mTabs->setMovable(true);
        mTabs->setCloseButton(0, QIcon());
        mTabs->setCloseButton(1, QIcon());
        mTabs->resize(400, 200);
        mTabs->show();
        QVERIFY(QTest::qWaitForWindowExposed(mTabs.get()));
        mSeen.clear();
        connect(mTabs.get(), &ZuTabWidget::newTabMenuRequested, [this] { mSeen += "m "; });
        connect(mTabs.get(), &QTabWidget::tabCloseRequested,
                [this](int inIndex) { mSeen += QString("c%1 ").arg(inIndex); });
        connect(mTabs.get(), &ZuTabWidget::tabMoved,
                [this](int inFrom, int inTo) { mSeen += QString("%1>%2 ").arg(inFrom).arg(inTo); });
    }

    // A tab dragged over "+" swaps with it; "+" goes back to the end once the loop has run.
    void dragKeepsNewTabLast_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("result"); // the tabs, then the moves
        QTest::newRow("C past +") << 2 << 3 << "ABC+ 3>2 2>3 ";
        QTest::newRow("A past all") << 0 << 3 << "BCA+ 1>0 2>1 3>2 2>3 ";
    }
    void dragKeepsNewTabLast()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        const QPoint start = centre(from);
        const int end = centre(to).x();
        mouse(QEvent::MouseButtonPress, start);
        for (int x = start.x(); x <= end; x += 4)
            mouse(QEvent::MouseMove, QPoint(x, start.y()));
        mouse(QEvent::MouseButtonRelease, QPoint(end, start.y()));
        QTest::qWait(50); // the fix runs from the event loop; and no late move
        QString texts;
        for (int i = 0; i < bar()->count(); ++i)
            texts += bar()->tabText(i);
        QTEST(texts + " " + mSeen, "result");
    }

    // "+" asks for the menu and is never selected; a middle click closes only tabs with a close
    // button. Presses handled here do not reach QTabBar.
    void presses_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("requests");
        QTest::newRow("left on +") << 3 << int(Qt::LeftButton) << "m ";
        QTest::newRow("middle, no close button") << 2 << int(Qt::MiddleButton) << "";
        QTest::newRow("middle, close button") << 1 << int(Qt::MiddleButton) << "c1 ";
        QTest::newRow("left on a tab") << 2 << int(Qt::LeftButton) << "";
    }
    void presses()
    {
        QFETCH(int, tab);
        QFETCH(int, button);
        QFETCH(QString, requests);
        QTest::mouseClick(bar(), Qt::MouseButton(button), Qt::NoModifier, centre(tab));
        QCOMPARE(mSeen, requests);
        const bool passedOn = requests.isEmpty() && button == Qt::LeftButton;
        QCOMPARE(mTabs->currentIndex(), passedOn ? tab : 0);
    }

    // Close buttons ask for their tab as it is at click time, once also with Qt's own close buttons
    // on; a replaced one goes. "+" is named "New tab", hosts' own names stay; a lone "+" asks too.
    void closeButtonsAndNames()
    {
        mTabs->setCloseButton(4, QIcon()); // out of range: nothing made
        mTabs->setCloseButton(1, QIcon());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(bar()->findChildren<QToolButton*>().count(),
                 2 + 2); // and two scroll buttons
        auto* button = qobject_cast<QToolButton*>(bar()->tabButton(1, QTabBar::RightSide));
        bar()->setAccessibleTabName(2, "Series");
        QCOMPARE(bar()->accessibleTabName(3), "New tab");
        QCOMPARE(bar()->accessibleTabName(0), "");
        bar()->setTabText(3, "D");
        QTRY_COMPARE(bar()->accessibleTabName(3), "");
        QCOMPARE(bar()->accessibleTabName(2), "Series");
        bar()->setTabText(3, "+");

        mTabs->removeTab(0);
        mTabs->setTabsClosable(true);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(bar(), Qt::MiddleButton, Qt::NoModifier, centre(0));
        while (mTabs->count() > 1)
            mTabs->removeTab(0);
        QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, centre(0));
        QCOMPARE(mSeen, "c0 c0 m ");
    }
};

QTEST_MAIN(TstTabWidget)
#include "tst_tabwidget.moc"
