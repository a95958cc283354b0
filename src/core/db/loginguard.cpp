#include "db/loginguard.h"

#include "db/access.h"
#include "db/password.h"
#include "db/sqltext.h"
#include "shell/prompter.h"
#include "shell/textformat.h"

#include <QDateTime>

namespace kelvada {

namespace {

const QString kFailuresKey = QStringLiteral("jszhibaszam");
const QString kLockedUntilKey = QStringLiteral("jszzarvege");

qint64 SystemMilliseconds()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A stored number, or 0 for a missing or damaged one.
qint64 StoredNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace

TLoginGuard::TLoginGuard() : TLoginGuard(SystemMilliseconds) {}

TLoginGuard::TLoginGuard(Clock clock) : clock_(clock ? std::move(clock) : Clock(SystemMilliseconds)), loaded_(true) {}

TLoginGuard::TLoginGuard(Dataset& store, Clock clock)
    : clock_(clock ? std::move(clock) : Clock(SystemMilliseconds)), store_(&store)
{
}

qint64 TLoginGuard::now() const
{
    return clock_();
}

// Once, at the first use: by then the dataset has its file. A database that cannot be read leaves
// the state of this run; the next use tries again.
void TLoginGuard::load()
{
    if (loaded_ || !store_) return;
    try {
        RunQuery(*store_, FormatSQL(QStringLiteral("SELECT kulcs, ertek FROM szotar WHERE kulcs IN ('%s', '%s')"),
                                    kFailuresKey, kLockedUntilKey));
        int failures = 0;
        qint64 lockedUntil = 0;
        for (; !store_->eof(); store_->next()) {
            const QString key = store_->field(QStringLiteral("kulcs")).asString();
            const qint64 value = StoredNumber(store_->field(QStringLiteral("ertek")).asString());
            if (key == kFailuresKey) failures = static_cast<int>(std::min<qint64>(value, kAllowedFailures));
            if (key == kLockedUntilKey) lockedUntil = value;
        }
        store_->close();
        failures_ = std::max(failures_, failures);
        lockedUntil_ = std::max(lockedUntil_, lockedUntil);
        loaded_ = true;
    } catch (const EDatabase&) {
        store_->close();
    }
}

// A database that cannot be written keeps the state in memory only: the login goes on as before.
void TLoginGuard::save()
{
    if (!store_) return;
    try {
        ExecCommand(*store_, FormatSQL(QStringLiteral("INSERT OR REPLACE INTO szotar (kulcs, ertek) VALUES ('%s', "
                                                      "'%s'), ('%s', '%s')"),
                                       kFailuresKey, QString::number(failures_), kLockedUntilKey,
                                       QString::number(lockedUntil_)));
    } catch (const EDatabase&) {
    }
}

int TLoginGuard::secondsLocked()
{
    load();
    const qint64 current = now();
    if (lockedUntil_ - current > kLockMilliseconds) {
        // The clock was set back since the lock began: the lock ends kLockMilliseconds from now.
        lockedUntil_ = current + kLockMilliseconds;
        save();
    }
    const qint64 left = lockedUntil_ - current;
    return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
}

void TLoginGuard::recordFailure()
{
    load();
    if (++failures_ >= kAllowedFailures) {
        failures_ = 0;
        lockedUntil_ = now() + kLockMilliseconds;
    }
    save();
}

void TLoginGuard::recordSuccess()
{
    load();
    const bool changed = failures_ != 0 || lockedUntil_ != 0;
    failures_ = 0;
    lockedUntil_ = 0;
    if (changed) save();
}

LoginResult Login(TLoginGuard& guard, Dataset& dsCom, Prompter& prompter, const QString& password)
{
    if (const int seconds = guard.secondsLocked(); seconds > 0) {
        prompter.error(Format(GetResString(AppConsts::serrloginlocked), seconds));
        return LoginResult::Locked;
    }
    switch (VerifyPassword(dsCom, prompter, password)) {
    case PasswordCheck::Accepted:
        guard.recordSuccess();
        return LoginResult::Accepted;
    case PasswordCheck::Wrong:
        guard.recordFailure();
        return LoginResult::Refused;
    case PasswordCheck::Corrupt:
        break;
    }
    return LoginResult::Refused;
}

} // namespace kelvada
