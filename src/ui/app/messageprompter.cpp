#include "ui/app/messageprompter.h"

#include "shell/resstrings.h"
#include "strings/stringtable.h"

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
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return text;
}

// A message box whose buttons carry the texts of the current language.
QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton initial)
{
    QMessageBox box(icon, BoxTitle(), ForDisplay(text), buttons, parent);
    const std::pair<QMessageBox::StandardButton, const ResString*> captions[] = {
        {QMessageBox::Yes, &LCLStrConsts::rsmbyes},
        {QMessageBox::No, &LCLStrConsts::rsmbno},
        {QMessageBox::Ok, &LCLStrConsts::rsmbok},
        {QMessageBox::Cancel, &LCLStrConsts::rsmbcancel},
    };
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* widget = box.button(button)) widget->setText(GetResString(*caption));
    if (initial != QMessageBox::NoButton) box.setDefaultButton(initial);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// An input box whose buttons carry the texts of the current language.
bool AskText(QWidget* parent, const QString& caption, const QString& prompt, QLineEdit::EchoMode echo, QString& value)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(ForDisplay(prompt));
    dialog.setTextEchoMode(echo);
    dialog.setTextValue(value);
    dialog.setOkButtonText(GetResString(LCLStrConsts::rsmbok));
    dialog.setCancelButtonText(GetResString(LCLStrConsts::rsmbcancel));
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.textValue();
    return true;
}

} // namespace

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
    const auto initial = defaultButton == Answer::Yes ? QMessageBox::Yes : QMessageBox::No;
    return ShowBox(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, initial) ==
           QMessageBox::Yes;
}

Answer MessagePrompter::askYesNoCancel(const QString& text)
{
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
