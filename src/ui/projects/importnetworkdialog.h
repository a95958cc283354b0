#pragma once
// TfImportNetwork: a new section of manholes from a pipe network file. The user picks the file (one
// LandXML file, or one or two CSV files), the network, the section's name and the connector map; the
// preview shows the plan of the network (structures coloured accepted or refused, pipes with their
// flow direction) and a table of every structure with its levels, connectors and, for a refused one,
// the reason; beside the plan, the profile of the flow path from a structure the user picks, with the
// stacks the preview generated. Import stores the previewed manholes; Cancel stores nothing.

#include "projects/networkimport.h"
#include "projects/networkprofile.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <utility>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace kelvada::ui {

class TAppContext;

// The plan of a network, zoomed to fit: pipes as lines with an arrow in the flow direction, structures
// as circles, green when accepted and red when refused, with their names.
class TNetworkPlan : public QWidget {
    Q_OBJECT
public:
    explicit TNetworkPlan(QWidget* parent = nullptr);
    void setNetwork(const TPipeNetwork* network, const TNetworkPreview* preview);
    // Where a structure is drawn (widget coordinates); false when it has no position.
    bool structurePoint(size_t index, QPointF& point) const;
    static QColor AcceptedColor() { return QColor(0, 150, 60); }
    static QColor RefusedColor() { return QColor(210, 30, 30); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TPipeNetwork* network_ = nullptr;
    const TNetworkPreview* preview_ = nullptr;
};

// The profile of a flow path (the core's drawing), or why there is none.
class TNetworkProfileView : public QWidget {
    Q_OBJECT
public:
    explicit TNetworkProfileView(QWidget* parent = nullptr);
    void setProfile(TNetworkProfile profile, QString message = {});
    const TNetworkProfile& profile() const { return profile_; }
    const QString& message() const { return message_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TNetworkProfile profile_;
    QString message_;
};

class TfImportNetwork : public QDialog {
    Q_OBJECT
public:
    TfImportNetwork(TAppContext& context, QWidget* parent = nullptr);
    ~TfImportNetwork() override;

    // Reads the template manhole; false after its message.
    bool InitForm(int templateManholeID);
    // Reads the files and previews their first network; false (after the message) when refused.
    bool OpenFiles(const QStringList& fileNames);
    // Converts the chosen network with the connector map of the table.
    void Preview();
    // Stores the preview as a new section and closes the dialog.
    void bOKClick();
    void bImpNetFileClick();

    int sectionID() const { return stored_.sectionID; }
    const TNetworkPreview& preview() const { return preview_; }
    // The map of the table (rows the map file format would refuse are left out), and the table filled.
    TConnectorMap connectorMap() const;
    void setConnectorMap(const TConnectorMap& map);

    QLineEdit* eImpNetFile = nullptr;
    QPushButton* bImpNetFile = nullptr;
    QComboBox* cbImpNetNetwork = nullptr;
    QLineEdit* eImpNetSection = nullptr;
    QTableWidget* sgImpNetMap = nullptr;
    QPushButton* bImpNetPreview = nullptr;
    QTabWidget* pcImpNetView = nullptr;
    TNetworkPlan* pbImpNetPlan = nullptr;
    QComboBox* cbImpNetProfileFrom = nullptr;
    TNetworkProfileView* pbImpNetProfile = nullptr;
    QTableWidget* sgImpNetStructures = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    // Replaces the open dialog choosing the network files (scripts and tests).
    void setChooseFiles(std::function<QStringList()> choose) { chooseFiles_ = std::move(choose); }

    // The profile from the structure chosen in cbImpNetProfileFrom.
    void ShowProfile();

private:
    void fillTable();
    void fillProfileStarts();
    void keepEmptyMapRow();

    TAppContext& context_;
    std::function<QStringList()> chooseFiles_;
    TNetworkTemplate template_;
    TNetworkFile file_;
    TNetworkPreview preview_;
    TNetworkImportResult stored_;
};

} // namespace kelvada::ui
