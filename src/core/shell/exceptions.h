#pragma once
// Failures of the checks. A check raises one of these with the message to show and the name of the
// control to focus; the page catches it, shows the message in an error box and focuses the control.

#include <QString>

#include <stdexcept>

namespace kelvada {

class ECheckFailed : public std::runtime_error {
public:
    ECheckFailed(const QString& message, const QString& control = {});
    const QString& message() const { return message_; }
    const QString& control() const { return control_; }
    // The same failure aimed at another control (a value reader does not know its field).
    void setControl(const QString& control) { control_ = control; }

private:
    QString message_;
    QString control_;
};

// "Field must be filled."
class EFieldNotFilled : public ECheckFailed {
public:
    explicit EFieldNotFilled(const QString& control = {});
};

// "Invalid value." or a more specific message about the value.
class EInvalidValue : public ECheckFailed {
public:
    explicit EInvalidValue(const QString& control = {});
    EInvalidValue(const QString& message, const QString& control);
};

// "Invalid value. It must be between %d and %d."
class ENotInInterval : public ECheckFailed {
public:
    ENotInInterval(int low, int high, const QString& control = {});
};

// Ends a bulk operation without a message (the user cancelled, or the message has been shown).
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "aborted"; }
};

} // namespace kelvada
