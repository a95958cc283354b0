/*
 * Converts text typed on pages into integers and floating-point numbers, throwing EInvalidValue
 * when the text is not a number or breaks a range rule. Integers are read in base 10 after
 * trimming, and floats follow the default QLocale with group separators rejected.
 */
#include "shell/valuereaders.h"

#include "shell/exceptions.h"
#include "shell/resstrings.h"

#include <QLocale>

namespace kelvada {

namespace {

bool ParseInteger(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok, 10);
    // Whitespace around the digits is dropped, so " 5 " reads as 5, and blank text is refused
    // outright.
    return ok && !text.trimmed().isEmpty();
}

} // namespace

int StrToNonNegInt(const QString& text)
{
    int value = 0;
    if (!ParseInteger(text, value) || value < 0) throw EInvalidValue();
    return value;
}

int StrToDirAngle(const QString& text, bool allowZero)
{
    int value = 0;
    if (!ParseInteger(text, value) || value < 0 || value >= 360 || (value == 0 && !allowZero)) throw EInvalidValue();
    // A value that passes the range check but is not a step of 5 gets its own message: 37 fails
    // here, while 35 passes.
    if (value % 5 != 0) throw EInvalidValue(GetResString(AppConsts::serrdiranglestep), {});
    return value;
}

bool ParseLocaleFloat(const QString& text, double& value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return false;
    bool ok = false;
    QLocale locale;
    // With group separators rejected, a number written with thousands separators fails instead of
    // being read as one value.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    value = locale.toDouble(trimmed, &ok);
    return ok;
}

double StrToNonNegFloat(const QString& text, bool allowZero)
{
    double value = 0;
    if (!ParseLocaleFloat(text, value) || value < 0 || (value == 0 && !allowZero)) throw EInvalidValue();
    return value;
}

} // namespace kelvada
