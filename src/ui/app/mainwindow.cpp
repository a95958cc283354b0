/*
 * Builds and runs the main window: a navigation tree and a stack of editor pages side by side in a
 * splitter, plus the menus. The constructor also creates the project, section, manhole and
 * maintenance pages and wires them to the navigation tree through callbacks. The constructor only
 * builds widgets. FormCreate must then run the start-up in order: pictures and version check,
 * settings and language, database, layout migration and catalogue update, currencies, tree nodes.
 * It reports failure through the exit code. While starting_ is set, fatal checks throw EFatalStop
 * so FormCreate can return; after that they end the process. Closing, Escape, language reloads,
 * maintainer login, progress display and redraw suspension are handled here too.
 */
#include "ui/app/mainwindow.h"

#include "db/password.h"
#include "db/serverlogin.h"
#include "db/serverroles.h"
#include "pricing/catalogueupdate.h"
#include "pricing/databaselayout.h"
#include "pricing/skchangeover.h"
#include "projects/bulkstrings.h"
#include "shell/appsettings.h"
#include "shell/databasesetting.h"
#include "shell/resources.h"
#include "shell/resstrings.h"
#include "shell/settingsfile.h"
#include "shell/textformat.h"
#include "shell/windowplacement.h"
#include "strings/helpdocuments.h"
#include "strings/language.h"
#include "strings/stringtable.h"
#include "ui/app/aboutdialog.h"
#include "ui/app/menuitem.h"
#include "ui/app/navtree.h"
#include "ui/app/progressdialog.h"
#include "ui/app/settingsdialog.h"
#include "ui/common/languagetexts.h"
#include "ui/common/navnodes.h"
#include "ui/common/textrows.h"
#include "ui/documents/documentcommands.h"
#include "ui/manhole/manholepage.h"
#include "ui/pricing/maintenancepage.h"
#include "ui/projects/projectpage.h"
#include "ui/projects/sectionpage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace kelvada::ui {

namespace {

// A relative name, so its existence is checked against the current directory.
constexpr char kDatabaseFile[] = "pelkom.sdb";
// The launcher names the database delivered with the program here; the user's own database is never
// replaced by it, only its catalogue is updated from it when the user agrees.
constexpr char kDeliveredDatabaseVariable[] = "KELVADA_DELIVERED_DB";

// AddMenuItem gives the action its object name. The Help handler and EnterMaintenanceMode look
// items up by that name.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption)
{
    return AddMenuItem(menu, QString::fromLatin1(name), caption);
}

QMenu* AddSubmenu(QMenu* menu, const char* name, const QString& caption)
{
    // Both the submenu and its action carry the name, so a lookup by name finds it from either
    // side.
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(QString::fromLatin1(name));
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    return sub;
}

} // namespace

