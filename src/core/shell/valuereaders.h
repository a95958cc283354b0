#pragma once
// Readers that turn page text into numbers, raising EInvalidValue with the user's message.

#include <QString>

namespace kelvada {

// A non-negative decimal integer.
int StrToNonNegInt(const QString& text);
// A direction angle in degrees: 0 (only when allowZero) up to 355, a multiple of 5.
int StrToDirAngle(const QString& text, bool allowZero);
// A non-negative number in the user's locale; 0 only when allowZero.
double StrToNonNegFloat(const QString& text, bool allowZero);

// A decimal number typed in the user's locale; false when the text is not a number.
bool ParseLocaleFloat(const QString& text, double& value);

} // namespace kelvada
