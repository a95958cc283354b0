#pragma once
// Generating the manholes of a section from a table of levels: the selected manhole is the template,
// each named row of the table becomes a manhole with the template's design parameters and its own
// stack of modules from the generator, and the template itself is replaced. The grid rules (initial
// names, keeping the level columns consistent, checks) and the reading of level tables pasted from a
// spreadsheet or read from a CSV file are plain functions on the row texts.

#include "db/access.h"
#include "projects/copying.h"

#include <QLocale>
#include <QString>

#include <vector>

namespace kelvada {

class Prompter;
class Progress;

inline constexpr int kGenSctRowCount = 100;
// A level table of 100 lines fits in a few kilobytes; the bound leaves room for long names and
// spreadsheet noise and keeps stray huge files out.
inline constexpr qint64 kMaxLevelFileSize = 1024 * 1024;

// The stored values of the template manhole that the generated manholes take over.
struct TGenSctTemplate {
    int manholeID = 0;
    int sectionID = 0;
    int projectID = 0;
    QString name;
    int levelDiff = 0; // mm
    bool hasSurfaceLevel = false;
    double surfaceLevel = 0; // m
    bool hasFlowLevel = false;
    double flowLevel = 0; // m
    QString system;
    int lowerPartHeight = 0; // mm
    int wallWidth = 0;
    bool withoutBaseModule = false;
    int monolithicBaseHeight = 0;
    bool cunette = false;
    bool sludgePit = false;
    bool rubberJointing = false;
    // The change counter of the row as read: the template is replaced only while it still has it.
    int version = 0;
};

// Reads the template from its stored row; shows the query error.
bool QueryGenSctTemplate(Dataset& ds, int manholeID, TGenSctTemplate& tmpl, Prompter& prompter);

// One grid row as typed: name, level difference [cm], surface and flow level [m] in the user's locale.
struct TGenSctRow {
    QString name;
    QString levelDiff;
    QString surfaceLevel;
    QString flowLevel;
    friend bool operator==(const TGenSctRow&, const TGenSctRow&) = default;
};

// The 100 names the grid starts with: the template's last run of digits counted up (keeping its
// width as leading zeros); without digits only the first row is named.
QStringList GenSctNames(const QString& templateName);
// The initial rows: the names, and the template's levels in the first row.
std::vector<TGenSctRow> InitialGenSctRows(const TGenSctTemplate& tmpl, const QLocale& locale = QLocale());

// The editing rules after a cell of column 1..3 was edited: a row holds either a level difference
// alone or both levels with the difference derived from them.
void GenSctEditingDone(TGenSctRow& row, int column, const QLocale& locale = QLocale());

// The first fault of the named rows (row 0-based, column 1..3): a level difference that is no whole
// number from 1 up to the generator's bound (a message with the bound), levels further apart than
// that bound (column 3), the lower part of a mixed manhole, levels without a level difference.
TGridFault CheckGenSctRows(const std::vector<TGenSctRow>& rows, const TGenSctTemplate& tmpl,
                           const QLocale& locale = QLocale());

// Replaces the template by the manholes of the named rows with a level difference, in one
// transaction on ds. False when a row fails CheckGenSctRows or no row names a manhole to generate
// (the message shown; the template stays), when the template's data cannot be read, when a row cannot
// be generated (the generator's message shown) or on a database error (the update error shown);
// nothing is written then.
bool GenSection(Dataset& ds, const TGenSctTemplate& tmpl, const std::vector<TGenSctRow>& rows, Prompter& prompter,
                Progress& progress, const QLocale& locale = QLocale());

// A number typed or pasted with a decimal comma or point, rewritten in the locale's form with
// `decimals` decimals; empty when the text is not a number.
QString NormalizeDecimalText(const QString& text, int decimals, const QLocale& locale = QLocale());

// A table of levels: lines of "name;level difference" or "name;surface level;flow level",
// separated by tabs, ";" or ",", with a decimal comma or point and an optional header line (a first
// line none of whose value cells holds a digit). On a bad value or one beyond the generator's bound
// `error` names its line and column and `rows` stays empty; a table without any manhole is refused
// too. `lineNumbers`, when given, receives the line of each row (1-based).
bool ParseLevelTable(const QString& text, std::vector<TGenSctRow>& rows, QString& error,
                     const QLocale& locale = QLocale(), std::vector<int>* lineNumbers = nullptr);
// The cells of one line of such a table: separated by a tab, else ";", else ","; a cell in double
// quotes may hold the separator, and "" stands for "; trailing empty cells are dropped.
QStringList SplitLevelTableLine(const QString& line);
// The same, read from a file (UTF-8): a regular file of at most kMaxLevelFileSize.
bool ReadLevelFile(const QString& fileName, std::vector<TGenSctRow>& rows, QString& error,
                   const QLocale& locale = QLocale(), std::vector<int>* lineNumbers = nullptr);

} // namespace kelvada