TfMain::TfMain(Prompter& prompter, QWidget* parent) : QMainWindow(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("fMain"));
    resize(kDefaultMainWindowSize);
    setMinimumSize(760, 540);

    tvNav = new QTreeWidget;
    tvNav->setObjectName(QStringLiteral("tvNav"));
    tvNav->header()->hide();
    // Long captions scroll instead of being cut off.
    tvNav->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvNav->header()->setStretchLastSection(false);
    tvNav->setRootIsDecorated(true);
    tvNav->setExpandsOnDoubleClick(false);
    tvNav->setMinimumWidth(150);
    // Accented capitals ("Údržba") need taller rows than the style gives.
    tvNav->setItemDelegate(new TTextRowDelegate(tvNav));
    nbUI = new QStackedWidget;
    nbUI->setObjectName(QStringLiteral("nbUI"));
    sMain = new QSplitter(Qt::Horizontal);
    sMain->setObjectName(QStringLiteral("sMain"));
    sMain->addWidget(tvNav);
    sMain->addWidget(nbUI);
    sMain->setChildrenCollapsible(false);
    // The page stack takes all the extra width when the window grows, and the tree keeps its size.
    // PlaceAtStart may replace these starting sizes with the saved ones.
    sMain->setStretchFactor(1, 1);
    sMain->setSizes({197, 563});
    nbUI->setMinimumWidth(180);
    setCentralWidget(sMain);

    // Menus and page widgets must exist first, because the page objects below are built on pPrj,
    // pSct, pMnh and pMt.
    buildMenus();
    buildPages();
    projectPage_ = new TProjectPage(*this, pPrj);
    sectionPage_ = new TSectionPage(*this, pSct);
    manholePage_ = new TManholePage(*this, pMnh);
    // The tree is built before the maintenance page. It reaches the manhole and maintenance pages
    // only through the callbacks set next, which look up the page when called.
    nav_ = new TNavTree(*this, *this, *projectPage_, *sectionPage_, this);
    maintenancePage_ = new TMaintenancePage(*this, pMt);
    nav_->QueryMtModules = [this](QTreeWidgetItem* node) { return maintenancePage_->QueryModules(node); };
    nav_->QueryManhole = [this](QTreeWidgetItem* node) { return manholePage_->QueryManhole(node); };
    nav_->ManholeDataChanged = [this](bool includeNotes) { return manholePage_->DataChanged(includeNotes); };
    nav_->SaveManhole = [this](QTreeWidgetItem* node) { return manholePage_->SaveManhole(node); };
    // RelabelBuiltTexts calls this after a language change.
    UpdateComboBoxTexts = [this] { manholePage_->UpdateComboBoxTexts(); };
    manholePage_->SetModuleListCommand([this](const QTreeWidgetItem* node) {
        TDocNode docNode;
        // The module list opens only for a node that DocNodeFromTree can turn into a document node
        // under the projects root.
        if (DocNodeFromTree(node, tnPrj, docNode)) miModListClick(*this, docNode);
    });
    connect(manholePage_->bSaveManhole, &QPushButton::clicked, this,
            [this] { nav_->SaveButtonClick(manholePage_->bSaveManhole); });
    // The window sees key presses before its controls (Escape on a manhole node).
    qApp->installEventFilter(this);
}

TfMain::~TfMain()
{
    // The filter is removed first, so no key press reaches the window while its parts shut down.
    qApp->removeEventFilter(this);
    nav_->Shutdown();
    projectPage_->Shutdown();
    manholePage_->Shutdown();
    datasets_.dsQry.close();
}

QString TfMain::VersionLabel()
{
    return AppVersionLabel();
}

QString TfMain::GetAppTitle() const
{
    // With title T and version V the result is "T V". In maintenance mode the maintenance caption
    // follows after " - ".
    QString title = Format(QStringLiteral("%s %s"), GetResString(AppConsts::SAppTitle), VersionLabel());
    if (AppSettings().MaintenanceMode) title += QStringLiteral(" - ") + GetResString(AppConsts::scapmaintenancemode);
    return title;
}

