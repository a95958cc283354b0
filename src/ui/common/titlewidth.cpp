#include "ui/common/titlewidth.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

namespace kelvada::ui {

namespace {

// The window icon, the minimise, maximise and close buttons and the frame of a common title bar.
constexpr int kTitleBarDecoration = 150;

class TTitleWidthKeeper : public QObject {
public:
    // `spacer`: the window sizes itself from its layout whatever the layout's constraint says (a
    // message box).
    TTitleWidthKeeper(QWidget* window, bool spacer) : QObject(window), window_(window), alwaysSpacer_(spacer)
    {
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::Show ||
                                   event->type() == QEvent::LayoutRequest))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        // A window of fixed size grows to the title's width and stays fixed.
        const int needed = TitleBarWidth(window_->windowTitle());
        if (window_->maximumWidth() < needed) window_->setMaximumWidth(needed);
        QLayout* layout = window_->layout();
        // A window with a minimum of its own no longer takes its layout's: the minimum set here keeps
        // the layout's too, so that no control is cut at the window's edge.
        const bool layoutTakesMinimum = layout && layout->sizeConstraint() == QLayout::SetDefaultConstraint;
        const int minimum = layoutTakesMinimum ? std::max(needed, layout->totalMinimumSize().width()) : needed;
        if (window_->minimumWidth() < minimum) window_->setMinimumWidth(minimum);
        // A layout that sizes its window itself (a fixed dialog, a message or input box) overrides the
        // window's minimum: it is told through a spacer as wide as the title needs.
        if (!layout || (!alwaysSpacer_ && (layout->sizeConstraint() == QLayout::SetDefaultConstraint ||
                                           layout->sizeConstraint() == QLayout::SetNoConstraint)))
            return;
        const QMargins margins = layout->contentsMargins();
        const int width = needed - margins.left() - margins.right();
        if (layout != spacerLayout_) {
            spacer_ = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            if (auto* grid = qobject_cast<QGridLayout*>(layout))
                grid->addItem(spacer_, grid->rowCount(), 0, 1, grid->columnCount());
            else if (auto* box = qobject_cast<QBoxLayout*>(layout))
                box->addSpacerItem(spacer_);
            else
                layout->addItem(spacer_);
            spacerLayout_ = layout;
        } else {
            spacer_->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            layout->invalidate();
        }
    }

    QWidget* window_;
    bool alwaysSpacer_;
    // The spacer belongs to the layout; a window that replaces its layout gets a new one.
    QPointer<QLayout> spacerLayout_;
    QSpacerItem* spacer_ = nullptr;
};

} // namespace

int TitleBarWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarDecoration;
}

namespace {

void Keep(QWidget* window, bool spacer)
{
    static constexpr char kKept[] = "kelvadaTitleKept";
    if (!window || window->property(kKept).toBool()) return;
    window->setProperty(kKept, true);
    window->installEventFilter(new TTitleWidthKeeper(window, spacer));
}

} // namespace

void KeepTitleWhole(QWidget* window)
{
    Keep(window, false);
}

void KeepTitleWhole(QMessageBox* box)
{
    // A message box fixes its size from its layout's minimum width, so only the spacer widens it.
    Keep(box, true);
}

} // namespace kelvada::ui
