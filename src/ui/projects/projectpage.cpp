/*
 * Builds the general-parameter group of a project inside an existing page, loads a stored project
 * into it and saves it back. Changes to the manufacturer, currency and exchange rate fields pass a
 * snapshot of those fields plus two tags to the core PrjGenParFieldExit and write its returned
 * state back into the widgets. The loading_ flag stops focus-out reactions while QueryProject
 * fills the fields, and the tags are reset to -1 at each load. values() gathers the fields for
 * saving and change checks.
 */
#include "ui/projects/projectpage.h"

#include "pricing/manufacturers.h"
#include "ui/common/appcontext.h"
#include "ui/common/controlroutines.h"
#include "ui/common/keyfilters.h"
#include "ui/common/namedwidgets.h"
#include "ui/common/navnodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelvada::ui {

namespace {

// Maximum number of characters in the notes field.
constexpr int kNotesLength = 250;

} // namespace

// The page is the QObject parent, so this object lives as long as the page; build() runs here and
// needs the page's layout to exist already.
TProjectPage::TProjectPage(TAppContext& app, QWidget* page) : QObject(page), pPrj(page), app_(app)
{
    build();
}

void TProjectPage::build()
{
    gbPrjGenPars = Named(new QGroupBox(tr("General Parameters")), "gbPrjGenPars");
    auto* grid = new QGridLayout(gbPrjGenPars);

    cbPrjManufac = Named(new QComboBox, "cbPrjManufac");
    cbPrjLadderNeeded = Named(new QCheckBox(tr("Ladder Needs to Be Built In")), "cbPrjLadderNeeded");
    ePrjCustomer = Named(new QLineEdit, "ePrjCustomer");
    ePrjCustAddr = Named(new QLineEdit, "ePrjCustAddr");
    ePrjTransAddr = Named(new QLineEdit, "ePrjTransAddr");
    ePrjTransDate = Named(new QLineEdit, "ePrjTransDate");
    // Length limits: 100 characters for the name and address fields, 20 for the transport date.
    for (QLineEdit* e : {ePrjCustomer, ePrjCustAddr, ePrjTransAddr})
        e->setMaxLength(100);
    ePrjTransDate->setMaxLength(20);
    rbPrjTMCust = Named(new QRadioButton(tr("By Customer")), "rbPrjTMCust");
    rbPrjTMManufac = Named(new QRadioButton(tr("By Torva")), "rbPrjTMManufac");
    cbPrjCurrency = Named(new QComboBox, "cbPrjCurrency");
    ePrjExchRate = Named(new QLineEdit, "ePrjExchRate");
    ePrjExchRate->setAlignment(Qt::AlignRight);
    pPrjLPCurrency = Named(new QLabel, "pPrjLPCurrency");
    pPrjLPCurrency->setFrameShape(QFrame::Panel);
    pPrjLPCurrency->setFrameShadow(QFrame::Sunken);
    pPrjLPCurrency->setMinimumWidth(48);
    mPrjNotes = Named(new QPlainTextEdit, "mPrjNotes");
    // QPlainTextEdit has no setMaxLength, so the limit is applied by LimitLength.
    LimitLength(mPrjNotes, kNotesLength);
    lPrjPricesValid = Named(new QLabel(tr("Prices valid from :")), "lPrjPricesValid");
    lPrjPriceDate = Named(new QLabel, "lPrjPriceDate");

    int row = 0;
    grid->addWidget(Caption(tr("Manufacturer:"), "lPrjManufac", cbPrjManufac), row, 0);
    grid->addWidget(cbPrjManufac, row++, 1);
    grid->addWidget(cbPrjLadderNeeded, row++, 1);
    grid->addWidget(Caption(tr("Customer:"), "lPrjCustomer", ePrjCustomer), row, 0);
    grid->addWidget(ePrjCustomer, row++, 1);
    grid->addWidget(Caption(tr("Customer's Address:"), "lPrjCustAddr", ePrjCustAddr), row, 0);
    grid->addWidget(ePrjCustAddr, row++, 1);
    grid->addWidget(Caption(tr("Transport Address:"), "lPrjTransAddr", ePrjTransAddr), row, 0);
    grid->addWidget(ePrjTransAddr, row++, 1);
    grid->addWidget(Caption(tr("Required Transport Date:"), "lPrjTransDate", ePrjTransDate), row, 0);
    grid->addWidget(ePrjTransDate, row++, 1);

    // Both radio buttons share this parent widget, which makes them mutually exclusive through
    // Qt's auto-exclusivity.
    auto* modes = Named(new QWidget, "pPrjTransMode");
    auto* modeLine = new QHBoxLayout(modes);
    modeLine->setContentsMargins(0, 0, 0, 0);
    modeLine->addWidget(rbPrjTMCust);
    modeLine->addWidget(rbPrjTMManufac);
    modeLine->addStretch();
    grid->addWidget(Caption(tr("Transport Mode:"), "lPrjTransMode"), row, 0);
    grid->addWidget(modes, row++, 1);

    // 1 <project currency> = <rate> <list price currency>, the captions above their fields.
    auto* rates = Named(new QWidget, "pPrjRate");
    auto* rateGrid = new QGridLayout(rates);
    rateGrid->setContentsMargins(0, 0, 0, 0);
    rateGrid->setVerticalSpacing(2);
    auto* one = Named(new QLabel(QStringLiteral("1")), "pPrjOne");
    one->setFrameShape(QFrame::Panel);
    one->setFrameShadow(QFrame::Sunken);
    rateGrid->addWidget(Caption(tr("Currency:"), "lPrjCurrency", cbPrjCurrency), 0, 1);
    rateGrid->addWidget(Caption(tr("Exchange Rate:"), "lPrjExchRate", ePrjExchRate), 0, 3);
    rateGrid->addWidget(one, 1, 0);
    rateGrid->addWidget(cbPrjCurrency, 1, 1);
    rateGrid->addWidget(Named(new QLabel(QStringLiteral("=")), "lPrjEquals"), 1, 2);
    rateGrid->addWidget(ePrjExchRate, 1, 3);
    rateGrid->addWidget(pPrjLPCurrency, 1, 4);
    // The stretch in column 5 keeps the rate fields packed to the left.
    rateGrid->setColumnStretch(5, 1);
    cbPrjCurrency->setMinimumWidth(80);
    ePrjExchRate->setMaximumWidth(140);
    grid->addWidget(rates, row++, 1);

    grid->addWidget(Caption(tr("Notes:"), "lPrjNotes", mPrjNotes), row, 0, Qt::AlignTop);
    grid->addWidget(mPrjNotes, row++, 1);

    auto* validity = Named(new QWidget, "pPrjPricesValid");
    auto* validLine = new QHBoxLayout(validity);
    validLine->setContentsMargins(0, 0, 0, 0);
    validLine->setSpacing(6);
    validLine->addWidget(lPrjPricesValid);
    validLine->addWidget(lPrjPriceDate);
    validLine->addStretch();
    grid->addWidget(validity, row++, 1);
    grid->setColumnStretch(1, 1);

    bSaveProject = Named(new QPushButton(tr("Save Project")), "bSaveProject");
    auto* buttons = Named(new QWidget, "pPrjBtnBar");
    auto* buttonLine = new QHBoxLayout(buttons);
    buttonLine->addStretch();
    buttonLine->addWidget(bSaveProject);

    // The page's layout must be a QVBoxLayout whose last item is a closing stretch: the group goes
    // in before it with stretch factor 1, and the button bar at at + 1, which after the first
    // insert is again just before the stretch.
    auto* layout = qobject_cast<QVBoxLayout*>(pPrj->layout());
    const int at = layout->count() - 1; // before the closing stretch
    layout->insertWidget(at, gbPrjGenPars, 1);
    layout->insertWidget(at + 1, buttons);

    FloatFieldKeyPress(ePrjExchRate);
    AttachComboBoxClearing(cbPrjManufac);
    AttachComboBoxClearing(cbPrjCurrency);
    AttachGroupButtonClearing(rbPrjTMCust);
    AttachGroupButtonClearing(rbPrjTMManufac);
    // The filter catches focus-out of these three fields; the combo boxes also react at once when
    // an item is activated.
    for (QWidget* w : std::initializer_list<QWidget*>{cbPrjManufac, cbPrjCurrency, ePrjExchRate})
        w->installEventFilter(this);
    connect(cbPrjManufac, &QComboBox::activated, this, [this] { PrjGenParFieldExit(cbPrjManufac); });
    connect(cbPrjCurrency, &QComboBox::activated, this, [this] { PrjGenParFieldExit(cbPrjCurrency); });
}

