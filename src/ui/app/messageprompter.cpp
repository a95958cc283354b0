/*
 * Implements the Prompter over Qt dialogs: each call builds a box with CreateMessageBox or
 * CreateInputDialog, runs it modally over parent_ and maps the Qt result to the Prompter's answer.
 * Every text passes through ForDisplay first. The Yes, No, OK and Cancel buttons get the current
 * language's captions from the resource strings, and KeepTitleWhole is applied to each box before
 * it is shown.
 */
#include "ui/app/messageprompter.h"

#include "shell/resstrings.h"
#include "strings/stringtable.h"
#include "ui/common/titlewidth.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace kelvada::ui {

namespace {

QString BoxTitle()
{
    return GetResString(AppConsts::SAppTitle);
}

// Message texts keep the "\r\n" of their templates; Qt wants plain line feeds.
QString ForDisplay(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A '|' also marks a line break: "Saved.|Continue?" shows on two lines.
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return text;
}

QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton initial)
{
    // exec() returns the clicked standard button's value as an int, hence the cast; the box is
    // deleted when the temporary unique_ptr ends with the statement.
    return static_cast<QMessageBox::StandardButton>(CreateMessageBox(parent, icon, text, buttons, initial)->exec());
}

bool AskText(QWidget* parent, const QString& caption, const QString& prompt, QLineEdit::EchoMode echo, QString& value)
{
    const std::unique_ptr<QInputDialog> dialog = CreateInputDialog(parent, caption, prompt, echo, value);
    // On Cancel, value keeps what the caller passed in.
    if (dialog->exec() != QDialog::Accepted) return false;
    value = dialog->textValue();
    return true;
}

} // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton initial)
{
    auto box = std::make_unique<QMessageBox>(icon, BoxTitle(), ForDisplay(text), buttons, parent);
    // Only these four buttons are relabelled; any other standard button keeps Qt's text.
    const std::pair<QMessageBox::StandardButton, const ResString*> captions[] = {
        {QMessageBox::Yes, &LCLStrConsts::rsmbyes},
        {QMessageBox::No, &LCLStrConsts::rsmbno},
        {QMessageBox::Ok, &LCLStrConsts::rsmbok},
        {QMessageBox::Cancel, &LCLStrConsts::rsmbcancel},
    };
    // button() returns null for a button the box was not given, so absent buttons are skipped.
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* widget = box->button(button)) widget->setText(GetResString(*caption));
    // NoButton leaves the choice of default button to QMessageBox.
    if (initial != QMessageBox::NoButton) box->setDefaultButton(initial);
    KeepTitleWhole(box.get());
    return box;
}

std::unique_ptr<QInputDialog> CreateInputDialog(QWidget* parent, const QString& caption, const QString& prompt,
                                                QLineEdit::EchoMode echo, const QString& value)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setWindowTitle(caption);
    dialog->setLabelText(ForDisplay(prompt));
    dialog->setTextEchoMode(echo);
    dialog->setTextValue(value);
    dialog->setOkButtonText(GetResString(LCLStrConsts::rsmbok));
    dialog->setCancelButtonText(GetResString(LCLStrConsts::rsmbcancel));
    KeepTitleWhole(dialog.get());
    return dialog;
}

void MessagePrompter::error(const QString& text)
{
    ShowBox(parent_, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessagePrompter::warning(const QString& text)
{
    ShowBox(parent_, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessagePrompter::information(const QString& text)
{
    ShowBox(parent_, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessagePrompter::askYesNo(const QString& text, Answer defaultButton)
{
    // Any answer other than Yes makes No the default button.
    const auto initial = defaultButton == Answer::Yes ? QMessageBox::Yes : QMessageBox::No;
    return ShowBox(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, initial) ==
           QMessageBox::Yes;
}

Answer MessagePrompter::askYesNoCancel(const QString& text)
{
    // Cancel is the default button, and every result other than Yes or No, closing the box
    // included, maps to Cancel.
    const auto button = ShowBox(parent_, QMessageBox::Warning, text,
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    if (button == QMessageBox::Yes) return Answer::Yes;
    if (button == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

bool MessagePrompter::inputText(const QString& caption, const QString& prompt, QString& value)
{
    return AskText(parent_, caption, prompt, QLineEdit::Normal, value);
}

bool MessagePrompter::inputPassword(const QString& caption, const QString& prompt, QString& value)
{
    return AskText(parent_, caption, prompt, QLineEdit::Password, value);
}

void MessagePrompter::beep()
{
    QApplication::beep();
}

} // namespace kelvada::ui
