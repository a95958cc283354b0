/*
 * Builds the section page's controls into the layout the page already has, fills them from the
 * stored record or from defaults, and saves them. QuerySection clears and enables the group box.
 * For a saved node, queryExisting opens the record in dsQry and disables the weight limit and
 * built-in-ladder flag if the section has manholes. For a new node, the parent project's defaults
 * are shown instead. Either way, the ladder field is then disabled when the project's ladder flag
 * is set. DataChanged compares values() with dsQry, so it is only meaningful after QuerySection
 * opened that record. SaveSection stores values() and gives a new node its azon.
 */
#include "ui/projects/sectionpage.h"

#include "ui/common/appcontext.h"
#include "ui/common/controlroutines.h"
#include "ui/common/keyfilters.h"
#include "ui/common/namedwidgets.h"
#include "ui/common/navnodes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace kelvada::ui {

TSectionPage::TSectionPage(TAppContext& app, QWidget* page) : QObject(page), pSct(page), app_(app)
{
    build();
}

void TSectionPage::build()
{
    gbSctGenPars = Named(new QGroupBox(tr("General Parameters")), "gbSctGenPars");
    auto* grid = new QGridLayout(gbSctGenPars);
    eSctWeightLimit = Named(new QLineEdit, "eSctWeightLimit");
    eSctLadder = Named(new QLineEdit, "eSctLadder");
    eSctPlaster = Named(new QLineEdit, "eSctPlaster");
    cbSctLadderNeeded = Named(new QCheckBox(tr("Ladder Needs to Be Built In")), "cbSctLadderNeeded");
    mSctNotes = Named(new QPlainTextEdit, "mSctNotes");
    // Caps the notes at 250 characters, so a 300-character paste keeps its first 250. setPlainText
    // raises textChanged again, but that call returns at the size check, so there is no loop.
    connect(mSctNotes, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = mSctNotes->toPlainText();
        if (text.size() <= 250) return;
        mSctNotes->setPlainText(text.left(250));
        // setPlainText leaves the cursor at the start; moving it to the end lets typing continue
        // after the cut text.
        mSctNotes->moveCursor(QTextCursor::End);
    });

    // One grid row per numeric edit: the label text and its object name, the edit, and the unit
    // text and its label's object name.
    struct Row {
        const char* label;
        const char* labelName;
        QLineEdit* edit;
        const char* unit;
        const char* unitName;
    };
    const Row rows[] = {{"Weight Limit:", "lSctWeightLimit", eSctWeightLimit, "[kg]", "lSctWeightLimitUnit"},
                        {"Ladder:", "lSctLadder", eSctLadder, "[pcs]", "lSctLadderUnit"},
                        {"Lubricant Plaster:", "lSctPlaster", eSctPlaster, "[pack]", "lSctPlasterUnit"}};
    int row = 0;
    for (const Row& r : rows) {
        auto* label = Named(new QLabel(tr(r.label)), r.labelName);
        label->setBuddy(r.edit);
        r.edit->setAlignment(Qt::AlignRight);
        r.edit->setMaximumWidth(120);
        NumericFieldKeyPress(r.edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(r.edit, row, 1);
        grid->addWidget(Named(new QLabel(QString::fromLatin1(r.unit)), r.unitName), row++, 2);
    }
    // Rows 0 to 2 hold the three edits. The checkbox takes row 3 across columns 1 and 2, and the
    // notes take row 4 across columns 1 to 3. Column 3 stretches, so the 120-pixel edits stay on
    // the left.
    grid->addWidget(cbSctLadderNeeded, row++, 1, 1, 2);
    auto* notesLabel = Named(new QLabel(tr("Notes:")), "lSctNotes");
    notesLabel->setBuddy(mSctNotes);
    grid->addWidget(notesLabel, row, 0, Qt::AlignTop);
    grid->addWidget(mSctNotes, row++, 1, 1, 3);
    grid->setColumnStretch(3, 1);

    bSaveSection = Named(new QPushButton(tr("Save Section")), "bSaveSection");
    auto* buttons = Named(new QWidget, "pSctBtnBar");
    auto* buttonLine = new QHBoxLayout(buttons);
    buttonLine->addStretch();
    buttonLine->addWidget(bSaveSection);

    // pSct must already carry a QVBoxLayout with at least one item; both widgets go in front of
    // its last item. With two items, at = 1: the group box goes to index 1, the button bar to 2,
    // and the old last item ends at 3.
    auto* layout = qobject_cast<QVBoxLayout*>(pSct->layout());
    const int at = layout->count() - 1;
    layout->insertWidget(at, gbSctGenPars, 1);
    layout->insertWidget(at + 1, buttons);
}

