#include "ui/manhole/manholepage.h"

#include "db/recordversion.h"
#include "db/sqltext.h"
#include "manhole/basemodulecover.h"
#include "manhole/cataloguequeries.h"
#include "manhole/manholelevels.h"
#include "manhole/manholesave.h"
#include "manhole/manholetexts.h"
#include "manhole/pagehints.h"
#include "manhole/pcurows.h"
#include "manhole/storedmodules.h"
#include "manhole/systemcontrols.h"
#include "shell/holders.h"
#include "shell/texthelpers.h"
#include "ui/common/appcontext.h"
#include "ui/common/controlroutines.h"
#include "ui/common/keyfilters.h"
#include "ui/common/namedwidgets.h"
#include "ui/common/navnodes.h"
#include "ui/common/numberfields.h"
#include "ui/manhole/dirangledialog.h"
#include "ui/manhole/elevationpanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTextCursor>
#include <QVBoxLayout>

namespace kelvada::ui {

namespace {

// The most characters the notes may hold; build passes it to LimitLength for eMnhNotes.
constexpr int kNotesLength = 250;

// Rows are counted in int like the grid rows and the dialogs; the per-row arrays take the same count as
// their index.
constexpr std::size_t slot(int row)
{
    // Callers keep row within 0..kMaxPCURows-1: SetAngle, for example, checks 1..kMaxPCURows first
    // and then passes row - 1.
    return static_cast<std::size_t>(row);
}

// Lengths in centimetres and millimetres stay below 30 m.
const QString kLongestLength = LongestWholeText(5);

// Makes a named, right-aligned line edit sized to fit the given longest text. The default fits the
// five-digit whole numbers, and the level fields pass LongestLevelText instead.
QLineEdit* Edit(const char* name, const QString& longest = kLongestLength)
{
    auto* edit = Named(new QLineEdit, name);
    edit->setAlignment(Qt::AlignRight);
    FitToLongestValue(edit, longest);
    return edit;
}

// With AdjustToMinimumContentsLengthWithIcon the width follows a character count and not the
// longest item, so long module codes do not widen the form. Callers raise the count above 9 where
// their texts need more.
QComboBox* Combo(const char* name)
{
    auto* combo = Named(new QComboBox, name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(9);
    return combo;
}

// For these cover codes the thickness is typed and not taken from the catalogue:
// ModuleParFieldExit enables eMnhCoverThickness only for them, and loadStoredModules writes the
// stored cover height into it.
bool IsCustomerCoverCode(const QString& code)
{
    return code == QLatin1String("MEGRENDELOI") || code == QLatin1String("MEGRENDELOI 32x32") ||
           code == QLatin1String("MEGRENDELOI 48x48");
}

// An unknown code is shown as itself. The code, not the caption, is kept in each item's data, so
// UpdateComboBoxTexts can rebuild the captions in a new language.
QString SystemCaption(const QString& code)
{
    using namespace ManholeTexts;
    if (code == QLatin1String("80")) return GetResString(SCapMhSys_80);
    if (code == QLatin1String("100")) return GetResString(SCapMhSys_100);
    if (code == QLatin1String("AK")) return GetResString(SCapMhSys_AK);
    if (code == QLatin1String("VA")) return GetResString(SCapMhSys_VA);
    return code;
}

// Runs a handler once; field exits caused by the handler itself (focus moving away from a control it
// disables) are not handled again.
class Reentry {
public:
    // The handlers that can move the focus open one of these. eventFilter ignores focus-outs while
    // the count is above zero. A count rather than a flag lets handlers nest: MnhGenParFieldExit
    // calls MnhSysParFieldExit, which opens its own guard, and leaving the inner one must not
    // reopen focus handling early.
    explicit Reentry(int& depth) : depth_(depth) { ++depth_; }
    ~Reentry() { --depth_; }
    Reentry(const Reentry&) = delete;
    Reentry& operator=(const Reentry&) = delete;

private:
    // Refers to the page's counter, so a guard must not outlive the page.
    int& depth_;
};

} // namespace

// build comes first because connectHandlers installs filters and connections on the widgets that
// build creates. Making the page widget the QObject parent ties this handler object's lifetime to
// the page.
TManholePage::TManholePage(TAppContext& app, QWidget* page) : QObject(page), pMnh(page), app_(app)
{
    build();
    connectHandlers();
}

QLabel* TManholePage::label(const char* name) const
{
    // Finds captions made by Caption() through their object names. It returns null for an unknown
    // name, and SetEnabled skips null entries.
    return pMnh->findChild<QLabel*>(QString::fromLatin1(name));
}

// --- building -------------------------------------------------------------------------------------

QWidget* TManholePage::buildGeneralGroup()
{
    // Each row is a caption, a field and a unit; the row++ on the last widget of a row moves to
    // the next row.
    gbMnhGenPars = Named(new QGroupBox(tr("General Parameters")), "gbMnhGenPars");
    auto* grid = new QGridLayout(gbMnhGenPars);
    eMnhLevelDiff = Edit("eMnhLevelDiff");
    eMnhSurfLevel = Edit("eMnhSurfLevel", LongestLevelText());
    eMnhFlowLevel = Edit("eMnhFlowLevel", LongestLevelText());
    cbMnhSystem = Combo("cbMnhSystem");
    // Wider than the other lists (12 characters) so the translated system captions show.
    cbMnhSystem->setMinimumContentsLength(12);
    cbMnhLadderNeeded = Named(new QCheckBox, "cbMnhLadderNeeded");
    lMnhEffLevelDiffVal = Named(new QLabel, "lMnhEffLevelDiffVal");
    lMnhModuleNoVal = Named(new QLabel, "lMnhModuleNoVal");
    lMnhLeftoverVal = Named(new QLabel, "lMnhLeftoverVal");
    int row = 0;
    grid->addWidget(Caption(tr("Level Difference:"), "lMnhLevelDiff", eMnhLevelDiff), row, 0);
    grid->addWidget(eMnhLevelDiff, row, 1);
    // showStackFigureTexts reads this label's text back as the unit for the effective level
    // difference, so the unit shown follows this caption.
    grid->addWidget(Caption(QStringLiteral("[cm]"), "lMnhMisc1"), row++, 2);
    grid->addWidget(Caption(tr("Surface Level:"), "lMnhSurfLevel", eMnhSurfLevel), row, 0);
    grid->addWidget(eMnhSurfLevel, row, 1);
    grid->addWidget(Caption(QStringLiteral("[m]"), "lMnhMisc5"), row++, 2);
    grid->addWidget(Caption(tr("Flow Level:"), "lMnhFlowLevel", eMnhFlowLevel), row, 0);
    grid->addWidget(eMnhFlowLevel, row, 1);
    grid->addWidget(Caption(QStringLiteral("[m]"), "lMnhMisc6"), row++, 2);
    // The system captions are long ("Mixed with Chamber"): the list takes the fields' and units' width.
    grid->addWidget(Caption(tr("System:"), "lMnhSystem", cbMnhSystem), row, 0);
    grid->addWidget(cbMnhSystem, row++, 1, 1, 2);
    grid->addWidget(Caption(tr("Ladder Needed:"), "lMnhLadderNeeded", cbMnhLadderNeeded), row, 0);
    grid->addWidget(cbMnhLadderNeeded, row++, 1);
    grid->addWidget(Caption(tr("Eff. Level Diff.:"), "lMnhEffLevelDiff"), row, 0);
    grid->addWidget(lMnhEffLevelDiffVal, row++, 1, 1, 2);
    // The leftover text has no caption of its own: it sits under the effective level difference in
    // the same columns.
    grid->addWidget(lMnhLeftoverVal, row++, 1, 1, 2);
    grid->addWidget(Caption(tr("Number of Modules:"), "lMnhModuleNo"), row, 0);
    grid->addWidget(lMnhModuleNoVal, row++, 1, 1, 2);
    // The stretch row below the last one keeps the rows at the top when the group is taller than
    // its content.
    grid->setRowStretch(row, 1);
    return gbMnhGenPars;
}

QWidget* TManholePage::buildSystemGroup()
{
    gbMnhSysPars = Named(new QGroupBox(tr("System Specific Parameters")), "gbMnhSysPars");
    auto* grid = new QGridLayout(gbMnhSysPars);
    cbMnhWallWidth = Combo("cbMnhWallWidth");
    cbMnhWallWidth->setMinimumContentsLength(4);
    rbMnhFlangedJointing = Named(new QRadioButton(tr("Flanged")), "rbMnhFlangedJointing");
    rbMnhRubberJointing = Named(new QRadioButton(tr("Rubber")), "rbMnhRubberJointing");
    eMnhLPHeight = Edit("eMnhLPHeight");
    cbMnhWOBasemodule = Named(new QCheckBox, "cbMnhWOBasemodule");
    eMnhMBMHeight = Edit("eMnhMBMHeight");
    cbMnhCunette = Named(new QCheckBox, "cbMnhCunette");
    cbMnhSludgePit = Named(new QCheckBox, "cbMnhSludgePit");
    int row = 0;
    grid->addWidget(Caption(tr("Wall Width:"), "lMnhWallWidth", cbMnhWallWidth), row, 0);
    grid->addWidget(cbMnhWallWidth, row, 1);
    grid->addWidget(Caption(QStringLiteral("[mm]"), "lMnhMisc2"), row++, 2);
    // Both radio buttons share one parent widget, so Qt's auto-exclusivity makes them a single
    // choice; checking one unchecks the other.
    auto* jointing = Named(new QWidget, "pMnhJointing");
    auto* jointingLine = new QVBoxLayout(jointing);
    jointingLine->setSpacing(2);
    jointingLine->setContentsMargins(0, 0, 0, 0);
    jointingLine->addWidget(rbMnhFlangedJointing);
    jointingLine->addWidget(rbMnhRubberJointing);
    jointingLine->addStretch();
    // Aligned to the top because the pair of buttons is two lines tall.
    grid->addWidget(Caption(tr("Jointing:"), "lMnhJointing"), row, 0, Qt::AlignTop);
    grid->addWidget(jointing, row++, 1, 1, 2);
    grid->addWidget(Caption(tr("Lower Part Height:"), "lMnhLPHeight", eMnhLPHeight), row, 0);
    grid->addWidget(eMnhLPHeight, row, 1);
    grid->addWidget(Caption(QStringLiteral("[cm]"), "lMnhMisc3"), row++, 2);
    grid->addWidget(Caption(tr("Without Base Module:"), "lMnhWOBasemodule", cbMnhWOBasemodule), row, 0);
    grid->addWidget(cbMnhWOBasemodule, row++, 1);
    grid->addWidget(Caption(tr("Monolithic Base:"), "lMnhMBMHeight", eMnhMBMHeight), row, 0);
    grid->addWidget(eMnhMBMHeight, row, 1);
    grid->addWidget(Caption(QStringLiteral("[cm]"), "lMnhMisc11"), row++, 2);
    grid->addWidget(Caption(tr("Cunette:"), "lMnhCunette", cbMnhCunette), row, 0);
    grid->addWidget(cbMnhCunette, row++, 1);
    grid->addWidget(Caption(tr("Sand Trap:"), "lMnhSludgePit", cbMnhSludgePit), row, 0);
    grid->addWidget(cbMnhSludgePit, row++, 1);
    grid->setRowStretch(row, 1);
    return gbMnhSysPars;
}

QWidget* TManholePage::buildModuleGroups()
{
    gbMnhModules = Named(new QGroupBox(tr("Modules")), "gbMnhModules");
    auto* grid = new QGridLayout(gbMnhModules);
    cbMnhCoverModule = Combo("cbMnhCoverModule");
    eMnhCoverThickness = Edit("eMnhCoverThickness");
    cbMnhTaperModule = Combo("cbMnhTaperModule");
    cbMnhBaseModule = Combo("cbMnhBaseModule");
    // Module codes are long ("ASZ 100/62-60EH-120"): the lists are wide and tell the whole code on hover.
    for (QComboBox* c : {cbMnhCoverModule, cbMnhTaperModule, cbMnhBaseModule}) {
        c->setMinimumContentsLength(14);
        // The tooltip's context object is the combo itself, so the connection goes away with the
        // combo.
        connect(c, &QComboBox::currentTextChanged, c, [c](const QString& text) { c->setToolTip(text); });
    }
    // Kept as a member because its text switches between taper and upper module with the system,
    // in MnhGenParFieldExit and UpdateComboBoxTexts.
    lMnhTaperModule = Caption(GetResString(ManholeTexts::scapmnhtapermodule), "lMnhTaperModule", cbMnhTaperModule);
    int row = 0;
    grid->addWidget(Caption(tr("Cover Module:"), "lMnhCoverModule", cbMnhCoverModule), row, 0);
    grid->addWidget(cbMnhCoverModule, row++, 1, 1, 2);
    grid->addWidget(Caption(tr("Cover Thickness:"), "lMnhCoverThickness", eMnhCoverThickness), row, 0);
    grid->addWidget(eMnhCoverThickness, row, 1);
    grid->addWidget(Caption(QStringLiteral("[mm]"), "lMnhMisc7"), row++, 2);
    grid->addWidget(lMnhTaperModule, row, 0);
    grid->addWidget(cbMnhTaperModule, row++, 1, 1, 2);
    grid->addWidget(Caption(tr("Base Module:"), "lMnhBaseModule", cbMnhBaseModule), row, 0);
    grid->addWidget(cbMnhBaseModule, row++, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);

    // This group is built here but not added to the grid above; build places it in the notes
    // column. Only gbMnhModules is returned.
    gbMnhOtherModules = Named(new QGroupBox(tr("Other Modules")), "gbMnhOtherModules");
    auto* other = new QGridLayout(gbMnhOtherModules);
    eMnhRubRingNo = Edit("eMnhRubRingNo");
    cbMnhAutoCalcRubRingNo = Named(new QCheckBox, "cbMnhAutoCalcRubRingNo");
    other->addWidget(Caption(tr("Rubber Rings:"), "lMnhRubRingNo", eMnhRubRingNo), 0, 0);
    other->addWidget(eMnhRubRingNo, 0, 1);
    other->addWidget(Caption(QStringLiteral("[pcs]"), "lMnhMisc4"), 0, 2);
    other->addWidget(Caption(tr("Auto Calculation:"), "lMnhAutoCalcRubRingNo", cbMnhAutoCalcRubRingNo), 1, 0);
    other->addWidget(cbMnhAutoCalcRubRingNo, 1, 1);
    // The stretch in the empty column 3 keeps the rubber ring fields at their fitted width.
    other->setColumnStretch(3, 1);

    return gbMnhModules;
}

QWidget* TManholePage::buildPCUGroup()
{
    gbMnhPCU = Named(new QGroupBox(tr("Connection Pipes")), "gbMnhPCU");
    auto* grid = new QGridLayout(gbMnhPCU);
    // Row 0 holds the column headings, so connector row i goes into grid row i + 1.
    grid->addWidget(Caption(tr("Type"), "lMnhPCUType"), 0, 1);
    grid->addWidget(Caption(tr("Diameter [mm]"), "lMnhPCUDm"), 0, 2);
    grid->addWidget(Caption(tr("Fall [mm]"), "lMnhPCUFall"), 0, 3);
    grid->addWidget(Caption(tr("Angle [°]"), "lMnhPCUAngle"), 0, 4);
    // captions and labelNames have four entries and are indexed by i up to kMaxPCURows - 1, so
    // kMaxPCURows must stay at most four.
    const QStringList captions{GetResString(ManholeTexts::scappcuoutflow), GetResString(ManholeTexts::scappcuinflow1),
                               GetResString(ManholeTexts::scappcuinflow2), GetResString(ManholeTexts::scappcuinflow3)};
    const char* labelNames[] = {"lMnhPCUOutflow", "lMnhPCUInflow1", "lMnhPCUInflow2", "lMnhPCUInflow3"};
    // The glyph may still be null when the page is built; applyEllipseGlyph sets the icons once it
    // is loaded.
    const QIcon ellipse(QPixmap::fromImage(app_.ellipseGlyph()));
    for (int i = 0; i < kMaxPCURows; ++i) {
        const QString n = QString::number(i + 1);
        lMnhPCURow[slot(i)] = Named(new QLabel(captions[i]), labelNames[i]);
        cbMnhPCUType[slot(i)] = Named(new QComboBox, QStringLiteral("cbMnhPCUType") + n);
        cbMnhPCUType[slot(i)]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cbMnhPCUType[slot(i)]->setMinimumContentsLength(9);
        eMnhPCUDm[slot(i)] = Named(new QLineEdit, QStringLiteral("eMnhPCUDm") + n);
        eMnhPCUFall[slot(i)] = Named(new QLineEdit, QStringLiteral("eMnhPCUFall") + n);
        eMnhPCUAngle[slot(i)] = Named(new QLineEdit, QStringLiteral("eMnhPCUAngle") + n);
        for (QLineEdit* e : {eMnhPCUDm[slot(i)], eMnhPCUFall[slot(i)], eMnhPCUAngle[slot(i)]}) {
            e->setAlignment(Qt::AlignRight);
            FitToLongestValue(e, kLongestLength);
            NumericFieldKeyPress(e);
        }
        // Only inflow rows (i > 0) get the angle picker, because MnhPCUParFieldExit fixes the
        // outflow angle at 0. bMnhPCUAngle[0] therefore stays null, which the loops over the
        // buttons check.
        if (i > 0) {
            bMnhPCUAngle[slot(i)] = eMnhPCUAngle[slot(i)]->addAction(ellipse, QLineEdit::TrailingPosition);
            bMnhPCUAngle[slot(i)]->setObjectName(QStringLiteral("bMnhPCUAngle") + n);
            bMnhPCUAngle[slot(i)]->setToolTip(GetResString(ManholeTexts::shintpickangle));
            // The handler gets the 1-based row, which SetAngleButtonClick expects.
            connect(bMnhPCUAngle[slot(i)], &QAction::triggered, this, [this, i] { SetAngleButtonClick(i + 1); });
            // Fitted again after the action is added, because the trailing action takes room
            // inside the edit.
            FitToLongestValue(eMnhPCUAngle[slot(i)], kLongestLength);
        }
        // As buddy of the type list, the row caption's mnemonic moves the focus to the type.
        lMnhPCURow[slot(i)]->setBuddy(cbMnhPCUType[slot(i)]);
        grid->addWidget(lMnhPCURow[slot(i)], i + 1, 0);
        grid->addWidget(cbMnhPCUType[slot(i)], i + 1, 1);
        grid->addWidget(eMnhPCUDm[slot(i)], i + 1, 2);
        grid->addWidget(eMnhPCUFall[slot(i)], i + 1, 3);
        grid->addWidget(eMnhPCUAngle[slot(i)], i + 1, 4);
    }
    grid->setColumnStretch(1, 1);
    return gbMnhPCU;
}

QWidget* TManholePage::buildBMCGroup()
{
    gbMnhBaseModuleCover = Named(new QGroupBox(tr("Base Module Cover")), "gbMnhBaseModuleCover");
    auto* grid = new QGridLayout(gbMnhBaseModuleCover);
    cbMnhBMCType = Combo("cbMnhBMCType");
    cbMnhBMCType->setMinimumContentsLength(8);
    eMnhMBCDm = Edit("eMnhMBCDm");
    eMnhMBCTD = Edit("eMnhMBCTD");
    eMnhMBCLD = Edit("eMnhMBCLD");
    // The trailing button opens a read-only preview of the hole (eMnhMBCLDButtonClick).
    bMnhMBCLD = eMnhMBCLD->addAction(QIcon(QPixmap::fromImage(app_.ellipseGlyph())), QLineEdit::TrailingPosition);
    FitToLongestValue(eMnhMBCLD, kLongestLength);
    bMnhMBCLD->setObjectName(QStringLiteral("bMnhMBCLD"));
    bMnhMBCLD->setToolTip(GetResString(ManholeTexts::shintshowhole));
    connect(bMnhMBCLD, &QAction::triggered, this, [this] { eMnhMBCLDButtonClick(); });
    for (QLineEdit* e : {eMnhMBCDm, eMnhMBCTD, eMnhMBCLD})
        NumericFieldKeyPress(e);
    grid->addWidget(Caption(tr("BMC Type"), "lMnhBMCHoleType", cbMnhBMCType), 0, 0);
    grid->addWidget(cbMnhBMCType, 0, 1, 1, 2);
    grid->addWidget(Caption(tr("Hole:"), "lMnhBMCHole"), 1, 0);
    grid->addWidget(Caption(tr("Diameter"), "lMnhBMCDm", eMnhMBCDm), 2, 0);
    grid->addWidget(eMnhMBCDm, 2, 1);
    grid->addWidget(Caption(QStringLiteral("[mm]"), "lMnhMisc15"), 2, 2);
    grid->addWidget(Caption(tr("Top Dist."), "lMnhBMCTopDist", eMnhMBCTD), 3, 0);
    grid->addWidget(eMnhMBCTD, 3, 1);
    grid->addWidget(Caption(QStringLiteral("[mm]"), "lMnhMisc16"), 3, 2);
    grid->addWidget(Caption(tr("Left Dist."), "lMnhBMCLeftDist", eMnhMBCLD), 4, 0);
    grid->addWidget(eMnhMBCLD, 4, 1);
    grid->addWidget(Caption(QStringLiteral("[mm]"), "lMnhMisc17"), 4, 2);
    // Hidden until the chosen base module has a hole; queryBMCHole decides, in
    // LoadBaseModuleItems, cbMnhBaseModuleSelect and loadStoredHole.
    gbMnhBaseModuleCover->hide();
    return gbMnhBaseModuleCover;
}

void TManholePage::build()
{
    // Two columns, so that the drawing beside the form gets the width its labels need on a 1280 x 800
    // screen: the parameters side by side, the modules beside the other modules and the notes, the
    // connection pipes across both, and the hole of a base module cover beside them when it has one.
    auto* body = Named(new QWidget, "pMnhBody");
    // Rows 0 and 1 hold the parameter and module groups, and row 2 holds the pipes across columns
    // 0 and 1, with the cover hole in column 2.
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 4, 0);
    grid->addWidget(buildGeneralGroup(), 0, 0);
    grid->addWidget(buildSystemGroup(), 0, 1);
    grid->addWidget(buildModuleGroups(), 1, 0);
    eMnhNotes = Named(new QPlainTextEdit, "eMnhNotes");
    eMnhNotes->setMinimumHeight(40);
    LimitLength(eMnhNotes, kNotesLength);
    auto* notes = Named(new QWidget, "pMnhNotes");
    auto* notesColumn = new QVBoxLayout(notes);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    notesColumn->addWidget(gbMnhOtherModules);
    notesColumn->addWidget(Caption(tr("Notes:"), "lMnhNotes", eMnhNotes));
    notesColumn->addWidget(eMnhNotes, 1);
    grid->addWidget(notes, 1, 1);
    grid->addWidget(buildPCUGroup(), 2, 0, 1, 2);
    // Column 2 has no stretch, so when the hole group is shown it takes only the width it needs.
    grid->addWidget(buildBMCGroup(), 2, 2, Qt::AlignTop);
    // The stretch row 3 keeps the groups at the top of a tall scroll area.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // With widgetResizable the body fills the visible width and scrolls only when the viewport is
    // smaller than the body's minimum size.
    auto* scroll = Named(new QScrollArea, "sbMnhBody");
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    // The panel gets its parent when it is added to the splitter below.
    pElevation = new TElevationPanel;
    sMnh = Named(new QSplitter(Qt::Horizontal), "sMnh");
    sMnh->addWidget(scroll);
    sMnh->addWidget(pElevation);
    // Width beyond what each needs is shared: the drawing grows with the window, the form too.
    sMnh->setStretchFactor(0, 1);
    sMnh->setStretchFactor(1, 1);
    // The form cannot be dragged shut; the drawing can be collapsed completely.
    sMnh->setCollapsible(0, false);
    sMnh->setCollapsible(1, true);
    // The filter on the page catches its Show event, when the splitter has a real width that
    // sizeSplitter can divide.
    pMnh->installEventFilter(this);

