#pragma once
// Captions from the language file, applied by control name: the entry "window.control" (for the
// window's own caption "window.window") sets the caption of the control whose objectName is
// "control" inside the window whose objectName is "window"; "window.menu.item" sets a menu item.
// Every dialog calls ApplyLanguageTexts(this) at the end of its constructor, so a dialog joins the
// language files by having entries in them. A widget whose text is data rather than a caption is
// marked with MarkAsData and is left alone (and needs no entry).

#include "strings/linkstringlist.h"

#include <QString>
#include <QStringList>

class QMenu;
class QTableWidget;
class QWidget;

namespace kelvada::ui {

// The caption entries of the loaded language that the main window did not use, kept for the
// dialogs created later.
TLinkStringList& LanguageTexts();

// Sets the captions of `control` and of everything inside it from the entries named by the owner's
// name, a point and the control's name. With `removeUsed`, used entries are removed from `texts`,
// except those of drop-down lists, list boxes and grids.
void LoadCtrlTexts(QWidget* owner, QWidget* control, TLinkStringList& texts, bool removeUsed = false);
// Sets the captions of the items of a menu bar or menu and of all items below them from the entries
// "window.menu.item"; used entries are removed.
void LoadMenuItemCaptions(const QString& windowName, QWidget* menu, TLinkStringList& texts);
// The grid's column titles in order (as many as both have).
void LoadGridColCaptions(QTableWidget* grid, const QStringList& titles);
// A grid's column titles in English, which makes them the grid's caption: the entry
// "window.grid" gives them in another language, its titles separated by ",". A title may hold
// "%s" for what the window fills in (a currency sign, say).
void DeclareGridTitles(QTableWidget* grid, const QStringList& titles);
// The grid's column titles in the current language, as declared or as the language gave them.
QStringList GridTitles(const QTableWidget* grid);
// Whether a control's caption (or, for a grid, its column titles) can have a language entry, or is
// data that needs none.
bool IsTranslatable(const QWidget* control);

// What a dialog calls on itself right after it is built.
void ApplyLanguageTexts(QWidget* dialog);

// Marks a widget whose text is data (a value, a name), not a caption.
void MarkAsData(QWidget* widget);

// The captions a window shows now, as language file entries: its controls ("window.control", also
// the window's own caption) and, for each menu given, its items ("window.menu.item"). The reference
// language file is written from these and the completeness of the delivered files is checked
// against them.
TLinkStringList CollectCaptions(QWidget* window, bool includeWindowCaption = true);
TLinkStringList CollectMenuCaptions(const QString& windowName, QWidget* menu);

} // namespace kelvada::ui
