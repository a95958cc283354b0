/*
 * Shows a document held by the table printer one page at a time as an image, and prints it or
 * saves it as a PDF. The zoom, page buttons and page setup all lead back to PreviewPage, which
 * draws one page into an image at a resolution worked out from the zoom. Clicks go through
 * runHandler so that a failure ends in a message rather than leaving the handler. The three
 * dialogs are function members set to the real Qt dialogs in the constructor and replaceable
 * afterwards. InitForm must run after the document is in tpDoc and before the window is shown.
 */
#include "ui/documents/printpreview.h"

#include "ui/common/languagetexts.h"
#include "ui/common/namedwidgets.h"

#include "documents/docstrings.h"
#include "documents/failuretext.h"
#include "documents/paintersurface.h"
#include "documents/printcopies.h"
#include "documents/printmargins.h"
#include "documents/savetextpdf.h"
#include "documents/savetopdf.h"
#include "shell/rounding.h"
#include "shell/textformat.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <new>

namespace kelvada::ui {

namespace {

inline constexpr ResString scapprintpv{"fPrintPv", "Caption", "Print Preview"};

// Copies come back at least 1 even when the printer reports fewer.
bool RealPrintDialog(QWidget* parent, QPrinter& printer, int& copies)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted) return false;
    copies = std::max(1, printer.copyCount());
    return true;
}

// The dialog works in millimetres while the window keeps tenths, so the margins are divided by 10
// on the way in and multiplied by 10 on the way out.
bool RealPageSetupDialog(QWidget* parent, QPrinter& printer, QMarginsF& tenths)
{
    printer.setPageMargins(tenths / 10, QPageLayout::Millimeter);
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    tenths = printer.pageLayout().margins(QPageLayout::Millimeter) * 10;
    return true;
}

// The file type chooses the kind of PDF: the first, the default, has text; the second is made of page
// pictures.
TPdfChoice RealSaveDialog(QWidget* parent)
{
    const QString ext = QStringLiteral(".pdf");
    // From ".pdf" this gives the label "PDF (*.pdf)".
    const QString textFilter = QStringLiteral("%1 (*%2)").arg(ext.mid(1).toUpper(), ext);
    const QString picturesFilter = QStringLiteral("%1 (*%2)").arg(GetResString(PdfConsts::scappdfpictures), ext);
    QFileDialog dialog(parent, GetResString(DocStrings::scapsavefileas));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({textFilter, picturesFilter});
    dialog.setDefaultSuffix(ext.mid(1));
    // The window asks its own question about an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // An empty choice (no file name) is how a cancel reaches bSaveToPDFClick.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // Only the second filter gives a PDF of pictures; any other selected filter gives the text
    // PDF.
    return TPdfChoice(dialog.selectedFiles().first(), dialog.selectedNameFilter() == picturesFilter);
}

} // namespace

// The members are declared so that printer_ is built before device_ wraps it, and device_ before
// tpDoc_ uses it. The starting margins of 200, 150, 150, 150 tenths match the 20, 15, 15, 15 mm
// that InitForm sets.
TfPrintPv::TfPrintPv(TAppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), printer_(QPrinter::HighResolution), device_(printer_), tpDoc_(device_),
      margins_(200, 150, 150, 150)
{
    setObjectName(QStringLiteral("fPrintPv"));
    setWindowTitle(GetResString(scapprintpv));
    setMinimumSize(760, 540);
    printer_.setPageSize(QPageSize(QPageSize::A4));
    printer_.setPageOrientation(QPageLayout::Portrait);
    // Full page makes the printer's coordinates start at the paper's corner, the same origin the
    // preview and PDF use.
    printer_.setFullPage(true);
    buildControls();
    // The default hooks are set only after buildControls. Each one opens the real dialog with this
    // window as parent.
    execPrintDialog_ = [this](QPrinter& printer, int& copies) { return RealPrintDialog(this, printer, copies); };
    execPageSetupDialog_ = [this](QPrinter& printer, QMarginsF& tenths) {
        return RealPageSetupDialog(this, printer, tenths);
    };
    execSaveDialog_ = [this] { return RealSaveDialog(this); };

    SetupDocumentPrinter(tpDoc_);
    // Only the first character of the translated caption is kept as the letter on the inflow
    // markers.
    pictures_.InflowLetter =
        GetResString(QStringLiteral("fMain"), QStringLiteral("lMnhPCUInflow1"), QStringLiteral("Inflow 1:")).left(1);
    pictures_.Attach(tpDoc_);
    ApplyLanguageTexts(this);
}

