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

// ComboBoxMouseUp / ComboBoxKeyDown: a right click on the list, or Backspace or Delete without
// modifiers, clears its choice and gives it the focus.
void AttachComboBoxClearing(QComboBox* combo, bool byMouse = true);
// GroupButtonMouseUp: the right button clears the radio button and gives it the focus.
void AttachGroupButtonClearing(QRadioButton* button);

} // namespace kelvada::ui
