/*
 * Builds the modal module list window. The constructor lays out the grid, the bar of aggregates,
 * the OK bar and a hidden elevation view; InitForm must follow to set the column titles and widths
 * from the currency and the kind of node, fill the rows and write the aggregate mass and price.
 * ShowElevation may then add the drawing of a manhole and widen the window by it. TNumberItem lets
 * the numeric columns sort by value, and TElevationView paints whatever data it holds on each
 * repaint.
 */
#include "ui/documents/modlistwindow.h"

#include "ui/common/languagetexts.h"

#include "documents/docstrings.h"
#include "pricing/currencies.h"
#include "shell/textformat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvada::ui {

namespace {

// A cell that sorts by its number (empty cells first) rather than by its text.
class TNumberItem : public QTableWidgetItem {
public:
    // A null field counts as empty; its number is compared only when neither cell is empty.
    TNumberItem(const QString& text, const Field& value)
        : QTableWidgetItem(text), empty_(value.isNull()), value_(value.asFloat())
    {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        // Against a cell that is not a number the comparison falls back to the text.
        const auto* number = dynamic_cast<const TNumberItem*>(&other);
        if (!number) return QTableWidgetItem::operator<(other);
        // When exactly one cell is empty, the empty one sorts first: an empty cell against 5 gives
        // true.
        if (empty_ != number->empty_) return empty_;
        return value_ < number->value_;
    }

private:
    bool empty_;
    double value_;
};

// The grid's columns in order; colCount (5) is their number.
enum Column { colModule, colQuantity, colWeight, colPrice, colHeight, colCount };

// The drawing is at least 260 pixels wide; 80 pixels of the window's height go to the bars below
// the list.
constexpr int kElevationWidth = 260;
constexpr int kBarsHeight = 80;

class TElevationView : public QWidget {
public:
    using QWidget::QWidget;
    // Set by ShowElevation and drawn at the next repaint.
    TElevationData data;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawManholeElevation(painter, QRectF(rect()), data);
    }
};

} // namespace

int TfModList::TitleWidth(const QString& title) const
{
    const QHeaderView* header = dbgMain->horizontalHeader();
    const QStyle* style = header->style();
    const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // With a margin of 4 and a mark of 16, a title 50 pixels wide needs 50 + 12 + 16 + 2 = 80
    // pixels.
    const int indicator = style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    // Room for the sort indicator: the columns sort by a click on their title.
    return QFontMetrics(header->font()).horizontalAdvance(title) + 3 * margin + indicator + 2;
}

TfModList::TfModList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fModList"));
    setWindowTitle(GetResString(DocStrings::scapmodlist));
    resize(663, 468);

    dbgMain = new QTableWidget(0, colCount, this);
    dbgMain->setObjectName(QStringLiteral("dbgMain"));
    // InitForm replaces the "%s" of the price title with the currency's notation.
    DeclareGridTitles(dbgMain, {tr("Module"), tr("Quantity [pcs]"), tr("Aggr. Weight [kg]"), tr("Aggr. Price [%s]"),
                                tr("Aggr. Height [mm]")});
    dbgMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgMain->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgMain->setAlternatingRowColors(true);
    dbgMain->setStyleSheet(QStringLiteral("QTableWidget { alternate-background-color: #a6caf0; }"));
    // The list never scrolls sideways; InitForm makes it wide enough for every column. The
    // vertical bar always shows, so its width can be counted in that minimum.
    dbgMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbgMain->verticalHeader()->hide();
    // The titles are bold whatever is selected: a selection must not widen a title beyond its column.
    QHeaderView* titles = dbgMain->horizontalHeader();
    titles->setHighlightSections(false);
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    titles->viewport()->setFont(bold);

    pAggrBar = new QWidget(this);
    pAggrBar->setObjectName(QStringLiteral("pAggrBar"));
    lAggrWeight = new QLabel(GetResString(DocStrings::stxtaggrweight), pAggrBar);
    lAggrWeight->setObjectName(QStringLiteral("lAggrWeight"));
    lAggrWeightVal = new QLabel(pAggrBar);
    lAggrWeightVal->setObjectName(QStringLiteral("lAggrWeightVal"));
    lAggrPrice = new QLabel(GetResString(DocStrings::stxtaggrprice), pAggrBar);
    lAggrPrice->setObjectName(QStringLiteral("lAggrPrice"));
    lAggrPriceVal = new QLabel(pAggrBar);
    lAggrPriceVal->setObjectName(QStringLiteral("lAggrPriceVal"));
    for (QLabel* value : {lAggrWeightVal, lAggrPriceVal}) {
        QFont font = value->font();
        font.setBold(true);
        value->setFont(font);
        // The values can be selected and copied with the mouse.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    auto* aggr = new QHBoxLayout(pAggrBar);
    aggr->addWidget(lAggrWeight);
    aggr->addWidget(lAggrWeightVal);
    aggr->addSpacing(24);
    aggr->addWidget(lAggrPrice);
    aggr->addWidget(lAggrPriceVal);
    aggr->addStretch();

    pButtonBar = new QWidget(this);
    pButtonBar->setObjectName(QStringLiteral("pButtonBar"));
    bOK = new QPushButton(tr("OK"), pButtonBar);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    auto* buttons = new QHBoxLayout(pButtonBar);
    buttons->addStretch();
    buttons->addWidget(bOK);
    buttons->addStretch();
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);

    imgElevation = new TElevationView(this);
    imgElevation->setObjectName(QStringLiteral("imgElevation"));
    imgElevation->setFixedWidth(kElevationWidth);
    // Hidden until ShowElevation shows it.
    imgElevation->hide();

    // The five columns (630 pixels) fit the 663-pixel window beside the scroll bar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    top->addWidget(dbgMain, 1);
    top->addWidget(imgElevation);
    layout->addLayout(top, 1);
    layout->addWidget(pAggrBar);
    layout->addWidget(pButtonBar);
    ApplyLanguageTexts(this);
}

