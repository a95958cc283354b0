#pragma once
// The prompter of the command line: messages go to standard error, questions are answered No (or Yes
// when the caller asked for it).

#include "shell/prompter.h"

#include <QTextStream>

namespace kelvada {

class ConsolePrompter final : public Prompter {
public:
    explicit ConsolePrompter(QTextStream& err, bool answerYes = false) : err_(err), yes_(answerYes) {}
    void error(const QString& text) override { write(QStringLiteral("error"), text); }
    void warning(const QString& text) override { write(QStringLiteral("warning"), text); }
    void information(const QString& text) override { write(QStringLiteral("information"), text); }
    bool askYesNo(const QString& text, Answer = Answer::No) override
    {
        write(yes_ ? QStringLiteral("question (answered Yes)") : QStringLiteral("question (answered No)"), text);
        return yes_;
    }
    Answer askYesNoCancel(const QString& text) override
    {
        write(QStringLiteral("question (answered Cancel)"), text);
        return Answer::Cancel;
    }
    // Nobody can answer: the prompt is shown so that the refusal that follows has its reason.
    bool inputText(const QString&, const QString& prompt, QString&) override
    {
        write(QStringLiteral("input (not answered)"), prompt);
        return false;
    }
    bool inputPassword(const QString&, const QString&, QString&) override { return false; }
    void beep() override {}

private:
    void write(const QString& kind, QString text)
    {
        err_ << kind << ": " << text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n";
        err_.flush();
    }
    QTextStream& err_;
    bool yes_ = false;
};

} // namespace kelvada
