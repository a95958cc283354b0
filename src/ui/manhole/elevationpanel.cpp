#include "ui/manhole/elevationpanel.h"

#include "manhole/elevationdrawing.h"

#include <QPainter>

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
    setMinimumWidth(140);
}

TElevationPanel::~TElevationPanel() = default;

bool TElevationPanel::Load(Datasets& datasets, int manholeAzon, Prompter& prompter)
{
    data_->elevation = TElevationData{};
    loaded_ = QueryElevationData(datasets, manholeAzon, data_->elevation, prompter);
    update();
    return loaded_;
}

void TElevationPanel::Clear()
{
    data_->elevation = TElevationData{};
    loaded_ = false;
    update();
}

const TElevationData& TElevationPanel::data() const
{
    return data_->elevation;
}

void TElevationPanel::paintEvent(QPaintEvent*)
{
    if (!loaded_) return;
    QPainter painter(this);
    DrawManholeElevation(painter, QRectF(rect()).adjusted(4, 4, -4, -4), data_->elevation);
}

} // namespace kelvada::ui
