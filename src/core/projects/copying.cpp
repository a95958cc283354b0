/*
 * Copies manholes into sections of their project and copies whole projects. Each copy runs in one
 * transaction on the caller's dataset, and the first EDatabase closes the dataset, shows the error
 * and returns false. InsertRow inserts a row from a SELECT of its source and returns the new id
 * that later inserts link to. QueryIDs reads the ids to copy into memory first, so the same
 * dataset can run the inserts. CopyManhole relies on the rows having passed CheckCopyMhRows, since
 * it reads the counts without checking them again.
 */
#include "projects/copying.h"

#include "db/recordversion.h"
#include "projects/sectiongeometry.h"

#include "db/sqltext.h"
#include "shell/prompter.h"
#include "shell/resstrings.h"

namespace kelvada {

namespace {

// Runs a one-row insert and gives the new row's id. A statement that inserted nothing (its source
// row is gone) leaves no new id and ends the copy like a database error.
int InsertRow(Dataset& ds, const QString& sql)
{
    ExecCommand(ds, sql);
    // LastInsertID is read only when exactly one row changed. Otherwise id stays 0, which counts
    // as failure, so an id from an earlier insert is never returned.
    const int id = ds.changes() == 1 ? LastInsertID(ds) : 0;
    if (id == 0) throw EDatabase(sql, QStringLiteral("SQLITE_ERROR - no row was inserted"));
    return id;
}

// The first column of every row of a query (run on the transaction's own connection, so that the
// rows written so far are seen and no second connection waits for the write lock).
std::vector<int> QueryIDs(Dataset& ds, const QString& sql)
{
    std::vector<int> ids;
    RunQuery(ds, sql);
    for (; !ds.eof(); ds.next())
        ids.push_back(ds.field(0).asInteger());
    ds.close();
    return ids;
}

// Takes a base-10 integer after trimming and rejects negatives: " 12 " gives 12, while "-3", "1e3"
// and "" fail.
bool ReadCopyCount(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok, 10);
    return ok && value >= 0;
}

} // namespace

bool QuerySectionsByManhole(Dataset& ds, QList<TSectionChoice>& sections, int projectID, int manholeID,
                            Prompter& prompter)
{
    sections.clear();
    int weight = 0;
    // The weight to carry is the heaviest element of type ASZ, AGY or AFE in the manhole. Only
    // sections whose weight limit is at least that weight are offered.
    if (!QueryInteger(ds,
                      FormatSQL(QStringLiteral("SELECT MAX(a.tomeg) FROM aknaelem a WHERE a.aknaazon=%d AND "
                                               "a.tipuskod IN ('%s','%s','%s') "),
                                manholeID, QStringLiteral("ASZ"), QStringLiteral("AGY"), QStringLiteral("AFE")),
                      weight, prompter))
        return false;
    // In the order the sections were made on either engine: a server table has no row order of its own.
    const bool ok =
        ForEachRow(ds,
                   FormatSQL(QStringLiteral("SELECT azon, megnev FROM szakasz WHERE projektazon=%d AND sulykorlat>=%d "
                                            "ORDER BY azon"),
                             projectID, weight),
                   prompter, [&](const Dataset& row) {
                       sections.append({row.field(QStringLiteral("azon")).asInteger(),
                                        row.field(QStringLiteral("megnev")).asString()});
                   });
    // A failure partway through leaves no partial list behind.
    if (!ok) sections.clear();
    return ok;
}

// Returns the first fault in row order, with its column (1 copies, 2 name format, 3 initial
// value); a default TGridFault means every row passed. Copies must be 0 to 1000, the format must
// hold exactly one '#' ("MH-#" passes, "MH-##" fails), and the initial value must be a
// non-negative integer with no upper bound.
TGridFault CheckCopyMhRows(const std::vector<TCopyMhRow>& rows)
{
    auto fault = [](int row, int column, const QString& message) { return TGridFault{false, row, column, message}; };
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TCopyMhRow& row = rows[static_cast<size_t>(r)];
        int value = 0;
        if (row.copies.trimmed().isEmpty()) return fault(r, 1, GetResString(AppConsts::serrfieldnotfilled));
        if (!ReadCopyCount(row.copies, value)) return fault(r, 1, GetResString(AppConsts::serrinvalidvalue));
        if (value > 1000) return fault(r, 1, Format(GetResString(AppConsts::serrnotininterval), 0, 1000));
        if (row.nameFormat.count(QLatin1Char('#')) != 1) return fault(r, 2, GetResString(AppConsts::serrinvalidvalue));
        if (row.initialValue.trimmed().isEmpty()) return fault(r, 3, GetResString(AppConsts::serrfieldnotfilled));
        if (!ReadCopyCount(row.initialValue, value)) return fault(r, 3, GetResString(AppConsts::serrinvalidvalue));
    }
    return {};
}

QString CopyName(const QString& nameFormat, qint64 value)
{
    QString name = nameFormat;
    // Every '#' is replaced, but checked rows have exactly one, e.g. ("MH-#", 7) gives "MH-7".
    return name.replace(QLatin1Char('#'), QString::number(value));
}

