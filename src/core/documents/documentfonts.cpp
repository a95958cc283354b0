#include "documents/documentfonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

// The faces are compiled into this static library; naming their resource keeps the linker from
// leaving them out.
static void InitDocumentFontResources()
{
    Q_INIT_RESOURCE(documentfonts);
}

namespace kelvada {

QString RegisterDocumentFonts(const QString& folder)
{
    InitDocumentFontResources();
    QString family;
    const QDir dir(folder);
    for (const QString& file :
         dir.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        if (id < 0) continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !families.isEmpty()) family = families.first();
    }
    if (!family.isEmpty()) QFont::insertSubstitution(QStringLiteral("Garamond"), family);
    return family;
}

} // namespace kelvada
