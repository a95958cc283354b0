#pragma once
// How the core talks back to the user without knowing about windows.
// The application implements Prompter with message and input boxes; tests script it.

#include <QString>

namespace kelvada {

enum class Answer { Yes, No, Cancel };

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void error(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void information(const QString& text) = 0;
    // A question with Yes and No; true for Yes. `defaultButton` is the answer Enter gives: the one
    // that loses nothing (Yes for "save?", No for "cancel changes?" and for deletions).
    virtual bool askYesNo(const QString& text, Answer defaultButton = Answer::No) = 0;
    virtual Answer askYesNoCancel(const QString& text) = 0;
    // Input boxes: false when the user cancelled; value holds the initial and then the typed text.
    virtual bool inputText(const QString& caption, const QString& prompt, QString& value) = 0;
    virtual bool inputPassword(const QString& caption, const QString& prompt, QString& value) = 0;
    virtual void beep() = 0;
};

// Reports the advance of a long operation: begin, positions from 0 to 100, end.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void begin() = 0;
    virtual void setPosition(int percent) = 0;
    virtual void end() = 0;
};

// Progress that shows nothing, for batch callers.
class SilentProgress final : public Progress {
public:
    void begin() override {}
    void setPosition(int) override {}
    void end() override {}
};

// Begins a progress on construction and ends it on destruction, also on failure.
class ProgressScope {
public:
    explicit ProgressScope(Progress& progress) : progress_(progress) { progress_.begin(); }
    ~ProgressScope() { progress_.end(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    // Position for step `done` of `total`, rounded half up.
    void step(int done, int total);

private:
    Progress& progress_;
};

} // namespace kelvada
