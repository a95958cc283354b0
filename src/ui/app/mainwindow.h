#pragma once
// TfMain: the main window. It owns the datasets, the navigation tree `tvNav` and the page book
// `nbUI` with the editor pages, and runs the start-up sequence. Domain rules live in the core; the
// window reads controls, calls the core and applies the answer.

#include "db/loginguard.h"
#include "ui/common/appcontext.h"
#include "ui/common/navnodes.h"

#include <QImage>
#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvada::ui {

class TfProgress;
class TMaintenancePage;
class TManholePage;
class TNavTree;
class TProjectPage;
class TSectionPage;

// Ends the start-up (or the program) after a fatal message; carries the exit code.
struct EFatalStop {
    int exitCode;
};

inline constexpr int kExitFatal = 1;

class TfMain : public QMainWindow, public TAppContext, public TNavNodes, private Progress {
    Q_OBJECT
public:
    explicit TfMain(Prompter& prompter, QWidget* parent = nullptr);
    ~TfMain() override;

    // The start-up sequence. Returns false when the program must end; the message has been shown and
    // exitCode() tells the code to end with.
    bool FormCreate();
    int exitCode() const { return exitCode_; }
    // Shows the window where it stood when it was last closed, or at its start size (maximised on a
    // screen smaller than that).
    void ShowAtStart();
    // Keeps the window's size, position, maximised state and splitter positions in "settings.cfg".
    void SaveWindowPlacement();

    static QString VersionLabel();
    QString GetAppTitle() const;

    Datasets& datasets() override { return datasets_; }
    Prompter& prompter() override { return prompter_; }
    Progress& progress() override { return *this; }
    QWidget* dialogParent() override { return this; }

    void BeginProgress();
    void EndProgress();
    TfProgress* progressWindow() const { return progress_.get(); }
    void DisableRedraw() override;
    void EnableRedraw() override;
    bool redrawSuspended() const override { return redrawSuspended_; }

    // Error box, then the end of the program (raises EFatalStop during start-up).
    [[noreturn]] void HaltOutOfMemory();
    [[noreturn]] void HaltExecutableCorrupt();

    // The glyph of the angle fields' buttons, loaded at start-up.
    const QImage& ellipseGlyph() const override { return ellipseGlyph_; }

    // Whether the selected node may be left; asks about unsaved changes.
    virtual bool tvNavChanging();

    // The tree's behaviour and the project and section pages.
    TNavTree& nav() { return *nav_; }
    TProjectPage& projectPage() { return *projectPage_; }
    TSectionPage& sectionPage() { return *sectionPage_; }
    TMaintenancePage& maintenancePage() { return *maintenancePage_; }
    TManholePage& manholePage() { return *manholePage_; }
    // The currency table, loaded at start-up.
    TCurrencyTable& currencies() override { return currencies_; }
    // Whether the maintenance grid shows a module list (its page then has no record to guard).
    bool mtGridAttached() const { return gridAttached; }
    void setMtGridAttached(bool attached) { gridAttached = attached; }
    bool closing() const { return windowClosing; }

    // Reads "settings.cfg" and loads the language it names; false when the file does not exist.
    bool LoadConfig(const QString& fileName);
    // Loads a language file and relabels the running program; false when the file does not exist.
    bool LoadLanguage(const QString& fileName) override;
    // Relabels what was built from texts: caption, tree roots and branches, combo boxes.
    void RelabelBuiltTexts();
    void EnterMaintenanceMode();
    TLoginGuard& loginGuard() { return loginGuard_; }
    // The manhole page joins here: relabels its system and module choices after a language change.
    std::function<void()> UpdateComboBoxTexts;
    QMenu* menuContext() const;

public slots:
    void miLoginClick();
    void miSettingsClick();
    void miExitClick();
    void miAboutClick();
    void HelpMenuItemClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin() override { BeginProgress(); }
    void setPosition(int percent) override;
    void end() override { EndProgress(); }

    void buildMenus();
    void buildPages();
    QWidget* buildEditorPage(const QString& name, const QString& header, const QString& headerImage);
    void loadPictures();
    void checkVersionInfo();
    bool checkDatabaseFile();
    // Opens the database the settings name: the file in the working folder, or the server database
    // after the log-in; a server that cannot be reached offers the settings until the user gives up.
    bool openDatabase();
    bool LoadMtNodes();
    void AddProjectsRoot();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void PlaceAtStart();

    Prompter& prompter_;
    Datasets datasets_;
    TCurrencyTable currencies_;
    // Owned by their Qt parents (the window and its pages).
    TProjectPage* projectPage_ = nullptr;
    TSectionPage* sectionPage_ = nullptr;
    TManholePage* manholePage_ = nullptr;
    TNavTree* nav_ = nullptr;
    TMaintenancePage* maintenancePage_ = nullptr;
    TLoginGuard loginGuard_{datasets_.dsCom};
    std::unique_ptr<TfProgress> progress_;
    QSplitter* sMain = nullptr;
    QLabel* imgAppLogo = nullptr;
    QImage headerPicture_;
    QImage ellipseGlyph_;
    QString buildNo_;
    QString buildDate_;
    bool redrawSuspended_ = false;
    bool starting_ = true;
    bool startMaximized_ = false;
    int exitCode_ = 0;
};

} // namespace kelvada::ui