    bSaveManhole = Named(new QPushButton(tr("Save Manhole")), "bSaveManhole");
    bMnhModuleList = Named(new QPushButton(tr("Module List...")), "bMnhModuleList");
    // Enabled only at the end of loadStored, once a stored manhole is on the page; resetPage
    // disables it again.
    bMnhModuleList->setEnabled(false);
    connect(bMnhModuleList, &QPushButton::clicked, this, [this] { bMnhModuleListClick(); });
    auto* buttons = Named(new QWidget, "pMnhBtnBar");
    auto* buttonLine = new QHBoxLayout(buttons);
    buttonLine->setContentsMargins(0, 0, 0, 0);
    buttonLine->addWidget(bMnhModuleList);
    buttonLine->addStretch();
    buttonLine->addWidget(bSaveManhole);

    // Expects the page widget to already have a QVBoxLayout whose last item is a stretch. The
    // splitter and the buttons go in before that stretch.
    auto* layout = qobject_cast<QVBoxLayout*>(pMnh->layout());
    const int at = layout->count() - 1; // before the closing stretch
    layout->insertWidget(at, sMnh, 1);
    layout->insertWidget(at + 1, buttons);
    // After the two inserts the stretch is last again, at count - 1. Deleting the taken item frees
    // it, and the splitter's stretch of 1 then fills the page.
    delete layout->takeAt(layout->count() - 1); // the splitter fills the page, no stretch below

