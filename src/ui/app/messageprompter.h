#pragma once
// The application's Prompter: message boxes and input boxes over the active window.

#include "shell/prompter.h"

#include <QLineEdit>
#include <QMessageBox>

#include <memory>

class QInputDialog;
class QWidget;

namespace kelvada::ui {

class MessagePrompter : public Prompter {
public:
    explicit MessagePrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void error(const QString& text) override;
    void warning(const QString& text) override;
    void information(const QString& text) override;
    bool askYesNo(const QString& text, Answer defaultButton = Answer::No) override;
    Answer askYesNoCancel(const QString& text) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value) override;
    bool inputPassword(const QString& caption, const QString& prompt, QString& value) override;
    void beep() override;

private:
    QWidget* parent_;
};

// The boxes the prompter shows, built but not yet shown: with the current language's button texts and
// wide enough for their title.
std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton initial);
std::unique_ptr<QInputDialog> CreateInputDialog(QWidget* parent, const QString& caption, const QString& prompt,
                                                QLineEdit::EchoMode echo, const QString& value);

} // namespace kelvada::ui