void TfModList::InitForm(const QList<TModListRow>& rows, bool isManhole, const QString& currency,
                         const TCurrencyTable& currencies, bool showSKKTotal)
{
    const int precision = GetCurrencyPrecision(currencies, currency);
    QStringList titles = GridTitles(dbgMain);
    // The titles are padded to colCount, so that colPrice and every later index exist.
    while (titles.size() < colCount)
        titles << QString();
    titles[colPrice] = Format(titles[colPrice], GetCurrencyNotation(currencies, currency));
    // Sorting stays off while the rows are filled, since a sorted table moves a row as soon as one
    // of its cells is set and later cells would land in other rows.
    dbgMain->setSortingEnabled(false);
    dbgMain->setHorizontalHeaderLabels(titles.mid(0, colCount));
    // The height column shows only for a manhole.
    dbgMain->setColumnHidden(colHeight, !isManhole);
    // The module column is narrower for a manhole (150 rather than 270 pixels), and no column is
    // ever narrower than its title.
    dbgMain->setColumnWidth(colModule, std::max(isManhole ? 150 : 270, TitleWidth(titles[colModule])));
    for (int c = colQuantity; c < colCount; ++c)
        dbgMain->setColumnWidth(c, std::max(120, TitleWidth(titles[c])));
    // Every column shows whole beside the scroll bar: the list has no horizontal one.
    int columns = 0;
    for (int c = colModule; c < colCount; ++c)
        if (!dbgMain->isColumnHidden(c)) columns += dbgMain->columnWidth(c);
    // With the default widths both cases add up to 630 pixels: 150 + 4 × 120 for a manhole, 270 +
    // 3 × 120 with the height column hidden.
    dbgMain->setMinimumWidth(columns + dbgMain->verticalScrollBar()->sizeHint().width() + 2 * dbgMain->frameWidth());
    // The layout is activated first so that minimumSizeHint counts the new minimum; the window
    // only grows, never shrinks.
    layout()->activate();
    if (width() < minimumSizeHint().width()) resize(minimumSizeHint().width(), height());
    for (int c = colQuantity; c < colCount; ++c)
        dbgMain->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dbgMain->horizontalHeaderItem(colModule)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    dbgMain->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const TModListRow& row = rows[r];
        dbgMain->setItem(r, colModule, new QTableWidgetItem(ModCodeGetText(row.elem)));
        dbgMain->setItem(r, colQuantity, new TNumberItem(row.menny.asString(), row.menny));
        dbgMain->setItem(r, colWeight, new TNumberItem(NumericFieldGetText(row.osszsuly), row.osszsuly));
        dbgMain->setItem(r, colPrice, new TNumberItem(CurrencyFieldGetText(row.osszar, precision), row.osszar));
        dbgMain->setItem(r, colHeight, new TNumberItem(NumericFieldGetText(row.osszmagassag), row.osszmagassag));
    }
    // The rows stay in list order until a header is clicked.
    dbgMain->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    dbgMain->setSortingEnabled(true);

    // The aggregates are computed from the rows as given, not from the grid.
    const TModListAggregates sums = ComputeModListAggregates(rows);
    lAggrWeightVal->setText(AggrWeightText(sums.mass));
    lAggrPriceVal->setText(AggrPriceText(sums.price, currency, currencies, showSKKTotal));
}

void TfModList::ShowElevation(const TElevationData& elevation)
{
    // The cast holds because the constructor made imgElevation a TElevationView.
    static_cast<TElevationView*>(imgElevation)->data = elevation;
    // As wide as the drawing's labels need beside the list's height (the bars below take the rest).
    const int drawing = std::max(kElevationWidth, ElevationMinimumWidth(elevation, height() - kBarsHeight));
    // Only the first call widens the window, by the drawing and 6 pixels of spacing; later calls
    // replace the data and repaint at the same width.
    if (imgElevation->isHidden()) {
        imgElevation->setFixedWidth(drawing);
        imgElevation->show();
        resize(width() + drawing + 6, height());
    }
    imgElevation->update();
}

} // namespace kelvada::ui
