#pragma once
// The application object and the program's start.

#include <QApplication>

namespace kelvada {
class Prompter;
}

namespace kelvada::ui {

// The last line of defence: no failure may leave an event handler for the event loop (the loop, and
// the main window with the user's unsaved edits, would die with it). A failure that reaches the
// dispatch of an event is shown in the standard error box through the prompter and the program goes
// on; running out of memory shows "Out of memory" and ends the program.
class KelvadaApplication : public QApplication {
public:
    KelvadaApplication(int& argc, char** argv);
    // Where failures are shown; without a prompter they go to the log.
    void setPrompter(Prompter* prompter) { prompter_ = prompter; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void showFailure(const QString& text);
    Prompter* prompter_ = nullptr;
};

// Starts Kelvada: single instance, start-up checks, main window, application loop.
int RunApplication(int argc, char** argv);

} // namespace kelvada::ui
