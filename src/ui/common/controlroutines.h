#pragma once
// Routines the editor pages share: enabling, disabling and clearing every control of a container
// (recursively), and the mouse and key handlers that clear a drop-down list or a radio group.

#include <QObject>

class QAbstractButton;
class QComboBox;
class QRadioButton;
class QWidget;

namespace kelvada::ui {

// Every control that is not a label.
void DisableControls(QWidget* container);
void EnableControls(QWidget* container);
// Every label.
void DisableLabels(QWidget* container);
void EnableLabels(QWidget* container);
// Edits and memos empty, drop-down lists without choice and text, list boxes without selection,
// check boxes and radio buttons cleared.
void ClearControls(QWidget* container);

// Leaves a radio button unchecked even when it is part of an exclusive group.
void ClearRadioButton(QAbstractButton* button);

// A right-button release on a drop-down list, or Backspace or Delete without modifiers, clears its
// choice and gives it the focus; true when the event was such a command.
bool ComboBoxMouseUp(QComboBox* combo, Qt::MouseButton button);
bool ComboBoxKeyDown(QComboBox* combo, int key, Qt::KeyboardModifiers modifiers);
// On a radio button the left button selects it, the right button clears it and gives it the focus.
void GroupButtonMouseUp(QRadioButton* button, Qt::MouseButton mouseButton);

// Installs ComboBoxKeyDown (and ComboBoxMouseUp when byMouse) on a drop-down list.
void AttachComboBoxClearing(QComboBox* combo, bool byMouse = true);
// Installs GroupButtonMouseUp for the right button on a radio button.
void AttachGroupButtonClearing(QRadioButton* button);

} // namespace kelvada::ui
