#pragma once
// The bulk commands of the navigation tree's context menu: copy manhole, copy project, generate the
// manholes of a section, convert a project or section, export and import a project, and the
// agreed prices. Each acts on the highlighted node, runs its dialog and the core operation, and then
// shows the result in the tree. Modal dialogs and file choices go through replaceable functions so
// that tests can drive them.

#include "manhole/module.h"

#include <QObject>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QDialog;
class QTreeWidgetItem;

namespace kelvada::ui {

class TAppContext;
class TProjectTree;

class TProjectCommands : public QObject {
    Q_OBJECT
public:
    TProjectCommands(TProjectTree& nav, TAppContext& context, QObject* parent = nullptr);

    void miCopyManholeClick();
    void miCopyProjectClick();
    void miGenSectionClick();
    void miImportNetworkClick();
    void miConvProjectClick();
    void miConvSectionClick();
    void miExportProjectClick();
    void miImportProjectClick();
    void miSpecPricesClick();

    // Adds the copied project with its sections under the projects root.
    bool AddCopiedProject(int projectID);

    using DialogRunner = std::function<int(QDialog&)>;
    using FileChooser = std::function<QString()>;
    using PricesDisplay = std::function<void(std::vector<TModuleInfo> modules, int projectID, const QString& currency)>;

    // Runs a modal dialog of the commands (exec() unless replaced).
    int execDialog(QDialog& dialog) { return execDialog_(dialog); }
    // Replaces exec() of the modal dialogs (scripts and tests).
    void setExecDialog(DialogRunner run) { execDialog_ = std::move(run); }
    // Replace the file dialogs choosing the file to export into and the file to import (scripts and
    // tests); an empty name cancels.
    void setChooseExportFile(FileChooser choose) { chooseExportFile_ = std::move(choose); }
    void setChooseImportFile(FileChooser choose) { chooseImportFile_ = std::move(choose); }
    // Replaces the file dialog of the pipe network import (scripts and tests).
    void setChooseNetworkFiles(std::function<QStringList()> choose) { chooseNetworkFiles_ = std::move(choose); }
    // Shows the agreed prices of a project after the checks passed. The dialog belongs to the pricing
    // pages, so the application sets this; it runs the dialog through execDialog.
    void setShowPrices(PricesDisplay show) { showPrices_ = std::move(show); }

private:
    QTreeWidgetItem* nodeAt(int level) const;
    void convert(QTreeWidgetItem* node, int projectID, int sectionID);
    // Reads the manholes of the project's sections again, selects the section and checks its names.
    void refreshSection(QTreeWidgetItem* sectionNode);

    TProjectTree& nav_;
    TAppContext& context_;
    DialogRunner execDialog_;
    FileChooser chooseExportFile_;
    FileChooser chooseImportFile_;
    PricesDisplay showPrices_;
    std::function<QStringList()> chooseNetworkFiles_;
};

} // namespace kelvada::ui