void TfMain::buildMenus()
{
    QMenuBar* mMain = menuBar();
    mMain->setObjectName(QStringLiteral("mMain"));
    QMenu* file = mMain->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("miFileMenu"));
    file->menuAction()->setObjectName(QStringLiteral("miFileMenu"));
    connect(AddItem(file, "miLogin", tr("&Login as Maintainer")), &QAction::triggered, this, &TfMain::miLoginClick);
    file->addSeparator()->setObjectName(QStringLiteral("miSep1"));
    connect(AddItem(file, "miExit", tr("&Exit")), &QAction::triggered, this, &TfMain::miExitClick);

    QMenu* settings = mMain->addMenu(tr("&Settings"));
    settings->setObjectName(QStringLiteral("miSettingsMenu"));
    settings->menuAction()->setObjectName(QStringLiteral("miSettingsMenu"));
    connect(AddItem(settings, "miSettings", tr("&Settings...")), &QAction::triggered, this, &TfMain::miSettingsClick);

    QMenu* help = mMain->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("miHelpMenu"));
    help->menuAction()->setObjectName(QStringLiteral("miHelpMenu"));
    QList<QAction*> helpItems;
    helpItems << AddItem(help, "miUserGuide", tr("&User's Guide"))
              << AddItem(help, "miTechRef", tr("&Technical Reference"))
              << AddItem(help, "miAppRef", tr("&Application Reference"));
    help->addSeparator();
    QMenu* sys80 = AddSubmenu(help, "miSys80", tr("System 80"));
    helpItems << AddItem(sys80, "miSys80FJ", tr("Flanged Jointing"));
    QMenu* sys100 = AddSubmenu(help, "miSys100", tr("System 100"));
    helpItems << AddItem(sys100, "miSys100FJ", tr("Flanged Jointing"))
              << AddItem(sys100, "miSys100RJ", tr("Rubber Jointing"))
              << AddItem(sys100, "miSys100FJLD", tr("Flanged Jointing with Ladder"))
              << AddItem(sys100, "miSys100RJLD", tr("Rubber Jointing with Ladder"));
    QMenu* mixed = AddSubmenu(help, "miSysMxd", tr("Mixed System with Chamber"));
    helpItems << AddItem(mixed, "miSysMxdFJ", tr("Flanged Jointing"))
              << AddItem(mixed, "miBaseFlow", tr("Flow-through Base")) << AddItem(mixed, "miBaseEnd", tr("End Base"));
    QMenu* sinking = AddSubmenu(help, "miSysWS", tr("Water Sinking System"));
    helpItems << AddItem(sinking, "miSinkBaseFlow", tr("Flow-through Sinkhole Base"))
              << AddItem(sinking, "miSinkBaseEnd", tr("End Sinkhole Base"));
    // All Help document items share one handler, which tells them apart by the action's object
    // name.
    for (QAction* item : helpItems)
        connect(item, &QAction::triggered, this, &TfMain::HelpMenuItemClick);
    help->addSeparator();
    connect(AddItem(help, "miAbout", tr("&About")), &QAction::triggered, this, &TfMain::miAboutClick);

    // Items whose command does not exist yet are greyed when their menu opens.
    for (QMenu* menu : {file, settings, help})
        connect(menu, &QMenu::aboutToShow, this, [menu] { EnableWiredItems(menu); });
}

QWidget* TfMain::buildEditorPage(const QString& name, const QString& header, const QString& headerImage)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* image = new QLabel(page);
    image->setObjectName(headerImage);
    auto* caption = new QLabel(header, page);
    // The header label's name is derived from the page name: "pPrj" gives "lPrjHdr".
    caption->setObjectName(QStringLiteral("l") + name.mid(1) + QStringLiteral("Hdr"));
    QFont font = caption->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    caption->setFont(font);
    // The caption stands beside the picture: the height goes to the page's controls.
    auto* headerLine = new QHBoxLayout;
    headerLine->addWidget(image);
    headerLine->addSpacing(12);
    headerLine->addWidget(caption, 1, Qt::AlignBottom);
    layout->addLayout(headerLine);
    // The stretch keeps the header at the top of the page.
    layout->addStretch();
    nbUI->addWidget(page);
    return page;
}

void TfMain::buildPages()
{
    pDummy = new QWidget;
    pDummy->setObjectName(QStringLiteral("pDummy"));
    // The blank start page is painted white behind the centred application logo.
    pDummy->setAutoFillBackground(true);
    QPalette white = pDummy->palette();
    white.setColor(QPalette::Window, Qt::white);
    pDummy->setPalette(white);
    imgAppLogo = new QLabel(pDummy);
    imgAppLogo->setObjectName(QStringLiteral("imgAppLogo"));
    imgAppLogo->setAlignment(Qt::AlignCenter);
    auto* dummyLayout = new QVBoxLayout(pDummy);
    dummyLayout->addWidget(imgAppLogo);
    nbUI->addWidget(pDummy);
    pPrj = buildEditorPage(QStringLiteral("pPrj"), tr("Input Project"), QStringLiteral("imgPrjHdr"));
    pSct = buildEditorPage(QStringLiteral("pSct"), tr("Input Section"), QStringLiteral("imgSctHdr"));
    pMnh = buildEditorPage(QStringLiteral("pMnh"), tr("Input Manhole"), QStringLiteral("imgMnhHdr"));
    pMt = buildEditorPage(QStringLiteral("pMt"), tr("Maintenance"), QStringLiteral("imgMtHdr"));
}

