#pragma once
// TfConvSct: converting the manholes of a section or a project to another system. The choice lists
// come from the core (same-country manufacturers, the ladder filters and systems present, the target
// systems, wall widths and the jointing they imply); OK runs the conversion, showing the failures in
// TfConvErrs before the commit.

#include "projects/convsection.h"

#include <QDialog>

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kelvada::ui {

class TAppContext;

class TfConvSct : public QDialog {
    Q_OBJECT
public:
    TfConvSct(TAppContext& context, QWidget* parent = nullptr);

    // Fills the lists for a project (sectionID -1) or a section.
    bool FormCreate(int projectID, int sectionID);
    void LoadSystemFromItems();
    void LoadSystemItemsLadder(bool ladderNeeded);
    void LoadWallWidthItems();
    void rgJointingChoose();
    // Reads the parameters and converts; false when nothing was converted.
    bool bOKClick();

    const TConvResult& convResult() const { return result_; }
    // Whether OK ran a conversion that was committed.
    bool converted() const { return converted_; }

    QComboBox* cbManufac = nullptr;
    QComboBox* cbWithLadderFrom = nullptr;
    QComboBox* cbSystemFrom = nullptr;
    QComboBox* cbSystemTo = nullptr;
    QComboBox* cbWallWidth = nullptr;
    QCheckBox* cbLadderNeeded = nullptr;
    QCheckBox* cbCunette = nullptr;
    QRadioButton* rbRubberJointing = nullptr;
    QRadioButton* rbFlangedJointing = nullptr;
    QLabel* sbStatus = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    // Replaces TfConvErrs, which shows the failures before the commit (scripts and tests).
    void setShowErrors(std::function<void(const QStringList&)> show) { showErrors_ = std::move(show); }

private:
    static void fill(QComboBox* box, const QList<TConvChoice>& items);

    TAppContext& context_;
    std::function<void(const QStringList&)> showErrors_;
    int projectID_ = 0;
    int sectionID_ = -1;
    TConvResult result_;
    bool converted_ = false;
};

} // namespace kelvada::ui
