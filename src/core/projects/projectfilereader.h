#pragma once
// Reading a project file that comes from outside, before anything of it is copied. The file is opened
// read only and immutable, so reading never writes it; a file with a journal or write-ahead log beside
// it is read from a private copy in which SQLite folded that companion in, so the user's files stay as
// they are. The file is read only as the program writes it: the dictionary and the project tables
// (the pipe network tables may be missing from older files) as plain tables without computed or hidden columns, at most
// kMaxProjectFileRows rows a table and kMaxProjectFileValueLength characters (or bytes) a value, ids that are whole
// numbers from 1 to kMaxProjectId, and exactly one project whose sections, manholes, module rows, price rows and
// network rows all reach it through their parents.

#include "db/dataset.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QTemporaryDir;

namespace kelvada {

// Far above any real project: a project of 10,000 manholes is a file of a few dozen megabytes and
// a few hundred thousand module rows, and no text the program writes reaches 300 characters.
inline constexpr int kMaxProjectFileMB = 1024;
inline constexpr int kMaxProjectFileRows = 1000000;
inline constexpr int kMaxProjectFileValueLength = 4000;
// Ids are read into int everywhere in the program.
inline constexpr qint64 kMaxProjectId = 2147483647;

// A project file that is not read; the message says why (it is shown before "Operation failed.").
struct ProjectFileRefused {
    QString message;
};

// One table of a project file.
struct ProjectFileTable {
    QString name;
    QStringList programColumns; // lower case, in the program database's order
    QStringList fileColumns;    // lower case, in the file's order
    qint64 rows = 0;
    qint64 firstId = 0; // MIN(azon) and MAX(azon); 0 without rows or without azon
    qint64 lastId = 0;
};

// The id columns a table of a project file must have: its own id and those of its parents.
QStringList ProjectFileIdColumns(const QString& table);
// A table that files written before it was added lack (the pipe networks of sections): a file
// without it is read as one whose project has no such rows.
bool IsOptionalProjectFileTable(const QString& table);

// The file SQLite reads for a project file: the file itself, or a private copy with its journal or
// write-ahead log folded in. Raises ProjectFileRefused for a file too large or that cannot be read.
class ProjectFileSource {
public:
    explicit ProjectFileSource(const QString& fileName);
    ~ProjectFileSource();
    ProjectFileSource(const ProjectFileSource&) = delete;
    ProjectFileSource& operator=(const ProjectFileSource&) = delete;
    const QString& path() const { return path_; }

private:
    void foldCompanions(const QString& fileName, const QStringList& companions);

    std::unique_ptr<QTemporaryDir> copy_;
    QString path_;
};

// Checks a project file open on `file` (read only) table by table; every refusal raises
// ProjectFileRefused. `tables` lists the dictionary "szotar" and the project tables with the
// program's columns; the checks fill in the file's columns, row counts and id ranges, and leave out
// the optional tables the file does not have.
class ProjectFileInspector {
public:
    ProjectFileInspector(Dataset& file, const QString& fileName, std::vector<ProjectFileTable> tables);

    // The objects and table definitions, the row counts and the length of every value read.
    void checkStructure();
    // The exporting build from the dictionary.
    int readVersion();
    // The ids, the one project and the parents of every row.
    void checkRows();

    const std::vector<ProjectFileTable>& tables() const { return tables_; }
    qint64 projectID() const { return projectID_; }

private:
    [[noreturn]] void refuse(const QString& message) const;
    [[noreturn]] void refuseAsNoProjectFile() const;
    qint64 queryNumber(const QString& sql);
    void checkObjects();
    void dropAbsentOptionalTables();
    void checkPlainTable(const ProjectFileTable& table);
    void readDefinition(ProjectFileTable& table);
    void checkRowCount(ProjectFileTable& table);
    QString firstColumnWhere(const ProjectFileTable& table, const QStringList& columns,
                             const std::function<QString(const QString&)>& condition);
    void checkValueLengths(const ProjectFileTable& table);
    void checkIds(ProjectFileTable& table);
    void checkOneProject();
    void checkParents(const ProjectFileTable& table);

    Dataset& file_;
    QString fileName_;
    std::vector<ProjectFileTable> tables_;
    qint64 projectID_ = 0;
};

} // namespace kelvada
