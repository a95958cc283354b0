#include "pricing/databaselayout.h"

#include "db/recordversion.h"
#include "db/serverroles.h"
#include "db/sqltext.h"
#include "pricing/firsteditionprices.h"
#include "shell/prompter.h"

#include <QStringList>

#include <iterator>

namespace kelvada {

namespace {

// The first edition's prices as rows of a common table expression.
QString FirstEditionPriceRows()
{
    QStringList rows;
    for (const TFirstEditionPrice& price : FirstEditionPrices())
        rows << FormatSQL(QStringLiteral("('%s', '%s', '%s', %s)"), QString::fromUtf8(price.manufacturer),
                          QString::fromUtf8(price.type), QString::fromUtf8(price.code),
                          SqlRaw{QString::number(price.price, 'f', 2)});
    return rows.join(QStringLiteral(",\n"));
}

// Layout 0 to 1. The database was copied from the first edition; a list price that differs from that
// edition's was changed in maintenance mode and is recorded as such, with the delivered price.
void MigrateFrom0(Dataset& ds)
{
    ExecCommand(ds, QStringLiteral("CREATE TABLE katalogus (\n"
                                   "  kiadas TEXT NOT NULL,\n"
                                   "  datum  TEXT NOT NULL\n"
                                   ")"));
    ExecCommand(ds, FormatSQL(QStringLiteral("INSERT INTO katalogus (kiadas, datum) VALUES ('%s', '%s')"),
                              QString::fromLatin1(kFirstEditionName), QString::fromLatin1(kFirstEditionDate)));
    ExecCommand(ds, QStringLiteral("CREATE TABLE karbantartottar (\n"
                                   "  gyartokod    TEXT NOT NULL,\n"
                                   "  tipuskod     TEXT NOT NULL,\n"
                                   "  elemkod      TEXT NOT NULL,\n"
                                   "  listaar      REAL,\n"
                                   "  szallitottar REAL,\n"
                                   "  PRIMARY KEY (gyartokod, tipuskod, elemkod)\n"
                                   ")"));
    ExecCommand(ds,
                QStringLiteral("WITH kiadott (gyartokod, tipuskod, elemkod, listaar) AS (VALUES\n") +
                    FirstEditionPriceRows() +
                    QStringLiteral(")\n"
                                   "INSERT INTO karbantartottar (gyartokod, tipuskod, elemkod, listaar, szallitottar)\n"
                                   "SELECT g.gyartokod, g.tipuskod, g.elemkod, g.listaar, k.listaar\n"
                                   "FROM gyartoelem g INNER JOIN kiadott k ON k.gyartokod = g.gyartokod\n"
                                   "  AND k.tipuskod = g.tipuskod AND k.elemkod = g.elemkod\n"
                                   "WHERE g.listaar IS NOT k.listaar"));
}

// Layout 1 to 2: the pipe network of an imported section. Sections imported before kept none.
void MigrateFrom1(Dataset& ds)
{
    ExecCommand(ds, QStringLiteral("CREATE TABLE halozatakna (\n"
                                   "  projektazon INTEGER NOT NULL,\n"
                                   "  szakaszazon INTEGER NOT NULL,\n"
                                   "  azon        INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                   "  aknaazon    INTEGER,\n"
                                   "  megnev      TEXT,\n"
                                   "  eszak       REAL,\n"
                                   "  kelet       REAL,\n"
                                   "  bszint      REAL\n"
                                   ")"));
    ExecCommand(ds, QStringLiteral("CREATE TABLE halozatcso (\n"
                                   "  projektazon INTEGER NOT NULL,\n"
                                   "  szakaszazon INTEGER NOT NULL,\n"
                                   "  azon        INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                   "  megnev      TEXT,\n"
                                   "  kezdet      TEXT,\n"
                                   "  veg         TEXT,\n"
                                   "  atmero      REAL,\n"
                                   "  anyag       TEXT,\n"
                                   "  kezdoszint  REAL,\n"
                                   "  vegszint    REAL\n"
                                   ")"));
    for (const char* index :
         {"halozatakna_szakasz ON halozatakna(szakaszazon)", "halozatakna_projekt ON halozatakna(projektazon)",
          "halozatakna_akna ON halozatakna(aknaazon)", "halozatcso_szakasz ON halozatcso(szakaszazon)",
          "halozatcso_projekt ON halozatcso(projektazon)"})
        ExecCommand(ds, QStringLiteral("CREATE INDEX ") + QLatin1String(index));
    ExecCommand(ds, QStringLiteral("CREATE TRIGGER szakasz_delete_halozat AFTER DELETE ON szakasz\n"
                                   "BEGIN\n"
                                   "  DELETE FROM halozatakna WHERE szakaszazon = OLD.azon;\n"
                                   "  DELETE FROM halozatcso WHERE szakaszazon = OLD.azon;\n"
                                   "END"));
    ExecCommand(ds, QStringLiteral("CREATE TRIGGER akna_delete_halozat AFTER DELETE ON akna\n"
                                   "BEGIN\n"
                                   "  UPDATE halozatakna SET aknaazon = NULL WHERE aknaazon = OLD.azon;\n"
                                   "END"));
}

// Layout 2 to 3. Every row starts at change counter 0, changed by nobody known.
void MigrateFrom2(Dataset& ds)
{
    for (const char* table : {"projekt", "szakasz", "akna"}) {
        const QString name = QString::fromLatin1(table);
        ExecCommand(ds, FormatSQL(QStringLiteral("ALTER TABLE %s ADD COLUMN %s INTEGER NOT NULL DEFAULT 0"),
                                  SqlRaw{name}, SqlRaw{QString::fromLatin1(kVersionColumn)}));
        for (const char* column : {kChangedByColumn, kChangedAtColumn})
            ExecCommand(ds, FormatSQL(QStringLiteral("ALTER TABLE %s ADD COLUMN %s TEXT"), SqlRaw{name},
                                      SqlRaw{QString::fromLatin1(column)}));
    }
}

using Migration = void (*)(Dataset&);
// Migration i brings layout i to layout i + 1.
constexpr Migration kMigrations[] = {MigrateFrom0, MigrateFrom1, MigrateFrom2};
static_assert(static_cast<int>(std::size(kMigrations)) == kCurrentLayout,
              "one migration for each layout before the current one");

} // namespace

int QueryLayoutVersion(Dataset& ds)
{
    RunQuery(ds, QStringLiteral("PRAGMA user_version"));
    const int version = ds.eof() ? 0 : ds.field(0).asInteger();
    ds.close();
    return version;
}

void MigrateLayoutFrom(Dataset& ds, int from)
{
    for (int layout = from; layout < kCurrentLayout; ++layout)
        kMigrations[layout](ds);
    // The server's rights come with the tables: a table a migration made is granted as the others.
    if (ds.isServer()) GrantServerRoles(ds);
    ExecCommand(ds, FormatSQL(QStringLiteral("PRAGMA user_version = %d"), kCurrentLayout));
}

LayoutOutcome BringToCurrentLayout(Dataset& dsCom, Prompter& prompter)
{
    try {
        // A database of the current layout is only read, so a read-only file starts as before.
        const int found = QueryLayoutVersion(dsCom);
        if (found == kCurrentLayout) return LayoutOutcome::Current;
        // A later program's database is left alone without a lock, which a server grants its
        // maintainers only.
        if (found > kCurrentLayout || found < 0) return LayoutOutcome::Later;
        if (dsCom.isServer() && !IsServerTablesOwner(dsCom)) {
            prompter.error(GetResString(AppConsts::serrserverlayoutowner));
            return LayoutOutcome::Failed;
        }
        Transaction transaction(dsCom);
        // The server locks no file: the layout row is locked instead, so a second program waits here.
        if (dsCom.isServer()) ExecCommand(dsCom, QStringLiteral("LOCK TABLE kelvada_layout IN EXCLUSIVE MODE"));
        // Read again under the lock: another program may have migrated the database meanwhile.
        const int layout = QueryLayoutVersion(dsCom);
        if (layout == kCurrentLayout) return LayoutOutcome::Current;
        if (layout > kCurrentLayout || layout < 0) return LayoutOutcome::Later;
        MigrateLayoutFrom(dsCom, layout);
        transaction.commit();
        return LayoutOutcome::Migrated;
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
        return LayoutOutcome::Failed;
    }
}

} // namespace kelvada
