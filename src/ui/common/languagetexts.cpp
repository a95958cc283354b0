#include "ui/common/languagetexts.h"

#include "ui/common/titlewidth.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

namespace kelvada::ui {

namespace {

const char kDataProperty[] = "kelvadaDataText";

// The tab widget and index when the widget is a page of a tab widget.
QTabWidget* TabOwner(const QWidget* widget, int& index)
{
    const QWidget* stack = widget->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(const_cast<QWidget*>(widget)) : -1;
    return index >= 0 ? tabs : nullptr;
}

bool IsNamed(const QObject* object)
{
    const QString name = object->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

bool IsData(const QWidget* widget)
{
    return widget->property(kDataProperty).toBool();
}

bool KeepsEntry(const QWidget* control)
{
    return qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractItemView*>(control);
}

void SetCaption(QWidget* owner, QWidget* control, const QString& text)
{
    int tab = -1;
    if (control == owner) {
        control->setWindowTitle(text);
    } else if (QTabWidget* tabs = TabOwner(control, tab)) {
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
        if (combo->isEditable()) combo->setEditText(text);
    }
}

// The caption a control shows, or "" when it has none to translate.
QString CurrentCaption(QWidget* owner, QWidget* control)
{
    int tab = -1;
    if (control == owner) return control->windowTitle();
    if (QTabWidget* tabs = TabOwner(control, tab)) return tabs->tabText(tab);
    if (auto* label = qobject_cast<QLabel*>(control)) return label->pixmap().isNull() ? label->text() : QString();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    return {};
}

void LoadTexts(QWidget* owner, QWidget* control, TLinkStringList& texts, bool removeUsed)
{
    if (IsNamed(control) && !IsData(control)) {
        const QString name = owner->objectName() + QLatin1Char('.') + control->objectName();
        const int index = texts.indexOf(name);
        if (index >= 0) {
            SetCaption(owner, control, texts.at(index).value);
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
        if (!action->isSeparator() && IsNamed(action)) visit(action);
        if (QMenu* sub = action->menu()) VisitMenuItems(sub, visit);
    }
}

} // namespace

TLinkStringList& LanguageTexts()
{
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
        texts.removeAt(index);
    });
}

void LoadGridColCaptions(QTableWidget* grid, const QStringList& titles)
{
    const int count = qMin(grid->columnCount(), static_cast<int>(titles.size()));
    for (int column = 0; column < count; ++column) {
        if (QTableWidgetItem* header = grid->horizontalHeaderItem(column))
            header->setText(titles[column]);
        else
            grid->setHorizontalHeaderItem(column, new QTableWidgetItem(titles[column]));
    }
}

void ApplyLanguageTexts(QWidget* dialog)
{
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
        if (!action->text().isEmpty()) texts.add(prefix + action->objectName(), action->text());
    });
    return texts;
}

} // namespace kelvada::ui
