#pragma once
// TfDirAngle: the dial on which the user picks the direction angle of a connector row (mode 1), and
// the preview of the base module cover with its hole (mode 2). The pictures are the core's; the
// dialog only shows them and turns a click into the angle whose marker position it hits.

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QList>

class QLabel;
class QPushButton;

namespace kelvada::ui {

class TfDirAngle : public QDialog {
    Q_OBJECT
public:
    enum class Mode { DirAngle = 1, CoverHole = 2 };

    explicit TfDirAngle(QWidget* parent = nullptr);

    void setMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }
    // Mode 1: the direction angles of the rows (the outflow first) and the row being set (0-based).
    // Mode 2: one entry each for the hole's diameter, top and left distance.
    void InitForm(const QList<int>& values, int row);
    // The letter the inflow markers carry (the first letter of the first inflow's caption).
    void setInflowLetter(const QString& letter) { inflowLetter_ = letter; }

    // The angle of the current row after picking.
    int angle() const { return row_ >= 0 && row_ < values_.size() ? values_[row_] : 0; }
    const QList<int>& values() const { return values_; }
    const QImage& picture() const { return bitmap_; }

    // A left click at a point of the picture (pixel coordinates of the 307 x 307 bitmap).
    void imgAngleGraphMouseUp(Qt::MouseButton button, const QPoint& pos);
    // The angle whose marker position lies strictly within the marker radius of a point; 0 for none.
    static int PickAngle(int side, const QPoint& pos);

    static constexpr int kSide = 307;

    QLabel* imgAngleGraph = nullptr;
    QLabel* pOutflow = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RepaintImage();

    QImage bitmap_;
    QFont font_;
    QString inflowLetter_ = QStringLiteral("I");
    QList<int> values_;
    int row_ = 0;
    Mode mode_ = Mode::DirAngle;
};

} // namespace kelvada::ui
