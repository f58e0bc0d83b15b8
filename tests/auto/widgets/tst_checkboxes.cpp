// ZuCheckBox's label; a ZuCheckBoxGroup's parent box following and driving its children.
#include "zubase/ZuCheckBox.h"
#include "zubase/ZuCheckBoxGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

using States = QVector<bool>;

namespace {

// Children under one parent box; the group's signals logged as "t<i>" (toggled), "c<i>" (clicked).
struct Panel
{
    explicit Panel(const States& inStates)
    {
        for (bool state : inStates) {
            children << new QCheckBox(QString::number(children.size()), &window);
            children.last()->setChecked(state);
            group.addCheckBox(children.last());
        }
        group.setParentCheckBox(&parent);
        QObject::connect(&group, &ZuCheckBoxGroup::checkBoxToggled,
                         [this](QCheckBox* inBox) { events += "t" + inBox->text(); });
        QObject::connect(&group, &ZuCheckBoxGroup::checkBoxClicked,
                         [this](QCheckBox* inBox) { events += "c" + inBox->text(); });
    }
    States states() const
    {
        States result;
        for (const QCheckBox* child : children)
            result << (child && child->isChecked());
        return result;
    }
    QWidget window;
    QCheckBox parent;
    ZuCheckBoxGroup group;
    QList<QPointer<QCheckBox>> children;
    QString events;
};

} // namespace

class tst_CheckBoxes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Any button on the label works the box; its text, plain, names the box for screen readers.
    void labelWorksBox()
    {
        ZuCheckBox widget(QStringLiteral("&Sync && zoom"), nullptr);
        QCheckBox* box = widget.checkBox();
        QTest::mousePress(widget.label(), Qt::RightButton);
        QVERIFY(box->isDown()); // drawn pressed until the release
        QTest::mouseRelease(widget.label(), Qt::RightButton, {}, QPoint(-300, 80)); // outside
        QVERIFY(!box->isDown() && box->isChecked());
        QCOMPARE(box->accessibleName(), QStringLiteral("Sync & zoom"));
        widget.show(); // a new text is read once it is painted
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        widget.label()->setText(QStringLiteral("<b>Bold</b><br>and <i>plain</i>"));
        widget.label()->repaint();
        QCOMPARE(box->accessibleName(), QStringLiteral("Bold and plain"));
    }
    void parentCycle()
    {
        Panel panel({false, true, false});
        QCOMPARE(panel.parent.checkState(), Qt::PartiallyChecked);
        const struct
        {
            Qt::CheckState parent;
            States children;
            const char* events;
        } steps[] = {{Qt::Checked, {true, true, true}, "t0t2"},
                     {Qt::Unchecked, {false, false, false}, "t0t1t2"},
                     {Qt::PartiallyChecked, {false, true, false}, "t1"}}; // the mix comes back
        for (const auto& step : steps) {
            panel.events.clear();
            panel.parent.click();
            QCOMPARE(panel.parent.checkState(), step.parent);
            QCOMPARE(panel.states(), step.children);
            QCOMPARE(panel.events, QLatin1String(step.events));
        }
        panel.group.setCheckedAll(true); // records the uniform states: one click flips them all
        QVERIFY(!panel.parent.isTristate() && panel.parent.isChecked());
        panel.parent.click();
        QCOMPARE(panel.states(), States({false, false, false}));
        Panel empty({}); // no children: the parent is set
        empty.group.setCheckedAll(true);
        QVERIFY(empty.parent.isChecked());
    }
    void membership()
    {
        Panel panel({false, false});
        panel.children[1]->click();
        QCOMPARE(panel.events, QStringLiteral("t1c1"));
        for (int i = 0; i < 3; ++i) // the latest mix is the one recorded
            panel.parent.click();
        QCOMPARE(panel.states(), States({false, true}));
        panel.events.clear();
        panel.group.removeCheckBox(panel.children[0]);
        QCOMPARE(panel.parent.checkState(), Qt::Checked);
        panel.children[0]->click(); // no longer heard
        QCOMPARE(panel.events, QString());

        // A destroyed box leaves the group: the parent follows the others at once.
        Panel destroyed({true, true, false});
        delete destroyed.children[2].data();
        QVERIFY(!destroyed.parent.isTristate() && destroyed.parent.isChecked());

        // A host drops a box while the mix comes back: more states recorded than boxes listed.
        Panel removed({false, true, true});
        connect(removed.children[1], &QCheckBox::toggled, this, [&](bool inOn) {
            if (inOn)
                removed.group.removeCheckBox(removed.children[2]);
        });
        for (int i = 0; i < 3; ++i)
            removed.parent.click();
        QCOMPARE(removed.states(), States({false, true, false}));
    }
};

QTEST_MAIN(tst_CheckBoxes)
#include "tst_checkboxes.moc"
