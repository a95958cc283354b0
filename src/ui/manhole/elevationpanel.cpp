/*
 * Draws a manhole's elevation from data that Load fetches for a manhole, on a white background
 * inside a fixed margin. The width it asks the layout for is the drawing's minimum width plus the
 * margins, never less than kNarrowest. It is worked out again on each load, clear and resize,
 * because the drawing's needs depend on its height. Nothing is painted unless the last load
 * succeeded.
 */
#include "ui/manhole/elevationpanel.h"

#include "manhole/elevationdrawing.h"

#include <QPainter>

#include <algorithm>

namespace kelvada::ui {

struct TElevationPanel::Data {
    TElevationData elevation;
};

TElevationPanel::TElevationPanel(QWidget* parent) : QWidget(parent), data_(std::make_unique<Data>())
{
    setObjectName(QStringLiteral("pMnhElevation"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

TElevationPanel::~TElevationPanel() = default;

bool TElevationPanel::Load(Datasets& datasets, int manholeAzon, Prompter& prompter)
{
    // The old data is cleared first, so a failed query never leaves the previous manhole's data in
    // place.
    data_->elevation = TElevationData{};
    loaded_ = QueryElevationData(datasets, manholeAzon, data_->elevation, prompter);
    updateWholeWidth();
    update();
    return loaded_;
}

void TElevationPanel::Clear()
{
    data_->elevation = TElevationData{};
    loaded_ = false;
    updateWholeWidth();
    update();
}

const TElevationData& TElevationPanel::data() const
{
    return data_->elevation;
}

QSize TElevationPanel::sizeHint() const
{
    return {wholeWidth_, 480};
}

QSize TElevationPanel::minimumSizeHint() const
{
    return {kNarrowest, 0};
}

QRectF TElevationPanel::drawingArea() const
{
    return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

void TElevationPanel::updateWholeWidth()
{
    const int width =
        loaded_ ? ElevationMinimumWidth(data_->elevation, drawingArea().height()) + 2 * kMargin : kNarrowest;
    // The layout is told only when the width actually changes.
    if (width == wholeWidth_) return;
    wholeWidth_ = std::max(width, static_cast<int>(kNarrowest));
    updateGeometry();
}

void TElevationPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The labels' font follows the height, and so does the width they need.
    updateWholeWidth();
}

void TElevationPanel::paintEvent(QPaintEvent*)
{
    // Before a successful load, or after Clear, only the white background shows.
    if (!loaded_) return;
    QPainter painter(this);
    DrawManholeElevation(painter, drawingArea(), data_->elevation);
}

} // namespace kelvada::ui
