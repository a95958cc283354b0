/*
 * Counts the write statements that a dataset's connection prepares, through an SQLite authorizer,
 * and refuses the one numbered failAt. It also records the messages a run would show instead of
 * asking anyone. The constructor installs the authorizer with the WriteFault as its user data, and
 * the destructor removes it, so the object must outlive every statement prepared while it exists.
 * RecordingPrompter appends each message with its error flag and answers every question with the
 * answer it was given at construction.
 */
#include "faultinjection.h"

#include <sqlite3.h>

namespace kelvada::test {

WriteFault::WriteFault(Dataset& ds, int failAt) : ds_(ds), failAt_(failAt)
{
    sqlite3_set_authorizer(ds_.handle(), &WriteFault::authorize, this);
}

WriteFault::~WriteFault()
{
    sqlite3_set_authorizer(ds_.handle(), nullptr, nullptr);
}

int WriteFault::authorize(void* self, int action, const char* arg1, const char*, const char*, const char* trigger)
{
    auto* fault = static_cast<WriteFault*>(self);
    if (trigger) return SQLITE_OK; // a trigger's statement belongs to the statement that fired it
    const bool write = action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE ||
                       (action == SQLITE_TRANSACTION && arg1 && qstricmp(arg1, "COMMIT") == 0);
    if (!write) return SQLITE_OK;
    // An UPDATE asks once per column: count each statement of the dataset once.
    const quint64 statement = fault->ds_.statementCount();
    // The dataset's statement counter tells one statement from the next: a value that differs from
    // the last one counted marks a new statement.
    if (statement != fault->lastCounted_) {
        fault->lastCounted_ = statement;
        ++fault->writes_;
    }
    // Every further authorizer call of the refused statement is denied too, such as an UPDATE's
    // other columns, but the SQL is kept from the first call only. With failAt 2, an INSERT is
    // allowed as write 1. A three-column UPDATE then becomes write 2 and is denied three times.
    // The next statement is write 3 and is allowed.
    if (fault->writes_ != fault->failAt_) return SQLITE_OK;
    if (!fault->fired_) {
        fault->fired_ = true;
        fault->failedSQL_ = fault->ds_.sql();
    }
    return SQLITE_DENY;
}

QStringList RecordingPrompter::errorsStartingWith(const QString& prefix) const
{
    QStringList found;
    for (const Message& message : messages_)
        if (message.error && message.text.startsWith(prefix)) found << message.text;
    return found;
}

QString RecordingPrompter::dump() const
{
    QStringList lines;
    for (const Message& message : messages_)
        lines << (message.error ? QStringLiteral("error: ") : QStringLiteral("other: ")) + message.text;
    return lines.join(QLatin1Char('\n'));
}

bool RecordingPrompter::askYesNo(const QString& text, Answer)
{
    messages_.append({false, text});
    // The default answer passed in is ignored: this returns true only when the fixed answer is
    // Yes.
    return answer_ == Answer::Yes;
}

Answer RecordingPrompter::askYesNoCancel(const QString& text)
{
    messages_.append({false, text});
    return answer_;
}

bool RecordingPrompter::inputText(const QString&, const QString& prompt, QString&)
{
    messages_.append({false, prompt});
    // The prompt is recorded and false is returned without writing the value.
    return false;
}

bool RecordingPrompter::inputPassword(const QString&, const QString& prompt, QString&)
{
    messages_.append({false, prompt});
    return false;
}

} // namespace kelvada::test
