// The control routines of the editor pages over nested containers, and the clearing handlers of
// drop-down lists and radio buttons.

#include "ui/common/controlroutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

using namespace kelvada::ui;

// Each case builds its own Page, so no widget state carries over from one case to the next.
class TestControlRoutines : public QObject {
    Q_OBJECT

    struct Page {
        // Every widget below becomes a descendant of root through the layouts, so destroying the
        // Page deletes them all; the pointer fields own nothing.
        QWidget root;
        QLabel* label;
        QLineEdit* edit;
        QComboBox* combo;
        QCheckBox* check;
        QRadioButton* radioA;
        QRadioButton* radioB;
        QPlainTextEdit* memo;
        QLabel* innerLabel;

        Page()
        {
            auto* layout = new QVBoxLayout(&root);
            label = new QLabel(QStringLiteral("Label"));
            edit = new QLineEdit(QStringLiteral("text"));
            combo = new QComboBox;
            combo->addItems({"A", "B"});
            // Index 1 is selected so that clearing to -1 is a visible change.
            combo->setCurrentIndex(1);
            // The group box holds the check box, a plain panel and the memo, and the panel holds
            // both radio buttons and innerLabel, so those sit two containers below root and show
            // whether the routines reach nested children.
            auto* group = new QGroupBox;
            auto* inner = new QVBoxLayout(group);
            auto* panel = new QWidget;
            auto* panelLayout = new QVBoxLayout(panel);
            check = new QCheckBox;
            check->setChecked(true);
            radioA = new QRadioButton(QStringLiteral("A"));
            radioB = new QRadioButton(QStringLiteral("B"));
            // A starts checked and B does not, so after clearing the test can require that neither
            // is checked.
            radioA->setChecked(true);
            memo = new QPlainTextEdit(QStringLiteral("notes"));
            innerLabel = new QLabel(QStringLiteral("inner"));
            panelLayout->addWidget(radioA);
            panelLayout->addWidget(radioB);
            panelLayout->addWidget(innerLabel);
            inner->addWidget(check);
            inner->addWidget(panel);
            inner->addWidget(memo);
            layout->addWidget(label);
            layout->addWidget(edit);
            layout->addWidget(combo);
            layout->addWidget(group);
        }
    };

private slots:
    void controlsAndLabelsSeparately()
    {
        Page page;
        DisableControls(&page.root);
        for (QWidget* w : std::initializer_list<QWidget*>{page.edit, page.combo, page.check, page.radioA, page.memo})
            QVERIFY(!w->isEnabled());
        // Disabling controls leaves both labels enabled, the one directly under root and the one
        // nested in the panel.
        QVERIFY(page.label->isEnabled());
        QVERIFY(page.innerLabel->isEnabled());
        DisableLabels(&page.root);
        QVERIFY(!page.innerLabel->isEnabled());
        // radioB was disabled along with the others; EnableControls brings it back but does not
        // re-enable the label that DisableLabels turned off.
        EnableControls(&page.root);
        QVERIFY(page.radioB->isEnabled());
        QVERIFY(!page.label->isEnabled());
        EnableLabels(&page.root);
        QVERIFY(page.label->isEnabled() && page.innerLabel->isEnabled());
    }

    void clearControls()
    {
        Page page;
        ClearControls(&page.root);
        QCOMPARE(page.edit->text(), QString());
        QCOMPARE(page.combo->currentIndex(), -1);
        // The combo loses its selection but keeps its two items, and the label keeps its text.
        QCOMPARE(page.combo->count(), 2);
        QVERIFY(!page.check->isChecked());
        QVERIFY(!page.radioA->isChecked() && !page.radioB->isChecked());
        QCOMPARE(page.memo->toPlainText(), QString());
        QCOMPARE(page.label->text(), QStringLiteral("Label"));
    }

    void clearingHandlers()
    {
        Page page;
        AttachComboBoxClearing(page.combo);
        AttachGroupButtonClearing(page.radioA);
        // The page is shown and exposed first so that the simulated mouse and key events reach the
        // widgets.
        page.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.root));
        QTest::mouseClick(page.combo, Qt::RightButton);
        QCOMPARE(page.combo->currentIndex(), -1);
        page.combo->setCurrentIndex(0);
        // Backspace with Shift leaves the selection as it is; plain Backspace clears it to -1.
        QTest::keyClick(page.combo, Qt::Key_Backspace, Qt::ShiftModifier);
        QCOMPARE(page.combo->currentIndex(), 0);
        QTest::keyClick(page.combo, Qt::Key_Backspace);
        QCOMPARE(page.combo->currentIndex(), -1);
        QTest::mouseClick(page.radioA, Qt::RightButton);
        QVERIFY(!page.radioA->isChecked() && !page.radioB->isChecked());
        // A left click at x 8 and half the button's height checks A again, so a cleared button can
        // still be selected.
        QTest::mouseClick(page.radioA, Qt::LeftButton, {}, QPoint(8, page.radioA->height() / 2));
        QVERIFY(page.radioA->isChecked());
    }
};

QTEST_MAIN(TestControlRoutines)
#include "tst_controlroutines.moc"
