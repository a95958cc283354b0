#pragma once
// Refuses the maintenance login for a while after repeated wrong passwords: after three wrong
// passwords in a row the login is refused for 30 seconds. The clock is injected so that the rule can
// be tested without waiting.

#include "shell/resstrings.h"

#include <functional>

namespace kelvada {

class Dataset;
class Prompter;

class TLoginGuard {
public:
    using Clock = std::function<qint64()>; // milliseconds from any fixed origin
    static constexpr int kAllowedFailures = 3;
    static constexpr qint64 kLockMilliseconds = 30000;

    TLoginGuard();
    explicit TLoginGuard(Clock clock);

    // Seconds (rounded up) until a login is accepted again; 0 when it is accepted now.
    int secondsLocked() const;
    void recordFailure();
    void recordSuccess();

private:
    Clock clock_;
    int failures_ = 0;
    qint64 lockedUntil_ = 0;
};

enum class LoginResult { Accepted, Refused, Locked };

// Checks a typed password under the guard: a locked guard refuses with its message before the
// password is looked at; a wrong password counts towards the lock (an unusable stored form does not).
LoginResult Login(TLoginGuard& guard, Dataset& dsCom, Prompter& prompter, const QString& password);

namespace AppConsts {
inline constexpr ResString serrloginlocked{
    "AppConsts", "serrloginlocked", "Too many wrong passwords. Please wait %d seconds before you try to log in again."};
} // namespace AppConsts

} // namespace kelvada
