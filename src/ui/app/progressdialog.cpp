/*
 * Shows a modeless, always-on-top window holding one bar that runs from 0 to 100 with no text. The
 * window has a title but no other window buttons. setPosition and position read and write the bar
 * directly.
 */
#include "ui/app/progressdialog.h"

#include "ui/common/languagetexts.h"

#include <QProgressBar>
#include <QVBoxLayout>

namespace kelvada::ui {

TfProgress::TfProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fProgress"));
    setWindowTitle(tr("Progress"));
    setModal(false);
    pbMain = new QProgressBar(this);
    pbMain->setObjectName(QStringLiteral("pbMain"));
    pbMain->setRange(0, 100);
    pbMain->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(pbMain);
    setFixedSize(400, 37);
    ApplyLanguageTexts(this);
}

void TfProgress::showEvent(QShowEvent* event)
{
    // Each showing starts from an empty bar, so a position set before show() is lost; callers set
    // positions after showing.
    pbMain->setValue(0);
    QDialog::showEvent(event);
}

void TfProgress::setPosition(int percent)
{
    pbMain->setValue(percent);
}

int TfProgress::position() const
{
    return pbMain->value();
}

} // namespace kelvada::ui
