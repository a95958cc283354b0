/*
 * Implements the named-widget makers, each one a new widget passed through Named, and a length
 * guard for memos that trims the text on every change.
 */
#include "ui/common/namedwidgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace kelvada::ui {

QLabel* Caption(const QString& text, const char* name, QWidget* buddy)
{
    auto* label = Named(new QLabel(text), name);
    // Without a buddy, a mnemonic in the caption focuses nothing.
    if (buddy) label->setBuddy(buddy);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QPushButton(caption, parent), name);
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QLabel(caption, parent), name);
}

void LimitLength(QPlainTextEdit* memo, int length)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, length] {
        const QString text = memo->toPlainText();
        if (text.size() <= length) return;
        // Setting the text fires textChanged again; that second call finds the text short enough
        // and returns, so there is no loop. With a limit of 5, pasting "abcdefg" leaves "abcde".
        memo->setPlainText(text.left(length));
        QTextCursor cursor = memo->textCursor();
        cursor.movePosition(QTextCursor::End);
        memo->setTextCursor(cursor);
    });
}

} // namespace kelvada::ui
