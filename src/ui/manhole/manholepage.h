#pragma once
// The manhole page `pMnh`: its controls, loading a manhole into them (QueryManhole), the field-exit
// handlers that keep the controls consistent while the user edits (tags remember the last handled
// value; -1 forces the next run to act), the selection lists from the catalogue, the connector rows
// with the direction angle dial, the base module cover hole, change detection and saving. Decisions
// are the core's (manholelevels, systemcontrols, manholevalues, manholesave); the page reads its
// controls into a TManholeValues record and applies the answers.

#include "manhole/manholevalues.h"
#include "manhole/module.h"

#include <QList>
#include <QObject>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTreeWidgetItem;
class QWidget;

namespace kelvada {
struct CatalogueContext;
}

namespace kelvada::ui {

class TAppContext;
class TElevationPanel;
class TfDirAngle;

class TManholePage : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPCURows = 4;

    TManholePage(TAppContext& app, QWidget* page);

    // Fills the page from the node's manhole (kept open in dsQry), or empties it for a new manhole.
    bool QueryManhole(QTreeWidgetItem* node);
    // Checks, asks, generates and writes the manhole of the node; a new node receives its azon.
    bool SaveManhole(QTreeWidgetItem* node);
    // Whether the page differs from the loaded manhole.
    bool DataChanged(bool includeNotes) const;

    TManholeValues values() const;

    // Field-exit handlers; nullptr runs them as if every control had been left.
    void MnhGenParFieldExit(QObject* sender);
    void MnhSysParFieldExit(QObject* sender);
    void ModuleParFieldExit(QObject* sender);
    void MnhPCUParFieldExit(QObject* sender);
    void cbMnhCoverModuleExit();
    void cbMnhCunetteClick();
    void cbMnhSludgePitExit();
    void cbMnhBaseModuleSelect();
    void cbMnhBMCTypeExit();

    // The dial for a connector row (2 to 4) and the hole preview; the dialog is given to `prepare`
    // before it is shown (tests pick and answer there) and shown modally when `prepare` is empty.
    using DialogHook = std::function<int(TfDirAngle&)>;
    void SetAngleButtonClick(int row, const DialogHook& show = {});
    void eMnhMBCLDButtonClick(const DialogHook& show = {});
    void SetAngle(int row, int angle);
    // Relabels the system and module choices, the taper caption, the stored stack's figures and the
    // drawing after a language change.
    void UpdateComboBoxTexts();
    // The module list window of the stored manhole.
    void bMnhModuleListClick();
    // What the Module List button runs for the stored manhole's node. The window belongs to the
    // documents, so the application sets it.
    using ModuleListCommand = std::function<void(const QTreeWidgetItem* node)>;
    void SetModuleListCommand(ModuleListCommand command);

    void HideUnnecessaryPCUElements();
    void ShowUnnecessaryPCUElements();
    void BaseManholeCoverShow();
    void BaseManholeCoverHide();
    int PCURowCount() const { return pcuRowCount_; }

    // The sizes of the form and the drawing kept from the last run, applied when the page is first
    // shown (the form never narrower than its controls need), and the sizes to keep for the next run.
    void KeepSplitterSizes(const QList<int>& sizes);
    QList<int> SplitterSizes() const;

    // Stops handling field exits before the window goes away.
    void Shutdown();

    // The statements the last load ran, for the benchmark.
    TElevationPanel* elevationPanel() const { return pElevation; }

    QWidget* pMnh;
    QSplitter* sMnh = nullptr;
    QGroupBox* gbMnhGenPars = nullptr;
    QGroupBox* gbMnhSysPars = nullptr;
    QGroupBox* gbMnhModules = nullptr;
    QGroupBox* gbMnhOtherModules = nullptr;
    QGroupBox* gbMnhPCU = nullptr;
    QGroupBox* gbMnhBaseModuleCover = nullptr;

    QCheckBox* cbMnhLadderNeeded = nullptr;
    QLineEdit* eMnhLevelDiff = nullptr;
    QLineEdit* eMnhSurfLevel = nullptr;
    QLineEdit* eMnhFlowLevel = nullptr;
    QComboBox* cbMnhSystem = nullptr;
    QLabel* lMnhEffLevelDiffVal = nullptr;
    QLabel* lMnhModuleNoVal = nullptr;
    QLabel* lMnhLeftoverVal = nullptr;

    QComboBox* cbMnhWallWidth = nullptr;
    QRadioButton* rbMnhFlangedJointing = nullptr;
    QRadioButton* rbMnhRubberJointing = nullptr;
    QLineEdit* eMnhLPHeight = nullptr;
    QCheckBox* cbMnhWOBasemodule = nullptr;
    QLineEdit* eMnhMBMHeight = nullptr;
    QCheckBox* cbMnhCunette = nullptr;
    QCheckBox* cbMnhSludgePit = nullptr;

    QComboBox* cbMnhCoverModule = nullptr;
    QLineEdit* eMnhCoverThickness = nullptr;
    QLabel* lMnhTaperModule = nullptr;
    QComboBox* cbMnhTaperModule = nullptr;
    QComboBox* cbMnhBaseModule = nullptr;