    // The two levels take decimal input; the heights, thickness and ring count take whole numbers.
    FloatFieldKeyPress(eMnhSurfLevel);
    FloatFieldKeyPress(eMnhFlowLevel);
    for (QLineEdit* e : {eMnhLevelDiff, eMnhLPHeight, eMnhMBMHeight, eMnhCoverThickness, eMnhRubRingNo})
        NumericFieldKeyPress(e);
    for (QComboBox* c : {cbMnhSystem, cbMnhWallWidth, cbMnhBaseModule, cbMnhTaperModule, cbMnhCoverModule})
        AttachComboBoxClearing(c);
    for (QComboBox* c : cbMnhPCUType)
        AttachComboBoxClearing(c);
    AttachComboBoxClearing(cbMnhBMCType, false);
    AttachGroupButtonClearing(rbMnhFlangedJointing);
    AttachGroupButtonClearing(rbMnhRubberJointing);
}

void TManholePage::connectHandlers()
{
    // These controls are handled on focus-out through eventFilter. The taper and base module lists
    // and the cover thickness are not among them: the base module is handled only on choice
    // (activated).
    const QList<QWidget*> watched{cbMnhLadderNeeded, eMnhLevelDiff,     eMnhSurfLevel,        eMnhFlowLevel,
                                  cbMnhSystem,       cbMnhWallWidth,    rbMnhFlangedJointing, rbMnhRubberJointing,
                                  eMnhLPHeight,      cbMnhWOBasemodule, eMnhMBMHeight,        cbMnhCunette,
                                  cbMnhSludgePit,    cbMnhCoverModule,  cbMnhBMCType};
    for (QWidget* w : watched)
        w->installEventFilter(this);
    // Every control of every pipe row, hidden or not, reaches MnhPCUParFieldExit through rowOf.
    for (int i = 0; i < kMaxPCURows; ++i)
        for (QWidget* w : std::initializer_list<QWidget*>{cbMnhPCUType[slot(i)], eMnhPCUDm[slot(i)],
                                                          eMnhPCUFall[slot(i)], eMnhPCUAngle[slot(i)]})
            w->installEventFilter(this);
    // Choosing from a drop-down list counts as leaving it.
    connect(cbMnhSystem, &QComboBox::activated, this, [this] { MnhGenParFieldExit(cbMnhSystem); });
    connect(cbMnhWallWidth, &QComboBox::activated, this, [this] { MnhSysParFieldExit(cbMnhWallWidth); });
    connect(cbMnhCoverModule, &QComboBox::activated, this, [this] { cbMnhCoverModuleExit(); });
    // Choosing a base module has its own handler because the hole group depends on it. QComboBox
    // emits activated only for a user's choice, so setCurrentIndex during loading does not reach
    // these handlers.
    connect(cbMnhBaseModule, &QComboBox::activated, this, [this] { cbMnhBaseModuleSelect(); });
    connect(cbMnhBMCType, &QComboBox::activated, this, [this] { cbMnhBMCTypeExit(); });
    // A click while "without base module" is ticked is undone at once; the cunette's focus-out
    // still runs MnhSysParFieldExit.
    connect(cbMnhCunette, &QCheckBox::clicked, this, [this] { cbMnhCunetteClick(); });
    for (QComboBox* c : cbMnhPCUType)
        connect(c, &QComboBox::activated, this, [this, c] { MnhPCUParFieldExit(c); });
}

void TManholePage::Shutdown()
{
    // Nothing clears the flag again; from now on eventFilter ignores every focus-out, for example
    // those caused by closing windows.
    shutDown_ = true;
}

void TManholePage::sizeSplitter()
{
    // The form at the width its controls need (it grows with the texts shown), the drawing beside it
    // in the rest; on a narrow window the drawing narrows first and the form scrolls only when the
    // drawing is down to its minimum.
    auto* scroll = qobject_cast<QScrollArea*>(sMnh->widget(0));
    // The width left to share between the form and the drawing once the handle is taken out.
    const int total = sMnh->width() - sMnh->handleWidth();
    // Returns while the splitter has no width or is hidden; the Show event and the end of
    // QueryManhole call it again.
    if (total <= 0 || !sMnh->isVisible()) return;
    // Texts just shown change the sizes the layouts ask for once their pending requests have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The form needs its body's minimum width plus room for a vertical scroll bar, so a vertical
    // scroll bar showing up does not also force horizontal scrolling.
    const int form = scroll->widget()->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width();
    // The first time the sizes are set, sizes kept through KeepSplitterSizes are applied once, but
    // only when they hold exactly two entries and a positive form width.
    if (!splitterSized_ && keptSplitter_.size() == 2 && keptSplitter_[0] > 0) {
        sMnh->setSizes(keptSplitter_);
        splitterSized_ = true;
    }
    const QList<int> sizes = sMnh->sizes();
    // Once the splitter is sized, the user's division stays as long as the form gets at least what
    // it needs; the form is only ever widened here.
    if (splitterSized_ && sizes.value(0) >= form) return;
    // The form comes first; the drawing takes the rest, enough for its labels from 1280 x 800 up.
    const int formWidth = std::min(form, total - pElevation->minimumSizeHint().width());
    // Example with a form need of 620 and a drawing minimum of 200: with total 1000 the sizes
    // become 620 and 380; with total 700, formWidth = min(620, 500) = 500, the drawing gets 200
    // and the form scrolls.
    sMnh->setSizes({formWidth, total - formWidth});
    splitterSized_ = true;
}

void TManholePage::KeepSplitterSizes(const QList<int>& sizes)
{
    // Used only by the first sizeSplitter call after this; once the splitter is sized these sizes
    // are ignored.
    keptSplitter_ = sizes;
}

QList<int> TManholePage::SplitterSizes() const
{
    // Before the first sizing the splitter's own sizes mean nothing, so the kept sizes are handed
    // back unchanged.
    return splitterSized_ ? sMnh->sizes() : keptSplitter_;
}

bool TManholePage::eventFilter(QObject* watched, QEvent* event)
{
    // Page events only trigger sizing when the page is shown, and they are always passed on.
    if (watched == pMnh) {
        if (event->type() == QEvent::Show) sizeSplitter();
        return QObject::eventFilter(watched, event);
    }
    // Only focus-outs matter. They are ignored while loading, after shutdown, and inside a
    // handler, where disabling or clearing the focused control produces a focus-out of its own.
    if (event->type() != QEvent::FocusOut || loading_ || shutDown_ || handling_ > 0)
        return QObject::eventFilter(watched, event);
    // A field is left when the focus moves to another control of the window; a message box, another
    // window or a popup taking the focus does not leave it.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // ActiveWindowFocusReason covers message boxes and other windows taking the focus;
    // PopupFocusReason covers a drop-down list or menu opening. Neither counts as leaving the
    // field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QObject::eventFilter(watched, event);
    // The sender is passed on so the handler knows which field was left; the system parameter
    // handler does not use it.
    if (watched == cbMnhLadderNeeded || watched == eMnhLevelDiff || watched == eMnhSurfLevel ||
        watched == eMnhFlowLevel || watched == cbMnhSystem)
        MnhGenParFieldExit(watched);
    else if (watched == cbMnhCunette || watched == cbMnhWallWidth || watched == rbMnhFlangedJointing ||
             watched == rbMnhRubberJointing || watched == eMnhLPHeight || watched == cbMnhWOBasemodule ||
             watched == eMnhMBMHeight)
        MnhSysParFieldExit(watched);
    else if (watched == cbMnhSludgePit)
        cbMnhSludgePitExit();
    else if (watched == cbMnhCoverModule)
        cbMnhCoverModuleExit();
    else if (watched == cbMnhBMCType)
        cbMnhBMCTypeExit();
    else if (rowOf(watched) > 0)
        MnhPCUParFieldExit(watched);
    // rowOf returns a 1-based row or 0, so the last branch runs only for pipe row controls. The
    // event is never consumed, so the widget still gets its focus-out.
    return QObject::eventFilter(watched, event);
}

// --- small helpers --------------------------------------------------------------------------------

CatalogueContext TManholePage::catalogue() const
{
    // Bundles the common dataset and the prompter for the catalogue queries; a new one is made for
    // each call.
    return CatalogueContext{app_.datasets().dsCom, app_.prompter()};
}

bool TManholePage::pageContext(QString& manufacturer, int* weightLimit)
{
    // The page's node must have a parent and a grandparent: SaveManhole takes the grandparent as
    // the project and the parent as the section.
    if (!node_ || !node_->parent() || !node_->parent()->parent()) return false;
    CatalogueContext ctx = catalogue();
    // The manufacturer is read through the grandparent's ID; a failed query makes the whole
    // context fail.
    if (!QueryManufacCode(ctx, NodeID(node_->parent()->parent()), manufacturer)) return false;
    // A null weightLimit skips the second query, which reads the weight limit through the parent's
    // ID; otherwise its result decides.
    return !weightLimit || QueryWeightLimit(ctx, NodeID(node_->parent()), *weightLimit);
}

QString TManholePage::systemCode() const
{
    // Empty when no system is chosen; the code sits in the item data as a TStringHolder, not in
    // the caption.
    return cbMnhSystem->currentIndex() < 0 ? QString() : cbMnhSystem->currentData().value<TStringHolder>().value;
}

int TManholePage::wallWidth() const
{
    // 0 when no width is chosen; values() records WallWidthSelected separately, so 0 alone does
    // not stand for a choice.
    return cbMnhWallWidth->currentIndex() < 0 ? 0 : cbMnhWallWidth->currentData().value<TIntHolder>().value;
}

const TModule* TManholePage::selected(const QComboBox* combo, const TModuleList& items) const
{
    const int index = combo->currentIndex();
    // The combo's items and the list are filled in the same order by fillModuleList, so index i
    // stands for items[i]. No selection (-1) or an index beyond the list gives null.
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)].get()
                                                                : nullptr;
}

