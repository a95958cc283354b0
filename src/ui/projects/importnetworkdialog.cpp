/*
 * Dialog for importing a pipe network from one or more files into a section. OpenFiles reads the
 * files into file_ and fills the network list. Preview runs PreviewNetwork on the chosen network
 * with template_ (set by InitForm) and the connector map typed in the table, and stores the result
 * in preview_. The plan widget, the structure table and the profile view all draw from preview_,
 * and the plan also holds a pointer to the network in file_. Import is enabled only after a
 * preview accepts at least one manhole. It stores that exact preview and then saves the connector
 * map as a setting for next time.
 */
#include "ui/projects/importnetworkdialog.h"

#include "projects/bulkstrings.h"
#include "projects/profiledrawing.h"
#include "shell/prompter.h"
#include "shell/settingsfile.h"
#include "shell/textformat.h"
#include "ui/common/appcontext.h"
#include "ui/common/languagetexts.h"
#include "ui/common/namedwidgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace kelvada::ui {

// ---------------------------------------------------------------------------------------------
// The plan

namespace {

// Pixels left blank around the plan on every side.
constexpr double kPlanMargin = 24.0;
constexpr double kStructureRadius = 5.0;

// A structure is placed only when both coordinates are valid and neither exceeds
// kMaxNetworkCoordinate in magnitude. Other structures are left out of the fit, the circles and
// any pipe that touches them.
bool HasPosition(const TNetworkStructure& s)
{
    return s.northing.valid() && s.easting.valid() && std::abs(s.northing.value) <= kMaxNetworkCoordinate &&
           std::abs(s.easting.value) <= kMaxNetworkCoordinate;
}

// Plan coordinates to the widget: east to the right, north up, one scale for both axes.
struct PlanFit {
    // minE and maxN are the plan's left and top edges. The offsets centre the scaled extent in the
    // widget.
    double minE = 0, maxN = 0, scale = 1, offsetX = 0, offsetY = 0;
    bool valid = false;
    QPointF map(const TNetworkStructure& s) const
    {
        // The y axis is inverted so that the largest northing maps to offsetY, the top.
        return {offsetX + (s.easting.value - minE) * scale, offsetY + (maxN - s.northing.value) * scale};
    }
};

// One scale, the smaller of the two axis ratios, keeps the whole box visible without distortion.
// Example: a 600×400 widget gives 552×352 inside the margins. Spans of 100 m east and 50 m north
// give scale min(5.52, 7.04) = 5.52, offsetX 24 and offsetY 24 + (352 − 276)/2 = 62.
PlanFit FitPlan(const TPipeNetwork& network, const QSizeF& size)
{
    PlanFit fit;
    double minE = 0, maxE = 0, minN = 0, maxN = 0;
    for (const TNetworkStructure& s : network.structures) {
        if (!HasPosition(s)) continue;
        // The first placed structure seeds the bounding box.
        if (!fit.valid) {
            minE = maxE = s.easting.value;
            minN = maxN = s.northing.value;
            fit.valid = true;
        }
        minE = std::min(minE, s.easting.value);
        maxE = std::max(maxE, s.easting.value);
        minN = std::min(minN, s.northing.value);
        maxN = std::max(maxN, s.northing.value);
    }
    // With no placed structure, valid stays false and callers draw or map nothing.
    if (!fit.valid) return fit;
    // The floor of 1 px keeps the drawing area positive on widgets smaller than the margins.
    const double width = std::max(1.0, size.width() - 2 * kPlanMargin);
    const double height = std::max(1.0, size.height() - 2 * kPlanMargin);
    // The tiny floor avoids a division by zero when all points share an easting or a northing.
    const double spanE = std::max(maxE - minE, 1e-9);
    const double spanN = std::max(maxN - minN, 1e-9);
    fit.scale = std::min(width / spanE, height / spanN);
    fit.minE = minE;
    fit.maxN = maxN;
    fit.offsetX = kPlanMargin + (width - spanE * fit.scale) / 2;
    fit.offsetY = kPlanMargin + (height - spanN * fit.scale) / 2;
    return fit;
}

// Draws the arrowhead at the middle of the segment, pointing from from to to. The tip is 7 px
// ahead along the direction, and the back corners are turned ±2.5 rad from it. The head is filled
// in the current pen colour.
void DrawArrow(QPainter& painter, const QPointF& from, const QPointF& to)
{
    const QPointF middle = (from + to) / 2;
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double size = 7.0;
    QPainterPath head;
    head.moveTo(middle + QPointF(std::cos(angle) * size, std::sin(angle) * size));
    head.lineTo(middle + QPointF(std::cos(angle + 2.5) * size, std::sin(angle + 2.5) * size));
    head.lineTo(middle + QPointF(std::cos(angle - 2.5) * size, std::sin(angle - 2.5) * size));
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}

} // namespace