    QLineEdit* eMnhRubRingNo = nullptr;
    QCheckBox* cbMnhAutoCalcRubRingNo = nullptr;

    std::array<QLabel*, kMaxPCURows> lMnhPCURow{};
    std::array<QComboBox*, kMaxPCURows> cbMnhPCUType{};
    std::array<QLineEdit*, kMaxPCURows> eMnhPCUDm{};
    std::array<QLineEdit*, kMaxPCURows> eMnhPCUFall{};
    std::array<QLineEdit*, kMaxPCURows> eMnhPCUAngle{};
    std::array<QAction*, kMaxPCURows> bMnhPCUAngle{};

    QComboBox* cbMnhBMCType = nullptr;
    QLineEdit* eMnhMBCDm = nullptr;
    QLineEdit* eMnhMBCTD = nullptr;
    QLineEdit* eMnhMBCLD = nullptr;
    QAction* bMnhMBCLD = nullptr;

    QPlainTextEdit* eMnhNotes = nullptr;
    QPushButton* bSaveManhole = nullptr;
    QPushButton* bMnhModuleList = nullptr;
    TElevationPanel* pElevation = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildGeneralGroup();
    QWidget* buildSystemGroup();
    QWidget* buildModuleGroups();
    QWidget* buildPCUGroup();
    QWidget* buildBMCGroup();
    void connectHandlers();
    QLabel* label(const char* name) const;

    CatalogueContext catalogue() const;
    // The manufacturer of the node's project and the weight limit of its section.
    bool pageContext(QString& manufacturer, int* weightLimit = nullptr);
    QString systemCode() const;
    int wallWidth() const;

    void applyEllipseGlyph();
    void sizeSplitter();
    void resetPage();
    bool loadStored(int azon);
    void loadStoredModules(int azon, const QString& system, bool withoutBase);
    void loadStoredConnectors(int azon);
    void loadStoredHole(int azon);
    void showStackFigures(int azon);
    void showStackFigureTexts();

    // Lists of the page.
    void LoadSystemItems(bool standardOnly);
    void LoadWallWidthItems(const QString& system);
    void LoadCoverModuleItems(const QString& system, const QString& manufacturer);
    void LoadTaperModuleItems(const QString& system, const QString& manufacturer, bool ladder, int wallWidth,
                              bool rubberJointing, int weightLimit);
    void LoadBaseModuleItems(const QString& system, const QString& manufacturer, bool sandTrap, int weightLimit,
                             bool rubberJointing, bool cunette);
    void LoadPCUTypeItems(const QString& manufacturer);
    void LoadBMCTypeItems(const QString& manufacturer);
    void RefreshCoverModuleItems(const QString& system);
    void RefreshTaperModuleItems(const QString& system);
    void RefreshBaseModuleItems(const QString& system);
    void fillModuleList(QComboBox* combo, TModuleList& items, TModuleList&& modules, bool plainCodes = false);
    bool queryBMCHole();

    void clearGroup(QGroupBox* group);
    void clearPCURows();
    void resetTags();
    void setJointing(bool flanged, bool rubber);
    const TModule* selected(const QComboBox* combo, const TModuleList& items) const;
    int rowOf(QObject* sender) const;
    void copySinkholeRow(int from, int to);
    void setPCURowCount(int rows);
    void focusControl(const QString& name);

    TAppContext& app_;
    QTreeWidgetItem* node_ = nullptr;
    bool loading_ = false;
    bool shutDown_ = false;
    bool splitterSized_ = false;
    QList<int> keptSplitter_;
    int handling_ = 0; // a handler is running: exits it causes are not handled
    int pcuRowCount_ = 4;
    std::optional<TManholeState> loaded_;
    // The change counter of the stored row the page shows: its save replaces only that version.
    int loadedVersion_ = 0;
    // What the stored stack's figures are made of (mm, pieces), kept to word them again in another language.
    struct TStackFigures {
        int Effective = 0;
        int Monolithic = 0;
        int Specified = 0;
        int Modules = 0;
        int SmallestRing = 0;
    };
    std::optional<TStackFigures> figures_;
    ModuleListCommand moduleListCommand_;

    TModuleList coverItems_;
    TModuleList taperItems_;
    TModuleList baseItems_;
    TModuleList pcuTypeItems_; // shared by the four connector lists
    TModuleList bmcTypeItems_;

    // Tags: the last handled value of a control.
    int levelDiffTag_ = -1;
    int ladderTag_ = -1;
    int systemTag_ = -1;
    int wallTag_ = -1;
    int woBaseTag_ = -1;
    int cunetteTag_ = -1;
    int sludgePitTag_ = -1;
    int coverTag_ = -1;
    int flangedTag_ = -1;
    int rubberTag_ = -1;
    std::array<int, kMaxPCURows> pcuTypeTag_{-1, -1, -1, -1};
};

} // namespace kelvada::ui
