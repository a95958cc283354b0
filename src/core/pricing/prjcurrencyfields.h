#pragma once
// The rules that keep the currency fields of the project page consistent: the manufacturer choice,
// the project currency, the exchange rate and the list price currency. The page copies its controls
// into this record, applies the rules and copies the record back.

#include <QString>
#include <QStringList>

namespace kelvada {

enum class TPrjFieldSender { None, Manufac, Currency, ExchRate };

struct TPrjCurrencyFields {
    int manufacIndex = -1;     // selection of cbPrjManufac
    QString manufacCurrency;   // currency of the selected manufacturer's country
    int manufacTag = -1;       // the manufacturer selection last handled
    QStringList currencyItems; // items of cbPrjCurrency
    int currencyIndex = -1;    // selection of cbPrjCurrency
    int currencyTag = -1;      // the currency selection last handled
    bool currencyEnabled = true;
    QString rate; // text of ePrjExchRate
    bool rateEnabled = true;
    QString lpCurrency; // caption of pPrjLPCurrency
};

// Acts only on selections that differ from the last handled ones. Without a sender (after a project
// was loaded) it records the selections and applies the same-currency rule only.
// Numbers are read and shown in the user's locale.
void PrjGenParFieldExit(TPrjCurrencyFields& fields, TPrjFieldSender sender);

} // namespace kelvada
