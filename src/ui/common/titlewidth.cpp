#include "ui/common/titlewidth.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QWidget>

namespace kelvada::ui {

namespace {

// The window icon, the minimise, maximise and close buttons and the frame of a common title bar.
constexpr int kTitleBarDecoration = 150;

class TTitleWidthKeeper : public QObject {
public:
    explicit TTitleWidthKeeper(QWidget* window) : QObject(window), window_(window) { apply(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::Show))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        // A window of fixed size grows to the title's width and stays fixed.
        const int needed = TitleBarWidth(window_->windowTitle());
        if (window_->maximumWidth() < needed) window_->setMaximumWidth(needed);
        if (window_->minimumWidth() < needed) window_->setMinimumWidth(needed);
    }

    QWidget* window_;
};

} // namespace

int TitleBarWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarDecoration;
}

void KeepTitleWhole(QWidget* window)
{
    if (!window || window->findChild<TTitleWidthKeeper*>(QString(), Qt::FindDirectChildrenOnly)) return;
    window->installEventFilter(new TTitleWidthKeeper(window));
}

void KeepTitleWhole(QMessageBox* box)
{
    // The box sizes itself from its layout's minimum width, so a spacer as wide as the title needs
    // (less the box's margins) widens it.
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid) return;
    const QMargins margins = grid->contentsMargins();
    const int width = TitleBarWidth(box->windowTitle()) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace kelvada::ui