void TfMain::loadPictures()
{
    QImage appLogo;
    // Every picture is required. A missing one halts as a corrupt executable, which during
    // start-up ends FormCreate.
    if (!LoadResourcePicture(appLogo, QStringLiteral("applogo"))) HaltExecutableCorrupt();
    if (!LoadResourcePicture(headerPicture_, QStringLiteral("prnlogo"))) HaltExecutableCorrupt();
    if (!LoadResourcePicture(ellipseGlyph_, QStringLiteral("ellipse"))) HaltExecutableCorrupt();
    imgAppLogo->setPixmap(QPixmap::fromImage(appLogo));
    const QPixmap header = QPixmap::fromImage(headerPicture_);
    // One header picture is shared by all four editor pages. A label that is not found is skipped.
    for (const char* name : {"imgMtHdr", "imgPrjHdr", "imgSctHdr", "imgMnhHdr"})
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name))) label->setPixmap(header);
}

void TfMain::checkVersionInfo()
{
    bool buildNoOk = false;
    bool buildDateOk = false;
    if (!ReadVersionInfo(buildNo_, buildDate_)) HaltExecutableCorrupt();
    // A build number that is zero or not an integer, such as "12a", counts as corrupt. The same
    // holds for the build date.
    if (buildNo_.toInt(&buildNoOk) == 0 || !buildNoOk) HaltExecutableCorrupt();
    if (buildDate_.toInt(&buildDateOk) == 0 || !buildDateOk) HaltExecutableCorrupt();
}

bool TfMain::checkDatabaseFile()
{
    const QString fileName = QString::fromLatin1(kDatabaseFile);
    // Only the file's existence is checked. A missing file is reported with its name and sets the
    // fatal exit code.
    if (QFileInfo::exists(fileName)) return true;
    prompter_.error(Format(GetResString(AppConsts::serrdbnotfound), fileName));
    exitCode_ = kExitFatal;
    return false;
}

bool TfMain::openDatabase()
{
    // Each pass rereads the settings file, so changes saved in the settings dialog take effect on
    // the next pass. The loop ends with a local file, a server connection or the user's refusal.
    for (;;) {
        const TDatabaseSetting setting = ReadDatabaseSetting(QString::fromLatin1(kSettingsFile));
        // A local database must already exist; it is not created here.
        if (!setting.onServer) {
            if (!checkDatabaseFile()) return false;
            datasets_.setDatabaseFile(QString::fromLatin1(kDatabaseFile));
            return true;
        }
        const QString uri = ServerDatabaseUri(setting);
        QString reason;
        if (LogInToServer(uri, prompter_, reason) == ServerLogin::Connected) {
            datasets_.setDatabaseFile(uri);
            return true;
        }
        // Nothing is open yet, so nothing can be lost: the user either mends the settings or stops.
        if (!prompter_.askYesNo(Format(GetResString(AppConsts::sqstserverunreachable), reason), Answer::Yes)) {
            exitCode_ = kExitFatal;
            return false;
        }
        // After the dialog closes, the loop tries again with whatever the user saved.
        miSettingsClick();
    }
}

bool TfMain::LoadMtNodes()
{
    tnMt = new TNavItem(GetResString(AppConsts::scapmaintenance));
    // Inserted at index 0, so the maintenance branch stays above the projects root, which is
    // appended later.
    tvNav->insertTopLevelItem(0, tnMt);
    return maintenancePage_->LoadMtNodes(tvNav, tnMt);
}

void TfMain::AddProjectsRoot()
{
    tnPrj = new TNavItem(GetResString(AppConsts::scapprojects));
    MarkProjectsRoot(tnPrj);
    tvNav->addTopLevelItem(tnPrj);
}

