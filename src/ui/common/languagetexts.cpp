/*
 * Applies and gathers captions by walking a window's widget tree. Each named widget that is not
 * marked as data is looked up under the owner's name, a point and its own name, and SetCaption and
 * CurrentCaption choose by the widget's kind which text that key stands for: window title, tab
 * text, label, button, group title, edit text, or a grid's column titles. A grid has no single
 * text, so its titles live in a dynamic property joined by commas; that property both drives the
 * header items and lets collection read them back. Both walks stop at child widgets that are
 * windows of their own, and menu actions have a separate walk through actions and submenus.
 */
#include "ui/common/languagetexts.h"

#include "ui/common/titlewidth.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

namespace kelvada::ui {

namespace {

const char kDataProperty[] = "kelvadaDataText";
// A grid's column titles in the current language, joined by ",": the caption of the grid.
const char kGridTitlesProperty[] = "kelvadaGridTitles";

// Every column at least as wide as its title. Columns that share the grid's width make the grid so
// wide that each of them holds the longest of their titles.
void FitColumnsToTitles(QTableWidget* grid)
{
    QHeaderView* header = grid->horizontalHeader();
    int fixed = 0;
    int stretched = 0;
    int widestStretched = 0;
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->isColumnHidden(column)) continue;
        // sectionSizeHint is the width the header section needs for its title.
        const int needed = header->sectionSizeHint(column);
        if (header->sectionResizeMode(column) == QHeaderView::Stretch) {
            ++stretched;
            widestStretched = std::max(widestStretched, needed);
        } else {
            // Fixed columns only ever grow here; a column already wider than its title keeps its
            // width.
            if (grid->columnWidth(column) < needed) grid->setColumnWidth(column, needed);
            fixed += grid->columnWidth(column);
        }
    }
    // Without stretched columns the grid's own minimum width is left alone.
    if (stretched == 0) return;
    const QHeaderView* rows = grid->verticalHeader();
    const int rowTitles = rows->isHidden() ? 0 : rows->sizeHint().width();
    const int scrollBar =
        grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : grid->verticalScrollBar()->sizeHint().width();
    // Each stretched column is given room for the widest stretched title, since stretched columns
    // share the width equally. For example, fixed columns of 60 and 80, two stretched titles
    // needing 90 and 120, no row titles, a 15-pixel scroll bar and a 1-pixel frame give
    // 60+80+2*120+15+2 = 397. A larger existing minimum is kept.
    grid->setMinimumWidth(std::max(grid->minimumWidth(), fixed + stretched * widestStretched + rowTitles + scrollBar +
                                                             2 * grid->frameWidth()));
}

bool HasDeclaredTitles(const QWidget* control)
{
    return qobject_cast<const QTableWidget*>(control) && control->property(kGridTitlesProperty).isValid();
}

QStringList SplitTitles(const QString& joined)
{
    // Titles are split at every comma and trimmed, so "Name, Size" gives "Name" and "Size".
    QStringList titles = joined.split(QLatin1Char(','));
    for (QString& title : titles)
        title = title.trimmed();
    return titles;
}

void ApplyGridTitles(QTableWidget* grid, const QString& joined)
{
    // The joined string is stored before the headers change, so CurrentCaption later reads back
    // exactly the text that was applied.
    grid->setProperty(kGridTitlesProperty, joined);
    LoadGridColCaptions(grid, SplitTitles(joined));
}

// The tab widget and index when the widget is a page of a tab widget.
QTabWidget* TabOwner(const QWidget* widget, int& index)
{
    // A tab page's parent is the tab widget's internal stack, whose parent is the tab widget; for
    // any other widget indexOf gives -1 and the result is null.
    const QWidget* stack = widget->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(const_cast<QWidget*>(widget)) : -1;
    return index >= 0 ? tabs : nullptr;
}