void TProjectPage::Shutdown()
{
    // Undoes the filters and connections made in build().
    for (QWidget* w : std::initializer_list<QWidget*>{cbPrjManufac, cbPrjCurrency, ePrjExchRate})
        w->removeEventFilter(this);
    disconnect(cbPrjManufac, nullptr, this, nullptr);
    disconnect(cbPrjCurrency, nullptr, this, nullptr);
}

bool TProjectPage::eventFilter(QObject* watched, QEvent* event)
{
    // The event is still passed on to the base class so the widget handles it normally.
    if (event->type() == QEvent::FocusOut && !loading_) PrjGenParFieldExit(watched);
    return QObject::eventFilter(watched, event);
}

void TProjectPage::LoadManufacItems()
{
    cbPrjManufac->clear();
    QList<TManufacItem> items;
    QueryManufacturers(app_.datasets().dsCom, items, app_.prompter());
    for (const TManufacItem& item : items)
        cbPrjManufac->addItem(item.megnev, QVariant::fromValue(item.codes));
    // A single manufacturer is selected automatically; with none or several nothing is selected.
    cbPrjManufac->setCurrentIndex(items.size() == 1 ? 0 : -1);
}

void TProjectPage::LoadCurrencyItems()
{
    cbPrjCurrency->clear();
    QStringList codes;
    QueryCurrencyCodes(app_.datasets().dsCom, codes, app_.prompter());
    cbPrjCurrency->addItems(codes);
    cbPrjCurrency->setCurrentIndex(codes.size() == 1 ? 0 : -1);
}