bool TfMain::FormCreate()
{
    windowClosing = false;
    redrawSuspended_ = false;
    // The node pointers start as null so that RelabelBuiltTexts, reached while the language loads,
    // skips nodes that are not built yet.
    tnMt = tnPrj = tnLastIns = nullptr;
    try {
        loadPictures();
        checkVersionInfo();
    } catch (const EFatalStop& stop) {
        exitCode_ = stop.exitCode;
        return false;
    }
    // The language first, so that a database that cannot be opened is told in the user's words.
    LoadConfig(QString::fromLatin1(kSettingsFile));
    // On failure openDatabase has already shown its message and set exitCode_.
    if (!openDatabase()) return false;
    maintenancePage_->setMaintenanceMode(false);
    setWindowTitle(GetAppTitle());
    // A failed migration has shown its message and left the file as it was; the program still reads
    // the earlier layout.
    if (BringToCurrentLayout(datasets_.dsCom, prompter_) != LayoutOutcome::Failed)
        OfferCatalogueUpdate(datasets_, qEnvironmentVariable(kDeliveredDatabaseVariable), prompter_);
    // The currencies are loaded before UpdateDBSKSpecific, which receives them.
    LoadCurrencies(datasets_.dsCom, currencies_, prompter_);
    // A false result here, from LoadMtNodes or from QueryProjects ends the start with the fatal
    // exit code.
    if (!UpdateDBSKSpecific(datasets_.dsCom, currencies_, prompter_)) {
        exitCode_ = kExitFatal;
        return false;
    }
    if (!LoadMtNodes()) {
        exitCode_ = kExitFatal;
        return false;
    }
    AddProjectsRoot();
    if (!nav_->QueryProjects(QStringLiteral("%"))) {
        exitCode_ = kExitFatal;
        return false;
    }
    projectPage_->LoadManufacItems();
    nbUI->setCurrentWidget(pDummy);
    PlaceAtStart();
    // From here on the Halt methods end the process instead of throwing.
    starting_ = false;
    return true;
}

void TfMain::PlaceAtStart()
{
    const TWindowPlacement kept = ReadWindowPlacement(QString::fromLatin1(kSettingsFile));
    // Saved splitter sizes apply only when their count matches the panes (two values for the tree
    // and the page stack). Otherwise 197 and 563 stay.
    if (kept.MainSplitter.size() == sMain->count()) sMain->setSizes(kept.MainSplitter);
    manholePage_->KeepSplitterSizes(kept.ManholeSplitter);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window keeps its default size and place.
    if (!screen) return;
    // The frame is not known before the window is shown; a common title bar and border stand in.
    const TStartPlacement start = StartPlacement(screen->availableGeometry(), QMargins(4, 30, 4, 4), kept);
    setGeometry(start.Geometry);
    // Only remembered here; ShowAtStart uses it to choose between show and showMaximized.
    startMaximized_ = start.Maximized;
}

void TfMain::ShowAtStart()
{
    if (startMaximized_)
        showMaximized();
    else
        show();
}

void TfMain::SaveWindowPlacement()
{
    TWindowPlacement placement;
    // When the window is maximized or full screen, the normal geometry is saved, so the next start
    // restores the size it had before.
    placement.Geometry = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    placement.Maximized = isMaximized();
    placement.MainSplitter = sMain->sizes();
    placement.ManholeSplitter = manholePage_->SplitterSizes();
    // A failure here costs only the window's place; it is not worth a message while closing.
    kelvada::SaveWindowPlacement(QString::fromLatin1(kSettingsFile), placement);
}

void TfMain::HaltOutOfMemory()
{
    prompter_.error(GetResString(AppConsts::serroutofmemory));
    // During start-up the throw lets FormCreate return with this exit code. Afterwards the process
    // ends at once.
    if (starting_) throw EFatalStop{kExitFatal};
    std::exit(kExitFatal);
}

void TfMain::HaltExecutableCorrupt()
{
    prompter_.error(GetResString(AppConsts::serrexecorrupt));
    if (starting_) throw EFatalStop{kExitFatal};
    std::exit(kExitFatal);
}

