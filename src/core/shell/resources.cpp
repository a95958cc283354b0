/*
 * Registers the embedded resource bundle and reads from it: pictures by name as PNG files under
 * the resource root, and the build number and date from the version text. ParseVersionInfo holds
 * the INI parsing apart from the file so that any text can be parsed with it, while
 * ReadVersionInfo only opens the resource and hands its bytes over. InitResources has to run
 * before either reader can find anything.
 */
#include "shell/resources.h"

#include <QFile>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the call sits in this file-level function
// and InitResources forwards to it.
static void InitKelvadaResources()
{
    Q_INIT_RESOURCE(kelvada);
}

namespace kelvada {

void InitResources()
{
    InitKelvadaResources();
}

bool LoadResourcePicture(QImage& picture, const QString& name)
{
    // A name "applogo" becomes the path ":/applogo.png".
    QImage loaded(QStringLiteral(":/%1.png").arg(name));
    // A null image covers a missing file as well as data that cannot be decoded; `picture` is then
    // left unchanged.
    if (loaded.isNull()) return false;
    picture = loaded;
    return true;
}

bool ParseVersionInfo(const QByteArray& text, QString& buildNo, QString& buildDate)
{
    bool inSection = false;
    // Both outputs are cleared first, so a text without the section or without a key leaves them
    // empty rather than holding earlier values.
    buildNo.clear();
    buildDate.clear();
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        // Any line opening with '[' is a section header: entering "[VersionInfo]" (in any case)
        // switches reading on and any later header switches it off again.
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.compare(QLatin1String("[VersionInfo]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        // Lines without '=' and every key outside the section are skipped; trimming has already
        // removed a trailing '\r' from CRLF text.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // A repeated key overwrites the earlier value, so the last "BuildNo=" in the section wins;
        // "buildno = 412" gives "412".
        if (key.compare(QLatin1String("BuildNo"), Qt::CaseInsensitive) == 0) buildNo = value;
        if (key.compare(QLatin1String("BuildDate"), Qt::CaseInsensitive) == 0) buildDate = value;
    }
    // Success needs both keys with non-empty values, and a key present but blank counts as
    // missing.
    return !buildNo.isEmpty() && !buildDate.isEmpty();
}

bool ReadVersionInfo(QString& buildNo, QString& buildDate)
{
    QFile file(QStringLiteral(":/version.inf"));
    if (!file.open(QIODevice::ReadOnly)) return false;
    return ParseVersionInfo(file.readAll(), buildNo, buildDate);
}

} // namespace kelvada
