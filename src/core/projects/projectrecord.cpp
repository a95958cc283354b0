/*
 * Reads, checks and writes one projekt row for the project page. ReadProjectValues turns the
 * stored row in dsQry into TProjectValues, and ProjectDataChanged compares the page's values with
 * it. SaveProject validates and confirms, then inserts a new row or updates an existing one only
 * where its loaded version still holds. For an existing project whose currency or rate changed
 * while it has price rows, the user chooses to rescale or drop the ar rows, and that change runs
 * in the same transaction as the update. dsQry must hold the stored row before the price question
 * and the update read it, which EnsureStoredRecord ensures.
 */
#include "projects/projectrecord.h"

#include "db/noderecords.h"
#include "db/recordstrings.h"
#include "db/recordversion.h"
#include "db/sqltext.h"
#include "shell/appsettings.h"
#include "shell/exceptions.h"
#include "shell/prompter.h"
#include "shell/texthelpers.h"
#include "shell/valuereaders.h"

namespace kelvada {

namespace {

// Four decimals, used both when the rate is read from the row and when it is written, so the page
// text and the stored value compare in the same form.
const QString kRateMask = QStringLiteral("0.0000");

// The named field's value as text; the name is Latin-1.
QString Column(const Dataset& ds, const char* name)
{
    return ds.field(QString::fromLatin1(name)).asString();
}

// Notes compare without trailing blanks and control characters.
QString TrimRight(const QString& text)
{
    // Every character with a code up to 32 counts as blank: "abc \t" gives "abc", and a text of
    // blanks only gives "".
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= 32)
        --end;
    return text.left(end);
}

// szallmod holds only 'M', 'T' or NULL; any other mode, the empty one included, is written as
// NULL, and ReadProjectValues reads it back as empty.
QString TransModeSQL(const QString& mode)
{
    if (mode == QLatin1String("M")) return QStringLiteral("'M'");
    if (mode == QLatin1String("T")) return QStringLiteral("'T'");
    return QStringLiteral("NULL");
}

// Reopens the row only when dsQry is closed, at its end or on another row; a database error is
// shown and gives false, so the caller stops before the price question.
bool EnsureStoredRecord(Dataset& dsQry, int azon, Prompter& prompter)
{
    try {
        if (!dsQry.isOpen() || dsQry.eof() || dsQry.field(QStringLiteral("azon")).asInteger() != azon)
            OpenProjectRecord(dsQry, azon);
        return true;
    } catch (const EDatabase& error) {
        ShowQueryError(prompter, error);
        return false;
    }
}

// The price question of a changed currency or rate: Yes rescale, No drop, Cancel stop.
enum class TPriceChange { None, Rescale, Reset, Cancel };

// None without asking when both currency and formatted rate equal the stored ones, or when the
// project has no price rows; a failing count sets failed and gives Cancel.
TPriceChange AskPriceChange(Datasets& datasets, const TProjectValues& values, int azon, bool& failed,
                            Prompter& prompter)
{
    failed = false;
    const Dataset& stored = datasets.dsQry;
    const bool changed = values.currency != Column(stored, "penznemkod") ||
                         values.exchRate != FormatColumnNumber(stored.field(QStringLiteral("arfolyam")), kRateMask, 4);
    if (!changed) return TPriceChange::None;
    int prices = 0;
    if (!QueryInteger(datasets.dsCom, FormatSQL(QStringLiteral("SELECT COUNT(*) FROM ar WHERE projektazon=%d"), azon),
                      prices, prompter)) {
        failed = true;
        return TPriceChange::Cancel;
    }
    if (prices < 1) return TPriceChange::None;
    // Any answer that is neither Yes nor No ends as Cancel.
    switch (prompter.askYesNoCancel(GetResString(RecordStrings::swrncurrencychanged))) {
    case Answer::Yes:
        return TPriceChange::Rescale;
    case Answer::No:
        return TPriceChange::Reset;
    case Answer::Cancel:
        break;
    }
    return TPriceChange::Cancel;
}

// The stamp columns and their values come last in both lists, so the two lists keep the same
// order.
QString InsertProjectSQL(Dataset& ds, const TProjectValues& v, const QString& name)
{
    return FormatSQL(
        QStringLiteral("INSERT INTO projekt (megnev, hagcso, gyartokod, vevo, vevocim, szallcim, szallmod, "
                       "szalldatum, penznemkod, arfolyam, gypenznemkod, megj%s) VALUES ('%s', '%s', '%s', "
                       "'%s', '%s', '%s', %s, '%s', '%s', %s, '%s', '%s'%s)"),
        SqlRaw{StampInsertColumns()}, name, FlagText(v.ladderNeeded), v.manufacCode, v.customer, v.custAddr,
        v.transAddr, SqlRaw{TransModeSQL(v.transMode)}, v.transDate, v.currency,
        SqlRaw{ToSQLNumber(v.exchRate, kRateMask)}, v.lpCurrency, v.notes, SqlRaw{StampInsertValues(ds)});
}

// Writes only where the row is still of the version the page loaded, and raises its counter.
QString UpdateProjectSQL(Dataset& ds, const TProjectValues& v, int azon, int loadedVersion)
{
    // The new version's assignments follow megj; VersionCondition limits the update to the row
    // with azon and the loaded version.
    return FormatSQL(QStringLiteral("UPDATE projekt SET hagcso='%s', gyartokod='%s', vevo='%s', vevocim='%s', "
                                    "szallcim='%s', szallmod=%s, szalldatum='%s', penznemkod='%s', arfolyam=%s, "
                                    "gypenznemkod='%s', megj='%s', %s WHERE %s"),
                     FlagText(v.ladderNeeded), v.manufacCode, v.customer, v.custAddr, v.transAddr,
                     SqlRaw{TransModeSQL(v.transMode)}, v.transDate, v.currency,
                     SqlRaw{ToSQLNumber(v.exchRate, kRateMask)}, v.lpCurrency, v.notes,
                     SqlRaw{NextVersionAssignments(ds)}, SqlRaw{VersionCondition(azon, loadedVersion)});
}

QString PriceChangeSQL(TPriceChange change, const Dataset& stored, const TProjectValues& v, int azon)
{
    // Reset drops every price row of the project rather than converting it.
    if (change == TPriceChange::Reset) return FormatSQL(QStringLiteral("DELETE FROM ar WHERE projektazon=%d"), azon);
    // The stored rate is a number, not locale text: format it directly.
    const QString oldRate =
        FormatFloatMask(stored.field(QStringLiteral("arfolyam")).asFloat(), kRateMask, QLocale::c());
    // Rescaling multiplies by old rate over new rate and rounds to two decimals: old 300.0000, new
    // 400.0000 and kulonbozet 100 give 75.00; +0.0 keeps an integer value from integer division,
    // and 1e-15 lifts a value lying just below a half.
    return FormatSQL(
        QStringLiteral("UPDATE ar SET kulonbozet=ROUND((kulonbozet+0.0)*%s/%s+1e-15, 2) WHERE projektazon=%d"),
        SqlRaw{oldRate}, SqlRaw{ToSQLNumber(v.exchRate, kRateMask)}, azon);
}

// Writes an existing project, with its price change in the same transaction; raises ERecordChanged
// (nothing written) when the row changed since the page loaded it.
void WriteExistingProject(Datasets& datasets, const TProjectValues& v, int azon, TPriceChange change)
{
    Dataset& ds = datasets.dsCom;
    const int loadedVersion = LoadedVersion(datasets.dsQry);
    // Without a price change the guarded update alone runs, outside any transaction.
    if (change == TPriceChange::None) {
        ExecGuardedCommand(ds, TRecordLevel::Project, azon, UpdateProjectSQL(ds, v, azon, loadedVersion));
        return;
    }
    // The price change runs first, and the transaction is committed only after the guarded update
    // succeeded.
    Transaction transaction(ds);
    ExecCommand(ds, PriceChangeSQL(change, datasets.dsQry, v, azon));
    ExecGuardedCommand(ds, TRecordLevel::Project, azon, UpdateProjectSQL(ds, v, azon, loadedVersion));
    transaction.commit();
}

} // namespace

