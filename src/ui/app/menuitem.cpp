/*
 * Counts the connections to each item's triggered signal, leaving out the one the menu makes while
 * addTo runs, so that EnableWiredItems can walk a menu and its submenus and enable only the items
 * some command listens to.
 */
#include "ui/app/menuitem.h"

#include <QMenu>
#include <QMetaMethod>

namespace kelvada::ui {

TMenuItem::TMenuItem(const QString& name, const QString& caption, QObject* parent) : QAction(caption, parent)
{
    setObjectName(name);
}

void TMenuItem::addTo(QMenu* menu)
{
    addingToMenu_ = true;
    menu->addAction(this);
    addingToMenu_ = false;
}

void TMenuItem::connectNotify(const QMetaMethod& signal)
{
    // A connection made while addingToMenu_ is set belongs to the menu and is not counted.
    if (signal == QMetaMethod::fromSignal(&QAction::triggered) && !addingToMenu_) ++commands_;
}

void TMenuItem::disconnectNotify(const QMetaMethod& signal)
{
    // Disconnecting everything at destruction also reports an invalid method.
    if (signal == QMetaMethod::fromSignal(&QAction::triggered) && commands_ > 0) --commands_;
}

TMenuItem* AddMenuItem(QMenu* menu, const QString& name, const QString& caption)
{
    auto* item = new TMenuItem(name, caption, menu);
    item->addTo(menu);
    return item;
}

void EnableWiredItems(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu())
            EnableWiredItems(sub);
        else if (auto* item = qobject_cast<TMenuItem*>(action))
            item->setEnabled(item->wired());
    }
}

} // namespace kelvada::ui
