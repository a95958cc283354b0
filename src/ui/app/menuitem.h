#pragma once
// Menu items that know whether a command is connected to them. An item whose command does not exist
// yet is shown disabled rather than doing nothing when chosen.

#include <QAction>

class QMenu;

namespace kelvada::ui {

class TMenuItem : public QAction {
    Q_OBJECT
public:
    TMenuItem(const QString& name, const QString& caption, QObject* parent);
    // Whether a command listens to the item being chosen (the menus showing it do not count).
    bool wired() const { return commands_ > 0; }

    // Adds the item to a menu; the menu's own listener is not a command.
    void addTo(QMenu* menu);

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    int commands_ = 0;
    bool addingToMenu_ = false;
};

// Adds an item named `name` to the menu.
TMenuItem* AddMenuItem(QMenu* menu, const QString& name, const QString& caption);
// Enables every item of the menu (and its submenus) that has a command, disables the others.
void EnableWiredItems(QMenu* menu);

} // namespace kelvada::ui
