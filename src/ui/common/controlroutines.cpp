/*
 * Implements the shared control routines on top of one recursive walk, WalkControls, which
 * descends into every widget that has child widgets unless it is one of the listed input kinds,
 * whose inner widgets are parts of the control. The enable, disable and clear routines each pass
 * one lambda to that walk. The clearing handlers are reached in two ways: called directly by code
 * that handles its own events, or through the ComboClearing and GroupButtonClearing event filters
 * that the Attach routines install. Those filters are parented to their control, so Qt deletes
 * them with it.
 */
#include "ui/common/controlroutines.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace kelvada::ui {

namespace {

// The controls inside a container: widgets that hold other widgets (group boxes, panels) are walked
// into; the rest are controls.
template <typename Visit> void WalkControls(QWidget* container, Visit visit)
{
    // Only direct children are taken at each level and the recursion reaches deeper ones, so each
    // control is visited once.
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // An input widget can own inner child widgets (a combo box's editor, a text edit's
        // viewport), so these kinds count as controls by type; otherwise the walk would descend
        // into their parts and never visit the control itself.
        const bool isContainer = !child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty() &&
                                 !qobject_cast<QComboBox*>(child) && !qobject_cast<QAbstractButton*>(child) &&
                                 !qobject_cast<QLineEdit*>(child) && !qobject_cast<QTextEdit*>(child) &&
                                 !qobject_cast<QPlainTextEdit*>(child) && !qobject_cast<QListWidget*>(child);
        if (isContainer)
            WalkControls(child, visit);
        else
            visit(child);
    }
}

void SetControlsEnabled(QWidget* container, bool enabled)
{
    WalkControls(container, [enabled](QWidget* w) {
        // Labels are skipped, so disabling the controls greys out the inputs while their captions
        // stay as they were; SetLabelsEnabled does the opposite.
        if (!qobject_cast<QLabel*>(w)) w->setEnabled(enabled);
    });
}

void SetLabelsEnabled(QWidget* container, bool enabled)
{
    WalkControls(container, [enabled](QWidget* w) {
        if (qobject_cast<QLabel*>(w)) w->setEnabled(enabled);
    });
}

void ClearChoice(QComboBox* combo)
{
    // Index -1 leaves no item chosen, but an editable list would still show its typed text, so
    // that is emptied as well.
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText({});
    combo->setFocus();
}

class ComboClearing : public QObject {
public:
    // With byMouse false only the key command clears; mouse events pass through untouched.
    ComboClearing(QComboBox* combo, bool byMouse) : QObject(combo), combo_(combo), byMouse_(byMouse) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning true swallows the release, so after the choice is cleared the combo box never
        // sees it.
        if (byMouse_ && event->type() == QEvent::MouseButtonRelease &&
            ComboBoxMouseUp(combo_, static_cast<QMouseEvent*>(event)->button()))
            return true;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Only Backspace or Delete without modifiers is consumed; every other key reaches the
            // combo box.
            if (ComboBoxKeyDown(combo_, key->key(), key->modifiers())) return true;
        }
        // A right click must not open the list.
        return byMouse_ && event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    }

private:
    QComboBox* combo_;
    bool byMouse_;
};

class GroupButtonClearing : public QObject {
public:
    explicit GroupButtonClearing(QRadioButton* button) : QObject(button), button_(button) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool release = event->type() == QEvent::MouseButtonRelease;
        // Only right-button presses and releases are handled; the left button and all other events
        // pass on, so normal selection stays with the radio button.
        if ((!press && !release) || static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
        // The press is swallowed without action, so the button is never pressed down; the release
        // alone does the clearing.
        if (release) GroupButtonMouseUp(button_, Qt::RightButton);
        return true;
    }

private:
    QRadioButton* button_;
};

} // namespace

bool ComboBoxMouseUp(QComboBox* combo, Qt::MouseButton button)
{
    if (button != Qt::RightButton) return false;
    ClearChoice(combo);
    return true;
}

bool ComboBoxKeyDown(QComboBox* combo, int key, Qt::KeyboardModifiers modifiers)
{
    if ((key != Qt::Key_Backspace && key != Qt::Key_Delete) || modifiers != Qt::NoModifier) return false;
    ClearChoice(combo);
    return true;
}

void GroupButtonMouseUp(QRadioButton* button, Qt::MouseButton mouseButton)
{
    // Buttons other than left and right do nothing.
    if (mouseButton == Qt::LeftButton) {
        button->setChecked(true);
    } else if (mouseButton == Qt::RightButton) {
        ClearRadioButton(button);
        button->setFocus();
    }
}

void DisableControls(QWidget* container)
{
    SetControlsEnabled(container, false);
}
void EnableControls(QWidget* container)
{
    SetControlsEnabled(container, true);
}
void DisableLabels(QWidget* container)
{
    SetLabelsEnabled(container, false);
}
void EnableLabels(QWidget* container)
{
    SetLabelsEnabled(container, true);
}

void ClearRadioButton(QAbstractButton* button)
{
    // An auto-exclusive button ignores being unchecked while it is the checked one of its group,
    // so exclusivity is switched off for the moment and then restored to its previous value.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(exclusive);
}

void ClearControls(QWidget* container)
{
    WalkControls(container, [](QWidget* w) {
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->clear();
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            memo->clear();
        } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
            text->clear();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The same clearing as ClearChoice, but the focus is not moved.
            combo->setCurrentIndex(-1);
            if (combo->isEditable()) combo->setEditText({});
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            // A list box keeps its items; only the selection goes.
            list->clearSelection();
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            // Widgets of any other kind, push buttons for one, fall through and stay unchanged.
            check->setChecked(false);
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            ClearRadioButton(radio);
        }
    });
}

void AttachComboBoxClearing(QComboBox* combo, bool byMouse)
{
    combo->installEventFilter(new ComboClearing(combo, byMouse));
}

void AttachGroupButtonClearing(QRadioButton* button)
{
    button->installEventFilter(new GroupButtonClearing(button));
}

} // namespace kelvada::ui
