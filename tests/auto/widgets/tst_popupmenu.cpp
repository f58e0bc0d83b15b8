// The popup-menu line edit and combo box: scheme colours, accepted text, the menu.
#include "TestSupport.h"
#include "WidgetTest.h"
#include "zubase/ZuPopupMenuComboBox.h"
#include "zubase/ZuStyle.h"
#include "zubase/ZuStyleFactory.h"

#include <QMenu>
#include <QToolButton>

using Colors = QPair<QColor, QColor>; // text, background
// The colours of the schemes in tests/data/widgets.
static const QColor kWindow(200, 201, 202), kText(10, 11, 12), kLight(250, 249, 248);
static const QColor kViewer(40, 50, 60), kWhite(255, 254, 253);

// A field's text and background in a group none sets by itself.
static Colors colors(const QWidget* inWidget)
{
    const QPalette palette = inWidget->palette();
    return {palette.color(QPalette::Disabled, inWidget->foregroundRole()),
            palette.color(QPalette::Disabled, inWidget->backgroundRole())};
}

static void hover(QWidget* inWidget, bool inEnter)
{
    QEvent event(inEnter ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(inWidget, &event);
}

class tst_PopupMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qRegisterMetaType<QAction*>();
        QCOMPARE(ZuStyleFactory::instance().addStylesFromPath(TestSupport::dataPath("widgets")), 3);
    }
    void colors_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<Colors>("normal");
        QTest::addColumn<Colors>("hovered");
        QTest::addColumn<QString>("switchTo");
        QTest::newRow("viewer colours") << "Viewer" << Colors(kWhite, kViewer)
                                        << Colors(kWhite, kViewer.lighter(130)) << "Plain";
        QTest::newRow("no viewer colours")
            << "Plain" << Colors(kText, kWindow) << Colors(kText, kLight) << "Viewer";
        // Not black (invalid) text on the dark viewer colour.
        QTest::newRow("viewer colour without text colour")
            << "ViewerNoWhite" << Colors(kText, kViewer) << Colors(kText, kViewer.lighter(130))
            << "Viewer";
    }
    void colors()
    {
        QFETCH(QString, scheme);
        QFETCH(Colors, normal);
        QFETCH(Colors, hovered);
        QFETCH(QString, switchTo);
        ZuStyleFactory& factory = ZuStyleFactory::instance();
        factory.setCurrentStyle(scheme);
        ZuPopupMenuLineEdit edit(nullptr, "caf\xe9");
        QCOMPARE(edit.objectName(), QString::fromUtf8("caf\xc3\xa9")); // Latin-1
        QVERIFY(!edit.acceptDrops());
        QLineEdit foreign;
        ZuPopupMenuLineEdit::skinify(&foreign);
        QCOMPARE(::colors(&foreign), normal);
        QVERIFY(!foreign.hasFrame() && !foreign.dragEnabled());
        ZuPopupMenuComboBox combo;
        hover(&combo, true);
        QCOMPARE(::colors(&combo), hovered);
        hover(&combo, false);
        QCOMPARE(::colors(&combo), normal);
        // A scheme switch re-colours, keeping the hover: as if made in the new scheme.
        hover(&combo, true);
        factory.setCurrentStyle(switchTo);
        ZuPopupMenuLineEdit madeThen;
        ZuPopupMenuComboBox comboMadeThen;
        hover(&comboMadeThen, true);
        QCOMPARE(::colors(&edit), ::colors(&madeThen));
        QCOMPARE(::colors(&combo), ::colors(&comboMadeThen));
    }
    void textAccepted_data()
    {
        QTest::addColumn<int>("key"); // 0: focus to another field
        QTest::addColumn<int>("accepted");
        QTest::newRow("tab, keeping the focus") << int(Qt::Key_Tab) << 1;
        QTest::newRow("focus out, twice") << 0 << 2;
    }
    void textAccepted()
    {
        QFETCH(int, key);
        QWidget window;
        auto* edit = new ZuPopupMenuLineEdit(&window);
        auto* other = new QLineEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("CT"));
        QSignalSpy spy(edit, &ZuPopupMenuLineEdit::textAccepted);
        if (key > 0) {
            QTest::keyClick(edit, Qt::Key(key));
        } else {
            other->setFocus();
            edit->setFocus();
            other->setFocus();
        }
        QTEST(int(spy.count()), "accepted");
        QVERIFY(spy.isEmpty() || spy.first().first() == "CT");
        QCOMPARE(edit->hasFocus(), key != 0);
    }
    // A choice is passed on once; a replaced menu says nothing.
    void choose()
    {
        ZuPopupMenuComboBox combo;
        QMenu menu;
        QAction* axial = menu.addAction(QStringLiteral("Axial"));
        combo.setPopupMenu(&menu);
        combo.setPopupMenu(&menu); // connected once, not twice
        QSignalSpy activated(&combo, &ZuPopupMenuComboBox::popupActivated);
        axial->trigger();
        combo.setPopupMenu(new QMenu(&combo));
        axial->trigger();
        QCOMPARE(activated.count(), 1);
    }
    void ownershipAndLeaks()
    {
        // A menu its own parent deleted first is not deleted again; the last menu goes with it.
        auto* owner = new QWidget;
        auto* combo = new ZuPopupMenuComboBox;
        combo->setPopupMenu(new QMenu(owner));
        delete owner;
        QCOMPARE(combo->popupMenu(), nullptr);
        QPointer<QMenu> last = new QMenu;
        combo->setPopupMenu(last);
        delete combo;
        QVERIFY(last.isNull());

        // The styles made for its button and for a skinned tool button go with the button.
        LiveObjects live;
        delete new ZuPopupMenuComboBox;
        auto* button = new QToolButton;
        ZuPopupMenuLineEdit::skinify(button);
        QStyle* style = button->style();
        ZuPopupMenuLineEdit::skinify(button);
        QVERIFY(dynamic_cast<ZuStyle*>(style) && style != QApplication::style());
        QVERIFY(button->style() == style && button->autoRaise());
        delete button;
        ZuPopupMenuLineEdit::skinify(static_cast<QToolButton*>(nullptr));
        ZuPopupMenuLineEdit::skinify(static_cast<QLineEdit*>(nullptr));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(live.count(), 0);
    }
};

ZU_WIDGET_TEST_MAIN(tst_PopupMenu)
#include "tst_popupmenu.moc"
