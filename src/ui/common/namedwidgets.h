#pragma once
// Makers of named widgets. The language files address every control by its objectName, so each
// control is named where it is made; these keep that to one expression.

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace kelvada::ui {

template <typename W> W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

template <typename W> W* Named(W* widget, const char* name)
{
    return Named(widget, QString::fromLatin1(name));
}

// A label with its caption, optionally the buddy that a mnemonic in the caption focuses.
QLabel* Caption(const QString& text, const char* name, QWidget* buddy = nullptr);
// A push button and a label made inside `parent`.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption);
QLabel* Label(QWidget* parent, const char* name, const QString& caption);

// Keeps a memo at most `length` characters long; typed or pasted text beyond it is cut off and the
// cursor stays at the end.
void LimitLength(QPlainTextEdit* memo, int length);

} // namespace kelvada::ui
