#pragma once
// The maintenance password. Its stored form (szotar key "jszkod") is kept as existing database files
// have it: random digits 1-9, then "0", then the password read as a base-37 number over
// "0123456789abcdefghijklmnopqrstuvwxyz", 20 characters in all. It is an encoding, not a secret: it
// only keeps the password from being readable at a glance.

#include "shell/resstrings.h"

#include <QString>

class QRandomGenerator;

namespace kelvada {

class Dataset;
class Prompter;

// The 20-character stored form, or "" when the password is not 4 to 12 letters or digits.
QString HashPassword(const QString& password);
QString HashPassword(const QString& password, QRandomGenerator& random);
// Whether two stored forms belong to the same password.
bool SamePassword(const QString& a, const QString& b);
// Whether two typed texts are the same password as the login reads them: letters in either case.
bool SameTypedPassword(const QString& a, const QString& b);

enum class PasswordCheck { Accepted, Wrong, Corrupt };

// Verifies a typed password against the stored one; shows "Invalid password." or "Database file is
// corrupt. (%s)" and returns false on a failure.
bool CheckPassword(Dataset& dsCom, Prompter& prompter, const QString& password);
// The same, telling a wrong password from an unusable stored form.
PasswordCheck VerifyPassword(Dataset& dsCom, Prompter& prompter, const QString& password);
// Stores a new password; shows "The new password is invalid." or the update error on a failure.
bool ChangePassword(Dataset& dsCom, Prompter& prompter, const QString& password);

namespace AppConsts {
inline constexpr ResString serrinvalidpassword{"AppConsts", "serrinvalidpassword", "Invalid password."};
inline constexpr ResString serrpasswordmismatch{"AppConsts", "serrpasswordmismatch", "The passwords don't match."};
inline constexpr ResString serrinvalidnewpassword{"AppConsts", "serrinvalidnewpassword",
                                                  "The new password is invalid."};
inline constexpr ResString serrdbcorrupt{"AppConsts", "serrdbcorrupt", "Database file is corrupt. (%s)"};
inline constexpr ResString scappassworddlg{"AppConsts", "scappassworddlg", "Input Password"};
inline constexpr ResString stxtpassworddlg{"AppConsts", "stxtpassworddlg", "Password:"};
} // namespace AppConsts

} // namespace kelvada
