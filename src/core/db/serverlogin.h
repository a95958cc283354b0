#pragma once
// Reaching the server database the user chose: its connection URI built from the settings, and the
// log-in at the start of a run. The password comes from ~/.pgpass (libpq reads it) or, when the
// server asks for one and there is none, from the user once per run; a typed password is kept in
// this process's memory only and handed to libpq as the connection parameter "password", never put
// into the URI, a file, a log or a message.

#include "shell/databasesetting.h"
#include "shell/resstrings.h"

#include <QString>

#include <optional>

namespace kelvada {

class Prompter;

// How long a connection attempt waits for a server that does not answer.
inline constexpr int kServerConnectTimeoutSeconds = 15;

// The libpq connection URI of a server database:
// "postgresql://user@host:port/database?sslmode=...&connect_timeout=15".
// Every part is percent-encoded, so a name with "@", "/", ":", "?", "&", "%", spaces or accents
// reaches the server as typed; a Unix socket folder goes into the parameter "host", an IPv6 address
// into brackets.
QString ServerDatabaseUri(const TDatabaseSetting& setting);

// The password the user typed for the URI in this run (none when libpq found its own or none was asked).
std::optional<QString> RememberedServerPassword(const QString& uri);
void RememberServerPassword(const QString& uri, const QString& password);
void ForgetServerPassword(const QString& uri);

enum class ServerLogin { Connected, Failed, Cancelled };

// Connects once to see that the server takes the user. When it asks for a password that libpq has
// not found, asks for it through the prompter; a password the server refuses is told and asked again
// until the user cancels. `reason` gives libpq's words for a failure (never a password).
ServerLogin LogInToServer(const QString& uri, Prompter& prompter, QString& reason);

namespace AppConsts {
inline constexpr ResString scapserverpassword{"AppConsts", "scapserverpassword", "Database server"};
inline constexpr ResString sinpserverpassword{"AppConsts", "sinpserverpassword",
                                              "Password of the user \"%s\" for the database \"%s\" on the server:"};
inline constexpr ResString serrserverpasswordrefused{
    "AppConsts", "serrserverpasswordrefused",
    "The database server did not accept the password of the user \"%s\".\r\n%s\r\nType it again, or cancel."};
inline constexpr ResString serrserverpasswordcancelled{"AppConsts", "serrserverpasswordcancelled",
                                                       "No password was given for the database server."};
inline constexpr ResString sqstserverunreachable{
    "AppConsts", "sqstserverunreachable",
    "The server database cannot be opened:\r\n%s\r\nDo you want to open the settings to check the server's "
    "details or to choose this computer's file? Nothing has been changed; No ends the program."};
} // namespace AppConsts

} // namespace kelvada
