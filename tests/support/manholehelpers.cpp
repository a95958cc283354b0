/*
 * Reads catalogue rows into module objects and writes module lists as short code texts. LoadModule
 * selects the row by type and code, has CreateModule make the object for the type code, and copies
 * the fields that every module shares plus those specific to main and cover modules. StackCodes
 * then describes a stack built from such modules.
 */
#include "manholehelpers.h"

#include "db/access.h"
#include "db/sqltext.h"

#include <QTest>

namespace kelvada::test {

std::unique_ptr<TModule> LoadModule(Dataset& ds, const QString& typeCode, const QString& code)
{
    RunQuery(ds, FormatSQL(QStringLiteral("SELECT rowid, * FROM elem WHERE tipuskod='%s' AND elemkod='%s'"), typeCode,
                           code));
    auto module = CreateModule(typeCode);
    // A missing row and an unknown type code both give no module: the test is marked failed and
    // null is returned, so callers must stop on null. LoadModuleAs also returns null when the
    // object is not of the requested type.
    if (ds.eof() || !module) {
        ds.close();
        QTest::qFail(qPrintable(QStringLiteral("no catalogue module %1 %2").arg(typeCode, code)), __FILE__, __LINE__);
        return nullptr;
    }
    module->ID = ds.field(QStringLiteral("rowid")).asInteger();
    module->Code = code;
    module->DisplayTypeCode = ds.field(QStringLiteral("displaytipuskod")).asString();
    module->Weight = ds.field(QStringLiteral("tomeg")).asInteger();
    module->LowerDiameter = ds.field(QStringLiteral("alsoatm")).asInteger();
    module->UpperDiameter = ds.field(QStringLiteral("felsoatm")).asInteger();
    // Only main modules take a wall width; main and cover modules both take a height.
    if (auto* main = dynamic_cast<TMainModule*>(module.get())) {
        main->Height = ds.field(QStringLiteral("magassag")).asInteger();
        main->WallWidth = ds.field(QStringLiteral("falvtg")).asInteger();
    } else if (auto* cover = dynamic_cast<TCoverModule*>(module.get())) {
        cover->Height = ds.field(QStringLiteral("magassag")).asInteger();
    }
    ds.close();
    return module;
}

QString StackCodes(const TModuleList& modules)
{
    QStringList parts;
    for (const auto& m : modules)
        parts << (m->Count > 1 ? m->Code + QLatin1Char('*') + QString::number(m->Count) : m->Code);
    return parts.join(QLatin1Char(','));
}

} // namespace kelvada::test