int TManholePage::rowOf(QObject* sender) const
{
    // Hidden rows beyond pcuRowCount_ are matched too.
    for (int i = 0; i < kMaxPCURows; ++i)
        if (sender == cbMnhPCUType[slot(i)] || sender == eMnhPCUDm[slot(i)] || sender == eMnhPCUFall[slot(i)] ||
            sender == eMnhPCUAngle[slot(i)])
            return i + 1;
    // 0 means the object is not a pipe row control; the rows themselves count from 1.
    return 0;
}

void TManholePage::focusControl(const QString& name)
{
    // Used with the control name the save outcome gives; an empty or unknown name leaves the focus
    // where it is.
    if (name.isEmpty()) return;
    if (auto* control = pMnh->findChild<QWidget*>(name)) control->setFocus();
}

void TManholePage::clearGroup(QGroupBox* group)
{
    ClearControls(group);
    // Resetting a group's tags to -1 makes the next handler treat those controls as changed. A
    // checkbox state is 0 or 1 and never equals -1, so its dependents are always refreshed; a
    // list's tag of -1 matches only an empty selection.
    if (group == gbMnhPCU) pcuTypeTag_.fill(-1);
    if (group == gbMnhSysPars) wallTag_ = woBaseTag_ = cunetteTag_ = sludgePitTag_ = flangedTag_ = rubberTag_ = -1;
    if (group == gbMnhModules) coverTag_ = -1;
}

void TManholePage::clearPCURows()
{
    // Goes through clearGroup so the pipe type tags are reset with the rows, and a refilled row
    // counts as newly chosen.
    clearGroup(gbMnhPCU);
}

void TManholePage::resetTags()
{
    // Every tag goes back to -1 before a load, so the first handler run compares against nothing
    // handled yet; levelDiffTag_ also goes to LevelFieldExit.
    levelDiffTag_ = ladderTag_ = systemTag_ = wallTag_ = woBaseTag_ = cunetteTag_ = sludgePitTag_ = coverTag_ =
        flangedTag_ = rubberTag_ = -1;
    pcuTypeTag_.fill(-1);
}

void TManholePage::setJointing(bool flanged, bool rubber)
{
    // With neither flag set the buttons are left as they are; checking one unchecks the other
    // through auto-exclusivity.
    if (flanged)
        rbMnhFlangedJointing->setChecked(true);
    else if (rubber)
        rbMnhRubberJointing->setChecked(true);
}

// --- lists ----------------------------------------------------------------------------------------

void TManholePage::fillModuleList(QComboBox* combo, TModuleList& items, TModuleList&& modules, bool plainCodes)
{
    // clear() can emit currentTextChanged, which for the module lists only updates the tooltip.
    combo->clear();
    // The list takes ownership of the modules; selected() and UpdateComboBoxTexts rely on items[i]
    // matching combo item i.
    items = std::move(modules);
    for (const auto& module : items)
        combo->addItem(plainCodes ? module->Code : module->GetDisplayCode());
    // A single module is selected at once; with several or none, nothing is selected.
    combo->setCurrentIndex(items.size() == 1 ? 0 : -1);
}

void TManholePage::LoadSystemItems(bool standardOnly)
{
    // Callers pass the ladder flag as standardOnly.
    cbMnhSystem->clear();
    for (const QString& code : SystemCodes(standardOnly))
        cbMnhSystem->addItem(SystemCaption(code), QVariant::fromValue(TStringHolder{code}));
    // A single system is selected at once, so MnhGenParFieldExit treats it as chosen.
    cbMnhSystem->setCurrentIndex(cbMnhSystem->count() == 1 ? 0 : -1);
}

void TManholePage::LoadWallWidthItems(const QString& system)
{
    // Each item keeps its width as a TIntHolder so loadStored can find the stored width with
    // findData.
    cbMnhWallWidth->clear();
    for (const int width : WallWidths(system))
        cbMnhWallWidth->addItem(QString::number(width), QVariant::fromValue(TIntHolder{width}));
    // A single width is selected at once.
    cbMnhWallWidth->setCurrentIndex(cbMnhWallWidth->count() == 1 ? 0 : -1);
}

void TManholePage::LoadCoverModuleItems(const QString& system, const QString& manufacturer)
{
    // QueryManhole calls this with an empty system, before any system is chosen.
    CatalogueContext ctx = catalogue();
    TModuleList list;
    QueryUsableModules(ctx, list, QStringLiteral("AF"), false, false, false, 0, false, false, 0, false, manufacturer,
                       system);
    fillModuleList(cbMnhCoverModule, coverItems_, std::move(list));
    // With -1 the next ModuleParFieldExit rewrites the thickness even when the same index is
    // selected again, for example a single cover selected at index 0.
    coverTag_ = -1;
}

void TManholePage::LoadTaperModuleItems(const QString& system, const QString& manufacturer, bool ladder, int wallWidth,
                                        bool rubberJointing, int weightLimit)
{
    CatalogueContext ctx = catalogue();
    TModuleList allowed;
    // The modules allowed beside the selected cover; with no cover selected, null is passed.
    QueryAllowedModules(ctx, QStringLiteral("AF-ASZ"), selected(cbMnhCoverModule, coverItems_), allowed);
    TModuleList list;
    QueryUsableModules(ctx, list, QStringLiteral("ASZ"), false, true, false, weightLimit, rubberJointing, false,
                       wallWidth, ladder, manufacturer, system);
    // An empty allowed list leaves the usable list as it is. Otherwise a taper stays only when an
    // allowed module has both its type code and its code: usable A, B, C with allowed B leaves
    // only B, which fillModuleList then selects.
    if (!allowed.empty())
        std::erase_if(list, [&](const auto& taper) {
            return std::none_of(allowed.begin(), allowed.end(), [&](const auto& a) {
                return a->TypeCode() == taper->TypeCode() && a->Code == taper->Code;
            });
        });
    fillModuleList(cbMnhTaperModule, taperItems_, std::move(list));
}

void TManholePage::LoadBaseModuleItems(const QString& system, const QString& manufacturer, bool sandTrap,
                                       int weightLimit, bool rubberJointing, bool cunette)
{
    CatalogueContext ctx = catalogue();
    TModuleList list;
    QueryUsableModules(ctx, list, QStringLiteral("AFE"), sandTrap, false, false, weightLimit, rubberJointing, cunette,
                       0, false, manufacturer, system);
    fillModuleList(cbMnhBaseModule, baseItems_, std::move(list));
    // With exactly one base module it is selected without an activated signal, so the hole group
    // is shown or hidden here instead of in cbMnhBaseModuleSelect.
    if (baseItems_.size() == 1) {
        if (queryBMCHole())
            BaseManholeCoverShow();
        else
            BaseManholeCoverHide();
    }
}

void TManholePage::LoadPCUTypeItems(const QString& manufacturer)
{
    // The types depend on the system currently chosen, so this runs again when the system or the
    // sand trap changes.
    CatalogueContext ctx = catalogue();
    TModuleList list;
    QueryUsableModules(ctx, list, QStringLiteral("CSE"), false, false, false, 0, false, false, 0, false, manufacturer,
                       systemCode());
    // All rows are emptied, but only the first pcuRowCount_ are refilled; hidden rows stay empty.
    for (QComboBox* combo : cbMnhPCUType)
        combo->clear();
    pcuTypeTag_.fill(-1);
    pcuTypeItems_ = std::move(list);
    for (int i = 0; i < pcuRowCount_; ++i) {
        for (const auto& module : pcuTypeItems_)
            cbMnhPCUType[slot(i)]->addItem(module->GetDisplayCode());
        // Each shown row selects the single type when only one is offered.
        cbMnhPCUType[slot(i)]->setCurrentIndex(pcuTypeItems_.size() == 1 ? 0 : -1);
    }
}

void TManholePage::LoadBMCTypeItems(const QString& manufacturer)
{
    CatalogueContext ctx = catalogue();
    TModuleList list;
    QueryUsableModules(ctx, list, QStringLiteral("AFLY"), false, false, false, 0, false, false, 0, false, manufacturer,
                       QString());
    // The hole types are listed by their plain codes; UpdateComboBoxTexts does not relabel this
    // list.
    fillModuleList(cbMnhBMCType, bmcTypeItems_, std::move(list), true);
}

void TManholePage::RefreshCoverModuleItems(const QString& system)
{
    // The cover list is refreshed only once a jointing and a wall width are chosen and the page
    // context resolves; otherwise the old list stays.
    if (!rbMnhFlangedJointing->isChecked() && !rbMnhRubberJointing->isChecked()) return;
    if (cbMnhWallWidth->currentIndex() < 0) return;
    QString manufacturer;
    if (!pageContext(manufacturer)) return;
    LoadCoverModuleItems(system, manufacturer);
}

void TManholePage::RefreshTaperModuleItems(const QString& system)
{
    // Same conditions as the cover list; the weight limit of the section also narrows the tapers.
    if (!rbMnhFlangedJointing->isChecked() && !rbMnhRubberJointing->isChecked()) return;
    if (cbMnhWallWidth->currentIndex() < 0) return;
    QString manufacturer;
    int weightLimit = 0;
    if (!pageContext(manufacturer, &weightLimit)) return;
    LoadTaperModuleItems(system, manufacturer, cbMnhLadderNeeded->isChecked(), wallWidth(),
                         rbMnhRubberJointing->isChecked(), weightLimit);
}

void TManholePage::RefreshBaseModuleItems(const QString& system)
{
    // Base modules need a jointing but, unlike the covers and tapers, no wall width.
    if (!rbMnhFlangedJointing->isChecked() && !rbMnhRubberJointing->isChecked()) return;
    QString manufacturer;
    int weightLimit = 0;
    if (!pageContext(manufacturer, &weightLimit)) return;
    LoadBaseModuleItems(system, manufacturer, cbMnhSludgePit->isChecked(), weightLimit,
                        rbMnhRubberJointing->isChecked(), cbMnhCunette->isChecked());
}

bool TManholePage::queryBMCHole()
{
    CatalogueContext ctx = catalogue();
    // Decides whether the base module cover group applies to the base module now selected.
    return QueryBMCHole(ctx, selected(cbMnhBaseModule, baseItems_));
}

// --- general and system parameters -----------------------------------------------------------------

namespace {

void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled)
{
    // Null entries, such as captions label() did not find, are skipped.
    for (QWidget* w : widgets)
        if (w) w->setEnabled(enabled);
}

} // namespace

