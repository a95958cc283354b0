#pragma once
// The document commands of the navigation tree's context menu: "Module List...", "Print Summary
// List..." with and without consignation pages, and "Export Manhole Level Summary...". Each acts on
// the node the tree hands it and talks to the user through the application context.

#include "documents/docnode.h"
#include "ui/common/appcontext.h"

#include <functional>

class QTreeWidgetItem;

namespace kelvada::ui {

class TfModList;
class TfPrintPv;

// The document node of a project, section or manhole node below `projectsRoot`; false for any
// other node or a node without a record.
bool DocNodeFromTree(const QTreeWidgetItem* node, const QTreeWidgetItem* projectsRoot, TDocNode& docNode);

// Checks the project's agreed prices, builds the summary list and shows the preview.
// Returns whether the preview was shown.
bool PrintSumListClick(TAppContext& app, const TDocNode& node, bool withConsPages);
// Checks the agreed prices, reads the module list and shows the module list window.
bool miModListClick(TAppContext& app, const TDocNode& node);
// Only for projects and sections: asks for the file (and before overwriting one), writes the summary
// with the progress window and opens it with the associated program.
bool miExportManholeSummaryClick(TAppContext& app, const TDocNode& node);

// Hooks for driving the commands without modal windows: how a window is shown (default exec) and
// which file the save dialog gives, and how a written file is opened (default the desktop's
// associated program).
struct TDocumentCommandHooks {
    std::function<void(TfPrintPv&)> showPreview;
    std::function<void(TfModList&)> showModList;
    std::function<QString()> summaryFileName;
    std::function<bool(const QString&)> openDocument;
};
TDocumentCommandHooks& DocumentCommandHooks();

} // namespace kelvada::ui
