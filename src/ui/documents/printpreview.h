#pragma once
// TfPrintPv: the modal print preview of a document held by its table printer `tpDoc`. It shows one
// page at a chosen zoom, moves between pages, sets the page margins, prints through QPrinter (one
// job per copy) and saves the document as a PDF with text or, chosen in the save dialog, as a PDF of
// page pictures at a chosen resolution and JPEG quality. It draws the consignation forms' connection
// dials and cover pictures on the fly. The printer runs in full-page mode, so the work rectangle is
// measured from the paper's corner on the preview, on paper and in the PDF alike.

#include "documents/docpictures.h"
#include "documents/tableprinter.h"
#include "ui/common/appcontext.h"
#include "ui/documents/qtprinter.h"

#include <QDialog>
#include <QMarginsF>
#include <QPrinter>

#include <functional>
#include <utility>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace kelvada::ui {

// What the save dialog answers: the file (empty: cancelled) and whether the PDF is made of page
// pictures rather than text.
struct TPdfChoice {
    TPdfChoice(QString file = {}, bool asPictures = false) : fileName(std::move(file)), pictures(asPictures) {}
    QString fileName;
    bool pictures;
};

class TfPrintPv : public QDialog {
    Q_OBJECT
public:
    explicit TfPrintPv(TAppContext& app, QWidget* parent = nullptr);
    ~TfPrintPv() override;

    TTablePrinter& tpDoc() { return tpDoc_; }
    QPrinter& printer() { return printer_; }

    // After the document is in tpDoc: 100 %, margins 20, 15, 15, 15 mm, the first page drawn. False
    // (after the message) when the definition is invalid; the window must not be shown then.
    bool InitForm();
    // Millimetres; false after "Invalid work rect." when they leave the printable area.
    bool SetMargins(int left, int top, int right, int bottom);
    // The margins (tenths of a millimetre) on the printer's present paper, and the document laid out
    // on it; false after the message when the margins leave the paper or the document does not fit.
    bool LayOutOnPaper(const QMarginsF& tenths);
    void PreviewParChanged(bool reset);
    void PreviewPage(int pageNo);
    void NavBtnClick(QObject* sender);
    void bPrintClick();
    // Refused paper or margins leave the previous paper, margins and layout in place.
    void bPageSetupClick();
    void bSaveToPDFClick();
    // Writes the PDF with text, or of page pictures with the chosen resolution and quality; false
    // after the error message.
    bool SaveToPDF(const QString& fileName, bool pictures = false);

    int currentPage() const { return page_; }
    // The resolution the current page is drawn at.
    int previewDPI() const { return previewDPI_; }
    // Page margins as the page setup dialog keeps them, in tenths of a millimetre.
    QMarginsF marginsTenths() const { return margins_; }

    using PrintDialog = std::function<bool(QPrinter& printer, int& copies)>;
    using PageSetupDialog = std::function<bool(QPrinter& printer, QMarginsF& tenths)>;
    using SaveDialog = std::function<TPdfChoice()>;

    // Replace the standard dialogs so that the window can be driven without them (scripts and
    // tests). The print dialog answers whether to print and sets the copies; the page setup dialog
    // edits margins in tenths of a millimetre; the save dialog gives a file name or an empty text, and
    // the kind of PDF.
    void setExecPrintDialog(PrintDialog exec) { execPrintDialog_ = std::move(exec); }
    void setExecPageSetupDialog(PageSetupDialog exec) { execPageSetupDialog_ = std::move(exec); }
    void setExecSaveDialog(SaveDialog exec) { execSaveDialog_ = std::move(exec); }

    QWidget* pBtnBar;
    QPushButton* bPrint;
    QPushButton* bPageSetup;
    QLabel* lPage;
    QLabel* lPageVal;
    QPushButton* bFirst;
    QPushButton* bPrev;
    QPushButton* bNext;
    QPushButton* bLast;
    QLabel* lZoom;
    QComboBox* cbZoom;
    QPushButton* bClose;
    QPushButton* bSaveToPDF;
    QLabel* lPDFResolution;
    QComboBox* cbPDFResolution;
    QLabel* lPDFQuality;
    QSpinBox* sePDFQuality;
    QScrollArea* sbMain;
    QLabel* imgPreview;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    // Runs an event handler of the window: a failure is shown and the window stays usable.
    void runHandler(const std::function<void()>& handler);
    void cbZoomChange();
    int screenDPI() const;
    void updateNavigation();

    TAppContext& app_;
    PrintDialog execPrintDialog_;
    PageSetupDialog execPageSetupDialog_;
    SaveDialog execSaveDialog_;
    QPrinter printer_;
    TQtPrinter device_;
    TTablePrinter tpDoc_;
    TDocPictureDrawer pictures_;
    QMarginsF margins_;
    int page_ = 1;
    int previewDPI_ = 0;
    bool firstActivation_ = true;
};

} // namespace kelvada::ui
