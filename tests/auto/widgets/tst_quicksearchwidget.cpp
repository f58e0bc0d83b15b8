// The quick search field: reports after a typing pause, at once on Clear.
#include "WidgetTest.h"
#include "zubase/ZuQuickSearchWidget.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

class tst_QuickSearchWidget : public QObject
{
    Q_OBJECT
private slots:
    void reporting()
    {
        auto* search = new ZuQuickSearchWidget(nullptr);
        auto* edit = search->findChild<QLineEdit*>();
        auto* clear = search->findChild<QPushButton*>();
        QStringList reported;
        connect(search, &ZuQuickSearchWidget::searchStringChanged,
                [&](const QString& inText) { reported << inText; });
        search->show(); // the field first, taking the room the button leaves
        QVERIFY(edit->geometry().right() < clear->x() && edit->width() > clear->width());
        QCOMPARE(search->searchDelay(), 400);
        search->setSearchDelay(800); // so that a busy machine does not end a wait early
        QTest::keyClick(edit, Qt::Key_A);
        QTest::qWait(100);
        QTest::keyClicks(edit, QStringLiteral("bc"));
        QElapsedTimer quiet;
        quiet.start();
        QCOMPARE(reported, QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(reported, QStringList({"abc"}), 10000);
        QVERIFY(quiet.elapsed() >= 760); // a coarse timer may be 5 % early; load only makes it late

        // Clear reports at once on the press; the report still waiting comes too.
        QTest::keyClick(edit, Qt::Key_D);
        QTest::mousePress(clear, Qt::LeftButton);
        QCOMPARE(reported, QStringList({"abc", ""}));
        QTest::mouseRelease(clear, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(reported, QStringList({"abc", "", ""}), 10000);

        // Without a delay every edit reports at once; text set by code is not reported.
        search->setSearchDelay(0);
        QTest::keyClicks(edit, QStringLiteral("ct"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        edit->setText(QStringLiteral("by code"));
        QCOMPARE(reported.mid(3), QStringList({"c", "ct", "c"}));
        QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name),
                 QStringLiteral("Search filter"));

        search->setSearchDelay(100);
        QTest::keyClick(edit, Qt::Key_X);
        delete search; // while a report waits: its timer goes with it
        QTest::qWait(200);
        QCOMPARE(reported.size(), 6);
    }
};

ZU_WIDGET_TEST_MAIN(tst_QuickSearchWidget)
#include "tst_quicksearchwidget.moc"
