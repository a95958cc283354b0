#pragma once
// Lost updates made impossible. Every project, section and manhole row carries a change counter
// (`valtozat`) with who changed it last (`modosito`) and when (`modositas`, UTC, "YYYY-MM-DD HH:MM:SS").
// A page remembers the counter of the row it loaded; its save writes only where the counter is still
// that one (UPDATE ... WHERE azon = .. AND valtozat = loaded) and raises the counter in the same
// statement. No row changed means someone else changed or deleted the row since it was loaded: the
// save writes nothing, says who and when, keeps the input and offers the stored version. A delete is
// guarded the same way. The statements are plain SQL that SQLite and PostgreSQL both run.

#include "db/noderecords.h"
#include "shell/resstrings.h"

#include <QString>

#include <stdexcept>

namespace kelvada {

class Prompter;

inline constexpr char kVersionColumn[] = "valtozat";
inline constexpr char kChangedByColumn[] = "modosito";
inline constexpr char kChangedAtColumn[] = "modositas";

// Who changes records through this connection: on the file engine the operating system user's login
// name. The one source of "who", so that a server engine can name its own user instead.
QString RecordEditorName(Dataset& ds);
// The moment of a change as stored: UTC, "YYYY-MM-DD HH:MM:SS".
QString RecordChangeTime();

// "valtozat=valtozat+1, modosito='..', modositas='..'": the assignments every update of a record adds.
QString NextVersionAssignments(Dataset& ds);
// ", modosito, modositas" and ", '..', '..'": the columns and values an insert adds (the counter
// starts at the column's default, 0).
QString StampInsertColumns();
QString StampInsertValues(Dataset& ds);

// The counter of the row a dataset stands on (0 for a row without one).
int LoadedVersion(const Dataset& row);

// The last change of a stored record, or that it is gone.
struct TRecordChange {
    bool deleted = false;
    int version = 0;
    QString changedBy;
    QString changedAt; // as stored (UTC)
};

// A guarded write found the record changed or deleted since it was loaded; nothing was written.
class ERecordChanged : public std::runtime_error {
public:
    ERecordChanged(TRecordLevel level, int azon, TRecordChange change);
    TRecordLevel level() const { return level_; }
    int azon() const { return azon_; }
    const TRecordChange& change() const { return change_; }

private:
    TRecordLevel level_;
    int azon_;
    TRecordChange change_;
};

// Reads the last change of a record; raises EDatabase.
TRecordChange QueryRecordChange(Dataset& ds, TRecordLevel level, int azon);

// Runs a guarded update or delete of one record (its WHERE ends with VersionCondition); raises
// ERecordChanged when it changed no row, EDatabase on a failure.
void ExecGuardedCommand(Dataset& ds, TRecordLevel level, int azon, const QString& sql);
// "azon=%d AND valtozat=%d"
QString VersionCondition(int azon, int loadedVersion);

// What the user chose after a refused save or delete.
enum class TConflictChoice {
    KeepInput,  // the page keeps what was typed (the default: it loses nothing)
    ShowStored, // the page shows the stored version
};
// Says who changed the record and when (or that it was deleted) and, while the record exists, asks
// whether to show the stored version; the default answer keeps the input.
TConflictChoice ShowRecordChanged(Prompter& prompter, const ERecordChanged& changed, bool deleting = false);
// The same refusal as an error, for operations that have no stored version to show.
void ShowRecordChangedError(Prompter& prompter, const ERecordChanged& changed);

// The stored time of a change as the user reads it: local time, "yyyy-MM-dd HH:mm".
QString LocalChangeTime(const QString& stored);

namespace RecordVersionStrings {
inline constexpr ResString serrrecordchanged{
    "AppConsts", "serrrecordchanged",
    "%s changed this record on %s, after you opened it, so nothing was written.\r\nWhat you entered is "
    "kept on the page."};
inline constexpr ResString serrrecorddeleted{
    "AppConsts", "serrrecorddeleted",
    "Another user deleted this record after you opened it, so nothing was written.\r\nWhat you entered is "
    "kept on the page."};
inline constexpr ResString serrdeletechanged{
    "AppConsts", "serrdeletechanged", "%s changed this record on %s, after you opened it, so it was not deleted."};
inline constexpr ResString sinfalreadydeleted{"AppConsts", "sinfalreadydeleted",
                                              "Another user has already deleted this record."};
inline constexpr ResString scnfshowstored{"AppConsts", "scnfshowstored",
                                          "Do you want to see the stored version instead?"};
inline constexpr ResString stxtanotheruser{"AppConsts", "stxtanotheruser", "Another user"};
} // namespace RecordVersionStrings

} // namespace kelvada