bool CopyManhole(Dataset& dsCom, int sourceManholeID, const std::vector<TCopyMhRow>& rows, Prompter& prompter)
{
    try {
        Transaction transaction(dsCom);
        for (const TCopyMhRow& row : rows) {
            const int copies = row.copies.trimmed().toInt();
            // Read as 64-bit, so first + k cannot overflow int for a large initial value.
            const qint64 first = row.initialValue.trimmed().toLongLong();
            // E.g. copies 3, initial value 10 and format "A#" make A10, A11 and A12. Zero copies
            // make none.
            for (int k = 0; k < copies; ++k) {
                const QString name = CopyName(row.nameFormat, first + k);
                // Only the section and name change. The project id and every other column come
                // from the source row, so the copy stays in the source's project, and the stamp
                // columns are added to the insert.
                const int manholeID = InsertRow(
                    dsCom,
                    FormatSQL(
                        QStringLiteral(
                            "INSERT INTO akna (projektazon, szakaszazon, megnev, bszint, fszint, szintkul, "
                            "effszintkul, rendszer, falvtg, kunet, illesztes, alsoreszmag, gumigyurudb, megj, "
                            "FENEKELEMNELKUL, monolitfenekmagassag, ISZAPFOGO, GUMIGYURUAUTOKALK, HAGCSO %s) "
                            "SELECT projektazon, %d, '%s', bszint, fszint, szintkul, effszintkul, rendszer, "
                            "falvtg, kunet, illesztes, alsoreszmag, gumigyurudb, megj, FENEKELEMNELKUL, "
                            "monolitfenekmagassag, ISZAPFOGO ,GUMIGYURUAUTOKALK, HAGCSO %s FROM akna WHERE azon=%d"),
                        SqlRaw{StampInsertColumns()}, row.sectionID, name, SqlRaw{StampInsertValues(dsCom)},
                        sourceManholeID));
                // The source's elements are copied under the new manhole and the target section.
                ExecCommand(
                    dsCom, FormatSQL(QStringLiteral(
                                         "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, "
                                         "displaytipuskod, displayelemkod, db, cseatm, bukas, iranyszog, tomeg) SELECT "
                                         "projektazon, %d, %d, tipuskod, elemkod, displaytipuskod, displayelemkod, db, "
                                         "cseatm, bukas, iranyszog, tomeg FROM aknaelem WHERE aknaazon=%d"),
                                     row.sectionID, manholeID, sourceManholeID));
            }
        }
        transaction.commit();
        return true;
    } catch (const EDatabase& error) {
        dsCom.close();
        ShowUpdateError(prompter, error);
        return false;
    }
}

namespace {

// The pipe network a section was imported from goes with its copy, in its order, each structure with
// the copy of its manhole (`manholes`: "WHEN old THEN new" for every manhole copied).
void CopySectionNetwork(Dataset& dsCom, int projectID, int sectionID, int newSectionID, const QStringList& manholes)
{
    // The CASE has no ELSE, so a structure whose manhole was not copied gets NULL, as do all
    // structures when no manhole was copied.
    const QString manhole = manholes.isEmpty() ? QStringLiteral("NULL")
                                               : QStringLiteral("CASE aknaazon ") + manholes.join(QLatin1Char(' ')) +
                                                     QStringLiteral(" END");
    // ORDER BY azon inserts the structures in their original order, so the new ids keep that
    // order.
    ExecCommand(dsCom, FormatSQL(QStringLiteral("INSERT INTO halozatakna (projektazon, szakaszazon, aknaazon, megnev, "
                                                "eszak, kelet, bszint) SELECT %d, %d, %s, megnev, eszak, kelet, "
                                                "bszint FROM halozatakna WHERE szakaszazon = %d ORDER BY azon"),
                                 projectID, newSectionID, SqlRaw{manhole}, sectionID));
    ExecCommand(dsCom, FormatSQL(QStringLiteral("INSERT INTO halozatcso (projektazon, szakaszazon, megnev, kezdet, "
                                                "veg, atmero, anyag, kezdoszint, vegszint) SELECT %d, %d, megnev, "
                                                "kezdet, veg, atmero, anyag, kezdoszint, vegszint FROM halozatcso "
                                                "WHERE szakaszazon = %d ORDER BY azon"),
                                 projectID, newSectionID, sectionID));
}

} // namespace

