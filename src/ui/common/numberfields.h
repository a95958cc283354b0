#pragma once
// Number fields as wide as the longest value they take, so that no valid value shows cut ("105.30"
// read as ".05.30" in a field squeezed by its layout). The width follows the field's font and style
// and the buttons inside it.

#include <QString>

class QLineEdit;

namespace kelvada::ui {

// The longest level in metres a field takes, in the locale's form ("-99,999.99").
QString LongestLevelText();
// The longest whole number of the given digits ("99999").
QString LongestWholeText(int digits);

// The width a field needs to show `longest` whole.
int FieldWidthFor(const QLineEdit* field, const QString& longest);
// Keeps the field exactly that wide.
void FitToLongestValue(QLineEdit* field, const QString& longest);

} // namespace kelvada::ui
