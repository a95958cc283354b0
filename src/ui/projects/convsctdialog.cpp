/*
 * Collects the parameters for converting a project section and runs the conversion with
 * KonvSection. The choices cascade: the manholes choice reloads the source systems, the ladder box
 * reloads the target systems, the target system reloads the wall widths, and the wall width sets
 * the jointing, which the user cannot change. FormCreate must run before the dialog is shown; it
 * fills every list in that order and returns false after a failed query or when there is no
 * manufacturer. Conversion errors go to a TfConvErrs dialog through showErrors_, and status texts
 * go to sbStatus.
 */
#include "ui/projects/convsctdialog.h"
#include "ui/common/languagetexts.h"

#include "manhole/cataloguequeries.h"
#include "projects/bulkstrings.h"
#include "ui/common/appcontext.h"
#include "ui/common/namedwidgets.h"
#include "ui/projects/converrsdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelvada::ui {

TfConvSct::TfConvSct(TAppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("fConvSct"));
    setWindowTitle(tr("Converting section"));
    cbManufac = Named(new QComboBox, "cbManufac");
    cbWithLadderFrom = Named(new QComboBox, "cbWithLadderFrom");
    cbSystemFrom = Named(new QComboBox, "cbSystemFrom");
    cbSystemTo = Named(new QComboBox, "cbSystemTo");
    cbWallWidth = Named(new QComboBox, "cbWallWidth");
    cbLadderNeeded = Named(new QCheckBox(tr("Ladder Needs to Be Built In")), "cbLadderNeeded");
    cbCunette = Named(new QCheckBox(tr("Cunette")), "cbCunette");
    rbFlangedJointing = Named(new QRadioButton(tr("Flanged")), "rbFlangedJointing");
    rbRubberJointing = Named(new QRadioButton(tr("Rubber")), "rbRubberJointing");
    // The jointing follows from the target system and wall width.
    rbFlangedJointing->setEnabled(false);
    rbRubberJointing->setEnabled(false);
    // Not auto-exclusive, so both buttons can stay unchecked when the target system and wall width
    // give neither jointing.
    rbFlangedJointing->setAutoExclusive(false);
    rbRubberJointing->setAutoExclusive(false);
    sbStatus = Named(new QLabel, "sbStatus");

    auto* form = new QFormLayout;
    form->addRow(Named(new QLabel(tr("Manufacturer:")), "lManufac"), cbManufac);
    form->addRow(Named(new QLabel(tr("Manholes:")), "lWithLadderFrom"), cbWithLadderFrom);
    form->addRow(Named(new QLabel(tr("System from:")), "lSystemFrom"), cbSystemFrom);
    form->addRow(Named(new QLabel(tr("System to:")), "lSystemTo"), cbSystemTo);
    form->addRow(Named(new QLabel(tr("Wall Width:")), "lWallWidth"), cbWallWidth);
    form->addRow(QString(), cbLadderNeeded);
    form->addRow(QString(), cbCunette);
    auto* jointing = new QHBoxLayout;
    jointing->addWidget(rbFlangedJointing);
    jointing->addWidget(rbRubberJointing);
    form->addRow(Named(new QLabel(tr("Jointing:")), "lJointing"), jointing);
    auto* buttons = new QDialogButtonBox(this);
    bOK = Named(buttons->addButton(QDialogButtonBox::Ok), "bOK");
    bCancel = Named(buttons->addButton(QDialogButtonBox::Cancel), "bCancel");
    connect(bOK, &QPushButton::clicked, this, [this] {
        converted_ = bOKClick();
        accept();
    });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->addWidget(sbStatus);

    // These connections form the cascade; fill and the signal blockers below keep refills from
    // firing them.
    connect(cbLadderNeeded, &QCheckBox::toggled, this, [this](bool checked) { LoadSystemItemsLadder(checked); });
    connect(cbSystemTo, &QComboBox::currentIndexChanged, this, [this] { LoadWallWidthItems(); });
    connect(cbWallWidth, &QComboBox::currentIndexChanged, this, [this] { rgJointingChoose(); });
    connect(cbWithLadderFrom, &QComboBox::currentIndexChanged, this, [this] { LoadSystemFromItems(); });

    // Errors reported by the conversion open a modal list, from which they can be saved.
    showErrors_ = [this](const QStringList& errors) {
        TfConvErrs dialog(context_, errors, this);
        dialog.exec();
    };
    ApplyLanguageTexts(this);
}

void TfConvSct::fill(QComboBox* box, const QList<TConvChoice>& items)
{
    // Signals are blocked so that a refill does not start the cascade; callers run the next step
    // themselves.
    const QSignalBlocker blocker(box);
    box->clear();
    for (const TConvChoice& item : items)
        box->addItem(item.caption, item.code);
    // A single item is selected at once; with no items or several, nothing is selected and the
    // user must choose.
    box->setCurrentIndex(items.size() == 1 ? 0 : -1);
}

