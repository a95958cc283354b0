#pragma once
// A window manager elides a title that its title bar cannot hold ("Ke…da"), and a dialog sized to
// its controls is often narrower than its translated title. A window kept whole here is never
// narrower than its title needs, however the title changes (a language switch, a caption set later).

#include <QString>

class QMessageBox;
class QWidget;

namespace kelvada::ui {

// The width of a window whose title bar shows `title` whole: the title in the bold face title bars
// use, plus the window icon and the buttons beside it.
int TitleBarWidth(const QString& title);

// Keeps the minimum width of a top-level window at least TitleBarWidth of its title, now and after
// every change of the title.
void KeepTitleWhole(QWidget* window);

// A message box fixes its own size from its text; this widens the box so that its title fits.
void KeepTitleWhole(QMessageBox* box);

} // namespace kelvada::ui