void TManholePage::MnhGenParFieldExit(QObject* sender)
{
    // Also runs with a null sender, from loading and from resetting, to walk every step without a
    // field having been left.
    Reentry reentry(handling_);
    // 1. A changed ladder flag changes the systems offered.
    if (sender == cbMnhLadderNeeded && int(cbMnhLadderNeeded->isChecked()) != ladderTag_) {
        ladderTag_ = cbMnhLadderNeeded->isChecked();
        // LoadSystemItems empties and refills the list, which loses the previous system choice.
        LoadSystemItems(cbMnhLadderNeeded->isChecked());
        // With -1, step 4 treats a single preselected system as newly chosen.
        systemTag_ = -1;
    }
    // 2, 3. The level difference and the absolute levels.
    TLevelFields levels{eMnhLevelDiff->text(), eMnhSurfLevel->text(), eMnhFlowLevel->text(), levelDiffTag_};
    // None is used only for a call without a sender; any field other than the three levels counts
    // as Other.
    TLevelSender levelSender = sender ? TLevelSender::Other : TLevelSender::None;
    if (sender == eMnhSurfLevel)
        levelSender = TLevelSender::SurfLevel;
    else if (sender == eMnhFlowLevel)
        levelSender = TLevelSender::FlowLevel;
    else if (sender == eMnhLevelDiff)
        levelSender = TLevelSender::LevelDiff;
    // LevelFieldExit may rewrite any of the three texts and the tag through the struct.
    LevelFieldExit(levels, levelSender);
    levelDiffTag_ = levels.LevelDiffTag;
    // Only changed texts are written back, so fields whose text stays the same keep their cursor
    // and undo history.
    if (eMnhLevelDiff->text() != levels.LevelDiff) eMnhLevelDiff->setText(levels.LevelDiff);
    if (eMnhSurfLevel->text() != levels.SurfLevel) eMnhSurfLevel->setText(levels.SurfLevel);
    if (eMnhFlowLevel->text() != levels.FlowLevel) eMnhFlowLevel->setText(levels.FlowLevel);

    // 4. A changed system empties what depends on it.
    const QString system = systemCode();
    // The system tag holds the index last handled; any other index, including a cleared list,
    // counts as a change.
    if (cbMnhSystem->currentIndex() != systemTag_) {
        systemTag_ = cbMnhSystem->currentIndex();
        for (QGroupBox* group : {gbMnhSysPars, gbMnhModules, gbMnhOtherModules, gbMnhPCU})
            clearGroup(group);
        // With a cleared system only the groups are cleared; step 5 then disables them.
        if (!system.isEmpty()) {
            const TSystemControls controls = SystemControlsFor(system);
            // Set before LoadPCUTypeItems, which fills only the first pcuRowCount_ rows.
            setPCURowCount(controls.PCURowCount);
            lMnhTaperModule->setText(GetResString(controls.UpperModuleCaption ? ManholeTexts::scapmnhuppermodule
                                                                              : ManholeTexts::scapmnhtapermodule));
            // Some systems choose flanged jointing as soon as they are chosen; MnhSysParFieldExit
            // then sees the jointing as changed.
            if (controls.FlangedOnChoice) rbMnhFlangedJointing->setChecked(true);
            LoadWallWidthItems(system);
            QString manufacturer;
            // Pipe types depend on the system, so they are reloaded here; a page without context
            // keeps empty rows.
            if (pageContext(manufacturer)) LoadPCUTypeItems(manufacturer);
        }
    }
    // 5. The groups that take input.
    if (eMnhLevelDiff->text().isEmpty() || system.isEmpty()) {
        // Without a level difference or a system every dependent group is disabled and the chain
        // stops: the system and pipe handlers do not run.
        for (QGroupBox* group : {gbMnhSysPars, gbMnhModules, gbMnhOtherModules, gbMnhPCU})
            group->setEnabled(false);
        return;
    }
    const TSystemControls controls = SystemControlsFor(system);
    // Everything in the group is first enabled, then the system's rules below narrow it down.
    gbMnhSysPars->setEnabled(true);
    EnableControls(gbMnhSysPars);
    EnableLabels(gbMnhSysPars);
    // Systems of this kind offer only the wall width and the sand trap; every other control and
    // caption stays off.
    if (controls.WallAndSludgePitOnly) {
        DisableControls(gbMnhSysPars);
        DisableLabels(gbMnhSysPars);
        SetEnabled({label("lMnhWallWidth"), cbMnhWallWidth, label("lMnhMisc2"), label("lMnhSludgePit"), cbMnhSludgePit},
                   true);
    } else {
        // A lower-part system cannot be without base module, so that flag and the monolithic
        // height are cleared.
        if (controls.LowerPart) {
            cbMnhWOBasemodule->setChecked(false);
            eMnhMBMHeight->clear();
        }
        const bool withoutBase = cbMnhWOBasemodule->isChecked();
        SetEnabled({cbMnhCunette, label("lMnhCunette"), cbMnhBaseModule}, !withoutBase);
        if (!withoutBase) cbMnhTaperModule->setEnabled(true);
        // Without base module there are no connection pipes, so their rows are emptied.
        if (withoutBase) clearPCURows();
        gbMnhPCU->setEnabled(!withoutBase);
        // Disabled here, whatever the wall width sets later through setJointing.
        SetEnabled({rbMnhFlangedJointing, rbMnhRubberJointing}, false);
        // The lower part height applies only to systems with a lower part.
        SetEnabled({label("lMnhLPHeight"), eMnhLPHeight, label("lMnhMisc3")}, controls.LowerPart);
        SetEnabled({label("lMnhWOBasemodule"), cbMnhWOBasemodule, label("lMnhMBMHeight"), label("lMnhMisc11")},
                   controls.WithoutBaseModule);
        // The monolithic base height is typed only for a manhole without base module.
        eMnhMBMHeight->setEnabled(controls.WithoutBaseModule && withoutBase);
        SetEnabled({label("lMnhSludgePit"), cbMnhSludgePit}, false);
    }
    // Refilled when the list is empty here, so a wall width can be chosen.
    if (cbMnhWallWidth->count() == 0) LoadWallWidthItems(system);
    // Null senders run the next handlers through all their steps; each opens its own guard on top
    // of this one.
    MnhSysParFieldExit(nullptr);
    MnhPCUParFieldExit(nullptr);
}

void TManholePage::MnhSysParFieldExit(QObject* sender)
{
    // Every step below compares state with its tag, whichever field was left.
    Q_UNUSED(sender);
    Reentry reentry(handling_);
    const QString system = systemCode();
    const TSystemControls controls = SystemControlsFor(system);
    // 1. Wall width.
    if (cbMnhWallWidth->currentIndex() != wallTag_) {
        // A new wall width invalidates the taper choice and the list it came from.
        wallTag_ = cbMnhWallWidth->currentIndex();
        cbMnhTaperModule->setCurrentIndex(-1);
        RefreshTaperModuleItems(system);
        // The jointing chosen now, as the core's rule for the wall width sees it.
        const TJointing current = rbMnhFlangedJointing->isChecked()  ? TJointing::Flanged
                                  : rbMnhRubberJointing->isChecked() ? TJointing::Rubber
                                                                     : TJointing::None;
        const TJointing jointing = JointingForWall(system, wallWidth(), current);
        // Changing a radio button here makes step 5 see the jointing as changed and refresh the
        // tapers and base modules again.
        if (jointing != current) setJointing(jointing == TJointing::Flanged, jointing == TJointing::Rubber);
        // Refreshed after the jointing is set, because RefreshCoverModuleItems does nothing while
        // no jointing is chosen.
        RefreshCoverModuleItems(system);
    }
    // 2. Without base module.
    if (int(cbMnhWOBasemodule->isChecked()) != woBaseTag_) {
        // Ticking or unticking this flag drops the base module choice and hides the hole group,
        // which depends on that choice.
        woBaseTag_ = cbMnhWOBasemodule->isChecked();
        cbMnhBaseModule->setCurrentIndex(-1);
        // The hole belongs to a base module, so it is hidden until one is chosen again.
        BaseManholeCoverHide();
        eMnhMBMHeight->setEnabled(cbMnhWOBasemodule->isChecked());
        if (!cbMnhWOBasemodule->isChecked()) eMnhMBMHeight->clear();
        if (cbMnhWOBasemodule->isChecked()) cbMnhCunette->setChecked(false);
    }
    // 3. The sinkhole has its cunette and no taper to choose.
    if (controls.CunetteForced) {
        // Checked before step 4, so step 4 sees the forced cunette as changed and refreshes the
        // base modules.
        cbMnhCunette->setChecked(true);
        cbMnhTaperModule->setEnabled(false);
    } else {
        SetEnabled({cbMnhCunette, label("lMnhCunette"), cbMnhTaperModule}, true);
    }
    // 4. Cunette.
    if (int(cbMnhCunette->isChecked()) != cunetteTag_) {
        // The base modules depend on the cunette, so the choice is dropped and the list refilled.
        cunetteTag_ = cbMnhCunette->isChecked();
        cbMnhBaseModule->setCurrentIndex(-1);
        RefreshBaseModuleItems(system);
    }
    // 5. Jointing.
    if (int(rbMnhFlangedJointing->isChecked()) != flangedTag_ || int(rbMnhRubberJointing->isChecked()) != rubberTag_) {
        // Either radio button changing counts; both tags are updated together.
        flangedTag_ = rbMnhFlangedJointing->isChecked();
        rubberTag_ = rbMnhRubberJointing->isChecked();
        // Tapers and base modules depend on the jointing, so both choices are dropped and both
        // lists refilled.
        cbMnhTaperModule->setCurrentIndex(-1);
        cbMnhBaseModule->setCurrentIndex(-1);
        RefreshTaperModuleItems(system);
        RefreshBaseModuleItems(system);
    }
    // 6. Sand trap.
    if (int(cbMnhSludgePit->isChecked()) != sludgePitTag_) {
        // The sand trap changes both the pipe types and the base modules; the rows are emptied
        // before the types are reloaded.
        sludgePitTag_ = cbMnhSludgePit->isChecked();
        clearPCURows();
        QString manufacturer;
        int weightLimit = 0;
        // Without page context neither list is reloaded and the emptied rows stay empty.
        if (pageContext(manufacturer, &weightLimit)) {
            LoadPCUTypeItems(manufacturer);
            LoadBaseModuleItems(system, manufacturer, cbMnhSludgePit->isChecked(), weightLimit,
                                rbMnhRubberJointing->isChecked(), cbMnhCunette->isChecked());
        }
    }
    // 7. The module groups.
    const bool jointingChosen = rbMnhFlangedJointing->isChecked() || rbMnhRubberJointing->isChecked();
    // The module groups need a wall width, a jointing and, for lower-part systems, a lower part
    // height.
    if (cbMnhWallWidth->currentIndex() < 0 || !jointingChosen ||
        (controls.LowerPart && eMnhLPHeight->text().isEmpty())) {
        gbMnhModules->setEnabled(false);
        gbMnhOtherModules->setEnabled(false);
    } else {
        gbMnhModules->setEnabled(true);
        gbMnhOtherModules->setEnabled(true);
        // Rubber rings apply only to rubber jointing.
        SetEnabled({label("lMnhRubRingNo"), eMnhRubRingNo, label("lMnhAutoCalcRubRingNo"), cbMnhAutoCalcRubRingNo,
                    label("lMnhMisc4")},
                   rbMnhRubberJointing->isChecked());
        // Empty lists are filled now that wall width and jointing are chosen, for example when the
        // jointing was the last choice made.
        if (cbMnhTaperModule->count() == 0) RefreshTaperModuleItems(system);
        if (cbMnhBaseModule->count() == 0) RefreshBaseModuleItems(system);
        if (cbMnhCoverModule->count() == 0) RefreshCoverModuleItems(system);
        // Brings the cover thickness in line with the selected cover.
        ModuleParFieldExit(nullptr);
    }
    // 8. Connector rows and the stack lists.
    if (cbMnhWOBasemodule->isChecked()) {
        // Without base module there is no base, cunette or pipe to choose.
        SetEnabled({cbMnhCunette, label("lMnhCunette"), cbMnhBaseModule}, false);
        clearPCURows();
        gbMnhPCU->setEnabled(false);
    } else {
        // Which stack lists are open depends on the system; the pipe rows then get their own pass.
        gbMnhPCU->setEnabled(true);
        // Placed after step 3, so this setting overrides the taper list enabled or disabled there.
        SetEnabled({cbMnhBaseModule, cbMnhTaperModule}, controls.ModuleListsEnabled);
        MnhPCUParFieldExit(nullptr);
    }
}

