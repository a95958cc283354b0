/*
 * Edits the agreed price of each module of a project in a four-column grid where only the new
 * price column can be edited; a typed price is checked, taken over into modules_ and then shown
 * again from the stored value. InitForm must fill the dialog before it is shown. applying_ marks
 * the dialog's own cell writes so that they are not taken as edits. OK stores all prices through
 * UpdatePrices and accepts.
 */
#include "ui/pricing/pricesdialog.h"
#include "ui/common/languagetexts.h"

#include "db/sqltext.h"
#include "pricing/currencies.h"
#include "pricing/projectprices.h"
#include "ui/common/appcontext.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelvada::ui {

namespace {

// The editor of a price shows the stored price with at most two decimals and no grouping.
class PriceEditDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps a reference to the dialog's module list, so grid row r maps to
    // modules_[r] and the list must outlive the delegate.
    PriceEditDelegate(const std::vector<TModuleInfo>& modules, QObject* parent)
        : QStyledItemDelegate(parent), modules_(modules)
    {
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        const auto row = static_cast<size_t>(index.row());
        // The editor starts from the stored price rather than from the grid's formatted text.
        if (line && row < modules_.size())
            line->setText(PriceEditText(modules_[row].Price));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    const std::vector<TModuleInfo>& modules_;
};

} // namespace

TfPrices::TfPrices(TAppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("fPrices"));
    setWindowTitle(tr("Specify Prices"));
    sgMain = new QTableWidget(0, 4, this);
    sgMain->setObjectName(QStringLiteral("sgMain"));
    // InitForm replaces the "%s" in the price titles with the currency sign.
    DeclareGridTitles(sgMain, {tr("Module"), tr("Quantity [pcs]"), tr("List Price [%s]"), tr("New Price [%s]")});
    sgMain->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    sgMain->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sgMain->setTabKeyNavigation(true);
    // The grid is the delegate's parent, so the delegate is deleted with it.
    sgMain->setItemDelegateForColumn(3, new PriceEditDelegate(modules_, sgMain));
    connect(sgMain, &QTableWidget::cellChanged, this, [this](int r, int c) {
        // Only edits of the new price column reach sgMainEditingDone; writes made while applying_
        // is above zero are ignored.
        if (applying_ == 0 && c == 3) sgMainEditingDone(r);
    });
    auto* buttons = new QDialogButtonBox(this);
    bOK = buttons->addButton(QDialogButtonBox::Ok);
    bOK->setObjectName(QStringLiteral("bOK"));
    bCancel = buttons->addButton(QDialogButtonBox::Cancel);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    connect(bOK, &QPushButton::clicked, this, [this] {
        bOKClick();
        accept();
    });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sgMain);
    layout->addWidget(buttons);
    resize(640, 480);
    ApplyLanguageTexts(this);
}

// An editor still open in the grid would commit its text while the base class hides the window, when
// this part of the dialog (and what the grid's delegate reads of it) is already gone: the editor is
// dropped uncommitted and the grid no longer calls back into the dialog.
TfPrices::~TfPrices()
{
    sgMain->disconnect(this);
    sgMain->reset();
}

QString TfPrices::amount(double value) const
{
    // The number of decimals in the mask follows the currency precision set by InitForm; the
    // default is 2.
    return FormatFloatMask(value, AmountMask(precision_), QLocale());
}

void TfPrices::InitForm(std::vector<TModuleInfo> modules, int projectID, const QString& currency)
{
    modules_ = std::move(modules);
    projectID_ = projectID;
    currency_ = currency;
    precision_ = GetCurrencyPrecision(context_.currencies(), currency);
    const QString sign = GetCurrencyNotation(context_.currencies(), currency);
    // Each title is formatted with the sign, so "List Price [%s]" becomes "List Price [X]" for a
    // sign X.
    QStringList titles = GridTitles(sgMain);
    for (QString& title : titles)
        title = Format(title, sign);
    LoadGridColCaptions(sgMain, titles);
    // Raised while the cells are created, so the cellChanged signal of each new item is not taken
    // as an edit.
    ++applying_;
    sgMain->setRowCount(static_cast<int>(modules_.size()));
    for (int r = 0; r < sgMain->rowCount(); ++r) {
        const TModuleInfo& m = modules_[static_cast<size_t>(r)];
        const QString texts[] = {DisplayModuleCode(m.TypeCode + QLatin1Char(' ') + m.Code), QString::number(m.Quantity),
                                 amount(m.ListPrice), amount(m.Price)};
        for (int c = 0; c < 4; ++c) {
            auto* cell = new QTableWidgetItem(texts[c]);
            if (c > 0) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Module, quantity and list price are read-only; only column 3 accepts edits.
            if (c < 3) cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            sgMain->setItem(r, c, cell);
        }
    }
    --applying_;
    if (sgMain->rowCount() > 0) sgMain->setCurrentCell(0, 0);
}

void TfPrices::showPrice(int row)
{
    ++applying_;
    // Column 3 is written again from the stored price, formatted at the currency precision.
    sgMain->item(row, 3)->setText(amount(modules_[static_cast<size_t>(row)].Price));
    --applying_;
}

void TfPrices::sgMainEditingDone(int row)
{
    if (row < 0 || row >= static_cast<int>(modules_.size())) return;
    QString message;
    // If the typed price is refused, the message is shown and the module keeps its previous price;
    // either way the cell then shows the stored value.
    if (!TakeOverTypedPrice(modules_[static_cast<size_t>(row)], sgMain->item(row, 3)->text(), precision_, message))
        context_.prompter().error(message);
    showPrice(row);
}

bool TfPrices::bOKClick()
{
    // Stores the prices of all modules for projectID_ through dsCom and returns the result to the
    // caller.
    return UpdatePrices(context_.datasets().dsCom, projectID_, modules_, context_.prompter());
}

} // namespace kelvada::ui
