#pragma once
// The document commands of the navigation tree's context menu: "Module List...", "Print Summary
// List..." with and without consignation pages, and "Export Manhole Level Summary...". Each acts on
// the node the tree hands it and talks to the user through the application context.

#include "documents/docnode.h"
#include "ui/common/appcontext.h"

#include <functional>
#include <utility>

class QTreeWidgetItem;
class QWidget;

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

// How the commands show their windows (exec()), which file the save dialog gives and how a written
// file is opened (the desktop's associated program). Each can be replaced so that the commands run
// without modal windows (scripts and tests); an empty function brings the real one back.
class TDocumentCommandHooks {
public:
    void showPreview(TfPrintPv& preview) const;
    void showModList(TfModList& window) const;
    // Empty when the save dialog was cancelled.
    QString summaryFileName(QWidget* dialogParent) const;
    bool openDocument(const QString& fileName) const;

    // Replaces exec() of the print preview.
    void setShowPreview(std::function<void(TfPrintPv&)> show) { showPreview_ = std::move(show); }
    // Replaces exec() of the module list window.
    void setShowModList(std::function<void(TfModList&)> show) { showModList_ = std::move(show); }
    // Replaces the save dialog asking for the summary file.
    void setSummaryFileName(std::function<QString()> choose) { summaryFileName_ = std::move(choose); }
    // Replaces opening the written file with the desktop's associated program.
    void setOpenDocument(std::function<bool(const QString&)> open) { openDocument_ = std::move(open); }

private:
    std::function<void(TfPrintPv&)> showPreview_;
    std::function<void(TfModList&)> showModList_;
    std::function<QString()> summaryFileName_;
    std::function<bool(const QString&)> openDocument_;
};
TDocumentCommandHooks& DocumentCommandHooks();

} // namespace kelvada::ui