void TManholePage::ModuleParFieldExit(QObject*)
{
    // Opens no guard of its own; it runs inside the handlers that call it.
    const TModule* cover = selected(cbMnhCoverModule, coverItems_);
    // With no cover selected, the thickness is emptied and locked.
    if (!cover) {
        eMnhCoverThickness->clear();
        eMnhCoverThickness->setEnabled(false);
        return;
    }
    // A customer cover takes a typed thickness; any other cover shows its catalogue height,
    // read-only.
    const bool customer = IsCustomerCoverCode(cover->Code);
    eMnhCoverThickness->setEnabled(customer);
    // The text is rewritten only when the cover index differs from the one last handled, so a
    // typed thickness survives repeated exits with the same cover.
    if (cbMnhCoverModule->currentIndex() != coverTag_) {
        coverTag_ = cbMnhCoverModule->currentIndex();
        // Example: choosing a catalogue cover writes its ModuleHeight; switching to a customer
        // cover empties the field for typing.
        eMnhCoverThickness->setText(customer ? QString() : QString::number(ModuleHeight(cover)));
    }
}

void TManholePage::cbMnhCoverModuleExit()
{
    // Chosen from the list or left by focus; both ways run this with a guard.
    Reentry reentry(handling_);
    // For system "VA" the taper list depends on the cover through the allowed-module query, so it
    // is rebuilt with the new cover.
    if (systemCode() == QLatin1String("VA")) RefreshTaperModuleItems(systemCode());
    ModuleParFieldExit(cbMnhCoverModule);
}

void TManholePage::cbMnhCunetteClick()
{
    // The click has already toggled the box; a base-less manhole cannot have a cunette, so it is
    // unticked again.
    if (cbMnhWOBasemodule->isChecked()) cbMnhCunette->setChecked(false);
}

void TManholePage::cbMnhSludgePitExit()
{
    // The sand trap is handled by step 6 of the system handler.
    MnhSysParFieldExit(cbMnhSludgePit);
}

// --- connector rows -------------------------------------------------------------------------------

void TManholePage::MnhPCUParFieldExit(QObject* sender)
{
    // Also runs with a null sender from the other handlers and from loading, to bring every row in
    // line.
    Reentry reentry(handling_);
    // In a sinkhole the fall and angle are not typed, and the outflow and inflow share a
    // connector.
    const bool sinkhole = systemCode() == QLatin1String("VA");
    // Counts the rows with a type chosen, for the angle default below.
    int filled = 0;
    for (int i = 0; i < pcuRowCount_; ++i)
        if (cbMnhPCUType[slot(i)]->currentIndex() >= 0) ++filled;
    // Whether the outflow row, always the first one, has a type.
    const bool outflowFilled = cbMnhPCUType[0]->currentIndex() >= 0;
    for (int i = 0; i < pcuRowCount_; ++i) {
        QComboBox* type = cbMnhPCUType[slot(i)];
        const TModule* connector = selected(type, pcuTypeItems_);
        // A row without a type has its values emptied and locked, and its tag reset so a later
        // choice counts as new.
        if (!connector) {
            for (QLineEdit* e : {eMnhPCUDm[slot(i)], eMnhPCUFall[slot(i)], eMnhPCUAngle[slot(i)]}) {
                e->clear();
                e->setEnabled(false);
            }
            pcuTypeTag_[slot(i)] = -1;
            continue;
        }
        // Compared with the type last handled for the row, so stored or typed values are replaced
        // only on a new choice.
        const bool changed = type->currentIndex() != pcuTypeTag_[slot(i)];
        // Socket and customer connectors take a typed diameter; the others take the catalogue's
        // lower diameter.
        const bool typed = IsSocketCode(connector->Code) || IsCustomerConnectorCode(connector->Code);
        if (changed) {
            if (typed)
                eMnhPCUDm[slot(i)]->clear();
            else
                eMnhPCUDm[slot(i)]->setText(QString::number(connector->LowerDiameter));
            // A new type starts with no fall.
            eMnhPCUFall[slot(i)]->setText(QStringLiteral("0"));
        }
        // The diameter is open for typing only where it is typed.
        eMnhPCUDm[slot(i)]->setEnabled(typed);
        eMnhPCUFall[slot(i)]->setEnabled(!sinkhole);
        // The outflow row never takes an angle.
        eMnhPCUAngle[slot(i)]->setEnabled(!sinkhole && i > 0);
        pcuTypeTag_[slot(i)] = type->currentIndex();
        // The outflow angle is always 0.
        if (i == 0) {
            eMnhPCUAngle[slot(i)]->setText(QStringLiteral("0"));
        } else if (eMnhPCUAngle[slot(i)]->text().isEmpty() && ((filled == 2 && outflowFilled) || filled == 1)) {
            eMnhPCUAngle[slot(i)]->setText(QStringLiteral("180"));
        }
    }
    // The outflow and the single inflow of a sinkhole use the same connector.
    if (sinkhole && cbMnhPCUType[1]->currentIndex() >= 0) {
        // Only a type chosen in the outflow or the first inflow row is copied to the other; a null
        // sender copies nothing.
        if (sender == cbMnhPCUType[0])
            copySinkholeRow(0, 1);
        else if (sender == cbMnhPCUType[1])
            copySinkholeRow(1, 0);
    }
}

void TManholePage::copySinkholeRow(int from, int to)
{
    // When the target row has no type yet, it is seeded first: the inflow gets empty fall and
    // angle, the outflow 0 for both.
    if (cbMnhPCUType[slot(to)]->currentIndex() < 0) {
        if (to == 1) {
            eMnhPCUFall[slot(to)]->clear();
            eMnhPCUAngle[slot(to)]->clear();
        } else {
            eMnhPCUFall[slot(to)]->setText(QStringLiteral("0"));
            eMnhPCUAngle[slot(to)]->setText(QStringLiteral("0"));
        }
    }
    // setCurrentIndex emits no activated signal, so copying does not call MnhPCUParFieldExit
    // again.
    cbMnhPCUType[slot(to)]->setCurrentIndex(cbMnhPCUType[slot(from)]->currentIndex());
    eMnhPCUDm[slot(to)]->setText(eMnhPCUDm[slot(from)]->text());
    // The target's tag is set to the copied type, so the next pass does not take it as a new
    // choice and overwrite the copied diameter.
    pcuTypeTag_[slot(to)] = cbMnhPCUType[slot(to)]->currentIndex();
}

void TManholePage::setPCURowCount(int rows)
{
    // The rows beyond the old count are shown while the old count still names them; rows beyond a
    // smaller count are hidden once the count names them.
    if (rows > pcuRowCount_) {
        // ShowUnnecessaryPCUElements starts from pcuRowCount_, so the count must still be the old
        // one: from 2 up to kMaxPCURows, rows 2 onward are shown while the count is 2.
        ShowUnnecessaryPCUElements();
        pcuRowCount_ = rows;
    } else {
        // HideUnnecessaryPCUElements also starts from pcuRowCount_, so the new count is set first:
        // down to 2, rows 2 onward are hidden.
        pcuRowCount_ = rows;
        HideUnnecessaryPCUElements();
    }
}

void TManholePage::HideUnnecessaryPCUElements()
{
    // Rows from pcuRowCount_ up are disabled as well as hidden.
    for (int i = pcuRowCount_; i < kMaxPCURows; ++i)
        for (QWidget* w :
             std::initializer_list<QWidget*>{lMnhPCURow[slot(i)], cbMnhPCUType[slot(i)], eMnhPCUDm[slot(i)],
                                             eMnhPCUFall[slot(i)], eMnhPCUAngle[slot(i)]}) {
            w->setEnabled(false);
            w->setVisible(false);
        }
}

void TManholePage::ShowUnnecessaryPCUElements()
{
    // Rows from pcuRowCount_ up are shown and enabled again.
    for (int i = pcuRowCount_; i < kMaxPCURows; ++i)
        for (QWidget* w :
             std::initializer_list<QWidget*>{lMnhPCURow[slot(i)], cbMnhPCUType[slot(i)], eMnhPCUDm[slot(i)],
                                             eMnhPCUFall[slot(i)], eMnhPCUAngle[slot(i)]}) {
            w->setEnabled(true);
            w->setVisible(true);
        }
}

void TManholePage::SetAngleButtonClick(int row, const DialogHook& show)
{
    // Only inflow rows that are shown, 2..pcuRowCount_, have an angle to pick.
    if (row < 2 || row > pcuRowCount_) return;
    TfDirAngle dialog(app_.dialogParent());
    // The first character of the first inflow caption is passed to the dialog as the inflow
    // letter.
    dialog.setInflowLetter(lMnhPCURow[1]->text().left(1));
    QList<int> angles;
    // The angles of all shown rows are passed, with non-numeric texts as 0.
    for (int i = 0; i < pcuRowCount_; ++i)
        angles << IntegerOrZero(eMnhPCUAngle[slot(i)]->text());
    dialog.setMode(TfDirAngle::Mode::DirAngle);
    // The dialog is told which of the listed angles, counted from 0, is being set.
    dialog.InitForm(angles, row - 1);
    // A given hook shows the dialog instead of exec; only an accepted dialog writes the angle
    // back.
    const int result = show ? show(dialog) : dialog.exec();
    if (result == QDialog::Accepted) SetAngle(row, dialog.angle());
}

void TManholePage::UpdateComboBoxTexts()
{
    // Captions are rebuilt from the code kept in each item's data.
    for (int i = 0; i < cbMnhSystem->count(); ++i)
        cbMnhSystem->setItemText(i, SystemCaption(cbMnhSystem->itemData(i).value<TStringHolder>().value));
    // Texts are matched to the list by index; an item without a list entry keeps its text.
    const auto relabel = [](QComboBox* combo, const TModuleList& items) {
        for (int i = 0; i < combo->count() && i < static_cast<int>(items.size()); ++i)
            combo->setItemText(i, items[static_cast<std::size_t>(i)]->GetDisplayCode());
    };
    // The hole type list shows plain codes and is left out.
    relabel(cbMnhCoverModule, coverItems_);
    relabel(cbMnhTaperModule, taperItems_);
    relabel(cbMnhBaseModule, baseItems_);
    for (QComboBox* combo : cbMnhPCUType)
        relabel(combo, pcuTypeItems_);
    // The caption follows the system currently chosen, as in MnhGenParFieldExit.
    lMnhTaperModule->setText(GetResString(SystemControlsFor(systemCode()).UpperModuleCaption
                                              ? ManholeTexts::scapmnhuppermodule
                                              : ManholeTexts::scapmnhtapermodule));
    // The outflow row has no button, so its null entry is skipped.
    for (QAction* button : bMnhPCUAngle)
        if (button) button->setToolTip(GetResString(ManholeTexts::shintpickangle));
    bMnhMBCLD->setToolTip(GetResString(ManholeTexts::shintshowhole));
    // The figures of the stored stack carry units and words of the language, and so does the drawing.
    showStackFigureTexts();
    // The drawing is repainted so its labels appear in the new language.
    pElevation->update();
}