bool TfMain::tvNavChanging()
{
    return nav_->tvNavChanging();
}

void TfMain::closeEvent(QCloseEvent* event)
{
    // Closing goes on only when windowClosing is already set or tvNavChanging returns true;
    // otherwise the close is cancelled.
    if (!windowClosing && !tvNavChanging()) {
        event->ignore();
        return;
    }
    // Set so that a repeated close event does not consult the tree again.
    windowClosing = true;
    SaveWindowPlacement();
    event->accept();
}

void TfMain::changeEvent(QEvent* event)
{
    // If the window loses activation while redraw is suspended, redraw is turned back on so the
    // window is not left unpainted.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && redrawSuspended_) EnableRedraw();
    QMainWindow::changeEvent(event);
}

bool TfMain::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed on the application, so it sees key presses for every widget. Only
    // those in this window, while it is active, are considered.
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            FormKeyDown(key->key(), key->modifiers());
            // A plain Escape is consumed here and never reaches the focused control.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Escape || modifiers != Qt::NoModifier) return;
    QTreeWidgetItem* node = tvNav->currentItem();
    if (!node || !tnPrj) return;
    // Counts the node's depth below its top-level item.
    int level = 0;
    QTreeWidgetItem* top = node;
    while (top->parent()) {
        top = top->parent();
        ++level;
    }
    // Only a node exactly three levels below the projects root moves the selection to its parent.
    // Nodes elsewhere, including the maintenance branch, are left alone.
    if (top == tnPrj && level == 3) tvNav->setCurrentItem(node->parent());
}

void TfMain::miExitClick()
{
    // Ends at once: the unsaved-changes question belongs to closing the window only.
    windowClosing = true;
    // With windowClosing set, closeEvent accepts without consulting the tree; quit then ends the
    // event loop.
    close();
    qApp->quit();
}

void TfMain::miAboutClick()
{
    // InitForm must run before exec, or the name, version and notices stay empty.
    TfAbout about(this);
    about.InitForm();
    about.exec();
}

void TfMain::HelpMenuItemClick()
{
    const auto* item = qobject_cast<QAction*>(sender());
    if (!item) return;
    // The action's object name forms the table key: item "miUserGuide" reads
    // "SRefHelpFile_miUserGuide".
    const QString path =
        GetTableString(QStringLiteral("AppConsts"), QStringLiteral("SRefHelpFile_") + item->objectName());
    // An unknown entry, or a path that is not an existing file, is reported with the path, and
    // nothing is opened.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        prompter_.error(Format(GetResString(BulkStrings::serrfilenotexists), path));
        return;
    }
    // Without a program for the document the system opens nothing: the user is told instead of
    // waiting for a window that never comes.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        prompter_.error(Format(GetResString(AppConsts::serropendocument), path));
}

bool TfMain::LoadConfig(const QString& fileName)
{
    QString language;
    switch (ReadConfig(fileName, AppSettings(), language)) {
    // A missing settings file shows no message and keeps the built-in language.
    case ConfigStatus::Missing:
        return false;
    case ConfigStatus::Damaged:
        prompter_.error(Format(GetResString(AppConsts::serrsettingsdamaged), fileName));
        return true;
    case ConfigStatus::Refused:
        // The limit is shown in kilobytes: a 65536-byte limit shows as 64.
        prompter_.error(Format(GetResString(AppConsts::serrsettingsrefused), fileName,
                               static_cast<int>(kMaxSettingsFileSize / 1024)));
        return true;
    case ConfigStatus::Read:
        break;
    }
    // The language setting changes only when its file loaded; otherwise the previous language and
    // its name stay.
    if (!language.isEmpty() && LoadLanguage(GetLanguageFile(language))) AppSettings().Language = language;
    return true;
}

QMenu* TfMain::menuContext() const
{
    return nav_->pmContext;
}

