/*
 * Grid dialog that generates the manholes of a section from a template. It has kGenSctRowCount
 * rows of name, level difference, surface level and flow level. Cell edits, pasted blocks and
 * imported level files all go through setRow, which raises applying_ so that its own text changes
 * do not re-run the editing rules. Those rules are GenSctEditingDone, applied to a copy of a row.
 * On OK, the rows are checked against the template kept by InitForm and handed to GenSection, and
 * the dialog is accepted only when GenSection succeeds.
 */
#include "ui/projects/gensctdialog.h"
#include "ui/common/languagetexts.h"

#include "projects/bulkstrings.h"
#include "ui/common/appcontext.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelvada::ui {

TfGenSct::TfGenSct(TAppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("fGenSct"));
    setWindowTitle(tr("Generate Manholes of Section"));
    // The row count never changes. Every cell gets an item up front, so item(r, c) is never null
    // in row(), setRow() and the paste code.
    sgMain = new QTableWidget(kGenSctRowCount, 4, this);
    sgMain->setObjectName(QStringLiteral("sgMain"));
    DeclareGridTitles(sgMain, {tr("Manhole"), tr("Level Diff. [cm]"), tr("Surface Level [m]"), tr("Flow Level [m]")});
    sgMain->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgMain->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int r = 0; r < kGenSctRowCount; ++r)
        for (int c = 0; c < 4; ++c) {
            auto* cell = new QTableWidgetItem;
            if (c > 0) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sgMain->setItem(r, c, cell);
        }
    // Edits made by setRow are ignored through applying_, and so are name-column edits. Without
    // the guard, writing the rule results back would fire cellChanged again and recurse.
    connect(sgMain, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (applying_ == 0 && c > 0) sgMainEditingDone(r, c);
    });
    sgMain->installEventFilter(this);

    auto* buttons = new QDialogButtonBox(this);
    bImportLevels = buttons->addButton(tr("Import Levels..."), QDialogButtonBox::ActionRole);
    bImportLevels->setObjectName(QStringLiteral("bImportLevels"));
    bOK = buttons->addButton(QDialogButtonBox::Ok);
    bOK->setObjectName(QStringLiteral("bOK"));
    bCancel = buttons->addButton(QDialogButtonBox::Cancel);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    connect(bImportLevels, &QPushButton::clicked, this, &TfGenSct::bImportLevelsClick);
    connect(bOK, &QPushButton::clicked, this, &TfGenSct::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sgMain);
    layout->addWidget(buttons);
    resize(640, 520);

    chooseLevelFile_ = [this] {
        return QFileDialog::getOpenFileName(
            this, GetResString(BulkStrings::scapopenfile), {},
            QStringLiteral("%1 (*.csv *.txt);;%2 (*)")
                .arg(GetResString(BulkStrings::sfilterleveltables), GetResString(BulkStrings::sfilterallfiles)));
    };
    ApplyLanguageTexts(this);
}

// An editor still open in the grid would commit its text while the base class hides the window, when
// this part of the dialog (and what the grid's delegate reads of it) is already gone: the editor is
// dropped uncommitted and the grid no longer calls back into the dialog.
TfGenSct::~TfGenSct()
{
    sgMain->disconnect(this);
    sgMain->reset();
    sgMain->removeEventFilter(this);
}

void TfGenSct::InitForm(const TGenSctTemplate& tmpl)
{
    // The template is kept for CheckForm and GenSection, which both need it after this call.
    template_ = tmpl;
    // The result is indexed up to kGenSctRowCount - 1 without a size check, so it must hold at
    // least that many rows.
    const std::vector<TGenSctRow> initial = InitialGenSctRows(tmpl);
    for (int r = 0; r < kGenSctRowCount; ++r)
        setRow(r, initial[static_cast<size_t>(r)]);
    sgMain->setCurrentCell(0, 0);
}

void TfGenSct::setRow(int r, const TGenSctRow& values)
{
    // This is a counter, not a flag, so nested setRow calls keep the guard up until the outermost
    // one finishes.
    ++applying_;
    sgMain->item(r, 0)->setText(values.name);
    sgMain->item(r, 1)->setText(values.levelDiff);
    sgMain->item(r, 2)->setText(values.surfaceLevel);
    sgMain->item(r, 3)->setText(values.flowLevel);
    --applying_;
}

