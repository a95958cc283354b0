#pragma once
// Key filters of the edit fields: numeric fields take digits and backspace; decimal fields also take
// the minus sign and the locale's decimal separator.

#include <QObject>

namespace kelvada::ui {

bool NumericFieldKeyAllowed(QChar key);
bool FloatFieldKeyAllowed(QChar key, QChar decimalSeparator);

// Installed on an edit field; swallows the characters its rule does not allow.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    enum class Kind { Numeric, Float };
    KeyFilter(Kind kind, QObject* parent) : QObject(parent), kind_(kind) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind kind_;
};

// NumericFieldKeyPress / FloatFieldKeyPress: attach the filter to a field.
void NumericFieldKeyPress(QObject* field);
void FloatFieldKeyPress(QObject* field);

} // namespace kelvada::ui
