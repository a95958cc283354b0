#pragma once
// A Prompter for tests: every message is recorded, and every message must have been announced with
// expect(); answers come from the expectations in order. An unexpected message fails the test.

#include "shell/prompter.h"

#include <QList>
#include <QString>

namespace kelvada::test {

class ScriptedPrompter : public Prompter {
public:
    enum class Kind { Error, Warning, Information, YesNo, YesNoCancel, InputText, InputPassword, Beep };
    struct Message {
        Kind kind;
        QString text;
        Answer defaultButton = Answer::No; // questions: the answer Enter would give
    };

    // Announces the next message. `text` must equal the message exactly unless `prefixOnly`.
    ScriptedPrompter& expect(Kind kind, const QString& text, Answer answer = Answer::Yes, const QString& input = {});
    ScriptedPrompter& expectPrefix(Kind kind, const QString& prefix, Answer answer = Answer::Yes);

    const QList<Message>& messages() const { return messages_; }
    // True when every announced message has come; fails the running test otherwise.
    bool allSeen() const;
    void clear();

    void error(const QString& text) override;
    void warning(const QString& text) override;
    void information(const QString& text) override;
    bool askYesNo(const QString& text, Answer defaultButton = Answer::No) override;
    Answer askYesNoCancel(const QString& text) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value) override;
    bool inputPassword(const QString& caption, const QString& prompt, QString& value) override;
    void beep() override;

private:
    struct Expectation {
        Kind kind;
        QString text;
        bool prefixOnly;
        Answer answer;
        QString input;
    };
    Expectation take(Kind kind, const QString& text);

    QList<Expectation> expected_;
    QList<Message> messages_;
};

QString KindName(ScriptedPrompter::Kind kind);

} // namespace kelvada::test
