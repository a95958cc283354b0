#include "documents/documentfonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace kelvada {

QString RegisterDocumentFonts(const QString& directory)
{
    QString family;
    const QDir dir(directory);
    const QStringList files =
        dir.entryList({QStringLiteral("EBGaramond*.otf"), QStringLiteral("EBGaramond*.ttf")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // The 08 optical size is for small print; the regular text faces are the 12 ones.
        if (file.startsWith(QLatin1String("EBGaramond08"))) continue;
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        if (id < 0) continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !families.isEmpty()) family = families.first();
    }
    if (!family.isEmpty()) QFont::insertSubstitution(QStringLiteral("Garamond"), family);
    return family;
}

} // namespace kelvada