TfPrintPv::~TfPrintPv() = default;

void TfPrintPv::buildControls()
{
    pBtnBar = new QWidget(this);
    pBtnBar->setObjectName(QStringLiteral("pBtnBar"));
    pBtnBar->setFixedHeight(72);
    bPrint = Button(pBtnBar, "bPrint", tr("Print..."));
    bPageSetup = Button(pBtnBar, "bPageSetup", tr("Page Setup..."));
    lPage = Label(pBtnBar, "lPage", tr("Page:"));
    lPageVal = Label(pBtnBar, "lPageVal", QString());
    lPageVal->setMinimumWidth(60);
    bFirst = Button(pBtnBar, "bFirst", QStringLiteral("<<"));
    bPrev = Button(pBtnBar, "bPrev", QStringLiteral("<"));
    bNext = Button(pBtnBar, "bNext", QStringLiteral(">"));
    bLast = Button(pBtnBar, "bLast", QStringLiteral(">>"));
    for (QPushButton* button : {bFirst, bPrev, bNext, bLast})
        button->setFixedWidth(40);
    lZoom = Label(pBtnBar, "lZoom", tr("Zoom:"));
    cbZoom = new QComboBox(pBtnBar);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    for (const int zoom : {25, 50, 75, 100, 150, 200})
        cbZoom->addItem(QStringLiteral("%1%").arg(zoom), zoom);
    bClose = Button(pBtnBar, "bClose", tr("Close"));
    bSaveToPDF = Button(pBtnBar, "bSaveToPDF", tr("Save to PDF..."));
    lPDFResolution = Label(pBtnBar, "lPDFResolution", tr("PDF Resolution:"));
    cbPDFResolution = new QComboBox(pBtnBar);
    cbPDFResolution->setObjectName(QStringLiteral("cbPDFResolution"));
    for (const int dpi : {100, 150, 300})
        cbPDFResolution->addItem(QStringLiteral("%1 DPI").arg(dpi), dpi);
    cbPDFResolution->setCurrentIndex(1);
    lPDFQuality = Label(pBtnBar, "lPDFQuality", tr("PDF Quality:"));
    sePDFQuality = new QSpinBox(pBtnBar);
    sePDFQuality->setObjectName(QStringLiteral("sePDFQuality"));
    sePDFQuality->setRange(10, 100);
    sePDFQuality->setValue(90);

    auto* first = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{bPrint, bPageSetup, lPage, lPageVal, bFirst, bPrev, bNext, bLast,
                                                      lZoom, cbZoom})
        first->addWidget(w);
    first->addStretch();
    first->addWidget(bClose);
    auto* second = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{bSaveToPDF, lPDFResolution, cbPDFResolution, lPDFQuality, sePDFQuality})
        second->addWidget(w);
    second->addStretch();
    auto* bar = new QVBoxLayout(pBtnBar);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addLayout(first);
    bar->addLayout(second);

    sbMain = new QScrollArea(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setBackgroundRole(QPalette::Dark);
    sbMain->setStyleSheet(QStringLiteral("QScrollArea#sbMain { background: #808080; }"));
    imgPreview = new QLabel;
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    auto* holder = new QWidget;
    holder->setStyleSheet(QStringLiteral("background: #808080;"));
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(5, 5, 5, 5);
    holderLayout->addWidget(imgPreview, 0, Qt::AlignLeft | Qt::AlignTop);
    sbMain->setWidget(holder);
    sbMain->setWidgetResizable(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pBtnBar);
    layout->addWidget(sbMain, 1);

    // All four page buttons share NavBtnClick, which tells them apart by the button pointer passed
    // in.
    for (QPushButton* button : {bFirst, bPrev, bNext, bLast})
        connect(button, &QPushButton::clicked, this, [this, button] { runHandler([&] { NavBtnClick(button); }); });
    connect(bPrint, &QPushButton::clicked, this, [this] { runHandler([this] { bPrintClick(); }); });
    connect(bPageSetup, &QPushButton::clicked, this, [this] { runHandler([this] { bPageSetupClick(); }); });
    connect(bSaveToPDF, &QPushButton::clicked, this, [this] { runHandler([this] { bSaveToPDFClick(); }); });
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cbZoom, &QComboBox::currentIndexChanged, this, [this] { runHandler([this] { cbZoomChange(); }); });
}