void TManholePage::bMnhModuleListClick()
{
    // Only for the stored manhole the page shows.
    if (!node_ || NodeLevel(node_) != 3 || !HasNodeData(node_)) return;
    // Without a command set by the owner the button does nothing.
    if (moduleListCommand_) moduleListCommand_(node_);
}

void TManholePage::SetModuleListCommand(ModuleListCommand command)
{
    // Set by the page's owner and called with the page's node.
    moduleListCommand_ = std::move(command);
}

void TManholePage::SetAngle(int row, int angle)
{
    // The row is 1-based; rows outside 1..kMaxPCURows are ignored.
    if (row < 1 || row > kMaxPCURows) return;
    eMnhPCUAngle[slot(row - 1)]->setText(QString::number(angle));
    // The focus moves to the field, so leaving it later runs the row's field exit.
    eMnhPCUAngle[slot(row - 1)]->setFocus();
}

// --- base module cover ----------------------------------------------------------------------------

void TManholePage::BaseManholeCoverShow()
{
    // values() reports the group's hidden state as HoleApplies, so showing it decides whether the
    // hole goes into the saved values.
    gbMnhBaseModuleCover->setVisible(true);
}

void TManholePage::BaseManholeCoverHide()
{
    // Hiding the group drops the hole from the values a save receives.
    gbMnhBaseModuleCover->setVisible(false);
}

void TManholePage::cbMnhBaseModuleSelect()
{
    // Runs only for a user's choice from the list (activated).
    Reentry reentry(handling_);
    // A base module without a hole hides the group and skips reloading the hole types.
    if (!queryBMCHole()) {
        BaseManholeCoverHide();
        return;
    }
    // Without a node the group keeps its state and the hole types are not reloaded.
    if (!node_) return;
    QString manufacturer;
    // The hole types are reloaded only for a manhole node (level 3) whose context resolves.
    if (NodeLevel(node_) == 3 && pageContext(manufacturer)) {
        LoadBMCTypeItems(manufacturer);
        // A new base module starts with no hole type chosen.
        cbMnhBMCType->setCurrentIndex(-1);
    }
    BaseManholeCoverShow();
}

void TManholePage::cbMnhBMCTypeExit()
{
    // The "no data" entry is recognised by its translated caption; choosing it clears and locks
    // the hole fields.
    const bool noData = cbMnhBMCType->currentText() == GetResString(ManholeTexts::scapmodcode_afly_nodata);
    for (QLineEdit* e : {eMnhMBCDm, eMnhMBCTD, eMnhMBCLD}) {
        if (noData) e->clear();
        e->setEnabled(!noData);
    }
}

void TManholePage::eMnhMBCLDButtonClick(const DialogHook& show)
{
    TfDirAngle dialog(app_.dialogParent());
    // The dialog shows the hole and not a direction angle; it is seeded from the diameter, top and
    // left distance fields, non-numeric texts as 0.
    dialog.setMode(TfDirAngle::Mode::CoverHole);
    dialog.InitForm(
        {IntegerOrZero(eMnhMBCDm->text()), IntegerOrZero(eMnhMBCTD->text()), IntegerOrZero(eMnhMBCLD->text())}, 0);
    // The preview writes nothing back.
    if (show)
        show(dialog);
    else
        dialog.exec();
}

// --- loading --------------------------------------------------------------------------------------

void TManholePage::applyEllipseGlyph()
{
    // The glyph is loaded at start-up, after the page was built.
    if (!bMnhMBCLD->icon().isNull() || app_.ellipseGlyph().isNull()) return;
    // Runs at most once: it returns early while the icon is already set or the glyph is not yet
    // loaded.
    const QIcon ellipse(QPixmap::fromImage(app_.ellipseGlyph()));
    bMnhMBCLD->setIcon(ellipse);
    for (QAction* button : bMnhPCUAngle)
        if (button) button->setIcon(ellipse);
}

void TManholePage::resetPage()
{
    // Every group, including the hidden hole group, is cleared.
    for (QWidget* group : std::initializer_list<QWidget*>{gbMnhGenPars, gbMnhSysPars, gbMnhModules, gbMnhOtherModules,
                                                          gbMnhPCU, gbMnhBaseModuleCover})
        ClearControls(group);
    eMnhNotes->clear();
    resetTags();
    // A page without a system is no sinkhole: all connector rows, until a system says otherwise.
    setPCURowCount(kMaxPCURows);
    // Only the general group takes input until the level difference and a system are given.
    gbMnhGenPars->setEnabled(true);
    for (QGroupBox* group : {gbMnhSysPars, gbMnhModules, gbMnhOtherModules, gbMnhPCU})
        group->setEnabled(false);
    // Only a loaded stored manhole enables the module list.
    bMnhModuleList->setEnabled(false);
    for (QLabel* l : {lMnhEffLevelDiffVal, lMnhModuleNoVal, lMnhLeftoverVal})
        l->clear();
    // The leftover warning style and tooltip from a previous manhole are removed.
    lMnhLeftoverVal->setStyleSheet({});
    lMnhLeftoverVal->setToolTip({});
    BaseManholeCoverHide();
}

bool TManholePage::QueryManhole(QTreeWidgetItem* node)
{
    // The Loading guard restores loading_ and redrawing on every return, including the early
    // failures.
    app_.DisableRedraw();
    loading_ = true;
    struct Loading {
        TAppContext& app;
        bool& loading;
        ~Loading()
        {
            loading = false;
            app.EnableRedraw();
        }
    } guard{app_, loading_};
    // Declared after the Loading guard, so it is destroyed first: the splitter is sized while
    // loading_ is still true and redrawing is still off.
    struct Sizing {
        TManholePage& page;
        ~Sizing() { page.sizeSplitter(); }
    } sizing{*this};

    // Loading runs after start-up, so the glyph is in place by now.
    applyEllipseGlyph();
    node_ = node;
    // Both snapshots are dropped first, so DataChanged is false and no old figures are shown until
    // a stored manhole loads.
    loaded_.reset();
    figures_.reset();
    // A new manhole, or one that fails to load, shows no drawing.
    pElevation->Clear();
    resetPage();
    CatalogueContext ctx = catalogue();
    // A node without data is a manhole not yet saved.
    const bool isNew = !HasNodeData(node);
    bool ladder = false;
    // A new manhole takes the ladder flag from its section, a stored one from itself. A failed
    // query leaves the page reset and returns false.
    if (!(isNew ? QuerySectionLadder(ctx, NodeID(node->parent()), ladder)
                : QueryManholeLadder(ctx, NodeID(node), ladder)))
        return false;
    cbMnhLadderNeeded->setChecked(ladder);
    ladderTag_ = ladder;
    // The systems offered follow the ladder flag.
    LoadSystemItems(ladder);
    QString manufacturer;
    if (!pageContext(manufacturer)) return false;
    // The cover list is loaded before any system is known, so it has an empty system.
    LoadCoverModuleItems(QString(), manufacturer);
    LoadPCUTypeItems(manufacturer);
    LoadBMCTypeItems(manufacturer);
    if (isNew) {
        // A new manhole does not read the query dataset, so any previous result there is closed.
        app_.datasets().dsQry.close();
        // A placeholder until a stored manhole has figures to show.
        lMnhEffLevelDiffVal->setText(QStringLiteral("-"));
        lMnhModuleNoVal->setText(QStringLiteral("-"));
        // A single offered system starts the page as if it had been chosen.
        MnhGenParFieldExit(nullptr);
        return true;
    }
    // A stored manhole reads its row with the lists built above already in place.
    return loadStored(NodeID(node));
}

bool TManholePage::loadStored(int azon)
{
    // This row stays current in dsQry to the end of loadStored; showStackFigures and LoadedVersion
    // read it.
    Dataset& q = app_.datasets().dsQry;
    try {
        // The manhole's ID is formatted into the query as an integer.
        RunQuery(q, FormatSQL(QStringLiteral("SELECT * FROM akna WHERE azon=%d"), azon));
        // No row means the load fails without a message; a database error shows one.
        if (q.eof()) return false;
    } catch (const EDatabase& error) {
        ShowQueryError(app_.prompter(), error);
        return false;
    }
    // Column readers by name, for the current row of q.
    const auto text = [&q](const char* name) { return q.field(QString::fromLatin1(name)).asString(); };
    const auto integer = [&q](const char* name) { return q.field(QString::fromLatin1(name)).asInteger(); };
    const QString system = text("rendszer");
    // Read before any handler runs, because the controls are filled step by step.
    const bool withoutBase = IsFlagSet(text("fenekelemnelkul"));
    const int monolithic = integer("monolitfenekmagassag");
    // Both levels are shown with the pattern "0.00" and 2 decimals.
    const QString surface = FormatColumnNumber(q.field(QStringLiteral("bszint")), QStringLiteral("0.00"), 2);
    const QString flow = FormatColumnNumber(q.field(QStringLiteral("fszint")), QStringLiteral("0.00"), 2);

    cbMnhLadderNeeded->setChecked(IsFlagSet(text("hagcso")));
    ladderTag_ = cbMnhLadderNeeded->isChecked();
    // The stored value is divided by 10 with whole-number division: 1235 gives "123".
    eMnhLevelDiff->setText(QString::number(integer("szintkul") / 10));
    // A stored system the list does not offer leaves no system chosen.
    cbMnhSystem->setCurrentIndex(cbMnhSystem->findData(QVariant::fromValue(TStringHolder{system})));
    // Runs before the wall width is set, because it loads the wall widths for the system; findData
    // on an empty list would find nothing.
    MnhGenParFieldExit(nullptr);
    // The levels are set after the general handler, so its level step ran with only the level
    // difference filled.
    eMnhSurfLevel->setText(surface);
    eMnhFlowLevel->setText(flow);
    // The stored width is looked up by its value; a width the list lacks leaves none chosen.
    cbMnhWallWidth->setCurrentIndex(cbMnhWallWidth->findData(QVariant::fromValue(TIntHolder{integer("falvtg")})));
    cbMnhWOBasemodule->setChecked(withoutBase);
    // The monolithic height is shown only without base module, divided by 10 like the level
    // difference.
    eMnhMBMHeight->setText(withoutBase ? QString::number(monolithic / 10) : QString());
    cbMnhCunette->setChecked(IsFlagSet(text("kunet")));
    cbMnhSludgePit->setChecked(IsFlagSet(text("iszapfogo")));
    cbMnhAutoCalcRubRingNo->setChecked(IsFlagSet(text("GUMIGYURUAUTOKALK")));
    const QString jointing = text("illesztes");
    // "C" chooses flanged and "G" rubber; any other value leaves neither checked.
    if (jointing == QLatin1String("C")) rbMnhFlangedJointing->setChecked(true);
    if (jointing == QLatin1String("G")) rbMnhRubberJointing->setChecked(true);
    // Only system "AK" has a lower part height stored.
    if (system == QLatin1String("AK")) eMnhLPHeight->setText(QString::number(integer("alsoreszmag") / 10));
    // Fills the taper, base and cover lists that loadStoredModules selects from.
    MnhSysParFieldExit(nullptr);

    // The modules come after the system handler built their lists, and the connectors after the
    // rows were sized for the system.
    loadStoredModules(azon, system, withoutBase);
    loadStoredConnectors(azon);
    // The ring count is read only for rubber jointing.
    if (rbMnhRubberJointing->isChecked()) eMnhRubRingNo->setText(text("gumigyurudb"));
    eMnhNotes->setPlainText(text("megj"));
    // Must run while dsQry still holds the manhole row.
    showStackFigures(azon);
    loadStoredHole(azon);
    // The stored manhole has its module list.
    bMnhModuleList->setEnabled(true);
    // Taken after every field is filled, so DataChanged compares later edits against exactly what
    // was loaded.
    loaded_ = StateOf(values());
    // Read from the same row, for SaveManhole to pass on.
    loadedVersion_ = LoadedVersion(q);
    // The panel's result does not change this load's outcome; its own prompt covers a failed read.
    pElevation->Load(app_.datasets(), azon, app_.prompter());
    return true;
}

