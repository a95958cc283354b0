/*
 * Reads and writes the section "Database" of the settings file through TIniFile, and picks the TLS
 * mode a connection uses. ReadDatabaseSetting falls back to a default setting, which is the file
 * database, whenever loading does not succeed. SaveDatabaseSetting loads the file first so that
 * its other sections and comments survive and only the six keys are set anew. EffectiveSSLMode
 * takes the stored mode when it is one of SSLModes and otherwise asks DefaultSSLMode, which leans
 * on IsLocalHost.
 */
#include "shell/databasesetting.h"

#include "shell/inifile.h"
#include "shell/settingsfile.h"
#include "shell/textformat.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace kelvada {

namespace {

const QString kDatabaseSection = QStringLiteral("Database");
const QString kEngine = QStringLiteral("Engine");
const QString kHost = QStringLiteral("Host");
const QString kPort = QStringLiteral("Port");
const QString kName = QStringLiteral("Name");
const QString kUser = QStringLiteral("User");
const QString kSSLMode = QStringLiteral("SSLMode");
const QString kServerEngine = QStringLiteral("server");
const QString kFileEngine = QStringLiteral("file");

// A line break would end the entry and start one the user never wrote.
QString OneLineValue(const QString& value)
{
    // Drops every character below space and DEL, tabs included, so a value such as "db\nHost=x"
    // becomes "dbHost=x" and stays one entry.
    QString line;
    for (const QChar c : value)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f) line.append(c);
    return line.trimmed();
}

} // namespace

const QStringList& SSLModes()
{
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes;
}

bool IsLocalHost(const QString& host)
{
    const QString name = host.trimmed().toLower();
    // The name is lower-cased first, so "LOCALHOST" matches too; an empty host, a socket folder
    // starting with "/" or a name starting with "@" counts as local.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('@'))) return true;
    return name == QLatin1String("localhost") || name == QLatin1String("::1") || name == QLatin1String("[::1]") ||
           QRegularExpression(QStringLiteral("^127(\\.[0-9]{1,3}){3}$")).match(name).hasMatch();
}

QString DefaultSSLMode(const QString& host)
{
    const QString name = host.trimmed();
    // This repeats IsLocalHost's first test so that sockets get "disable" rather than the "prefer"
    // that loopback names get.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('@')))
        return QStringLiteral("disable");
    return IsLocalHost(name) ? QStringLiteral("prefer") : QStringLiteral("verify-full");
}

QString EffectiveSSLMode(const TDatabaseSetting& setting)
{
    // contains compares with case, so "Require" or an empty mode falls back to the host's default.
    return SSLModes().contains(setting.sslMode) ? setting.sslMode : DefaultSSLMode(setting.host);
}

TDatabaseSetting ReadDatabaseSetting(const QString& fileName)
{
    TDatabaseSetting setting;
    TIniFile ini;
    // Missing, damaged and refused files all give the default setting, whose onServer is false.
    if (ini.load(fileName, kMaxSettingsFileSize) != TIniFile::Status::Read) return setting;
    // Only "server", in any case, selects the server; "file", an empty value or any other word
    // keeps the file database.
    setting.onServer = ini.value(kDatabaseSection, kEngine).trimmed().compare(kServerEngine, Qt::CaseInsensitive) == 0;
    setting.host = ini.value(kDatabaseSection, kHost).trimmed();
    setting.port = ini.value(kDatabaseSection, kPort).trimmed();
    setting.database = ini.value(kDatabaseSection, kName).trimmed();
    setting.user = ini.value(kDatabaseSection, kUser).trimmed();
    setting.sslMode = ini.value(kDatabaseSection, kSSLMode).trimmed();
    return setting;
}

TWriteResult SaveDatabaseSetting(const QString& fileName, const TDatabaseSetting& setting)
{
    TIniFile ini;
    // Only a refused file stops the save; a missing or damaged one leaves an empty model, so the
    // file is written with this section alone.
    if (ini.load(fileName, kMaxSettingsFileSize) == TIniFile::Status::Refused) {
        // The bound is shown in kilobytes, kMaxSettingsFileSize divided by 1024 with the remainder
        // dropped.
        const QString reason = QStringLiteral("Not a regular file of at most %1 KB").arg(kMaxSettingsFileSize / 1024);
        return {reason,
                Format(GetResString(AppConsts::serrfilenotwritten), QDir::toNativeSeparators(fileName), reason)};
    }
    // Every key is written, empty ones included, so a cleared field replaces the old value instead
    // of leaving it in the file.
    ini.setValue(kDatabaseSection, kEngine, setting.onServer ? kServerEngine : kFileEngine);
    ini.setValue(kDatabaseSection, kHost, OneLineValue(setting.host));
    ini.setValue(kDatabaseSection, kPort, OneLineValue(setting.port));
    ini.setValue(kDatabaseSection, kName, OneLineValue(setting.database));
    ini.setValue(kDatabaseSection, kUser, OneLineValue(setting.user));
    ini.setValue(kDatabaseSection, kSSLMode, OneLineValue(setting.sslMode));
    return ini.save(fileName);
}

} // namespace kelvada
