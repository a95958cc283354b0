#pragma once
// Fault injection for transactions: makes the Nth write statement run on a dataset's connection
// fail, through an SQLite authorizer that refuses it while it is prepared (SQLITE_AUTH). A write
// statement is a command of the access layer that inserts, updates or deletes rows, or a COMMIT;
// statements that triggers run count with the statement that fired them. Walking N from 1 until
// nothing is refused reaches every write of an operation.

#include "db/dataset.h"
#include "shell/prompter.h"

#include <QList>
#include <QString>

namespace kelvada::test {

class WriteFault {
public:
    // failAt: the 1-based number of the write statement to refuse; 0 refuses none (counts only).
    WriteFault(Dataset& ds, int failAt);
    ~WriteFault();
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

    bool fired() const { return fired_; }
    // The SQL text of the refused statement, as the dataset held it.
    const QString& failedSQL() const { return failedSQL_; }
    // Write statements prepared so far (the refused one included).
    int writes() const { return writes_; }

private:
    static int authorize(void* self, int action, const char* arg1, const char* arg2, const char* database,
                         const char* trigger);
    Dataset& ds_;
    int failAt_;
    int writes_ = 0;
    quint64 lastCounted_ = 0;
    bool fired_ = false;
    QString failedSQL_;
};

// A prompter that records every message and answers questions with a fixed answer, for walks
// over many runs whose messages differ by the failing statement.
class RecordingPrompter : public Prompter {
public:
    struct Message {
        bool error;
        QString text;
    };
    explicit RecordingPrompter(Answer answer = Answer::Yes) : answer_(answer) {}
    const QList<Message>& messages() const { return messages_; }
    // The error boxes whose text starts with prefix.
    QStringList errorsStartingWith(const QString& prefix) const;
    QString dump() const;

    void error(const QString& text) override { messages_.append({true, text}); }
    void warning(const QString& text) override { messages_.append({false, text}); }
    void information(const QString& text) override { messages_.append({false, text}); }
    bool askYesNo(const QString& text, Answer) override;
    Answer askYesNoCancel(const QString& text) override;
    bool inputText(const QString&, const QString& prompt, QString&) override;
    bool inputPassword(const QString&, const QString& prompt, QString&) override;
    void beep() override {}

private:
    Answer answer_;
    QList<Message> messages_;
};

} // namespace kelvada::test
