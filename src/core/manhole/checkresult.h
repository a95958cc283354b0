#pragma once
// The outcome of a check: whether it passed, and the message with the control to focus. The page
// shows the message and focuses the control; batch callers keep the message.

#include <QString>

namespace kelvada {

struct TCheckResult {
    bool Ok = true;
    QString Message;
    QString Control;

    static TCheckResult Failure(const QString& message, const QString& control) { return {false, message, control}; }
};

} // namespace kelvada
