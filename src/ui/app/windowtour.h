#pragma once
// Every window of the program in the state a user meets it, one after the other: the main window with
// each of its pages (a manhole page for every manhole of the first section), each registered dialog
// (the settings one page at a time, in maintenance mode so that the password page shows its fields),
// the module list and the print preview of the first manhole, the dial and the cover hole preview,
// and the message and input boxes. kelvada-screenshots photographs the windows for the user guide;
// the layout test checks in each of them that every caption shows whole.

#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace kelvada::ui {

class TfMain;

// Called with each window shown and its pending layout done; `name` tells which window and state
// ("main", "manhole-MH1", "fSettings2", "modlist", "preview", ...), fit for a file name.
using TTourVisit = std::function<void(QWidget* window, const QString& name)>;

// Tours the windows of a started main window, which is shown at `mainSize`. The tour enters
// maintenance mode on the way.
void TourWindows(TfMain& main, const QSize& mainSize, const TTourVisit& visit);

// Lets shown windows lay themselves out and paint.
void SettleWindows();

} // namespace kelvada::ui
