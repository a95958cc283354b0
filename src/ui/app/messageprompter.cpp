#include "ui/app/messageprompter.h"

#include "shell/resstrings.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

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

} // namespace

void MessagePrompter::error(const QString& text)
{
    QMessageBox::critical(parent_, BoxTitle(), ForDisplay(text), QMessageBox::Ok);
}

void MessagePrompter::warning(const QString& text)
{
    QMessageBox::warning(parent_, BoxTitle(), ForDisplay(text), QMessageBox::Ok);
}

void MessagePrompter::information(const QString& text)
{
    QMessageBox::information(parent_, BoxTitle(), ForDisplay(text), QMessageBox::Ok);
}

bool MessagePrompter::askYesNo(const QString& text, Answer defaultButton)
{
    const auto initial = defaultButton == Answer::Yes ? QMessageBox::Yes : QMessageBox::No;
    return QMessageBox::question(parent_, BoxTitle(), ForDisplay(text), QMessageBox::Yes | QMessageBox::No,
                                 initial) == QMessageBox::Yes;
}

Answer MessagePrompter::askYesNoCancel(const QString& text)
{
    const auto button =
        QMessageBox::warning(parent_, BoxTitle(), ForDisplay(text),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    if (button == QMessageBox::Yes) return Answer::Yes;
    if (button == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

bool MessagePrompter::inputText(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(parent_, caption, ForDisplay(prompt), QLineEdit::Normal, value, &ok);
    if (ok) value = typed;
    return ok;
}

bool MessagePrompter::inputPassword(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(parent_, caption, ForDisplay(prompt), QLineEdit::Password, value, &ok);
    if (ok) value = typed;
    return ok;
}

void MessagePrompter::beep()
{
    QApplication::beep();
}

} // namespace kelvada::ui