void OpenProjectRecord(Dataset& dsQry, int azon)
{
    // Selects every column of the row; a missing azon leaves dsQry at its end, which
    // EnsureStoredRecord later treats as a row to reopen.
    RunQuery(dsQry, FormatSQL(QStringLiteral("SELECT * FROM projekt WHERE azon=%d"), azon));
}

TProjectValues ReadProjectValues(const Dataset& ds)
{
    TProjectValues v;
    v.manufacCode = Column(ds, "gyartokod");
    v.ladderNeeded = IsFlagSet(Column(ds, "hagcso"));
    v.customer = Column(ds, "vevo");
    v.custAddr = Column(ds, "vevocim");
    v.transAddr = Column(ds, "szallcim");
    v.transDate = Column(ds, "szalldatum");
    const QString mode = Column(ds, "szallmod");
    // Any stored mode other than M or T reads as empty, matching what TransModeSQL writes.
    v.transMode = (mode == QLatin1String("M") || mode == QLatin1String("T")) ? mode : QString();
    v.currency = Column(ds, "penznemkod");
    // The rate is read as formatted text, so it compares with the page's text field by field.
    v.exchRate = FormatColumnNumber(ds.field(QStringLiteral("arfolyam")), kRateMask, 4);
    v.lpCurrency = Column(ds, "gypenznemkod");
    v.notes = Column(ds, "megj");
    return v;
}

