#pragma once

namespace kelvada::ui {

// Starts Kelvada: single instance, start-up checks, main window, application loop.
int RunApplication(int argc, char** argv);

} // namespace kelvada::ui