TGenSctRow TfGenSct::row(int r) const
{
    return {sgMain->item(r, 0)->text(), sgMain->item(r, 1)->text(), sgMain->item(r, 2)->text(),
            sgMain->item(r, 3)->text()};
}

std::vector<TGenSctRow> TfGenSct::rows() const
{
    std::vector<TGenSctRow> all;
    for (int r = 0; r < kGenSctRowCount; ++r)
        all.push_back(row(r));
    return all;
}

void TfGenSct::sgMainEditingDone(int r, int column)
{
    // The rules work on a copy of the whole row because a change in one column can rewrite the
    // others. The result goes back through setRow, so it does not trigger another round.
    TGenSctRow values = row(r);
    GenSctEditingDone(values, column);
    setRow(r, values);
}

bool TfGenSct::CheckForm()
{
    // Validation covers all kGenSctRowCount rows, empty ones included, together with the template.
    const TGridFault fault = CheckGenSctRows(rows(), template_);
    if (fault.ok) return true;
    context_.prompter().error(fault.message);
    sgMain->setCurrentCell(fault.row, fault.column);
    return false;
}

void TfGenSct::bOKClick()
{
    if (!CheckForm()) return;
    // The progress reporter is passed on to GenSection. A false result leaves the grid as it is
    // for another try.
    if (GenSection(context_.datasets().dsCom, template_, rows(), context_.prompter(), context_.progress())) accept();
}

void TfGenSct::PasteRows(const QString& text)
{
    // With no current cell (-1), the paste starts at the top-left cell.
    const int firstRow = std::max(0, sgMain->currentRow());
    const int firstColumn = std::max(0, sgMain->currentColumn());
    QStringList lines = text.split(QLatin1Char('\n'));
    // A trailing newline from the clipboard would otherwise paste an empty last line, for example
    // "a\tb\n" yields one line, not two.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    // Lines beyond the last grid row and cells beyond column 3 are dropped. For example, three
    // lines pasted at cell (98, 2) fill rows 98 and 99, and only the first two cells of each line
    // land, in columns 2 and 3.
    for (int i = 0; i < lines.size() && firstRow + i < kGenSctRowCount; ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QStringList cells = line.split(QLatin1Char('\t'));
        const int r = firstRow + i;
        TGenSctRow values = row(r);
        QString* fields[] = {&values.name, &values.levelDiff, &values.surfaceLevel, &values.flowLevel};
        for (int k = 0; k < cells.size() && firstColumn + k < 4; ++k) {
            const int c = firstColumn + k;
            const QString cell = cells[k].trimmed();
            // Numbers come with a decimal comma or point, whatever the spreadsheet's language.
            *fields[c] = c == 0 ? cell : c == 1 ? cell : NormalizeDecimalText(cell, 2);
        }
        setRow(r, values);
        // The level columns are kept consistent as if typed one after the other.
        for (int k = 0; k < cells.size() && firstColumn + k < 4; ++k)
            if (firstColumn + k > 0 && !cells[k].trimmed().isEmpty()) sgMainEditingDone(r, firstColumn + k);
    }
}

bool TfGenSct::ImportLevels(const QString& fileName)
{
    std::vector<TGenSctRow> read;
    QString error;
    // On a read failure the grid is left untouched and only the error is shown.
    if (!ReadLevelFile(fileName, read, error)) {
        context_.prompter().error(error);
        return false;
    }
    // The grid is replaced as a whole: rows past the end of the file are cleared to an empty
    // TGenSctRow, and file rows past kGenSctRowCount are ignored.
    for (int r = 0; r < kGenSctRowCount; ++r)
        setRow(r, r < static_cast<int>(read.size()) ? read[static_cast<size_t>(r)] : TGenSctRow{});
    sgMain->setCurrentCell(0, 0);
    return true;
}

void TfGenSct::bImportLevelsClick()
{
    // A missing chooser and a cancelled file dialog both give an empty name, and then nothing
    // happens.
    const QString fileName = chooseLevelFile_ ? chooseLevelFile_() : QString();
    if (!fileName.isEmpty()) ImportLevels(fileName);
}

bool TfGenSct::eventFilter(QObject* watched, QEvent* event)
{
    // Paste key presses sent to the grid are handled here and consumed by returning true; all
    // other events go to the base class.
    if (watched == sgMain && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        PasteRows(QApplication::clipboard()->text());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kelvada::ui
