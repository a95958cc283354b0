#include "ui/manhole/elevationpanel.h"

#include "db/access.h"

#include <QPainter>

#if __has_include("manhole/elevationdrawing.h")
#include "manhole/elevationdrawing.h"
#define KELVADA_HAS_ELEVATION_DRAWING 1
#endif

namespace kelvada::ui {

#ifdef KELVADA_HAS_ELEVATION_DRAWING
struct TElevationPanel::Data {
    TElevationData elevation;
};
#else
struct TElevationPanel::Data {};
#endif

TElevationPanel::TElevationPanel(QWidget* parent) : QWidget(parent), data_(std::make_unique<Data>())
{
    setObjectName(QStringLiteral("pMnhElevation"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setMinimumWidth(140);
#ifndef KELVADA_HAS_ELEVATION_DRAWING
    // Without the drawing routine there is nothing to show: no empty panel takes the page's room.
    setVisible(false);
#endif
}

TElevationPanel::~TElevationPanel() = default;

bool TElevationPanel::available()
{
#ifdef KELVADA_HAS_ELEVATION_DRAWING
    return true;
#else
    return false;
#endif
}

bool TElevationPanel::Load(Datasets& datasets, int manholeAzon, Prompter& prompter)
{
    *data_ = Data{};
    loaded_ = false;
#ifdef KELVADA_HAS_ELEVATION_DRAWING
    loaded_ = QueryElevationData(datasets, manholeAzon, data_->elevation, prompter);
#else
    Q_UNUSED(datasets);
    Q_UNUSED(manholeAzon);
    Q_UNUSED(prompter);
#endif
    update();
    return loaded_;
}

void TElevationPanel::Clear()
{
    *data_ = Data{};
    loaded_ = false;
    update();
}

void TElevationPanel::paintEvent(QPaintEvent*)
{
    if (!loaded_) return;
#ifdef KELVADA_HAS_ELEVATION_DRAWING
    QPainter painter(this);
    DrawManholeElevation(painter, QRectF(rect()).adjusted(4, 4, -4, -4), data_->elevation);
#endif
}

} // namespace kelvada::ui
