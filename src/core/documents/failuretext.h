#pragma once
// The words for a failure that no handler of its own caught: the message the failure carries for the
// user, the standard database boxes for a database failure, or "Operation failed." with the failure's
// own description. The program's last line of defence shows this text and goes on running.

#include "shell/resstrings.h"

#include <QString>

#include <exception>

namespace kelvada {

namespace AppConsts {
inline constexpr ResString serrunhandled{"AppConsts", "serrunhandled", "Operation failed.\r\n(Error=\"%s\")"};
} // namespace AppConsts

// The text of the error box for the failure; empty for a silent abort (EAbort), which ends an
// operation without a message.
QString FailureText(std::exception_ptr failure);

} // namespace kelvada
