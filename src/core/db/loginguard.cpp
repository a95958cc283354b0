#include "db/loginguard.h"

#include "db/password.h"
#include "shell/prompter.h"
#include "shell/textformat.h"

#include <QElapsedTimer>

namespace kelvada {

namespace {

qint64 SteadyMilliseconds()
{
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    // Offset so that a fresh guard (lockedUntil_ 0) is never locked.
    return timer.elapsed() + 1;
}

} // namespace

TLoginGuard::TLoginGuard() : TLoginGuard(SteadyMilliseconds) {}

TLoginGuard::TLoginGuard(Clock clock) : clock_(std::move(clock)) {}

int TLoginGuard::secondsLocked() const
{
    const qint64 left = lockedUntil_ - clock_();
    return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
}

void TLoginGuard::recordFailure()
{
    if (++failures_ < kAllowedFailures) return;
    failures_ = 0;
    lockedUntil_ = clock_() + kLockMilliseconds;
}

void TLoginGuard::recordSuccess()
{
    failures_ = 0;
    lockedUntil_ = 0;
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
