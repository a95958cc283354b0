/*
 * Stands in for the dialogs of a Prompter in tests: expect() and expectPrefix() queue the messages
 * a test foresees, and each prompt method passes its kind and text to take(), which records the
 * message, checks it against the head of the queue and hands back that expectation's answer and
 * input. Expectations are consumed strictly in the order they were queued. allSeen() is called
 * after the code under test to report any that never came, and clear() empties both the queue and
 * the record.
 */
#include "scriptedprompter.h"

#include <QTest>

namespace kelvada::test {

QString KindName(ScriptedPrompter::Kind kind)
{
    // Indexed by the enum's value, so the order here must follow the order of Kind's enumerators.
    static const char* const names[] = {"error",         "warning",    "information",    "yes/no",
                                        "yes/no/cancel", "input text", "input password", "beep"};
    return QString::fromLatin1(names[static_cast<int>(kind)]);
}

ScriptedPrompter& ScriptedPrompter::expect(Kind kind, const QString& text, Answer answer, const QString& input)
{
    expected_.append({kind, text, false, answer, input});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectPrefix(Kind kind, const QString& prefix, Answer answer)
{
    expected_.append({kind, prefix, true, answer, {}});
    return *this;
}

bool ScriptedPrompter::allSeen() const
{
    // Reports only the first expectation still queued, since any after it cannot have come before
    // it.
    if (expected_.isEmpty()) return true;
    const QString missing = QStringLiteral("expected message did not come: %1 \"%2\"")
                                .arg(KindName(expected_.first().kind), expected_.first().text);
    QTest::qFail(qPrintable(missing), __FILE__, __LINE__);
    return false;
}

void ScriptedPrompter::clear()
{
    expected_.clear();
    messages_.clear();
}

ScriptedPrompter::Expectation ScriptedPrompter::take(Kind kind, const QString& text)
{
    // The message is recorded before any check, so messages() also holds the unexpected and the
    // mismatched ones.
    messages_.append({kind, text});
    if (expected_.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected %1: \"%2\"").arg(KindName(kind), text)), __FILE__, __LINE__);
        // With nothing queued the caller gets No, so questions are declined and inputs report a
        // cancel.
        return {kind, text, false, Answer::No, {}};
    }
    // A mismatch still consumes the expectation and returns its answer, so one wrong message fails
    // the test without shifting every later expectation by one.
    Expectation next = expected_.takeFirst();
    const bool textMatches = next.prefixOnly ? text.startsWith(next.text) : text == next.text;
    if (next.kind != kind || !textMatches)
        QTest::qFail(qPrintable(QStringLiteral("expected %1 \"%2\", got %3 \"%4\"")
                                    .arg(KindName(next.kind), next.text, KindName(kind), text)),
                     __FILE__, __LINE__);
    return next;
}

void ScriptedPrompter::error(const QString& text)
{
    take(Kind::Error, text);
}
void ScriptedPrompter::warning(const QString& text)
{
    take(Kind::Warning, text);
}
void ScriptedPrompter::information(const QString& text)
{
    take(Kind::Information, text);
}
bool ScriptedPrompter::askYesNo(const QString& text, Answer defaultButton)
{
    const bool yes = take(Kind::YesNo, text).answer == Answer::Yes;
    // take() has just appended this message, so last() is it.
    messages_.last().defaultButton = defaultButton;
    return yes;
}
Answer ScriptedPrompter::askYesNoCancel(const QString& text)
{
    const Answer answer = take(Kind::YesNoCancel, text).answer;
    // A yes/no/cancel question takes no default from its caller; Cancel is recorded as the one
    // Enter gives.
    messages_.last().defaultButton = Answer::Cancel;
    return answer;
}

bool ScriptedPrompter::inputText(const QString&, const QString& prompt, QString& value)
{
    const Expectation e = take(Kind::InputText, prompt);
    // Any answer but Yes counts as a cancelled input, and `value` is then left untouched.
    if (e.answer != Answer::Yes) return false;
    value = e.input;
    return true;
}

bool ScriptedPrompter::inputPassword(const QString&, const QString& prompt, QString& value)
{
    const Expectation e = take(Kind::InputPassword, prompt);
    if (e.answer != Answer::Yes) return false;
    value = e.input;
    return true;
}

void ScriptedPrompter::beep()
{
    // A beep has no text, so its expectation must be announced with an empty text.
    take(Kind::Beep, {});
}

} // namespace kelvada::test