bool CopyProject(Dataset& dsCom, int sourceProjectID, const QString& name, int& newID, Prompter& prompter)
{
    newID = 0;
    try {
        // Any open query on the dataset is closed before the transaction starts on it.
        dsCom.close();
        Transaction transaction(dsCom);
        const int projectID = InsertRow(
            dsCom,
            FormatSQL(QStringLiteral("insert into PROJEKT (MEGNEV, HAGCSO, GYARTOKOD, VEVO, VEVOCIM, SZALLCIM, "
                                     "SZALLMOD, SZALLDATUM, PENZNEMKOD, ARFOLYAM, GYPENZNEMKOD, MEGJ %s) select '%s', "
                                     "HAGCSO, GYARTOKOD, VEVO, VEVOCIM, SZALLCIM, SZALLMOD, SZALLDATUM, PENZNEMKOD, "
                                     "ARFOLYAM, GYPENZNEMKOD, MEGJ %s from projekt where azon = %d"),
                      SqlRaw{StampInsertColumns()}, name, SqlRaw{StampInsertValues(dsCom)}, sourceProjectID));
        // Checked once; without the geometry tables no network is copied.
        const bool networks = HasSectionGeometryTables(dsCom);
        // Sections and then manholes are copied one by one, each insert returning the new id that
        // the next level's rows refer to.
        const std::vector<int> sections = QueryIDs(
            dsCom, FormatSQL(QStringLiteral("select AZON from SZAKASZ where PROJEKTAZON = %d"), sourceProjectID));
        for (const int sectionID : sections) {
            const int newSectionID = InsertRow(
                dsCom, FormatSQL(QStringLiteral(
                                     "insert into SZAKASZ (PROJEKTAZON, MEGNEV, SULYKORLAT, HAGCSODB, GLETTDBZ, MEGJ, "
                                     "HAGCSO %s) select %d, MEGNEV, SULYKORLAT, HAGCSODB, GLETTDBZ, MEGJ, HAGCSO %s "
                                     "from SZAKASZ where PROJEKTAZON = %d and AZON = %d"),
                                 SqlRaw{StampInsertColumns()}, projectID, SqlRaw{StampInsertValues(dsCom)},
                                 sourceProjectID, sectionID));
            const std::vector<int> manholes = QueryIDs(
                dsCom, FormatSQL(QStringLiteral("select AZON from AKNA where PROJEKTAZON = %d and SZAKASZAZON = %d"),
                                 sourceProjectID, sectionID));
            QStringList copiedManholes;
            for (const int manholeID : manholes) {
                const int newManholeID = InsertRow(
                    dsCom,
                    FormatSQL(
                        QStringLiteral(
                            "insert into AKNA (PROJEKTAZON, SZAKASZAZON, MEGNEV, BSZINT, FSZINT, SZINTKUL, "
                            "EFFSZINTKUL, RENDSZER, FALVTG, KUNET, ILLESZTES, ALSORESZMAG, GUMIGYURUDB, MEGJ, "
                            "FENEKELEMNELKUL, MONOLITFENEKMAGASSAG, ISZAPFOGO, GUMIGYURUAUTOKALK, HAGCSO %s) select "
                            "%d, %d, MEGNEV, BSZINT, FSZINT, SZINTKUL, EFFSZINTKUL, RENDSZER, FALVTG, KUNET, "
                            "ILLESZTES, ALSORESZMAG, GUMIGYURUDB, MEGJ, FENEKELEMNELKUL, MONOLITFENEKMAGASSAG, "
                            "ISZAPFOGO, GUMIGYURUAUTOKALK, HAGCSO %s from AKNA where PROJEKTAZON = %d and "
                            "SZAKASZAZON = %d and AZON = %d"),
                        SqlRaw{StampInsertColumns()}, projectID, newSectionID, SqlRaw{StampInsertValues(dsCom)},
                        sourceProjectID, sectionID, manholeID));
                ExecCommand(
                    dsCom,
                    FormatSQL(QStringLiteral("insert into AKNAELEM (PROJEKTAZON, SZAKASZAZON, AKNAAZON, TIPUSKOD, "
                                             "ELEMKOD, DISPLAYTIPUSKOD, DISPLAYELEMKOD, DB, CSEATM, BUKAS, IRANYSZOG, "
                                             "TOMEG) select %d, %d, %d, TIPUSKOD, ELEMKOD, DISPLAYTIPUSKOD, "
                                             "DISPLAYELEMKOD, DB, CSEATM, BUKAS, IRANYSZOG, TOMEG from AKNAELEM where "
                                             "PROJEKTAZON = %d and SZAKASZAZON = %d and AKNAAZON = %d"),
                              projectID, newSectionID, newManholeID, sourceProjectID, sectionID, manholeID));
                // E.g. source manhole 5 copied as 17 adds "WHEN 5 THEN 17" for CopySectionNetwork.
                copiedManholes << FormatSQL(QStringLiteral("WHEN %d THEN %d"), manholeID, newManholeID);
            }
            if (networks) CopySectionNetwork(dsCom, projectID, sectionID, newSectionID, copiedManholes);
        }
        // The copy keeps the agreed prices of its original (same manufacturer, currency and rate).
        ExecCommand(dsCom,
                    FormatSQL(QStringLiteral("insert into AR select %d, TIPUSKOD, ELEMKOD, GYLISTAAR, KULONBOZET "
                                             "from AR where PROJEKTAZON = %d order by rowid"),
                              projectID, sourceProjectID));
        transaction.commit();
        // newID is set only after the commit, so a failed copy leaves it 0.
        newID = projectID;
        return true;
    } catch (const EDatabase& error) {
        dsCom.close();
        ShowUpdateError(prompter, error);
        return false;
    }
}

} // namespace kelvada