bool IsNamed(const QObject* object)
{
    const QString name = object->objectName();
    // Qt's internal children carry names starting with "qt_"; they and unnamed widgets get no
    // entry.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

bool IsData(const QWidget* widget)
{
    return widget->property(kDataProperty).toBool();
}

bool KeepsEntry(const QWidget* control)
{
    // With removeUsed, entries of these kinds are still kept, so a later load from the same list
    // finds them again.
    return qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractItemView*>(control);
}

void SetCaption(QWidget* owner, QWidget* control, const QString& text)
{
    int tab = -1;
    if (control == owner) {
        control->setWindowTitle(text);
    } else if (QTabWidget* tabs = TabOwner(control, tab)) {
        // The tab check comes before the type checks, so a tab page of any kind has its tab text
        // set rather than its own text.
        tabs->setTabText(tab, text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A combo box that is not editable has no caption text, so its entry is ignored.
        if (combo->isEditable()) combo->setEditText(text);
    } else if (HasDeclaredTitles(control)) {
        ApplyGridTitles(static_cast<QTableWidget*>(control), text);
    }
}

// The caption a control shows, or "" when it has none to translate.
QString CurrentCaption(QWidget* owner, QWidget* control)
{
    int tab = -1;
    if (control == owner) return control->windowTitle();
    if (QTabWidget* tabs = TabOwner(control, tab)) return tabs->tabText(tab);
    // A label showing a pixmap has no caption to collect.
    if (auto* label = qobject_cast<QLabel*>(control)) return label->pixmap().isNull() ? label->text() : QString();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    if (HasDeclaredTitles(control)) return control->property(kGridTitlesProperty).toString();
    return {};
}

void LoadTexts(QWidget* owner, QWidget* control, TLinkStringList& texts, bool removeUsed)
{
    if (IsNamed(control) && !IsData(control)) {
        const QString name = owner->objectName() + QLatin1Char('.') + control->objectName();
        const int index = texts.indexOf(name);
        if (index >= 0) {
            SetCaption(owner, control, texts.at(index).value);
            // When the main window loads with removeUsed, its entries leave the shared list, and
            // what remains is what later dialogs look up.
            if (removeUsed && !KeepsEntry(control)) texts.removeAt(index);
        }
    }
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Windows of their own (dialogs, menus) are relabelled by their own names.
        if (child->isWindow()) continue;
        LoadTexts(owner, child, texts, removeUsed);
    }
}

void CollectTexts(QWidget* owner, QWidget* control, TLinkStringList& texts, bool includeWindowCaption)
{
    // The window's own caption is skipped when includeWindowCaption is false; empty captions are
    // not collected, and a name already present keeps its first caption.
    if (IsNamed(control) && !IsData(control) && (control != owner || includeWindowCaption)) {
        const QString caption = CurrentCaption(owner, control);
        const QString name = owner->objectName() + QLatin1Char('.') + control->objectName();
        if (!caption.isEmpty() && !texts.contains(name)) texts.add(name, caption);
    }
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) CollectTexts(owner, child, texts, includeWindowCaption);
}

template <typename Visit> void VisitMenuItems(QWidget* menu, Visit visit)
{
    for (QAction* action : menu->actions()) {
        // Separators and unnamed actions get no entry, but a submenu is walked whatever the name
        // of its own action.
        if (!action->isSeparator() && IsNamed(action)) visit(action);
        if (QMenu* sub = action->menu()) VisitMenuItems(sub, visit);
    }
}

} // namespace

TLinkStringList& LanguageTexts()
{
    // A function-local static, created on first use; every caller shares the same list.
    static TLinkStringList texts;
    return texts;
}

void LoadCtrlTexts(QWidget* owner, QWidget* control, TLinkStringList& texts, bool removeUsed)
{
    if (owner && control) LoadTexts(owner, control, texts, removeUsed);
}

void LoadMenuItemCaptions(const QString& windowName, QWidget* menu, TLinkStringList& texts)
{
    if (!menu) return;
    const QString prefix = windowName + QLatin1Char('.') + menu->objectName() + QLatin1Char('.');
    VisitMenuItems(menu, [&](QAction* action) {
        const int index = texts.indexOf(prefix + action->objectName());
        if (index < 0) return;
        action->setText(texts.at(index).value);
        // Menu entries are always removed once used, unlike control entries.
        texts.removeAt(index);
    });
}

void LoadGridColCaptions(QTableWidget* grid, const QStringList& titles)
{
    // Extra titles or extra columns are ignored; with three columns and two titles, only the first
    // two headers change.
    const int count = qMin(grid->columnCount(), static_cast<int>(titles.size()));
    for (int column = 0; column < count; ++column) {
        // An existing header item is reused, so its other settings stay.
        if (QTableWidgetItem* header = grid->horizontalHeaderItem(column))
            header->setText(titles[column]);
        else
            grid->setHorizontalHeaderItem(column, new QTableWidgetItem(titles[column]));
    }
    // Widths are refitted after every change, because translated titles can be wider.
    FitColumnsToTitles(grid);
}

void DeclareGridTitles(QTableWidget* grid, const QStringList& titles)
{
    // Joining with ',' gives the same format that a language entry uses for the grid.
    ApplyGridTitles(grid, titles.join(QLatin1Char(',')));
}

QStringList GridTitles(const QTableWidget* grid)
{
    return SplitTitles(grid->property(kGridTitlesProperty).toString());
}

bool IsTranslatable(const QWidget* control)
{
    // Data widgets count as translatable because they need no entry; a grid counts only once it
    // has declared titles.
    return IsData(control) ||
           (IsNamed(control) && (!qobject_cast<const QTableWidget*>(control) || HasDeclaredTitles(control)));
}

void ApplyLanguageTexts(QWidget* dialog)
{
    // Used entries are not removed, so the next instance of the same dialog still finds them in
    // the shared list.
    LoadCtrlTexts(dialog, dialog, LanguageTexts(), false);
    if (dialog && dialog->isWindow()) KeepTitleWhole(dialog);
}

void MarkAsData(QWidget* widget)
{
    widget->setProperty(kDataProperty, true);
}

TLinkStringList CollectCaptions(QWidget* window, bool includeWindowCaption)
{
    TLinkStringList texts;
    CollectTexts(window, window, texts, includeWindowCaption);
    return texts;
}

TLinkStringList CollectMenuCaptions(const QString& windowName, QWidget* menu)
{
    TLinkStringList texts;
    const QString prefix = windowName + QLatin1Char('.') + menu->objectName() + QLatin1Char('.');
    VisitMenuItems(menu, [&](QAction* action) {
        // Actions with empty text are not collected.
        if (!action->text().isEmpty()) texts.add(prefix + action->objectName(), action->text());
    });
    return texts;
}

} // namespace kelvada::ui
