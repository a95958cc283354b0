/*
 * Shows one of two core-drawn pictures in a fixed-size bitmap: the connection dial, with a
 * direction angle picked by clicking, or the cover with its hole. InitForm stores the values and
 * the row, and RepaintImage redraws the picture and the window texts for the current mode. A
 * release of the mouse on the picture reaches imgAngleGraphMouseUp through the event filter. In
 * dial mode that writes the picked angle into the row's entry and redraws. setMode and
 * setInflowLetter take effect at the next repaint, so they belong before InitForm.
 */
#include "ui/manhole/dirangledialog.h"

#include "manhole/connectiondial.h"
#include "manhole/coverpicture.h"
#include "manhole/manholetexts.h"
#include "shell/resstrings.h"
#include "shell/rounding.h"
#include "ui/common/languagetexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

namespace kelvada::ui {

namespace {

int Round(double value)
{
    // Half-up rounding, so a marker's position agrees with where it is drawn.
    return static_cast<int>(RoundHalfUp(value));
}

} // namespace

TfDirAngle::TfDirAngle(QWidget* parent) : QDialog(parent), bitmap_(kSide, kSide, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("fDirAngle"));
    font_ = QFont(QStringLiteral("Garamond"), 10);
    bitmap_.fill(Qt::white);

    auto* pMain = new QWidget(this);
    pMain->setObjectName(QStringLiteral("pMain"));
    auto* mainLayout = new QVBoxLayout(pMain);
    pOutflow = new QLabel(pMain);
    pOutflow->setObjectName(QStringLiteral("pOutflow"));
    pOutflow->setAlignment(Qt::AlignCenter);
    // Its text follows the mode, from the string table.
    MarkAsData(pOutflow);
    imgAngleGraph = new QLabel(pMain);
    imgAngleGraph->setObjectName(QStringLiteral("imgAngleGraph"));
    imgAngleGraph->setFixedSize(kSide, kSide);
    // The label's mouse releases come to eventFilter, which turns them into picks.
    imgAngleGraph->installEventFilter(this);
    mainLayout->addWidget(imgAngleGraph, 0, Qt::AlignHCenter);
    mainLayout->addWidget(pOutflow);

    auto* pButtonBar = new QWidget(this);
    pButtonBar->setObjectName(QStringLiteral("pButtonBar"));
    auto* buttons = new QHBoxLayout(pButtonBar);
    bOK = new QPushButton(tr("OK"), pButtonBar);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    bCancel = new QPushButton(tr("Cancel"), pButtonBar);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    buttons->addStretch();
    buttons->addWidget(bOK);
    buttons->addWidget(bCancel);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pMain);
    layout->addWidget(pButtonBar);
    setSizeGripEnabled(false);
    ApplyLanguageTexts(this);
}

void TfDirAngle::InitForm(const QList<int>& values, int row)
{
    values_ = values;
    row_ = row;
    RepaintImage();
}

void TfDirAngle::RepaintImage()
{
    bitmap_.fill(Qt::white);
    QPainter painter(&bitmap_);
    // The title and caption follow the mode here, so changing the mode needs a repaint before the
    // texts change.
    if (mode_ == Mode::DirAngle) {
        setWindowTitle(GetResString(ManholeTexts::scapdirangle));
        pOutflow->setText(GetResString(ManholeTexts::scapdiroutflow));
        DrawConnectionDial(painter, kSide, values_, font_, inflowLetter_);
    } else {
        setWindowTitle(GetResString(ManholeTexts::scapbmchole));
        pOutflow->setText(GetResString(ManholeTexts::scapbmcover));
        // Entries missing from a short list count as 0.
        const auto at = [this](int i) { return i < values_.size() ? values_[i] : 0; };
        DrawCoverPicture(painter, kSide, at(0), at(1), at(2));
    }
    painter.end();
    imgAngleGraph->setPixmap(QPixmap::fromImage(bitmap_));
}

int TfDirAngle::PickAngle(int side, const QPoint& pos)
{
    const TDialGeometry g(side);
    const int r = g.markerRadius;
    // There are 71 markers, every 5 degrees from 5 to 355, and the first one hit wins. Angle 0
    // (straight below the centre) is never picked. Angles grow clockwise on screen: at 90 the
    // marker lies at centre minus radius on the x axis, left of the centre.
    for (int v = 5; v <= 355; v += 5) {
        const double rad = qDegreesToRadians(static_cast<double>(v));
        const int x = Round(g.center - g.radius * std::sin(rad));
        const int y = Round(g.center + g.radius * std::cos(rad));
        const int dx = pos.x() - x;
        const int dy = pos.y() - y;
        // A point exactly on the marker's edge is outside.
        if (dx * dx + dy * dy < r * r) return v;
    }
    return 0;
}

void TfDirAngle::imgAngleGraphMouseUp(Qt::MouseButton button, const QPoint& pos)
{
    if (mode_ != Mode::DirAngle || button != Qt::LeftButton) return;
    // A row outside the values, for example -1 or past the end, ignores the click.
    if (row_ < 0 || row_ >= values_.size()) return;
    const int picked = PickAngle(kSide, pos);
    // A click between markers leaves the value unchanged.
    if (picked == 0) return;
    values_[row_] = picked;
    RepaintImage();
}

bool TfDirAngle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgAngleGraph && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        imgAngleGraphMouseUp(mouse->button(), mouse->position().toPoint());
        // The release is consumed, so the label does no further handling of it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kelvada::ui