void TfPrintPv::runHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::bad_alloc&) {
        // Out-of-memory goes on to the caller. Every other failure becomes a message, and none is
        // shown when its text is empty.
        throw; // the application ends the program with "Out of memory"
    } catch (...) {
        const QString text = FailureText(std::current_exception());
        if (!text.isEmpty()) app_.prompter().error(text);
    }
}

bool TfPrintPv::InitForm()
{
    // This brings back the maximizing in showEvent each time the form is set up again.
    firstActivation_ = true;
    {
        // Blocked so that setting 100 % does not run cbZoomChange and draw a page before the
        // margins are set.
        const QSignalBlocker block(cbZoom);
        cbZoom->setCurrentIndex(cbZoom->findData(100));
    }
    margins_ = QMarginsF(200, 150, 150, 150);
    // A failed margin check has already shown its message, so the caller only needs false.
    if (!SetMargins(20, 15, 15, 15)) return false;
    try {
        PreviewParChanged(true);
    } catch (const ETableError& e) {
        app_.prompter().error(e.message());
        return false;
    }
    return true;
}

bool TfPrintPv::SetMargins(int left, int top, int right, int bottom)
{
    try {
        kelvada::SetMargins(tpDoc_, left, top, right, bottom);
        return true;
    } catch (const EPTWorkRect& e) {
        app_.prompter().error(e.message());
        return false;
    }
}

int TfPrintPv::screenDPI() const
{
    // Falls back to 96 when the widget reports no positive resolution.
    return logicalDpiX() > 0 ? logicalDpiX() : 96;
}

void TfPrintPv::PreviewParChanged(bool reset)
{
    // Resetting always goes back to page 1. Calling NavBtnClick(bFirst) then finds the target
    // equal to page_, so it only refreshes the buttons and the "page/count" label.
    if (reset) page_ = 1;
    PreviewPage(page_);
    if (reset) NavBtnClick(bFirst);
}

void TfPrintPv::PreviewPage(int pageNo)
{
    const int zoom = cbZoom->currentData().toInt();
    // For example, zoom 150 on a 96 DPI screen gives 1.5 × 96 = 144 DPI, and zoom 75 gives 72.
    previewDPI_ = static_cast<int>(RoundHalfUp(zoom / 100.0 * screenDPI()));
    // The image is as large as the paper at that resolution. It is filled white so that areas the
    // page does not paint stay white.
    QImage picture(tpDoc_.PaperSize(previewDPI_), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        TPainterSurface surface(painter);
        tpDoc_.DrawPage(surface, pageNo, previewDPI_);
    }
    imgPreview->setPixmap(QPixmap::fromImage(picture));
    // A fixed size keeps the label as large as the page, so the scroll area scrolls instead of
    // shrinking it.
    imgPreview->setFixedSize(picture.size());
}

void TfPrintPv::cbZoomChange()
{
    try {
        PreviewParChanged(false);
    } catch (const ETableError& e) {
        app_.prompter().error(e.message());
    }
}

void TfPrintPv::NavBtnClick(QObject* sender)
{
    const int count = tpDoc_.PageCount();
    int target = page_;
    if (sender == bFirst)
        target = 1;
    else if (sender == bPrev)
        target = page_ - 1;
    else if (sender == bNext)
        target = page_ + 1;
    else if (sender == bLast)
        target = count;
    // A target outside 1..count, or the current page, leaves the picture as it is. With no pages
    // nothing is drawn. The buttons and label are refreshed in every case.
    if (count > 0 && target >= 1 && target <= count && target != page_) {
        page_ = target;
        PreviewPage(page_);
    }
    updateNavigation();
}

