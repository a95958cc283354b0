#pragma once
// "Export Order..." of the navigation tree's context menu: the order of the highlighted project,
// section or manhole written as JSON or as a spreadsheet file, the file type of the save dialog
// picking the format. Messages go through the application context's prompter.

#include "documents/docnode.h"
#include "documents/orderexport.h"
#include "ui/common/appcontext.h"

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace kelvada::ui {

// The file the user chose and the format its file type stands for.
struct TOrderFileChoice {
    QString fileName;
    TOrderFormat format = TOrderFormat::Json;
};

// Asks for the file (and before overwriting one), checks the project's agreed prices as the module
// list does, writes the order and says so. Returns whether the file was written.
bool miExportOrderClick(TAppContext& app, const TDocNode& node);

// The save dialog of the command can be replaced so that it runs without a modal window (tests); an
// empty function brings the real one back.
class TOrderCommandHooks {
public:
    // Nothing when the dialog was cancelled.
    std::optional<TOrderFileChoice> chooseFile(QWidget* dialogParent) const;
    void setChooseFile(std::function<std::optional<TOrderFileChoice>()> choose) { chooseFile_ = std::move(choose); }

private:
    std::function<std::optional<TOrderFileChoice>()> chooseFile_;
};
TOrderCommandHooks& OrderCommandHooks();

} // namespace kelvada::ui
