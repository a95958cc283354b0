/*
 * Builds each check failure's message from the string table when it is raised, in the language
 * then in use, and keeps the control name beside it.
 */
#include "shell/exceptions.h"

#include "shell/resstrings.h"
#include "shell/textformat.h"

namespace kelvada {

ECheckFailed::ECheckFailed(const QString& message, const QString& control)
    : std::runtime_error(message.toStdString()), message_(message), control_(control)
{
}

EFieldNotFilled::EFieldNotFilled(const QString& control)
    : ECheckFailed(GetResString(AppConsts::serrfieldnotfilled), control)
{
}

EInvalidValue::EInvalidValue(const QString& control) : ECheckFailed(GetResString(AppConsts::serrinvalidvalue), control)
{
}

EInvalidValue::EInvalidValue(const QString& message, const QString& control) : ECheckFailed(message, control) {}

// The bounds fill the two placeholders of the interval message in order, low first.
ENotInInterval::ENotInInterval(int low, int high, const QString& control)
    : ECheckFailed(Format(GetResString(AppConsts::serrnotininterval), low, high), control)
{
}

} // namespace kelvada