// Notes count only with includeNotes, and trailing blanks are ignored there, so "x " equals "x";
// every other value compares exactly.
bool ProjectDataChanged(const TProjectValues& values, const Dataset& dsQry, bool includeNotes)
{
    const TProjectValues stored = ReadProjectValues(dsQry);
    if (values.ladderNeeded != stored.ladderNeeded || values.manufacCode != stored.manufacCode ||
        values.currency != stored.currency || values.exchRate != stored.exchRate ||
        values.customer != stored.customer || values.custAddr != stored.custAddr ||
        values.transAddr != stored.transAddr || values.transDate != stored.transDate ||
        values.transMode != stored.transMode)
        return true;
    return includeNotes && TrimRight(values.notes) != TrimRight(stored.notes);
}

bool QueryProjectManholeCount(Dataset& ds, int azon, int& count, Prompter& prompter)
{
    return QueryInteger(ds, FormatSQL(QStringLiteral("SELECT COUNT(*) FROM akna WHERE projektazon=%d"), azon), count,
                        prompter);
}

bool QueryManufacPriceDate(Dataset& ds, const QString& manufacCode, QString& date, Prompter& prompter)
{
    return QueryString(ds,
                       FormatSQL(QStringLiteral("SELECT UTOLSOARFRISSITES FROM GYARTO WHERE KOD='%s'"), manufacCode),
                       date, prompter);
}

// The order of the checks decides which control is named first: manufacturer, currency, a filled
// rate, then a rate that parses to more than zero.
void ValidateProject(const TProjectValues& values)
{
    if (values.manufacCode.isEmpty()) throw EFieldNotFilled(QStringLiteral("cbPrjManufac"));
    if (values.currency.isEmpty()) throw EFieldNotFilled(QStringLiteral("cbPrjCurrency"));
    const QString rateControl = QStringLiteral("ePrjExchRate");
    if (values.exchRate.trimmed().isEmpty()) throw EFieldNotFilled(rateControl);
    double rate = 0;
    if (!ParseLocaleFloat(values.exchRate, rate) || rate <= 0) throw EInvalidValue(rateControl);
}

bool CheckProject(const TProjectValues& values, Prompter& prompter, QString* focusControl)
{
    try {
        ValidateProject(values);
        return true;
    } catch (const ECheckFailed& failure) {
        prompter.error(failure.message());
        if (focusControl) *focusControl = failure.control();
        return false;
    }
}

// azon of zero or less means a new project, and on success it receives the new id; conflict stays
// KeepInput unless the row changed since the page loaded it.
bool SaveProject(Datasets& datasets, const TProjectValues& values, const QString& name, int& azon, Prompter& prompter,
                 QString* focusControl, TConflictChoice* conflict)
{
    if (conflict) *conflict = TConflictChoice::KeepInput;
    if (!CheckProject(values, prompter, focusControl)) return false;
    // With ConfirmSave set, answering No stops before any row is read.
    if (AppSettings().ConfirmSave && !prompter.askYesNo(GetResString(RecordStrings::scnfsavechanges), Answer::Yes))
        return false;
    const bool isNew = azon <= 0;
    TPriceChange change = TPriceChange::None;
    if (!isNew) {
        if (!EnsureStoredRecord(datasets.dsQry, azon, prompter)) return false;
        bool failed = false;
        change = AskPriceChange(datasets, values, azon, failed, prompter);
        if (change == TPriceChange::Cancel) return false;
    }
    try {
        if (isNew)
            ExecCommand(datasets.dsCom, InsertProjectSQL(datasets.dsCom, values, name));
        else
            WriteExistingProject(datasets, values, azon, change);
    } catch (const ERecordChanged& changed) {
        const TConflictChoice choice = ShowRecordChanged(prompter, changed);
        if (conflict) *conflict = choice;
        return false;
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
        return false;
    }
    if (isNew) {
        // An insert whose id reads as 0 ends with false, without the success message.
        const int newAzon = LastInsertID(datasets.dsCom);
        if (newAzon == 0) return false;
        azon = newAzon;
    }
    prompter.information(GetResString(AppConsts::sinfdbupdated));
    // Name uniqueness is checked only for a new project, after the success message.
    if (isNew) CheckUniqueNames(datasets.dsCom, TRecordLevel::Project, azon, 0, prompter);
    return true;
}

} // namespace kelvada
