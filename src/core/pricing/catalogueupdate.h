#pragma once
// Catalogue updates. The catalogue (currencies, countries, manufacturers, module types, modules,
// manufacturers' modules and list prices, attachment and angle rules, the delivered dictionary) and
// the user's work (projects, sections, manholes and their stored modules, agreed project prices, the
// maintenance password and login lock, prices changed in maintenance mode) share one database file.
// An update replaces the catalogue tables from a delivered database of a newer edition and keeps the
// user's work, in one transaction that also brings the file to the current layout:
//
//   1. the delivered file is checked (a regular file of bounded size, of a layout this program knows,
//      one edition row with a name and a date, the catalogue tables as plain tables with the
//      program's columns, bounded rows and values) and attached read only;
//   2. the preview compares the two catalogues: list prices up and down per manufacturer (count and
//      largest change), modules added and withdrawn, the stored manholes that use a withdrawn module
//      (from the catalogue or from the offer of the project's manufacturer; their rows stay and the
//      user may regenerate them), and the prices changed in maintenance mode
//      for which the new edition has another price (the user chooses which side wins);
//   3. the file is copied whole beside itself ("pelkom.sdb.bak-<edition>", the edition replaced)
//      under the write lock, before anything is written;
//   4. the tables are replaced; a failure rolls everything back, so the file stays byte for byte as
//      it was, and the backup made for it is removed.
//
// On a team's server the delivered file stays a file read as above: its checked tables are copied
// into temporary tables of the server's session inside the transaction (the server cannot attach a
// file); the server's database is not backed up (it is no file; its transaction keeps it whole). Only
// a maintainer of the price list (or the tables' owner) may update: the update first locks the
// edition table, which the server lets no one else do, so a user is refused with the server's rights
// message and nothing written. A database of an earlier layout is brought up by the tables' owner only.

#include "db/access.h"
#include "pricing/catalogueedition.h"
#include "shell/resstrings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvada {

class Prompter;

// The delivered file cannot be used; `reason` says why, in words for a log or a console.
struct ECatalogueRefused {
    QString reason;
};

// Bounds of a delivered catalogue file.
inline constexpr qint64 kMaxCatalogueFileBytes = qint64(256) * 1024 * 1024;
inline constexpr qint64 kMaxCatalogueTableRows = 1000000;
inline constexpr qint64 kMaxCatalogueValueLength = 4000;

// The catalogue tables an update replaces, in the order they are written.
const QStringList& CatalogueTables();
// Dictionary keys that belong to the user, never replaced by an update: the maintenance password,
// the login lock and the edition last offered at start.
const QStringList& UserDictionaryKeys();

// The price changes of one manufacturer.
struct TManufacturerPriceChange {
    QString code;
    QString name;
    QString currency; // code of the currency of the manufacturer's country in the new edition
    int up = 0;
    int down = 0;
    // The largest rise and fall: module ("AFE TK100-60"), old and new price.
    QString largestUpModule, largestDownModule;
    double largestUpFrom = 0, largestUpTo = 0;
    double largestDownFrom = 0, largestDownTo = 0;
};

struct TModuleCode {
    QString type;
    QString code;
    QString text() const { return type + QLatin1Char(' ') + code; }
    bool operator==(const TModuleCode&) const = default;
};

// A stored manhole that uses modules the new edition withdraws, from the catalogue or from the offer
// of the project's manufacturer.
struct TManholeUsingWithdrawn {
    int manholeId = 0;
    QString project, section, manhole;
    QList<TModuleCode> modules;
};

// A list price changed in maintenance mode for which the new edition has another price.
struct TPriceConflict {
    QString manufacturer;
    TModuleCode module;
    double yours = 0;     // the price set in maintenance mode
    double delivered = 0; // the new edition's price
};

struct TCatalogueUpdatePreview {
    TCatalogueEdition installed; // the user's edition
    TCatalogueEdition delivered;
    QList<TManufacturerPriceChange> prices; // manufacturers with changed prices, by code
    QList<TModuleCode> added, withdrawn;
    QList<TManholeUsingWithdrawn> manholes;
    QList<TPriceConflict> conflicts;
};

// Which price wins where a price changed in maintenance mode meets another delivered price.
enum class ConflictChoice { KeepMine, TakeDelivered };

struct TCatalogueUpdateResult {
    QString backupFile;
};

