#pragma once
// TfGenSct: the manholes of a section from a grid of up to 100 rows (name, level difference, or
// surface and flow level). Rows can be pasted from a spreadsheet (Ctrl+V at the current cell) and
// read from a CSV file ("Import Levels..."); OK replaces the template manhole by the listed ones.

#include "projects/gensection.h"

#include <QDialog>

#include <functional>
#include <utility>

class QPushButton;
class QTableWidget;

namespace kelvada::ui {

class TAppContext;

class TfGenSct : public QDialog {
    Q_OBJECT
public:
    TfGenSct(TAppContext& context, QWidget* parent = nullptr);
    ~TfGenSct() override;

    void InitForm(const TGenSctTemplate& tmpl);
    // The editing rules for a cell just edited.
    void sgMainEditingDone(int row, int column);
    bool CheckForm();
    // CheckForm, then GenSection; the dialog stays open when either fails.
    void bOKClick();
    // Pastes tab-separated lines at the current cell (several rows at once).
    void PasteRows(const QString& text);
    // Fills the grid from a level file; nothing changes when the file has a bad value.
    bool ImportLevels(const QString& fileName);
    void bImportLevelsClick();

    std::vector<TGenSctRow> rows() const;

    QTableWidget* sgMain = nullptr;
    QPushButton* bImportLevels = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    // Replaces the open dialog choosing the level file (scripts and tests).
    void setChooseLevelFile(std::function<QString()> choose) { chooseLevelFile_ = std::move(choose); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRow(int row, const TGenSctRow& values);
    TGenSctRow row(int row) const;

    TAppContext& context_;
    std::function<QString()> chooseLevelFile_;
    TGenSctTemplate template_;
    int applying_ = 0;
};

} // namespace kelvada::ui
