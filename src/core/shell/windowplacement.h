#pragma once
// Where the main window stands between runs: its size and position (when not maximised), whether it
// is maximised, and the positions of its splitters, kept in the section "Window" of "settings.cfg"
// next to the settings. A file without that section (written by an older version) reads as no
// placement; the settings themselves are read and written elsewhere and keep the section as it is.

#include "shell/wholefile.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace kelvada {

struct TWindowPlacement {
    QRect Geometry; // the window's inside, in screen coordinates, when not maximised; empty: none kept
    bool Maximized = false;
    QList<int> MainSplitter;    // the tree and the pages
    QList<int> ManholeSplitter; // the manhole form and its drawing

    bool operator==(const TWindowPlacement&) const = default;
};

// The placement kept in the file; an empty one when the file, the section or a value is missing or
// cannot be read (a value out of bounds counts as missing).
TWindowPlacement ReadWindowPlacement(const QString& fileName);

// Writes the placement into the section "Window", keeping everything else in the file. A file that
// reading finds damaged or refuses is left alone (the settings dialog owns replacing a damaged file);
// a missing file is created. Writes nothing when the file already holds this placement.
TWriteResult SaveWindowPlacement(const QString& fileName, const TWindowPlacement& placement);

// The size the main window starts with when no placement is kept: the manhole page with its drawing
// shows whole inside it on a 1280 x 800 screen.
inline constexpr QSize kDefaultMainWindowSize{1240, 730};

struct TStartPlacement {
    QRect Geometry; // the window's inside
    bool Maximized = false;
};

// Where the main window starts on a screen whose free area is `available`, with `frame` the room the
// window manager's frame takes around the inside (left, top, right, bottom). A kept placement is used
// when its title bar lies on the screen and it fits; otherwise the default size is centred, and the
// window is maximised when the screen is smaller than that.
TStartPlacement StartPlacement(const QRect& available, const QMargins& frame, const TWindowPlacement& kept,
                               const QSize& defaultSize = kDefaultMainWindowSize);

} // namespace kelvada
