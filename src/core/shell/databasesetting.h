#pragma once
// Which database the window program opens: the file "pelkom.sdb" in the working folder, or a
// database on a PostgreSQL server. Kept in the section "Database" of "settings.cfg": "Engine" ("file"
// or "server"), "Host", "Port", "Name", "User" and "SSLMode". A password is never part of it: libpq
// reads ~/.pgpass, and a password typed by the user lives in memory for the run only.

#include "shell/wholefile.h"

#include <QString>

namespace kelvada {

struct TDatabaseSetting {
    bool onServer = false;
    // A host name, an address, or the folder of a Unix socket (starting with "/"); empty: libpq's default.
    QString host;
    // Empty: the server's default port.
    QString port;
    QString database;
    QString user;
    // libpq's sslmode; empty: DefaultSSLMode(host).
    QString sslMode;
    friend bool operator==(const TDatabaseSetting&, const TDatabaseSetting&) = default;
};

// The TLS modes libpq knows, weakest first.
const QStringList& SSLModes();
// Whether the host is this computer: a Unix socket (empty or a folder) or a loopback name or address.
bool IsLocalHost(const QString& host);
// Off this computer the server's certificate and name are checked ("verify-full"); on it a Unix
// socket needs no TLS ("disable") and a loopback address takes it when offered ("prefer").
QString DefaultSSLMode(const QString& host);
// The mode used: the one chosen when libpq knows it, otherwise the default for the host.
QString EffectiveSSLMode(const TDatabaseSetting& setting);

// Reads the section "Database"; a missing, damaged or refused file, or an unknown engine, gives the
// file. Values are taken trimmed.
TDatabaseSetting ReadDatabaseSetting(const QString& fileName);
// Writes the section "Database" keeping the rest of the file (one writer: the file is replaced whole
// or not at all). A file that reading refuses is not replaced; a damaged one is replaced by the
// section alone, as saving the other settings does.
TWriteResult SaveDatabaseSetting(const QString& fileName, const TDatabaseSetting& setting);

} // namespace kelvada