bool TfConvSct::FormCreate(int projectID, int sectionID)
{
    projectID_ = projectID;
    sectionID_ = sectionID;
    Dataset& ds = context_.datasets().dsCom;
    Prompter& prompter = context_.prompter();
    QList<TConvChoice> items;
    if (!QueryConvManufacturers(ds, projectID, items, prompter)) return false;
    // Without a manufacturer of the catalogue nothing can be generated.
    if (items.isEmpty()) {
        prompter.error(GetResString(BulkStrings::serrnomanufacturer));
        return false;
    }
    fill(cbManufac, items);
    // The manufacturer and the ladder box can be changed only when sectionID is -1.
    cbManufac->setEnabled(sectionID == -1);
    cbLadderNeeded->setEnabled(sectionID == -1);
    if (!QueryLadderFromItems(ds, projectID, sectionID, items, prompter)) return false;
    fill(cbWithLadderFrom, items);
    // A single choice is fixed by disabling the box.
    cbWithLadderFrom->setEnabled(items.size() != 1);
    // Called directly because fill blocked the index change that would otherwise run it.
    LoadSystemFromItems();
    bool ladder = false;
    CatalogueContext ctx{ds, prompter};
    if (!QueryProjectLadder(ctx, projectID, ladder)) return false;
    {
        // The box is set with signals blocked, and LoadSystemItemsLadder then runs once with the
        // project's value, whether or not the box changed.
        const QSignalBlocker blocker(cbLadderNeeded);
        cbLadderNeeded->setChecked(ladder);
    }
    LoadSystemItemsLadder(ladder);
    QString manufacturer;
    if (!QueryProjectManufacName(ds, projectID, manufacturer, prompter)) return false;
    // findText gives -1 for a name that is not in the list, which leaves no manufacturer selected.
    cbManufac->setCurrentIndex(cbManufac->findText(manufacturer));
    return true;
}

void TfConvSct::LoadSystemFromItems()
{
    // "A" is the filter when no manholes choice is selected; bOKClick uses the same default.
    const QString filter =
        cbWithLadderFrom->currentIndex() < 0 ? QStringLiteral("A") : cbWithLadderFrom->currentData().toString();
    QList<TConvChoice> items;
    // The choices depend on the project, the section and the manholes filter.
    QuerySystemFromItems(context_.datasets().dsCom, projectID_, sectionID_, filter, items, context_.prompter());
    fill(cbSystemFrom, items);
    cbSystemFrom->setEnabled(items.size() != 1);
}

void TfConvSct::LoadSystemItemsLadder(bool ladderNeeded)
{
    fill(cbSystemTo, SystemToItems(ladderNeeded));
    LoadWallWidthItems();
}

void TfConvSct::LoadWallWidthItems()
{
    // The widths depend only on the selected target system; with none selected, its data gives an
    // empty string.
    const QList<int> widths = WallWidthItems(cbSystemTo->currentData().toString());
    {
        const QSignalBlocker blocker(cbWallWidth);
        cbWallWidth->clear();
        for (const int width : widths)
            cbWallWidth->addItem(QString::number(width), width);
        cbWallWidth->setCurrentIndex(widths.size() == 1 ? 0 : -1);
    }
    // Called explicitly because the blocker kept currentIndexChanged from running it.
    rgJointingChoose();
}

void TfConvSct::rgJointingChoose()
{
    // With no width selected the text is empty and toInt gives 0.
    const TJointing jointing = JointingFor(cbSystemTo->currentData().toString(), cbWallWidth->currentText().toInt());
    rbFlangedJointing->setChecked(jointing == TJointing::Flanged);
    rbRubberJointing->setChecked(jointing == TJointing::Rubber);
}

bool TfConvSct::bOKClick()
{
    bool wallOk = false;
    TConvParams p;
    p.sectionID = sectionID_;
    // wallOk is false when no width is selected, because the empty text does not parse.
    p.wallWidth = cbWallWidth->currentText().toInt(&wallOk);
    if (cbManufac->currentIndex() < 0 || !wallOk || cbSystemFrom->currentIndex() < 0 ||
        cbSystemTo->currentIndex() < 0) {
        context_.prompter().error(GetResString(BulkStrings::serrparmissing));
        return false;
    }
    p.manufacturer = cbManufac->currentData().toString();
    p.ladderFrom =
        cbWithLadderFrom->currentIndex() < 0 ? QStringLiteral("A") : cbWithLadderFrom->currentData().toString();
    p.systemFrom = cbSystemFrom->currentData().toString();
    p.systemTo = cbSystemTo->currentData().toString();
    p.ladderNeeded = cbLadderNeeded->isChecked();
    p.cunette = cbCunette->isChecked();
    // Only the rubber button is passed on, so false covers both a flanged jointing and no
    // jointing.
    p.rubberJointing = rbRubberJointing->isChecked();
    TConvFeedback feedback;
    feedback.status = [this](const QString& text) {
        sbStatus->setText(text);
        // Events are processed after each status text so that the label repaints while the
        // conversion runs on this thread.
        QApplication::processEvents();
    };
    feedback.showErrors = showErrors_;
    // result_ receives the conversion output, and the returned success is stored in converted_
    // before the dialog accepts.
    return KonvSection(context_.datasets().dsCom, projectID_, p, result_, context_.prompter(), feedback);
}

} // namespace kelvada::ui
