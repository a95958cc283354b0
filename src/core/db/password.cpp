/*
 * Encodes the maintenance password into its 20-character stored form, compares stored forms, and
 * reads or replaces the value under szotar key "jszkod". VerifyPassword encodes the typed text
 * first, then reads the stored form and compares the two with SamePassword, which ignores the
 * random prefix. CheckPassword reduces that result to a bool, and ChangePassword writes a freshly
 * encoded form.
 */
#include "db/password.h"

#include "db/access.h"
#include "shell/prompter.h"
#include "shell/textformat.h"

#include <QRandomGenerator>

namespace kelvada {

namespace {

constexpr int kStoredLength = 20;
constexpr int kMinLength = 4;
constexpr int kMaxLength = 12;
const QString kAlphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
constexpr char kDatabaseFile[] = "pelkom.sdb";

// The part after the random prefix: everything after the first "0".
QString EncodedPart(const QString& stored)
{
    // The prefix digits are 1-9, so the first "0" is always the separator.
    return stored.mid(stored.indexOf(QLatin1Char('0')) + 1);
}

} // namespace

QString HashPassword(const QString& password)
{
    return HashPassword(password, *QRandomGenerator::global());
}

QString HashPassword(const QString& password, QRandomGenerator& random)
{
    // Length is checked on the text as typed, before lowering.
    if (password.size() < kMinLength || password.size() > kMaxLength) return {};
    const QString lower = password.toLower();
    qint64 number = 0;
    qint64 weight = 1;
    for (const QChar c : lower) {
        // Upper-case letters are already lowered; any other character outside the alphabet makes
        // the password unusable.
        const qsizetype position = c.unicode() < 128 ? kAlphabet.indexOf(c) : -1;
        if (position < 0) return {};
        // Each character weighs its alphabet position plus one. For example, "ab12" gives 11 +
        // 12*37 + 2*1369 + 3*50653 = 155152.
        number += (position + 1) * weight;
        weight *= 37;
    }
    QString stored = QLatin1Char('0') + QString::number(number);
    // Random digits 1-9 pad to 20 characters. "0155152" gets 13 of them, while a 12-character
    // password can reach 19 digits and get none.
    while (stored.size() < kStoredLength)
        stored.prepend(QLatin1Char(static_cast<char>('1' + random.bounded(9))));
    return stored;
}

bool SamePassword(const QString& a, const QString& b)
{
    // A form that is not 20 characters, or has no "0", never matches.
    if (a.size() != kStoredLength || b.size() != kStoredLength) return false;
    if (!a.contains(QLatin1Char('0')) || !b.contains(QLatin1Char('0'))) return false;
    return EncodedPart(a) == EncodedPart(b);
}

bool SameTypedPassword(const QString& a, const QString& b)
{
    // The stored form is made of the lower-case text, so that is what tells two passwords apart.
    return a.toLower() == b.toLower();
}

PasswordCheck VerifyPassword(Dataset& dsCom, Prompter& prompter, const QString& password)
{
    const QString typed = HashPassword(password);
    // Text that cannot be encoded counts as Wrong, not Corrupt, so the login guard counts it as a
    // failure.
    if (typed.isEmpty()) {
        prompter.error(GetResString(AppConsts::serrinvalidpassword));
        return PasswordCheck::Wrong;
    }
    QString stored;
    bool readable = true;
    try {
        RunQuery(dsCom, QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='jszkod'"));
        if (!dsCom.eof()) stored = dsCom.field(QStringLiteral("ertek")).asString();
        dsCom.close();
    } catch (const EDatabase&) {
        dsCom.close();
        readable = false;
    }
    // A missing "jszkod" row leaves stored empty, so it is reported as corrupt just like a read
    // error.
    if (!readable || stored.size() != kStoredLength) {
        prompter.error(Format(GetResString(AppConsts::serrdbcorrupt), QString::fromLatin1(kDatabaseFile)));
        return PasswordCheck::Corrupt;
    }
    if (SamePassword(stored, typed)) return PasswordCheck::Accepted;
    prompter.error(GetResString(AppConsts::serrinvalidpassword));
    return PasswordCheck::Wrong;
}

bool CheckPassword(Dataset& dsCom, Prompter& prompter, const QString& password)
{
    return VerifyPassword(dsCom, prompter, password) == PasswordCheck::Accepted;
}

bool ChangePassword(Dataset& dsCom, Prompter& prompter, const QString& password)
{
    const QString stored = HashPassword(password);
    if (stored.isEmpty()) {
        prompter.error(GetResString(AppConsts::serrinvalidnewpassword));
        return false;
    }
    try {
        // The stored form holds only digits, so it is put into the statement as it is.
        ExecCommand(dsCom, QStringLiteral("UPDATE szotar SET ertek='") + stored + QStringLiteral("' ") +
                               QStringLiteral("WHERE kulcs='jszkod'"));
        return true;
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
        return false;
    }
}

} // namespace kelvada
