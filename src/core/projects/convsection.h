#pragma once
// Converting the manholes of a section or a whole project to another system: every manhole of the
// source system (and ladder filter) is generated anew for the target system, wall width, jointing,
// cunette and ladder setting; a manhole that cannot be generated keeps its data, is marked "(!) - " in
// its name and listed. A project conversion may also move the project to another manufacturer of
// the same country. The whole run is one transaction. The choice lists of the dialog are here too.

#include "db/access.h"
#include "shell/wholefile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kelvada {

class Prompter;

// An entry of a choice list: the code it stands for and its caption.
struct TConvChoice {
    QString code;
    QString caption;
    QString currency; // manufacturers: the currency of their country
};

// The manufacturers of the project manufacturer's country.
bool QueryConvManufacturers(Dataset& ds, int projectID, QList<TConvChoice>& items, Prompter& prompter);
// The name of the project's current manufacturer.
bool QueryProjectManufacName(Dataset& ds, int projectID, QString& name, Prompter& prompter);
// The ladder filters present among the convertible manholes ("I", "N", and "A" when both are).
bool QueryLadderFromItems(Dataset& ds, int projectID, int sectionID, QList<TConvChoice>& items, Prompter& prompter);
// The systems of the convertible manholes matching the ladder filter ("I", "N" or "A").
bool QuerySystemFromItems(Dataset& ds, int projectID, int sectionID, const QString& ladderFilter,
                          QList<TConvChoice>& items, Prompter& prompter);
// The target systems: "80" unless ladders are needed, then "100".
QList<TConvChoice> SystemToItems(bool ladderNeeded);
// The wall widths of a target system: 90, and 120 for "100".
QList<int> WallWidthItems(const QString& systemTo);

enum class TJointing { None, Flanged, Rubber };
TJointing JointingFor(const QString& systemTo, int wallWidth);

// The parameters of a conversion as the dialog hands them over.
struct TConvParams {
    int sectionID = -1; // -1: the whole project
    QString manufacturer;
    QString ladderFrom = QStringLiteral("A"); // "I", "N" or "A"
    QString systemFrom;
    QString systemTo;
    int wallWidth = 0;
    bool ladderNeeded = false;
    bool cunette = false;
    bool rubberJointing = false;
};

struct TConvResult {
    int converted = 0;
    int failed = 0;
    // One line per manhole that could not be generated: section, " - ", manhole, "->", reason.
    QStringList errors;
};

struct TConvFeedback {
    // The status line after each manhole.
    std::function<void(const QString&)> status;
    // The error list, shown before the commit.
    std::function<void(const QStringList&)> showErrors;
    // Keeps the error list (also an empty one) before the commit; false stops the conversion and rolls
    // it back, the callback having said why.
    std::function<bool(const QStringList&)> saveErrors;
};

// The conversion, in one transaction on ds. False (everything rolled back, the reason shown) on a
// database error, a failed read or a failed replacement of a manhole's modules.
bool KonvSection(Dataset& ds, int projectID, const TConvParams& params, TConvResult& result, Prompter& prompter,
                 const TConvFeedback& feedback = {});

// The summary shown after a conversion: processed, converted, not converted.
QString ConvSummaryText(const TConvResult& result);

// Writes the error list as a text file, lines ended by CR LF; the file is replaced only when written
// completely, otherwise the result gives the system's reason.
TWriteResult SaveConvErrors(const QString& fileName, const QStringList& lines);

} // namespace kelvada