void TManholePage::loadStoredModules(int azon, const QString& system, bool withoutBase)
{
    // Selection is by catalogue ID, so a stored module the current list lacks stays unselected.
    CatalogueContext ctx = catalogue();
    TCoverModule cover;
    TTaperModule taper;
    TBaseModule base;
    // Without a stored cover nothing else is selected and the thickness is not filled.
    if (!QueryManholeModule(ctx, cover, azon, cover.TypeCode(), system, false)) return;
    const auto select = [](QComboBox* combo, const TModuleList& items, int id) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->ID == id) {
                combo->setCurrentIndex(static_cast<int>(i));
                return;
            }
    };
    // The cover is selected before the taper query.
    select(cbMnhCoverModule, coverItems_, cover.ID);
    // A missing taper is allowed; the search for the base module still runs.
    const bool taperFound = QueryManholeModule(ctx, taper, azon, taper.TypeCode(), system, false);
    if (taperFound) select(cbMnhTaperModule, taperItems_, taper.ID);
    // A base-less manhole has no base module to select.
    if (!withoutBase) {
        // A stored manhole with a base but no stored base module stops here, before the thickness.
        if (!QueryManholeModule(ctx, base, azon, base.TypeCode(), system, false)) return;
        select(cbMnhBaseModule, baseItems_, base.ID);
    }
    // A stack closed by a base module cover has no taper; its cover is shown all the same.
    if (!taperFound && !queryBMCHole()) return;
    // With a new cover index, ModuleParFieldExit writes the catalogue height or, for a customer
    // cover, empties the field.
    ModuleParFieldExit(nullptr);
    // A customer cover's thickness comes from its stored height, overwriting the empty text.
    if (IsCustomerCoverCode(cover.Code)) eMnhCoverThickness->setText(QString::number(cover.Height));
}

void TManholePage::loadStoredConnectors(int azon)
{
    CatalogueContext ctx = catalogue();
    TModuleList pcus;
    // The query gets the number of rows shown.
    if (!QueryManholePCUList(ctx, pcus, azon, pcuRowCount_)) return;
    // Extra connectors beyond the rows shown are ignored.
    for (size_t k = 0; k < pcus.size() && k < static_cast<size_t>(pcuRowCount_); ++k) {
        // Every entry of this list is read as a TPCUModule.
        const auto& pcu = static_cast<const TPCUModule&>(*pcus[k]);
        int index = -1;
        // The last item with a matching ID wins; none gives -1, yet the stored values are still
        // written to the row.
        for (size_t i = 0; i < pcuTypeItems_.size(); ++i)
            if (pcuTypeItems_[i]->ID == pcu.ID) index = static_cast<int>(i);
        // setCurrentIndex emits no activated signal, so no handler runs for each row.
        cbMnhPCUType[k]->setCurrentIndex(index);
        eMnhPCUDm[k]->setText(QString::number(pcu.LowerDiameter));
        eMnhPCUFall[k]->setText(QString::number(pcu.FallHeight));
        eMnhPCUAngle[k]->setText(QString::number(pcu.DirAngle));
        // The stored values stand: the rows are not refilled as if their types had just been chosen.
        pcuTypeTag_[k] = index;
    }
    // With tags equal to the indices, this pass keeps the stored values and only sets enabling,
    // the outflow angle and empty-angle defaults.
    MnhPCUParFieldExit(nullptr);
}

void TManholePage::loadStoredHole(int azon)
{
    // A base module without a hole hides the group, whatever is stored.
    if (!queryBMCHole()) {
        BaseManholeCoverHide();
        return;
    }
    CatalogueContext ctx = catalogue();
    TModuleList holes;
    // Only the first stored hole is shown.
    if (QueryManholeBMCList(ctx, holes, azon) && !holes.empty()) {
        // Every entry of this list is read as a TBMCModule.
        const auto& hole = static_cast<const TBMCModule&>(*holes.front());
        int index = -1;
        for (size_t i = 0; i < bmcTypeItems_.size(); ++i)
            if (bmcTypeItems_[i]->ID == hole.ID) index = static_cast<int>(i);
        cbMnhBMCType->setCurrentIndex(index);
        // The hole's diameter, top distance and left distance are read from its lower diameter,
        // fall height and direction angle.
        eMnhMBCDm->setText(QString::number(hole.LowerDiameter));
        eMnhMBCTD->setText(QString::number(hole.FallHeight));
        eMnhMBCLD->setText(QString::number(hole.DirAngle));
        // Applies the "no data" rule to the loaded type.
        cbMnhBMCTypeExit();
    }
    // The group is shown even when no hole is stored, so one can be entered.
    BaseManholeCoverShow();
}

void TManholePage::showStackFigures(int azon)
{
    // Reads the manhole row loadStored left current in dsQry.
    const Dataset& q = app_.datasets().dsQry;
    TStackFigures figures;
    const bool withoutBase = IsFlagSet(q.field(QStringLiteral("fenekelemnelkul")).asString());
    // The monolithic height counts only for a manhole without base module; otherwise it is 0.
    figures.Monolithic = withoutBase ? q.field(QStringLiteral("monolitfenekmagassag")).asInteger() : 0;
    figures.Effective = q.field(QStringLiteral("effszintkul")).asInteger();
    // Specified is the stored level difference, before the division by 10 used for the field.
    figures.Specified = q.field(QStringLiteral("szintkul")).asInteger();
    CatalogueContext ctx = catalogue();
    // The module count is the sum of the stored quantities for this manhole.
    QueryCatalogueInteger(ctx, FormatSQL(QStringLiteral("SELECT SUM(db) FROM aknaelem_va WHERE aknaazon=%d"), azon),
                          figures.Modules);
    QString manufacturer;
    // The smallest adjusting ring is looked up only for systems that use adjusting rings and when
    // the page context resolves; otherwise it keeps the struct's initial value.
    if (SystemControlsFor(systemCode()).UsesAdjustingRings && pageContext(manufacturer))
        QuerySmallestAdjustingRing(ctx, manufacturer, figures.SmallestRing);
    // Kept so the texts can be rebuilt in another language without reading the row again.
    figures_ = figures;
    showStackFigureTexts();
}

void TManholePage::showStackFigureTexts()
{
    // Nothing is shown before a stored manhole's figures are read.
    if (!figures_) return;
    const TStackFigures& f = *figures_;
    // The effective figure includes the monolithic height, with the unit taken from the level
    // difference's unit caption.
    lMnhEffLevelDiffVal->setText(CentimetreText(f.Effective + f.Monolithic, label("lMnhMisc1")->text()));
    lMnhModuleNoVal->setText(Format(QStringLiteral("%d %s"), f.Modules, label("lMnhMisc4")->text()));
    // The leftover height is worked out from the specified level difference, the effective level
    // difference and the monolithic height.
    const int leftover = LeftoverHeight(f.Specified, f.Effective, f.Monolithic);
    lMnhLeftoverVal->setText(LeftoverText(leftover));
    // The warning style is only ever set here; resetPage removes it for the next manhole.
    if (LeftoverNeedsWarning(leftover, f.SmallestRing)) {
        lMnhLeftoverVal->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
        lMnhLeftoverVal->setToolTip(LeftoverWarningText(leftover, f.SmallestRing));
    }
}

// --- values, change detection, saving -------------------------------------------------------------

TManholeValues TManholePage::values() const
{
    // Collects every control into the record used both for change detection and for saving.
    TManholeValues v;
    v.LevelDiff = eMnhLevelDiff->text();
    v.SurfLevel = eMnhSurfLevel->text();
    v.FlowLevel = eMnhFlowLevel->text();
    v.System = systemCode();
    v.WallWidthSelected = cbMnhWallWidth->currentIndex() >= 0;
    v.WallWidth = wallWidth();
    v.FlangedJointing = rbMnhFlangedJointing->isChecked();
    v.RubberJointing = rbMnhRubberJointing->isChecked();
    v.LPHeight = eMnhLPHeight->text();
    v.RubRingNo = eMnhRubRingNo->text();
    v.Cover = selected(cbMnhCoverModule, coverItems_);
    v.CoverThickness = eMnhCoverThickness->text();
    v.WOBasemodule = cbMnhWOBasemodule->isChecked();
    v.MBMHeight = eMnhMBMHeight->text();
    // Only the rows shown are collected.
    for (int i = 0; i < pcuRowCount_; ++i)
        v.PCURows.push_back({selected(cbMnhPCUType[slot(i)], pcuTypeItems_), eMnhPCUDm[slot(i)]->text(),
                             eMnhPCUFall[slot(i)]->text(), eMnhPCUAngle[slot(i)]->text()});
    v.BaseModule = selected(cbMnhBaseModule, baseItems_);
    v.Hole = {selected(cbMnhBMCType, bmcTypeItems_), eMnhMBCDm->text(), eMnhMBCTD->text(), eMnhMBCLD->text()};
    // The captions of all rows are collected, shown or not.
    for (QLabel* l : lMnhPCURow)
        v.PCURowCaptions << l->text();
    v.Ladder = cbMnhLadderNeeded->isChecked();
    v.Cunette = cbMnhCunette->isChecked();
    v.SludgePit = cbMnhSludgePit->isChecked();
    v.AutoCalcRubRingNo = cbMnhAutoCalcRubRingNo->isChecked();
    v.Taper = selected(cbMnhTaperModule, taperItems_);
    v.Notes = eMnhNotes->toPlainText();
    // isHidden and not isVisible, so the answer does not depend on whether the page itself is on
    // screen.
    v.HoleApplies = !gbMnhBaseModuleCover->isHidden();
    return v;
}

bool TManholePage::DataChanged(bool includeNotes) const
{
    // Always false without a snapshot, as for a new manhole or a failed load.
    return loaded_ && ManholeStateDiffers(StateOf(values()), *loaded_, includeNotes);
}

bool TManholePage::SaveManhole(QTreeWidgetItem* node)
{
    // Only the level-3 node this page shows can be saved; any other node returns false without
    // saving.
    if (!node || NodeLevel(node) != 3 || node != node_) return false;
    TManholeSaveTarget target;
    target.ProjectID = NodeID(node->parent()->parent());
    target.SectionID = NodeID(node->parent());
    target.Name = node->text(0);
    // 0 marks a new manhole.
    target.ManholeID = HasNodeData(node) ? NodeID(node) : 0;
    // The save receives the snapshot and version read at load time; a new manhole passes no
    // snapshot.
    target.Loaded = loaded_ ? &*loaded_ : nullptr;
    target.LoadedVersion = loadedVersion_;
    TManholeSaveOutcome outcome;
    // The core save does the checks and the writing; the outcome says what the page should do on
    // failure.
    if (!kelvada::SaveManhole(app_.datasets(), app_.prompter(), values(), target, outcome)) {
        // When the outcome asks for it, the stored manhole is reloaded, which also resets the
        // page.
        if (outcome.ShowStored) QueryManhole(node);
        // The control named by the outcome gets the focus, after any reload.
        focusControl(outcome.FocusControl);
        return false;
    }
    // A new manhole's node takes the ID the save assigned, so the next QueryManhole loads it as
    // stored.
    if (!HasNodeData(node)) SetNodeID(node, outcome.ManholeID);
    return true;
}

} // namespace kelvada::ui
