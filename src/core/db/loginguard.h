#pragma once
// Refuses the maintenance login for a while after repeated wrong passwords: after three wrong
// passwords in a row the login is refused for 30 seconds. The count and the end of the lock are kept
// in the database next to the stored password (szotar keys "jszhibaszam" and "jszzarvege"), so that
// restarting the program neither ends the lock nor starts the count afresh. A database that cannot be
// read or written (read-only, or held by another program) keeps them in memory only. The clock is
// wall-clock time, injected so that the rule can be tested without waiting.

#include "shell/resstrings.h"

#include <functional>

namespace kelvada {

class Dataset;
class Prompter;

class TLoginGuard {
public:
    using Clock = std::function<qint64()>; // milliseconds since 1970-01-01 UTC
    static constexpr int kAllowedFailures = 3;
    static constexpr qint64 kLockMilliseconds = 30000;

    // The system clock; the state in memory only.
    TLoginGuard();
    explicit TLoginGuard(Clock clock);
    // The state also in the database of the dataset (read on first use, written on every change).
    explicit TLoginGuard(Dataset& store, Clock clock = {});

    // Seconds (rounded up) until a login is accepted again; 0 when it is accepted now. A clock set
    // back never makes the lock longer than kLockMilliseconds from now.
    int secondsLocked();
    void recordFailure();
    void recordSuccess();

private:
    qint64 now() const;
    void load();
    void save();

    Clock clock_;
    Dataset* store_ = nullptr;
    bool loaded_ = false;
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