void TfPrintPv::updateNavigation()
{
    const int count = tpDoc_.PageCount();
    bFirst->setEnabled(page_ > 1);
    bPrev->setEnabled(page_ > 1);
    // With count 0 and page_ 1 all four buttons are disabled and the label reads "1/0".
    bNext->setEnabled(page_ < count);
    bLast->setEnabled(page_ < count);
    lPageVal->setText(QStringLiteral("%1/%2").arg(page_).arg(count));
}

void TfPrintPv::bPrintClick()
{
    int copies = 1;
    // Nothing is printed without a dialog hook, or when the dialog is cancelled.
    if (!execPrintDialog_ || !execPrintDialog_(printer_, copies)) return;
    // Each copy is a job of its own; the printer is not asked to repeat them.
    printer_.setCopyCount(1);
    try {
        PrintCopies(tpDoc_, copies);
    } catch (const ETableError& e) {
        app_.prompter().error(e.message());
    }
}

void TfPrintPv::bPageSetupClick()
{
    // The dialog changes the printer's paper itself; a refused choice puts the previous one back.
    const QPageLayout previousLayout = printer_.pageLayout();
    const TTCRect previousWorkRect = tpDoc_.WorkRect();
    // The dialog edits a copy, so margins_ changes only once the new layout has been accepted.
    QMarginsF tenths = margins_;
    if (!execPageSetupDialog_ || !execPageSetupDialog_(printer_, tenths)) {
        printer_.setPageLayout(previousLayout);
        return;
    }
    // The printer keeps printing the whole sheet; the margins become the work rectangle.
    printer_.setFullPage(true);
    // Full page is set again when restoring, because setPageLayout can replace the printer's
    // margins.
    if (!LayOutOnPaper(tenths)) {
        printer_.setPageLayout(previousLayout);
        printer_.setFullPage(true);
        tpDoc_.SetWorkRect(previousWorkRect);
        return;
    }
    margins_ = tenths;
    try {
        PreviewParChanged(true);
    } catch (const ETableError& e) {
        app_.prompter().error(e.message());
    }
}

bool TfPrintPv::LayOutOnPaper(const QMarginsF& tenths)
{
    // Tenths are rounded and then truncated to whole millimetres: 155.4 tenths become 155, then 15
    // mm.
    const auto mm = [](double value) { return static_cast<int>(std::lround(value)) / 10; };
    if (!SetMargins(mm(tenths.left()), mm(tenths.top()), mm(tenths.right()), mm(tenths.bottom()))) return false;
    try {
        // Counting the pages lays the document out on the new paper. A definition that no longer
        // fits fails here.
        tpDoc_.PageCount();
        return true;
    } catch (const ETPTableDef&) {
        // The definition was laid out before; only the new paper or margins can have failed it.
        app_.prompter().error(
            Format(GetResString(PrintMarginsTexts::serrdocnotfit), printer_.pageLayout().pageSize().name()));
        return false;
    }
}

void TfPrintPv::bSaveToPDFClick()
{
    const TPdfChoice choice = execSaveDialog_ ? execSaveDialog_() : TPdfChoice();
    // An empty name means cancelled, or that no save hook is set.
    if (choice.fileName.isEmpty()) return;
    if (QFileInfo::exists(choice.fileName) &&
        !app_.prompter().askYesNo(Format(GetResString(DocStrings::scnffileexists), choice.fileName), Answer::No))
        return;
    SaveToPDF(choice.fileName, choice.pictures);
}

bool TfPrintPv::SaveToPDF(const QString& fileName, bool pictures)
{
    // Resolution and quality apply only to the picture PDF; the text PDF ignores them.
    const int dpi = cbPDFResolution->currentData().toInt();
    const int quality = sePDFQuality->value();
    // The window stays disabled while the file is written, so no other control can start during
    // the export.
    setEnabled(false);
    bool ok = true;
    try {
        if (pictures) {
            kelvada::SaveToPDF(tpDoc_, fileName, dpi, quality, app_.progress());
        } else {
            SaveToTextPDF(tpDoc_, fileName, app_.progress());
        }
    } catch (const ETableError& e) {
        ok = false;
        app_.prompter().error(e.message());
    }
    setEnabled(true);
    return ok;
}

void TfPrintPv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (firstActivation_) {
        firstActivation_ = false;
        // Maximizes only on the first show after InitForm, so a size the user changes later is
        // kept.
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

} // namespace kelvada::ui