TSectionValues TSectionPage::values() const
{
    // The same field order as showValues uses: weight limit, ladder, plaster, ladder flag, notes.
    return {eSctWeightLimit->text(), eSctLadder->text(), eSctPlaster->text(), cbSctLadderNeeded->isChecked(),
            mSctNotes->toPlainText()};
}

void TSectionPage::showValues(const TSectionValues& v)
{
    eSctWeightLimit->setText(v.weightLimit);
    eSctLadder->setText(v.ladder);
    eSctPlaster->setText(v.plaster);
    cbSctLadderNeeded->setChecked(v.ladderNeeded);
    mSctNotes->setPlainText(v.notes);
}

bool TSectionPage::DataChanged(bool includeNotes) const
{
    return SectionDataChanged(values(), app_.datasets().dsQry, includeNotes);
}

bool TSectionPage::queryExisting(int azon)
{
    Datasets& ds = app_.datasets();
    int manholes = 0;
    // The manhole count is read before dsQry is touched. If it fails, the page keeps the cleared
    // controls and the call returns false.
    if (!QuerySectionManholeCount(ds.dsCom, azon, manholes, app_.prompter())) return false;
    eSctWeightLimit->setEnabled(manholes == 0);
    cbSctLadderNeeded->setEnabled(manholes == 0);
    // An EDatabase from opening or reading the record empties the group box again and reports
    // dsQry's SQL with the error text.
    try {
        OpenSectionRecord(ds.dsQry, azon);
        showValues(ReadSectionValues(ds.dsQry));
        return true;
    } catch (const EDatabase& error) {
        ClearControls(gbSctGenPars);
        ShowQueryError(app_.prompter(), EDatabase(ds.dsQry.sql(), error.errorText()));
        return false;
    }
}

bool TSectionPage::QuerySection(QTreeWidgetItem* node)
{
    // The Redraw guard's destructor calls EnableRedraw on every return, including each early
    // false.
    app_.DisableRedraw();
    struct Redraw {
        TAppContext& main;
        ~Redraw() { main.EnableRedraw(); }
    } redraw{app_};

    // Clearing and enabling come first; queryExisting and the ladder-flag step may then disable
    // single controls.
    ClearControls(gbSctGenPars);
    EnableControls(gbSctGenPars);
    Datasets& ds = app_.datasets();
    // The node's parent is the project node; its id is used for the defaults and for the project's
    // ladder flag.
    const int projectAzon = NodeID(node->parent());
    if (HasNodeData(node)) {
        if (!queryExisting(NodeID(node))) return false;
    } else {
        TSectionValues defaults;
        if (!QuerySectionDefaults(ds.dsCom, projectAzon, defaults, app_.prompter())) return false;
        showValues(defaults);
    }
    bool projectLadders = false;
    // If this query fails, the record or defaults are already on the page but the call still
    // returns false.
    if (!QueryProjectLadderFlag(ds.dsCom, projectAzon, projectLadders, app_.prompter())) return false;
    eSctLadder->setEnabled(!projectLadders);
    return true;
}

bool TSectionPage::SaveSection(QTreeWidgetItem* node)
{
    // 0 stands for a new record; kelvada::SaveSection writes the new id back into azon.
    int azon = HasNodeData(node) ? NodeID(node) : 0;
    TSectionValues v = values();
    QString focus;
    TConflictChoice conflict = TConflictChoice::KeepInput;
    // The callback lets the save routine put values into the page. conflict stays KeepInput unless
    // the routine sets it otherwise.
    const bool saved = kelvada::SaveSection(
        app_.datasets(), v, NodeID(node->parent()), node->text(0), azon, app_.prompter(), &focus,
        [this](const TSectionValues& shown) { showValues(shown); }, &conflict);
    if (!saved) {
        // On ShowStored the page is reloaded from the database. Focus then goes to the child of
        // pSct whose object name the routine left in focus; an empty name moves nothing.
        if (conflict == TConflictChoice::ShowStored) QuerySection(node);
        if (auto* control = pSct->findChild<QWidget*>(focus); control && !focus.isEmpty()) control->setFocus();
        return false;
    }
    // Only a node that had no id gets the azon; a saved node keeps its own.
    if (!HasNodeData(node)) SetNodeID(node, azon);
    return true;
}

} // namespace kelvada::ui