void TProjectPage::resetFieldTags()
{
    manufacTag_ = -1;
    currencyTag_ = -1;
}

void TProjectPage::showValues(const TProjectValues& v)
{
    cbPrjLadderNeeded->setChecked(v.ladderNeeded);
    int manufac = -1;
    for (int i = 0; i < cbPrjManufac->count(); ++i)
        if (cbPrjManufac->itemData(i).value<TStringPairHolder>().first == v.manufacCode) manufac = i;
    cbPrjManufac->setCurrentIndex(manufac);
    // A stored currency missing from the list is added so it can still be shown.
    if (cbPrjCurrency->findText(v.currency) < 0) cbPrjCurrency->addItem(v.currency);
    cbPrjCurrency->setCurrentIndex(cbPrjCurrency->findText(v.currency));
    ePrjExchRate->setText(v.exchRate);
    pPrjLPCurrency->setText(v.lpCurrency);
    // A null sender runs the core with kind None once all currency fields are loaded and before
    // the other fields are filled.
    PrjGenParFieldExit(nullptr);
    ePrjCustomer->setText(v.customer);
    ePrjCustAddr->setText(v.custAddr);
    ePrjTransAddr->setText(v.transAddr);
    ePrjTransDate->setText(v.transDate);
    // "M" checks By Customer and "T" checks By Torva; any other value leaves both unchecked.
    rbPrjTMCust->setChecked(v.transMode == QLatin1String("M"));
    rbPrjTMManufac->setChecked(v.transMode == QLatin1String("T"));
    mPrjNotes->setPlainText(v.notes);
}

bool TProjectPage::QueryProject(QTreeWidgetItem* node)
{
    app_.DisableRedraw();
    loading_ = true;
    // The guard's destructor clears loading_ and turns redraw back on at every return and when an
    // exception leaves the function.
    struct Loading {
        TAppContext& main;
        bool& loading;
        ~Loading()
        {
            loading = false;
            main.EnableRedraw();
        }
    } guard{app_, loading_};

    ClearControls(gbPrjGenPars);
    resetFieldTags();
    pPrjLPCurrency->clear();
    lPrjPriceDate->clear();
    EnableControls(gbPrjGenPars);
    LoadCurrencyItems();
    // A node without data has no stored record: the fields stay empty, currency and rate are
    // disabled, and the load counts as successful.
    if (!HasNodeData(node)) {
        cbPrjCurrency->setEnabled(false);
        ePrjExchRate->setEnabled(false);
        return true;
    }
    Datasets& ds = app_.datasets();
    const int azon = NodeID(node);
    int manholes = 0;
    if (!QueryProjectManholeCount(ds.dsCom, azon, manholes, app_.prompter())) return false;
    // Manufacturer and ladder can be changed only while the project has no manholes.
    cbPrjLadderNeeded->setEnabled(manholes == 0);
    cbPrjManufac->setEnabled(manholes == 0);
    try {
        OpenProjectRecord(ds.dsQry, azon);
        const TProjectValues v = ReadProjectValues(ds.dsQry);
        showValues(v);
        QString date;
        // If the price date cannot be read, the fields are cleared again and the load fails.
        if (!QueryManufacPriceDate(ds.dsCom, v.manufacCode, date, app_.prompter())) {
            ClearControls(gbPrjGenPars);
            return false;
        }
        lPrjPriceDate->setText(date);
        return true;
    } catch (const EDatabase& error) {
        ClearControls(gbPrjGenPars);
        ShowQueryError(app_.prompter(), EDatabase(ds.dsQry.sql(), error.errorText()));
        return false;
    }
}