TNetworkPlan::TNetworkPlan(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pbImpNetPlan"));
    setMinimumSize(320, 240);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

// Neither pointer is owned. They must stay valid until replaced, because paintEvent reads them on
// every repaint.
void TNetworkPlan::setNetwork(const TPipeNetwork* network, const TNetworkPreview* preview)
{
    network_ = network;
    preview_ = preview;
    update();
}

// The fit is recomputed from the current size, so the point matches what paintEvent draws now.
// Returns false without a network, for an index out of range, or for an unplaced structure.
bool TNetworkPlan::structurePoint(size_t index, QPointF& point) const
{
    if (!network_ || index >= network_->structures.size()) return false;
    const TNetworkStructure& s = network_->structures[index];
    const PlanFit fit = FitPlan(*network_, size());
    if (!fit.valid || !HasPosition(s)) return false;
    point = fit.map(s);
    return true;
}

void TNetworkPlan::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!network_) return;
    const PlanFit fit = FitPlan(*network_, size());
    if (!fit.valid) return;
    // A pipe end is found by structure name. With duplicate names, insert keeps the last index.
    QHash<QString, size_t> byName;
    for (size_t i = 0; i < network_->structures.size(); ++i)
        byName.insert(network_->structures[i].name, i);
    painter.setPen(QPen(QColor(60, 90, 160), 1.5));
    // Pipes are drawn before the structures, so the circles cover the line ends. A pipe whose end
    // names no structure is skipped.
    for (const TNetworkPipe& pipe : network_->pipes) {
        const auto from = byName.constFind(pipe.from);
        const auto to = byName.constFind(pipe.to);
        if (from == byName.cend() || to == byName.cend()) continue;
        const TNetworkStructure& a = network_->structures[*from];
        const TNetworkStructure& b = network_->structures[*to];
        if (!HasPosition(a) || !HasPosition(b)) continue;
        painter.drawLine(fit.map(a), fit.map(b));
        DrawArrow(painter, fit.map(a), fit.map(b));
    }
    for (size_t i = 0; i < network_->structures.size(); ++i) {
        const TNetworkStructure& s = network_->structures[i];
        if (!HasPosition(s)) continue;
        // Manhole i of the preview is taken to be structure i. Without a preview, or past its end,
        // a structure is drawn as refused.
        const bool accepted = preview_ && i < preview_->manholes.size() && preview_->manholes[i].accepted();
        const QColor colour = accepted ? AcceptedColor() : RefusedColor();
        const QPointF centre = fit.map(s);
        painter.setPen(QPen(colour.darker(), 1));
        painter.setBrush(colour);
        painter.drawEllipse(centre, kStructureRadius, kStructureRadius);
        painter.setPen(Qt::black);
        // The label sits just above and to the right of the circle.
        painter.drawText(centre + QPointF(kStructureRadius + 2, -kStructureRadius - 2), s.name);
    }
}

// ---------------------------------------------------------------------------------------------
// The profile

TNetworkProfileView::TNetworkProfileView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pbImpNetProfile"));
    setMinimumSize(320, 240);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void TNetworkProfileView::setProfile(TNetworkProfile profile, QString message)
{
    profile_ = std::move(profile);
    message_ = std::move(message);
    update();
}

void TNetworkProfileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A message takes precedence over the profile and is drawn wrapped in the middle.
    if (!message_.isEmpty()) {
        painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, message_);
        return;
    }
    // An empty profile leaves the view blank.
    if (profile_.stations.empty()) return;
    DrawNetworkProfile(painter, QRectF(rect()), profile_);
}

// ---------------------------------------------------------------------------------------------
// The dialog