namespace CatalogueUpdateTexts {
inline constexpr ResString scnfcatalogueupdate{
    "AppConsts", "scnfcatalogueupdate",
    "A newer module catalogue is delivered with the program: edition %s of %s (yours: edition %s of %s).\r\n\r\n%s"
    "\r\n\r\nUpdate the catalogue now? Your projects, agreed prices and maintenance password are kept, and the "
    "database is backed up beside itself first."};
inline constexpr ResString scnfcatalogueconflicts{
    "AppConsts", "scnfcatalogueconflicts",
    "These list prices were changed in maintenance mode, and the new catalogue has other prices:\r\n%s\r\n\r\n"
    "Keep your prices? Choose No to take the prices of the new catalogue."};
inline constexpr ResString scnfcatalogueupdateserver{
    "AppConsts", "scnfcatalogueupdateserver",
    "A newer module catalogue is delivered with the program: edition %s of %s (the server's database: edition %s of "
    "%s).\r\n\r\n%s\r\n\r\nUpdate the catalogue of the server's database now, for every user of it? Projects, "
    "agreed prices and prices changed in maintenance mode are kept."};
inline constexpr ResString sinfcatalogueupdatedserver{"AppConsts", "sinfcatalogueupdatedserver",
                                                      "The catalogue of the server's database was updated to edition "
                                                      "%s."};
inline constexpr ResString sinfcatalogueupdated{
    "AppConsts", "sinfcatalogueupdated",
    "The catalogue was updated to edition %s. The database as it was is saved as \"%s\"."};
inline constexpr ResString serrcatalogueupdate{"AppConsts", "serrcatalogueupdate",
                                               "The catalogue was not updated; the database is unchanged.\r\n%s"};
inline constexpr ResString serrcataloguebackup{"AppConsts", "serrcataloguebackup",
                                               "The database could not be backed up: %s"};
inline constexpr ResString stxtcatpricesheader{"AppConsts", "stxtcatpricesheader", "List prices:"};
inline constexpr ResString stxtcatprices{"AppConsts", "stxtcatprices", "%s: %d up, %d down"};
inline constexpr ResString stxtcatlargestup{"AppConsts", "stxtcatlargestup", "largest rise: %s from %s to %s"};
inline constexpr ResString stxtcatlargestdown{"AppConsts", "stxtcatlargestdown", "largest fall: %s from %s to %s"};
inline constexpr ResString stxtcatnoprices{"AppConsts", "stxtcatnoprices", "List prices: no changes."};
inline constexpr ResString stxtcatadded{"AppConsts", "stxtcatadded", "New modules (%d): %s"};
inline constexpr ResString stxtcatwithdrawn{"AppConsts", "stxtcatwithdrawn", "Withdrawn modules (%d): %s"};
inline constexpr ResString stxtcatmanholes{
    "AppConsts", "stxtcatmanholes",
    "Stored manholes that use a module withdrawn from the catalogue or from their manufacturer's offer keep their "
    "modules; regenerate them to use the new catalogue (%d):"};
inline constexpr ResString stxtcatconflicts{"AppConsts", "stxtcatconflicts",
                                            "Prices changed in maintenance mode that the new catalogue changes (%d):"};
inline constexpr ResString stxtcatconflict{"AppConsts", "stxtcatconflict", "%s %s: yours %s, new catalogue %s"};
} // namespace CatalogueUpdateTexts

// The edition of a delivered database after checking the file (raises ECatalogueRefused).
TCatalogueEdition CheckDeliveredCatalogue(Dataset& reader, const QString& deliveredFile);

// Compares the catalogue of dsCom's database with the delivered file; writes nothing (a database of
// an earlier layout is migrated inside a transaction that is rolled back). Raises ECatalogueRefused
// and EDatabase.
TCatalogueUpdatePreview PreviewCatalogueUpdate(Datasets& datasets, const QString& deliveredFile);

// The preview in words, one item a line, at most `listLimit` names in each list.
QString DescribeCatalogueUpdate(const TCatalogueUpdatePreview& preview, int listLimit = 40);
QString DescribePriceConflicts(const QList<TPriceConflict>& conflicts, int listLimit = 40);

// Backs the database up and replaces its catalogue in one transaction (see the top). Raises
// ECatalogueRefused (the delivered file, or a failed backup) and EDatabase; either way the database
// is unchanged. On a server the result names no backup.
TCatalogueUpdateResult UpdateCatalogue(Datasets& datasets, const QString& deliveredFile, ConflictChoice choice);

// The start of the program: when the delivered catalogue is newer than the database's and its edition
// has not been offered yet, says so with the preview and offers the update (No, the default, changes
// nothing but remembering the offer); prices changed in maintenance mode are asked about (Yes, the
// default, keeps them). A delivered file that cannot be used is passed over in silence: the user can
// do nothing about it. Returns true when the catalogue was updated.
bool OfferCatalogueUpdate(Datasets& datasets, const QString& deliveredFile, Prompter& prompter);

} // namespace kelvada