void TProjectPage::PrjGenParFieldExit(QObject* sender)
{
    TPrjCurrencyFields f;
    f.manufacIndex = cbPrjManufac->currentIndex();
    f.manufacCurrency = cbPrjManufac->currentData().value<TStringPairHolder>().second;
    f.manufacTag = manufacTag_;
    for (int i = 0; i < cbPrjCurrency->count(); ++i)
        f.currencyItems << cbPrjCurrency->itemText(i);
    f.currencyIndex = cbPrjCurrency->currentIndex();
    f.currencyTag = currencyTag_;
    f.currencyEnabled = cbPrjCurrency->isEnabled();
    f.rate = ePrjExchRate->text();
    f.rateEnabled = ePrjExchRate->isEnabled();
    f.lpCurrency = pPrjLPCurrency->text();

    TPrjFieldSender kind = TPrjFieldSender::None;
    if (sender == cbPrjManufac)
        kind = TPrjFieldSender::Manufac;
    else if (sender == cbPrjCurrency)
        kind = TPrjFieldSender::Currency;
    else if (sender == ePrjExchRate)
        kind = TPrjFieldSender::ExchRate;
    else if (sender)
        return;
    kelvada::PrjGenParFieldExit(f, kind);

    // Redraw is suspended only when it is not already, so a call made while QueryProject holds it
    // off does not turn it back on early.
    const bool suspend = !app_.redrawSuspended();
    if (suspend) app_.DisableRedraw();
    manufacTag_ = f.manufacTag;
    currencyTag_ = f.currencyTag;
    cbPrjCurrency->setCurrentIndex(f.currencyIndex);
    cbPrjCurrency->setEnabled(f.currencyEnabled);
    ePrjExchRate->setText(f.rate);
    ePrjExchRate->setEnabled(f.rateEnabled);
    pPrjLPCurrency->setText(f.lpCurrency);
    if (suspend) app_.EnableRedraw();
}

TProjectValues TProjectPage::values() const
{
    TProjectValues v;
    // No selection gives an empty manufacturer code; the same holds for the currency.
    v.manufacCode =
        cbPrjManufac->currentIndex() < 0 ? QString() : cbPrjManufac->currentData().value<TStringPairHolder>().first;
    v.ladderNeeded = cbPrjLadderNeeded->isChecked();
    v.customer = ePrjCustomer->text();
    v.custAddr = ePrjCustAddr->text();
    v.transAddr = ePrjTransAddr->text();
    v.transDate = ePrjTransDate->text();
    v.transMode = rbPrjTMCust->isChecked()      ? QStringLiteral("M")
                  : rbPrjTMManufac->isChecked() ? QStringLiteral("T")
                                                : QString();
    v.currency = cbPrjCurrency->currentIndex() < 0 ? QString() : cbPrjCurrency->currentText();
    v.exchRate = ePrjExchRate->text();
    v.lpCurrency = pPrjLPCurrency->text();
    v.notes = mPrjNotes->toPlainText();
    return v;
}

bool TProjectPage::DataChanged(bool includeNotes) const
{
    // Compares the fields with the record that QueryProject opened in dsQry.
    return ProjectDataChanged(values(), app_.datasets().dsQry, includeNotes);
}

void TProjectPage::focusControl(const QString& name)
{
    // Looks the control up by object name under the page, the names given through Named.
    if (auto* control = pPrj->findChild<QWidget*>(name)) control->setFocus();
}

bool TProjectPage::SaveProject(QTreeWidgetItem* node)
{
    // A node without data is saved with ID 0; on success kelvada::SaveProject fills azon, which
    // then becomes the node's ID.
    int azon = HasNodeData(node) ? NodeID(node) : 0;
    QString focus;
    TConflictChoice conflict = TConflictChoice::KeepInput;
    if (!kelvada::SaveProject(app_.datasets(), values(), node->text(0), azon, app_.prompter(), &focus, &conflict)) {
        // When the conflict choice is ShowStored the stored values are reloaded, and the field
        // named by focus, if any, gets the focus.
        if (conflict == TConflictChoice::ShowStored) QueryProject(node);
        if (!focus.isEmpty()) focusControl(focus);
        return false;
    }
    if (!HasNodeData(node)) SetNodeID(node, azon);
    return true;
}

} // namespace kelvada::ui
