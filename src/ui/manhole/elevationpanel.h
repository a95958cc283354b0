#pragma once
// The side panel of the manhole page that shows the stored stack of the manhole as a vertical section.
// It reads the stack after every load and save and paints it with the core's drawing routine, so the
// module list window and the command line draw the same picture.

#include <QWidget>

#include <memory>

namespace kelvada {
struct Datasets;
class Prompter;
struct TElevationData;
} // namespace kelvada

namespace kelvada::ui {

class TElevationPanel : public QWidget {
    Q_OBJECT
public:
    explicit TElevationPanel(QWidget* parent = nullptr);
    ~TElevationPanel() override;

    // Reads the stored stack of a manhole; false after the query box when the read fails.
    bool Load(Datasets& datasets, int manholeAzon, Prompter& prompter);
    // A manhole without stored stack (new, or failed to load): nothing to draw.
    void Clear();
    bool hasData() const { return loaded_; }
    // The stack as read by the last load.
    const TElevationData& data() const;

    // As wide as every label of the drawing needs to show whole at the panel's height; narrower (the
    // form beside it comes first on a small window) the labels are cut short.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int wholeLabelsWidth() const { return wholeWidth_; }
    // The drawing's area inside the panel.
    QRectF drawingArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Data;
    std::unique_ptr<Data> data_;
    bool loaded_ = false;
    int wholeWidth_ = kNarrowest;
    static constexpr int kNarrowest = 140;
    static constexpr int kMargin = 4;

    void updateWholeWidth();
};

} // namespace kelvada::ui