bool TfMain::LoadLanguage(const QString& fileName)
{
    TLanguageFile language;
    // An unreadable file changes nothing and returns false.
    if (!ReadLanguageFile(fileName, language)) return false;
    LoadCtrlTexts(this, this, language.captions, true);
    LoadMenuItemCaptions(objectName(), menuBar(), language.captions);
    LoadMenuItemCaptions(objectName(), nav_->pmContext, language.captions);
    LanguageTexts() = language.captions;
    // Resources are applied before RelabelBuiltTexts, which rebuilds the title and node texts from
    // the string table.
    ApplyResourceStrings(language.resources);
    RelabelBuiltTexts();
    return true;
}

void TfMain::RelabelBuiltTexts()
{
    setWindowTitle(GetAppTitle());
    // The null checks matter because a language may load before the tree nodes exist, as it does
    // in FormCreate.
    if (tnMt) {
        tnMt->setText(0, GetResString(AppConsts::scapmaintenance));
        maintenancePage_->UpdateNodeTexts(tnMt);
        maintenancePage_->UpdateMtTexts();
    }
    if (tnPrj) {
        tnPrj->setText(0, GetResString(AppConsts::scapprojects));
        // The names stay, their order follows the collation of the language.
        SortBranch(tnPrj);
    }
    if (UpdateComboBoxTexts) UpdateComboBoxTexts();
}

void TfMain::miLoginClick()
{
    // Already in maintenance mode: nothing to do.
    if (AppSettings().MaintenanceMode) return;
    // On a server the maintainer role decides; the server refuses anyone else's price changes anyway.
    if (datasets_.dsCom.isServer()) {
        if (ServerMaintainerLogin(datasets_.dsCom, prompter_) == LoginResult::Accepted) EnterMaintenanceMode();
        return;
    }
    // While the guard reports a lock, the remaining seconds are shown and no password is asked
    // for.
    if (const int seconds = loginGuard_.secondsLocked(); seconds > 0) {
        prompter_.error(Format(GetResString(AppConsts::serrloginlocked), seconds));
        return;
    }
    QString password;
    // Cancel or an empty password returns silently, without calling Login.
    if (!prompter_.inputPassword(GetResString(AppConsts::scappassworddlg), GetResString(AppConsts::stxtpassworddlg),
                                 password) ||
        password.isEmpty())
        return;
    if (Login(loginGuard_, datasets_.dsCom, prompter_, password) == LoginResult::Accepted) EnterMaintenanceMode();
}

void TfMain::EnterMaintenanceMode()
{
    if (AppSettings().MaintenanceMode) return;
    AppSettings().MaintenanceMode = true;
    // The login item and its separator are hidden by name, so the menu cannot offer a second
    // login.
    for (const char* name : {"miLogin", "miSep1"})
        if (auto* item = menuBar()->findChild<QAction*>(QString::fromLatin1(name))) item->setVisible(false);
    setWindowTitle(GetAppTitle());
    maintenancePage_->setMaintenanceMode(true);
}

void TfMain::miSettingsClick()
{
    TfSettings dialog(*this, this);
    dialog.InitForm();
    dialog.exec();
}

void TfMain::BeginProgress()
{
    // A new progress window replaces any earlier one.
    progress_ = std::make_unique<TfProgress>(this);
    progress_->show();
    // Lets the progress window paint before the caller's work starts.
    QCoreApplication::processEvents();
}

void TfMain::setPosition(int percent)
{
    if (progress_) progress_->setPosition(percent);
    // Events are processed even without a progress window, so the interface keeps responding
    // during long work.
    QCoreApplication::processEvents();
}

void TfMain::EndProgress()
{
    // Does nothing when no progress window is open.
    if (!progress_) return;
    progress_->hide();
    progress_.reset();
}

void TfMain::DisableRedraw()
{
    setUpdatesEnabled(false);
    redrawSuspended_ = true;
}

void TfMain::EnableRedraw()
{
    setUpdatesEnabled(true);
    // Repaints at once instead of waiting for a paint event, so changes made while redraw was off
    // appear.
    repaint();
    redrawSuspended_ = false;
}

} // namespace kelvada::ui
