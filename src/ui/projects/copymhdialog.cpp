/*
 * Dialog that copies one manhole into a set of sections. InitForm fills one grid row per section:
 * a read-only section name carrying the section's azon under Qt::UserRole, then the TCopyMhRow
 * defaults for copies, name format and initial value. On OK, rows() reads the grid back,
 * CheckCopyMhRows validates it and CopyManhole writes the copies to dsCom. The dialog is accepted
 * only when CopyManhole returns true; otherwise it stays open.
 */
#include "ui/projects/copymhdialog.h"
#include "ui/common/languagetexts.h"

#include "ui/common/appcontext.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelvada::ui {

TfCopyMh::TfCopyMh(TAppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("fCopyMh"));
    setWindowTitle(tr("Copy Manhole"));
    sgMain = new QTableWidget(0, 4, this);
    sgMain->setObjectName(QStringLiteral("sgMain"));
    DeclareGridTitles(sgMain, {tr("Section"), tr("No of Copies"), tr("Name Format"), tr("Initial Value")});
    sgMain->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    sgMain->setEditTriggers(QAbstractItemView::AllEditTriggers);
    auto* buttons = new QDialogButtonBox(this);
    bOK = buttons->addButton(QDialogButtonBox::Ok);
    bOK->setObjectName(QStringLiteral("bOK"));
    bCancel = buttons->addButton(QDialogButtonBox::Cancel);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    connect(bOK, &QPushButton::clicked, this, &TfCopyMh::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sgMain);
    layout->addWidget(buttons);
    resize(560, 320);
    ApplyLanguageTexts(this);
}

void TfCopyMh::InitForm(const QList<TSectionChoice>& sections, int manholeID)
{
    manholeID_ = manholeID;
    // Any earlier rows are dropped, so calling InitForm again rebuilds the grid from the new
    // section list.
    sgMain->setRowCount(static_cast<int>(sections.size()));
    for (int r = 0; r < sections.size(); ++r) {
        auto* section = new QTableWidgetItem(sections[r].megnev);
        section->setFlags(section->flags() & ~Qt::ItemIsEditable);
        // rows() reads the section id back from this role, not from the visible name.
        section->setData(Qt::UserRole, sections[r].azon);
        sgMain->setItem(r, 0, section);
        // Every row starts from a default-constructed TCopyMhRow, so the defaults live in that
        // type and not here.
        const TCopyMhRow defaults;
        const QString values[] = {defaults.copies, defaults.nameFormat, defaults.initialValue};
        for (int c = 1; c <= 3; ++c) {
            auto* cell = new QTableWidgetItem(values[c - 1]);
            // Only the name format column (2) keeps the default alignment; the copies and initial
            // value columns are right-aligned.
            if (c != 2) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sgMain->setItem(r, c, cell);
        }
    }
    // An empty section list leaves no current cell.
    if (!sections.isEmpty()) sgMain->setCurrentCell(0, 0);
}

std::vector<TCopyMhRow> TfCopyMh::rows() const
{
    std::vector<TCopyMhRow> rows;
    // Every cell is read as text; conversion and range checks are left to CheckCopyMhRows.
    for (int r = 0; r < sgMain->rowCount(); ++r)
        rows.push_back({sgMain->item(r, 0)->data(Qt::UserRole).toInt(), sgMain->item(r, 1)->text(),
                        sgMain->item(r, 2)->text(), sgMain->item(r, 3)->text()});
    return rows;
}

bool TfCopyMh::CheckForm()
{
    const TGridFault fault = CheckCopyMhRows(rows());
    if (fault.ok) return true;
    context_.prompter().error(fault.message);
    // The fault's row and column index this same grid, so the cursor lands on the offending cell.
    sgMain->setCurrentCell(fault.row, fault.column);
    return false;
}

void TfCopyMh::bOKClick()
{
    if (!CheckForm()) return;
    // rows() is read again here, so the copies use exactly what CheckForm just validated.
    if (CopyManhole(context_.datasets().dsCom, manholeID_, rows(), context_.prompter())) accept();
}

} // namespace kelvada::ui