namespace {

QString ConnectorText(const TNetworkConnector& c)
{
    // Shows code, diameter, fall and angle, as shown in the Outflow and Inflow columns.
    return QStringLiteral("%1 %2 mm, %3 mm, %4°").arg(c.code).arg(c.diameter).arg(c.fall).arg(c.angle);
}

} // namespace

TfImportNetwork::TfImportNetwork(TAppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("fImportNetwork"));
    setWindowTitle(tr("Import Pipe Network"));

    eImpNetFile = new QLineEdit;
    eImpNetFile->setObjectName(QStringLiteral("eImpNetFile"));
    // Only OpenFiles fills this field, with the chosen file names joined by "; ".
    eImpNetFile->setReadOnly(true);
    bImpNetFile = new QPushButton(tr("Choose..."));
    bImpNetFile->setObjectName(QStringLiteral("bImpNetFile"));
    cbImpNetNetwork = new QComboBox;
    cbImpNetNetwork->setObjectName(QStringLiteral("cbImpNetNetwork"));
    eImpNetSection = new QLineEdit;
    eImpNetSection->setObjectName(QStringLiteral("eImpNetSection"));
    sgImpNetMap = new QTableWidget(0, 3);
    sgImpNetMap->setObjectName(QStringLiteral("sgImpNetMap"));
    DeclareGridTitles(sgImpNetMap, {tr("Material"), tr("Diameter [mm]"), tr("Connector")});
    sgImpNetMap->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgImpNetMap->setMaximumHeight(130);
    bImpNetPreview = new QPushButton(tr("Preview"));
    bImpNetPreview->setObjectName(QStringLiteral("bImpNetPreview"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(eImpNetFile, 1);
    fileRow->addWidget(bImpNetFile);
    auto* form = new QFormLayout;
    form->addRow(Caption(tr("File:"), "lImpNetFile", eImpNetFile), fileRow);
    form->addRow(Caption(tr("Network:"), "lImpNetNetwork", cbImpNetNetwork), cbImpNetNetwork);
    form->addRow(Caption(tr("Section:"), "lImpNetSection", eImpNetSection), eImpNetSection);
    form->addRow(Caption(tr("Connector Map:"), "lImpNetMap", sgImpNetMap), sgImpNetMap);
    form->addRow(QString(), bImpNetPreview);

    pbImpNetPlan = new TNetworkPlan;
    cbImpNetProfileFrom = new QComboBox;
    cbImpNetProfileFrom->setObjectName(QStringLiteral("cbImpNetProfileFrom"));
    cbImpNetProfileFrom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    pbImpNetProfile = new TNetworkProfileView;
    auto* profilePage = new QWidget;
    profilePage->setObjectName(QStringLiteral("tsImpNetProfile"));
    auto* profileLayout = new QVBoxLayout(profilePage);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(Caption(tr("Profile from:"), "lImpNetProfileFrom", cbImpNetProfileFrom));
    startRow->addWidget(cbImpNetProfileFrom);
    startRow->addStretch(1);
    profileLayout->addLayout(startRow);
    profileLayout->addWidget(pbImpNetProfile, 1);
    auto* planPage = new QWidget;
    planPage->setObjectName(QStringLiteral("tsImpNetPlan"));
    auto* planLayout = new QVBoxLayout(planPage);
    planLayout->setContentsMargins(0, 0, 0, 0);
    planLayout->addWidget(pbImpNetPlan);
    pcImpNetView = new QTabWidget;
    pcImpNetView->setObjectName(QStringLiteral("pcImpNetView"));
    pcImpNetView->addTab(planPage, tr("Plan"));
    pcImpNetView->addTab(profilePage, tr("Profile"));
    sgImpNetStructures = new QTableWidget(0, 9);
    sgImpNetStructures->setObjectName(QStringLiteral("sgImpNetStructures"));
    DeclareGridTitles(sgImpNetStructures,
                      {tr("Structure"), tr("Surface Level [m]"), tr("Flow Level [m]"), tr("Level Diff. [cm]"),
                       tr("Outflow"), tr("Inflow 1"), tr("Inflow 2"), tr("Inflow 3"), tr("Refused because")});
    sgImpNetStructures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Until a preview fills it, each column is as wide as its title.
    sgImpNetStructures->resizeColumnsToContents();
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(pcImpNetView);
    splitter->addWidget(sgImpNetStructures);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* buttons = new QDialogButtonBox;
    bOK = buttons->addButton(tr("Import"), QDialogButtonBox::AcceptRole);
    bOK->setObjectName(QStringLiteral("bOK"));
    // Import stays disabled until a preview accepts at least one manhole.
    bOK->setEnabled(false);
    bCancel = buttons->addButton(QDialogButtonBox::Cancel);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    resize(900, 720);

    connect(bImpNetFile, &QPushButton::clicked, this, &TfImportNetwork::bImpNetFileClick);
    connect(bImpNetPreview, &QPushButton::clicked, this, &TfImportNetwork::Preview);
    // activated fires only on a user choice, so choosing a network renames the section after it
    // and previews it. OpenFiles sets the index itself and calls Preview directly.
    connect(cbImpNetNetwork, &QComboBox::activated, this, [this] {
        eImpNetSection->setText(cbImpNetNetwork->currentText());
        Preview();
    });
    // What Import stores is what the preview shows: a changed map waits for the next preview.
    connect(sgImpNetMap, &QTableWidget::cellChanged, this, [this] {
        keepEmptyMapRow();
        bOK->setEnabled(false);
    });
    // fillProfileStarts blocks this signal while it refills the list and then calls ShowProfile
    // once itself.
    connect(cbImpNetProfileFrom, &QComboBox::currentIndexChanged, this, &TfImportNetwork::ShowProfile);
    // A structure picked in the table is where the profile starts.
    connect(sgImpNetStructures, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is checked against the list's size before it is used as an index.
        if (row >= 0 && row < cbImpNetProfileFrom->count()) cbImpNetProfileFrom->setCurrentIndex(row);
    });
    connect(bOK, &QPushButton::clicked, this, &TfImportNetwork::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The default chooser allows several files at once, which OpenFiles reads together.
    chooseFiles_ = [this] {
        return QFileDialog::getOpenFileNames(
            this, GetResString(BulkStrings::scapopenfile), {},
            QStringLiteral("%1 (*.xml *.csv *.txt);;%2 (*)")
                .arg(GetResString(BulkStrings::sfilterpipenetworks), GetResString(BulkStrings::sfilterallfiles)));
    };
    // The map the user typed last time.
    setConnectorMap(ConnectorMapFromSetting(
        ReadConfigEntry(QString::fromLatin1(kSettingsFile), QString::fromLatin1(kConnectorMapSetting))));
    ApplyLanguageTexts(this);
}

// An editor still open in the grid would commit its text while the base class hides the window, when
// this part of the dialog (and what the grid's delegate reads of it) is already gone: the editor is
// dropped uncommitted and the grid no longer calls back into the dialog.
TfImportNetwork::~TfImportNetwork()
{
    sgImpNetMap->disconnect(this);
    sgImpNetMap->reset();
}

// Must succeed before Preview and Import, which both use template_. Returns false when the
// template manhole cannot be read.
bool TfImportNetwork::InitForm(int templateManholeID)
{
    return ReadNetworkTemplate(context_.datasets().dsCom, templateManholeID, template_, context_.prompter());
}

// The map table always ends with an empty row to type into.
void TfImportNetwork::keepEmptyMapRow()
{
    // With zero rows, lastEmpty is false and one row is added. If the last row has text in any
    // column, a fresh empty row is appended.
    const int rows = sgImpNetMap->rowCount();
    bool lastEmpty = rows > 0;
    for (int c = 0; rows > 0 && c < 3; ++c)
        if (const QTableWidgetItem* item = sgImpNetMap->item(rows - 1, c); item && !item->text().trimmed().isEmpty())
            lastEmpty = false;
    if (!lastEmpty) sgImpNetMap->insertRow(rows);
}

TConnectorMap TfImportNetwork::connectorMap() const
{
    TConnectorMap rows;
    for (int r = 0; r < sgImpNetMap->rowCount(); ++r) {
        auto cell = [&](int c) {
            const QTableWidgetItem* item = sgImpNetMap->item(r, c);
            return item ? item->text().trimmed() : QString();
        };
        // Blank rows, such as the trailing one, are skipped.
        if (cell(0).isEmpty() && cell(1).isEmpty() && cell(2).isEmpty()) continue;
        bool ok = true;
        // An empty diameter or "*" becomes 0, the same value setConnectorMap shows as "*". Text
        // that is not a number sets ok to false and drops the row.
        const int diameter = cell(1).isEmpty() || cell(1) == QLatin1String("*") ? 0 : cell(1).toInt(&ok);
        // A row the map would refuse (no material, no code, no diameter) is left out.
        if (ok && diameter >= 0 && !cell(0).isEmpty() && !cell(2).isEmpty())
            rows.push_back({cell(0), diameter, cell(2)});
    }
    TConnectorMap map;
    QString error;
    // The kept rows pass through ConnectorMapText and ParseConnectorMap. The parse error is
    // ignored, and whatever map the parse yields is returned.
    ParseConnectorMap(ConnectorMapText(rows), map, error);
    return map;
}

void TfImportNetwork::setConnectorMap(const TConnectorMap& map)
{
    // The table is rebuilt from scratch, one row per entry, with the empty typing row added at the
    // end.
    sgImpNetMap->setRowCount(0);
    for (const TConnectorMapEntry& entry : map) {
        const int r = sgImpNetMap->rowCount();
        sgImpNetMap->insertRow(r);
        sgImpNetMap->setItem(r, 0, new QTableWidgetItem(entry.material));
        sgImpNetMap->setItem(
            r, 1, new QTableWidgetItem(entry.diameter > 0 ? QString::number(entry.diameter) : QStringLiteral("*")));
        sgImpNetMap->setItem(r, 2, new QTableWidgetItem(entry.code));
    }
    keepEmptyMapRow();
}

void TfImportNetwork::bImpNetFileClick()
{
    // A cancelled file dialog returns no names, and nothing changes.
    const QStringList files = chooseFiles_();
    if (!files.isEmpty()) OpenFiles(files);
}

bool TfImportNetwork::OpenFiles(const QStringList& fileNames)
{
    // On failure, the previous file_, network list and preview all stay as they were.
    TNetworkFile file = ReadNetworkFiles(fileNames);
    if (!file.ok()) {
        context_.prompter().error(file.error);
        return false;
    }
    // The new file replaces the old one. The first network is chosen, the section is named after
    // it, and it is previewed straight away.
    file_ = std::move(file);
    eImpNetFile->setText(fileNames.join(QStringLiteral("; ")));
    cbImpNetNetwork->clear();
    cbImpNetNetwork->addItems(file_.names());
    cbImpNetNetwork->setCurrentIndex(0);
    eImpNetSection->setText(cbImpNetNetwork->currentText());
    Preview();
    return true;
}

void TfImportNetwork::Preview()
{
    // Everything is cleared and the plan detached first. A missing network or a failed preview
    // then leaves an empty table, no profile starts and Import disabled.
    preview_ = {};
    pbImpNetPlan->setNetwork(nullptr, nullptr);
    const int index = cbImpNetNetwork->currentIndex();
    if (index >= 0 && static_cast<size_t>(index) < file_.networks.size()) {
        const TPipeNetwork& network = file_.networks[static_cast<size_t>(index)];
        // A failed PreviewNetwork may have filled preview_ partly, so it is reset again.
        if (!PreviewNetwork(context_.datasets().dsCom, network, template_, connectorMap(), context_.prompter(),
                            context_.progress(), preview_))
            preview_ = {};
        else
            pbImpNetPlan->setNetwork(&network, &preview_);
    }
    fillTable();
    fillProfileStarts();
    bOK->setEnabled(preview_.acceptedCount() > 0);
}

// Every structure in the order of the file (the table's rows); the first that nothing flows into is
// chosen, so the first profile runs the length of a branch.
void TfImportNetwork::fillProfileStarts()
{
    // Without the blocker, every clear and addItem would re-run ShowProfile. Here it runs once, at
    // the end.
    const QSignalBlocker blocker(cbImpNetProfileFrom);
    cbImpNetProfileFrom->clear();
    const TSectionGeometry& g = preview_.geometry;
    QSet<QString> receiving;
    for (const TSectionPipe& pipe : g.pipes)
        receiving.insert(pipe.to);
    // Example: pipes A→B and B→C with structures [B, A, C] give receiving = {B, C}, so head = 1
    // (A). If every structure receives a pipe, head stays −1 and the first structure is used.
    int head = -1;
    for (size_t i = 0; i < g.structures.size(); ++i) {
        cbImpNetProfileFrom->addItem(g.structures[i].name);
        if (head < 0 && !receiving.contains(g.structures[i].name)) head = static_cast<int>(i);
    }
    // With no structures, no entry is chosen, and ShowProfile clears the view.
    cbImpNetProfileFrom->setCurrentIndex(g.structures.empty() ? -1 : std::max(head, 0));
    ShowProfile();
}

void TfImportNetwork::ShowProfile()
{
    const int index = cbImpNetProfileFrom->currentIndex();
    // With nothing chosen, the profile view is emptied.
    if (index < 0) {
        pbImpNetProfile->setProfile({});
        return;
    }
    TNetworkProfile profile;
    QString error;
    // A route that FollowOutflows cannot follow is reported in the profile view instead of a
    // drawing.
    if (!FollowOutflows(preview_.geometry, cbImpNetProfileFrom->itemText(index), profile, error)) {
        pbImpNetProfile->setProfile({}, error);
        return;
    }
    // The stacks are built from the template manhole's system and base settings, the same template
    // used for the preview.
    AttachPreviewStacks(preview_, template_.manhole.system, template_.manhole.withoutBaseModule,
                        template_.manhole.monolithicBaseHeight, profile);
    pbImpNetProfile->setProfile(std::move(profile));
}

void TfImportNetwork::fillTable()
{
    // One row per preview manhole, in the order of the file.
    sgImpNetStructures->setRowCount(static_cast<int>(preview_.manholes.size()));
    for (int r = 0; r < sgImpNetStructures->rowCount(); ++r) {
        const TNetworkManhole& m = preview_.manholes[static_cast<size_t>(r)];
        QStringList cells(9);
        cells[0] = m.name;
        if (m.hasLevels) {
            // Levels are shown in the user's locale with two decimals. Manholes without levels
            // leave columns 1 to 3 blank.
            cells[1] = QLocale().toString(m.surfaceLevel, 'f', 2);
            cells[2] = QLocale().toString(m.flowLevel, 'f', 2);
            // levelDiff is divided by 10 for the column headed in cm.
            cells[3] = QString::number(m.levelDiff / 10);
        }
        // At most four connectors are shown, filling the Outflow column and then the three Inflow
        // columns.
        for (size_t c = 0; c < m.connectors.size() && c < 4; ++c)
            cells[4 + static_cast<int>(c)] = ConnectorText(m.connectors[c]);
        cells[8] = m.reason;
        for (int c = 0; c < 9; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Only the name is coloured, with the same accepted and refused colours as the plan.
            if (c == 0)
                item->setForeground(m.accepted() ? TNetworkPlan::AcceptedColor() : TNetworkPlan::RefusedColor());
            sgImpNetStructures->setItem(r, c, item);
        }
    }
    sgImpNetStructures->resizeColumnsToContents();
}

void TfImportNetwork::bOKClick()
{
    // A section name is required. Without one the error is shown and the cursor goes to the field.
    const QString section = eImpNetSection->text().trimmed();
    if (section.isEmpty()) {
        context_.prompter().error(GetResString(AppConsts::serrfieldnotfilled));
        eImpNetSection->setFocus();
        return;
    }
    // A failed store keeps the dialog open. What was stored is left in stored_.
    if (!StoreNetworkPreview(context_.datasets().dsCom, template_, preview_, section, context_.prompter(), stored_))
        return;
    const QString settings = QString::fromLatin1(kSettingsFile);
    // The map is saved only after a successful store. A failed save is reported with its reason,
    // but the dialog still closes, because the import already happened.
    if (const TWriteResult saved = SaveConfigEntry(settings, QString::fromLatin1(kConnectorMapSetting),
                                                   ConnectorMapSettingText(connectorMap()));
        !saved)
        context_.prompter().error(Format(GetResString(AppConsts::serrsettingsnotsaved), settings) +
                                  QStringLiteral("\r\n") + saved.reason);
    accept();
}

} // namespace kelvada::ui
