#pragma once
// The reference language file ("english.lng"): every caption of the main window, its menus and every
// registered dialog, and every string table entry, with the program's built-in texts; the Help
// entries name the delivered documents. Translators start from it; the delivered language files are
// checked against the same names.

#include "strings/linkstringlist.h"

#include <QList>
#include <QString>

class QWidget;

namespace kelvada::ui {

class TAppContext;

// The caption entries of the program: the main window (not its own caption, which the program
// builds), the given menus of the main window, and a fresh instance of every registered dialog.
TLinkStringList ProgramCaptions(QWidget* mainWindow, const QList<QWidget*>& menus, TAppContext& context);
// The string table entries ("Group.Entry") with their built-in texts.
TLinkStringList ProgramResources();
// The reference file's text.
QString ReferenceLanguageText(const TLinkStringList& captions, const TLinkStringList& resources);

} // namespace kelvada::ui
