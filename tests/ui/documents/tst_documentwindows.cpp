// The order document windows offscreen on the fixture project of tests/fixtures/documents.sql: the
// print preview (navigation, zoom, page setup, printing, PDF written and read back), the module list
// window (rows, columns, aggregates, sorting), the commands behind the tree's context menu, and the
// menu items of the real main window. On a file, then on a database of the test server, where the
// cases that only render, print or write an assembled document are not run again: what they get from
// the database is what the other cases check.

#include "documents/docstrings.h"
#include "documents/documentfonts.h"
#include "documents/paintersurface.h"
#include "documents/printcopies.h"
#include "documents/printmargins.h"
#include "engines.h"
#include "filesizelimit.h"
#include "pricing/currencies.h"
#include "requiredtool.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "shell/rounding.h"
#include "testdatabase.h"
#include "ui/app/mainwindow.h"
#include "ui/app/navtree.h"
#include "ui/documents/documentcommands.h"
#include "ui/documents/modlistwindow.h"
#include "ui/documents/printpreview.h"
#include "windowdatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::OnServer;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;
using Kind = ScriptedPrompter::Kind;

namespace {

// Counts the begin and end calls and keeps the last position, so a case can check that every begin
// was matched by an end and that the position reached 100; the position starts at -1, meaning no
// setPosition call has been seen yet.
class RecordingProgress final : public Progress {
public:
    void begin() override { ++begins; }
    void setPosition(int percent) override { last = percent; }
    void end() override { ++ends; }
    int begins = 0;
    int ends = 0;
    int last = -1;
};

// The application context over a test database.
class TestContext final : public TAppContext {
public:
    // The currencies are loaded from the test database's dsCom through the given prompter before
    // any document command runs. The context keeps only references to the database and the
    // prompter, so both must outlive it.
    TestContext(TestDatabase& db, ScriptedPrompter& prompter) : db_(db), prompter_(prompter)
    {
        LoadCurrencies(db.dsCom(), currencies_, prompter);
    }
    Datasets& datasets() override { return db_.datasets(); }
    Prompter& prompter() override { return prompter_; }
    Progress& progress() override { return progress_; }
    TCurrencyTable& currencies() override { return currencies_; }
    // Redraw is never suspended here, so redrawSuspended always answers false.
    void DisableRedraw() override {}
    void EnableRedraw() override {}
    bool redrawSuspended() const override { return false; }
    // A hidden widget is the parent of the commands' dialogs; exportSummaryCommand checks that it
    // is enabled again after a command.
    QWidget* dialogParent() override { return &parent_; }
    const QImage& ellipseGlyph() const override { return glyph_; }
    // Public so that cases read the progress counters and the dialog parent's state directly.
    RecordingProgress progress_;
    QWidget parent_;

private:
    TestDatabase& db_;
    ScriptedPrompter& prompter_;
    TCurrencyTable currencies_;
    QImage glyph_;
};

// Nodes of the fixture project in documents.sql; their name paths must match its rows. Alpha and
// Section1 are used for the documents, M10 for a manhole's list, and Beta for a koruna project.
const TDocNode kAlpha{TRecordLevel::Project, 1, 1, {"Alpha"}};
const TDocNode kSection1{TRecordLevel::Section, 1, 1, {"Alpha", "S1"}};
const TDocNode kManholeM10{TRecordLevel::Manhole, 3, 1, {"Alpha", "S1", "M10"}};
const TDocNode kBeta{TRecordLevel::Project, 2, 2, {"Beta"}};

// Texts of one column from the top row down, in the order the grid shows them, so after a sort
// they come out sorted. Every cell of the column must hold an item.
QStringList Column(const QTableWidget* grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->item(r, column)->text();
    return texts;
}

// Header captions from left to right, hidden columns included, since columnCount counts them.
QStringList Titles(const QTableWidget* grid)
{
    QStringList titles;
    for (int c = 0; c < grid->columnCount(); ++c)
        titles << grid->horizontalHeaderItem(c)->text();
    return titles;
}

// Pictures of the windows for a person to look at, when KELVADA_SHOTS names a folder.
void Shot(QWidget* window, const QString& name)
{
    // Without the variable nothing is saved. A failed save is ignored, so pictures never make a
    // case fail.
    const QByteArray folder = qgetenv("KELVADA_SHOTS");
    if (folder.isEmpty()) return;
    window->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Starts the program, waits at most 60 seconds and returns only its standard output, decoded as
// local 8-bit text. If the program cannot start or does not finish, the text is partial or empty,
// so the callers' contains checks then fail.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Skip reason for the cases that only draw, print or write a document whose data the other cases
// already check on the server.
const char kRenderingOnly[] = "renders an assembled document, alike on both engines";

} // namespace

// QtTest runs the private slots in the order they are declared. initTestCase runs first, cleanup
// runs after every function and every data row, and cleanupTestCase runs last; each _data slot
// supplies the rows of the slot with the same name.
class TestDocumentWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void previewNavigation();
    void previewOfOnePage();
    void previewZoom_data();
    void previewZoom();
    void previewPageSetup();
    void previewPageSetupThatDoesNotFit_data();
    void previewPageSetupThatDoesNotFit();
    void previewPrints();
    void copiesAreJobs();
    void previewSavesPdf();
    void saveDialogChoosesTheKindOfPdf_data();
    void saveDialogChoosesTheKindOfPdf();
    void previewInvalidDefinition();

    void modListWindow_data();
    void modListWindow();
    void modListSortsByNumber();

    void printCommandShowsPreview();
    void commandsStopWhenThePriceCheckIsRefused();
    void exportSummaryCommand();

    void mainWindowMenuItems();

private:
    // Runs the print command for a node and returns the preview that the test owns, or nullptr on
    // any failure.
    TfPrintPv* openPreview(const TDocNode& node, bool cons);
    // app_ refers to db_ and prompter_, so it is created after db_ and destroyed before it.
    std::unique_ptr<TestDatabase> db_;
    ScriptedPrompter prompter_;
    std::unique_ptr<TestContext> app_;
    // Owns the preview that openPreview opens, until cleanup destroys it.
    std::unique_ptr<TfPrintPv> preview_;
};

void TestDocumentWindows::initTestCase()
{
    // Resources and document fonts are registered before any window or document is built.
    InitResources();
    RegisterDocumentFonts();
    // A US English locale makes the expected texts use comma thousand separators and point
    // decimals, as in "8,576 [kg]" or "30,126.00 [Sk]".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // One database built from the fixture script is shared by all cases; only
    // commandsStopWhenThePriceCheckIsRefused builds a database of its own.
    db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("documents.sql")});
    app_ = std::make_unique<TestContext>(*db_, prompter_);
}

void TestDocumentWindows::cleanupTestCase()
{
    // The context goes first, since it holds a reference to the database.
    app_.reset();
    db_.reset();
}

void TestDocumentWindows::cleanup()
{
    // The preview is destroyed first, while the hooks and the context it was built on still exist.
    preview_.reset();
    // Resetting the hooks keeps a lambda that captured a finished case's locals from being called
    // by a later case.
    DocumentCommandHooks() = TDocumentCommandHooks{};
    // Every prompt a case expected must have been shown; otherwise this case fails here. The
    // prompter is then cleared for the next case.
    QVERIFY(prompter_.allSeen());
    prompter_.clear();
}

// The hook copies only the table definition of the preview the command builds into a new TfPrintPv
// owned by preview_, and InitForm lays that copy out again. The result is nullptr when the command
// fails, when the hook is never called (shown stays null), or when InitForm refuses.
TfPrintPv* TestDocumentWindows::openPreview(const TDocNode& node, bool cons)
{
    TfPrintPv* shown = nullptr;
    DocumentCommandHooks().setShowPreview([&](TfPrintPv& preview) {
        // Take the finished document into a window the test keeps.
        preview_ = std::make_unique<TfPrintPv>(*app_);
        preview_->tpDoc().SetTableDef(preview.tpDoc().TableDef());
        shown = preview_.get();
    });
    if (!PrintSumListClick(*app_, node, cons)) return nullptr;
    // A refused layout gives nullptr, so the caller's QVERIFY(pv) stops the case.
    if (shown && !shown->InitForm()) return nullptr;
    return shown;
}

void TestDocumentWindows::previewNavigation()
{
    // Alpha with cons set gives 5 pages. On page 1 only Next and Last are enabled, and on page 5
    // only First and Prev.
    TfPrintPv* pv = openPreview(kAlpha, true);
    QVERIFY(pv);
    QCOMPARE(pv->lPageVal->text(), QStringLiteral("1/5"));
    QVERIFY(!pv->bFirst->isEnabled());
    QVERIFY(!pv->bPrev->isEnabled());
    QVERIFY(pv->bNext->isEnabled());
    QVERIFY(pv->bLast->isEnabled());
    QTest::mouseClick(pv->bNext, Qt::LeftButton);
    QCOMPARE(pv->lPageVal->text(), QStringLiteral("2/5"));
    QVERIFY(pv->bFirst->isEnabled() && pv->bPrev->isEnabled());
    QTest::mouseClick(pv->bLast, Qt::LeftButton);
    QCOMPARE(pv->lPageVal->text(), QStringLiteral("5/5"));
    QVERIFY(!pv->bNext->isEnabled());
    QVERIFY(!pv->bLast->isEnabled());
    QTest::mouseClick(pv->bPrev, Qt::LeftButton);
    // Pages count from 1: Last goes to 5, then Prev goes to 4.
    QCOMPARE(pv->currentPage(), 4);
    QTest::mouseClick(pv->bFirst, Qt::LeftButton);
    QCOMPARE(pv->lPageVal->text(), QStringLiteral("1/5"));
    // The controls the window names, with their captions.
    QCOMPARE(pv->objectName(), QStringLiteral("fPrintPv"));
    // The default settings of the window: 100% zoom among 6 steps, 150 DPI for the PDF, and
    // quality 90 with a minimum of 10.
    QCOMPARE(pv->cbZoom->currentText(), QStringLiteral("100%"));
    QCOMPARE(pv->cbZoom->count(), 6);
    QCOMPARE(pv->cbPDFResolution->currentText(), QStringLiteral("150 DPI"));
    QCOMPARE(pv->sePDFQuality->value(), 90);
    QCOMPARE(pv->sePDFQuality->minimum(), 10);
    QCOMPARE(pv->lPDFQuality->text(), QStringLiteral("PDF Quality:"));
    QCOMPARE(pv->pBtnBar->height(), 72);
    QTest::mouseClick(pv->bNext, Qt::LeftButton);
    // The shot shows page 2 at a fixed size; it only makes a picture for a person to look at.
    pv->resize(1100, 800);
    Shot(pv, QStringLiteral("preview"));
}

void TestDocumentWindows::previewOfOnePage()
{
    // Without cons the same project fits on one page, so all four navigation buttons stay
    // disabled.
    TfPrintPv* pv = openPreview(kAlpha, false);
    QVERIFY(pv);
    QCOMPARE(pv->lPageVal->text(), QStringLiteral("1/1"));
    for (QPushButton* button : {pv->bFirst, pv->bPrev, pv->bNext, pv->bLast})
        QVERIFY(!button->isEnabled());
}

// Each row gives a zoom combo index and the percentage at that index: 0 is 25%, 4 is 150% and 5 is
// 200%.
void TestDocumentWindows::previewZoom_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("zoom");
    QTest::newRow("25%") << 0 << 25;
    QTest::newRow("150%") << 4 << 150;
    QTest::newRow("200%") << 5 << 200;
}

void TestDocumentWindows::previewZoom()
{
    if (OnServer()) QSKIP(kRenderingOnly);
    QFETCH(int, index);
    QFETCH(int, zoom);
    TfPrintPv* pv = openPreview(kAlpha, true);
    QVERIFY(pv);
    // Page 2 is shown before zooming so that the case can tell that the zoom kept the page.
    QTest::mouseClick(pv->bNext, Qt::LeftButton);
    pv->cbZoom->setCurrentIndex(index);
    // The zoom keeps the page; the page is drawn at zoom x the screen's resolution.
    QCOMPARE(pv->currentPage(), 2);
    // The resolution is rounded half up. At 96 logical dpi, 150% gives floor(144 + 0.5) = 144, and
    // 25% gives 24.
    const int dpi = static_cast<int>(std::floor(zoom / 100.0 * pv->logicalDpiX() + 0.5));
    QCOMPARE(pv->previewDPI(), dpi);
    // The image label and its pixmap both take the paper size at that resolution.
    QCOMPARE(pv->imgPreview->size(), pv->tpDoc().PaperSize(dpi));
    QCOMPARE(pv->imgPreview->pixmap().size(), pv->tpDoc().PaperSize(dpi));
}

void TestDocumentWindows::previewPageSetup()
{
    if (OnServer()) QSKIP(kRenderingOnly);
    TfPrintPv* pv = openPreview(kAlpha, true);
    QVERIFY(pv);
    // The work rect is measured in pixels at the layout resolution; the window starts with a 20 mm
    // left margin.
    const int layout = pv->tpDoc().LayoutDPI();
    QCOMPARE(pv->tpDoc().WorkRect().left, MmToPixels(20, layout));
    // The last page is shown first, so that the return to page 1 after the setup can be seen.
    QTest::mouseClick(pv->bLast, Qt::LeftButton);
    QMarginsF offered;
    // This replaces the page setup dialog. It receives the current margins in tenths of a
    // millimetre, may change them, and returns true for OK.
    pv->setExecPageSetupDialog([&](QPrinter&, QMarginsF& tenths) {
        offered = tenths;
        // The margins are given in the order left, top, right, bottom. The 305 stays stored as it
        // is (see marginsTenths below), while the work rect uses whole millimetres.
        tenths = QMarginsF(305, 100, 150, 150);
        return true;
    });
    QTest::mouseClick(pv->bPageSetup, Qt::LeftButton);
    // The dialog is offered the window's first margins: 20 mm left and 15 mm on the other sides.
    QCOMPARE(offered, QMarginsF(200, 150, 150, 150));
    // Tenths of a millimetre divided by 10: 30 mm left, 10 mm top; the preview returns to page 1.
    QCOMPARE(pv->tpDoc().WorkRect().left, MmToPixels(30, layout));
    QCOMPARE(pv->tpDoc().WorkRect().top, MmToPixels(10, layout));
    QCOMPARE(pv->currentPage(), 1);
    QCOMPARE(pv->marginsTenths(), QMarginsF(305, 100, 150, 150));

    // Margins wider than the sheet are refused; the previous ones stay.
    const TTCRect before = pv->tpDoc().WorkRect();
    pv->setExecPageSetupDialog([](QPrinter&, QMarginsF& tenths) {
        // 150 mm on the left plus 150 mm on the right is more than the sheet is wide, so no work
        // rect remains.
        tenths = QMarginsF(1500, 150, 1500, 150);
        return true;
    });
    prompter_.expect(Kind::Error, QStringLiteral("Invalid work rect."));
    QTest::mouseClick(pv->bPageSetup, Qt::LeftButton);
    QCOMPARE(pv->tpDoc().WorkRect(), before);
    QCOMPARE(pv->marginsTenths(), QMarginsF(305, 100, 150, 150));

    // Cancel changes nothing.
    pv->setExecPageSetupDialog([](QPrinter&, QMarginsF&) { return false; });
    QTest::mouseClick(pv->bPageSetup, Qt::LeftButton);
    QCOMPARE(pv->tpDoc().WorkRect(), before);
}

// Paper or margins that leave the document too little room: the preview says so in words, keeps the
// previous paper, margins and page, and goes on working.
void TestDocumentWindows::previewPageSetupThatDoesNotFit_data()
{
    // The paper is stored as an int and cast back to a PageSizeId in the dialog hook.
    QTest::addColumn<int>("paper"); // QPageSize::PageSizeId chosen in the dialog
    QTest::addColumn<QMarginsF>("tenths");
    QTest::addColumn<QString>("message");
    // The margins the window starts with, so the first row changes only the paper.
    const QMarginsF initial(200, 150, 150, 150);
    QTest::newRow("A6") << int(QPageSize::A6) << initial
                        << "The document does not fit on A6 with these margins; the previous paper and margins stay.";
    // 180 mm left plus 15 mm right leaves 15 mm of the 210 mm A4 width: a work rect exists, but
    // the document does not fit in it.
    QTest::newRow("A4, 180 mm left margin")
        << int(QPageSize::A4) << QMarginsF(1800, 150, 150, 150)
        << "The document does not fit on A4 with these margins; the previous paper and margins stay.";
    // 100 mm plus 100 mm exceeds A6's 105 mm width, so this row gets the invalid work rect message
    // rather than the does-not-fit one.
    QTest::newRow("A6, margins beyond the sheet")
        << int(QPageSize::A6) << QMarginsF(1000, 150, 1000, 150) << "Invalid work rect.";
}

void TestDocumentWindows::previewPageSetupThatDoesNotFit()
{
    if (OnServer()) QSKIP(kRenderingOnly);
    QFETCH(int, paper);
    QFETCH(QMarginsF, tenths);
    QFETCH(QString, message);
    TfPrintPv* pv = openPreview(kAlpha, true);
    QVERIFY(pv);
    // The window is shown and exposed so that its pixmap and visibility are those of a real
    // window.
    pv->show();
    QVERIFY(QTest::qWaitForWindowExposed(pv));
    // Two clicks on Next go to page 3, which must still be shown after the refusal.
    QTest::mouseClick(pv->bNext, Qt::LeftButton);
    QTest::mouseClick(pv->bNext, Qt::LeftButton);
    // The layout, work rect and picture before the setup, for comparison after it is refused.
    const QPageLayout layout = pv->printer().pageLayout();
    const TTCRect workRect = pv->tpDoc().WorkRect();
    const QPixmap shown = pv->imgPreview->pixmap();

    // As the page setup dialog does: it sets the chosen paper on the printer and hands back the margins.
    pv->setExecPageSetupDialog([&](QPrinter& printer, QMarginsF& chosen) {
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        // The margins are given in millimetres: a value of 1800 tenths becomes 180 mm.
        printer.setPageMargins(tenths / 10, QPageLayout::Millimeter);
        chosen = tenths;
        return true;
    });
    prompter_.expect(Kind::Error, message);
    QTest::mouseClick(pv->bPageSetup, Qt::LeftButton);
    QVERIFY(prompter_.allSeen());

    // The printer returns to its earlier layout and paper, even though the dialog changed both on
    // it.
    QVERIFY(pv->printer().pageLayout().isEquivalentTo(layout));
    QCOMPARE(pv->printer().pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(pv->marginsTenths(), QMarginsF(200, 150, 150, 150));
    QCOMPARE(pv->tpDoc().WorkRect(), workRect);
    QCOMPARE(pv->currentPage(), 3);
    // The page is drawn exactly as before, pixel for pixel.
    QCOMPARE(pv->imgPreview->pixmap().toImage(), shown.toImage());
    // The window goes on working with the previous layout.
    QVERIFY(pv->isVisible());
    QTest::mouseClick(pv->bNext, Qt::LeftButton);
    // The page count is still 5, so Next goes from page 3 to page 4.
    QCOMPARE(pv->lPageVal->text(), QStringLiteral("4/5"));
    pv->cbZoom->setCurrentIndex(1);
    QCOMPARE(pv->currentPage(), 4);
    QTest::mouseClick(pv->bFirst, Qt::LeftButton);
    QCOMPARE(pv->lPageVal->text(), QStringLiteral("1/5"));
}

void TestDocumentWindows::previewPrints()
{
    if (OnServer()) QSKIP(kRenderingOnly);
    TfPrintPv* pv = openPreview(kAlpha, true);
    QVERIFY(pv);
    QTemporaryDir dir;
    QStringList jobs;
    int job = 0;
    // job stays 0 in this hook, so every print run writes copy0.pdf. The dialog asks for 2 copies.
    pv->setExecPrintDialog([&](QPrinter& printer, int& copies) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("copy%1.pdf").arg(job)));
        copies = 2;
        return true;
    });
    QTest::mouseClick(pv->bPrint, Qt::LeftButton);
    // The printer's own copy count stays 1 after printing 2 copies.
    QCOMPARE(pv->printer().copyCount(), 1);
    QFile printed(dir.filePath(QStringLiteral("copy0.pdf")));
    QVERIFY(printed.open(QIODevice::ReadOnly));
    // Latin-1 turns every byte into one character, so the binary parts of the PDF do not disturb
    // the search.
    const QString pdf = QString::fromLatin1(printed.readAll());
    // Only page objects are counted, not the /Pages tree node; the file must hold the 5 pages of
    // one copy.
    QCOMPARE(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))), 5);
    // A cancelled print dialog prints nothing.
    pv->setExecPrintDialog([&](QPrinter&, int&) {
        ++job;
        return false;
    });
    QTest::mouseClick(pv->bPrint, Qt::LeftButton);
    // The dialog ran exactly once, and no second file was written.
    QCOMPARE(job, 1);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("copy1.pdf"))));
}

void TestDocumentWindows::copiesAreJobs()
{
    if (OnServer()) QSKIP(kRenderingOnly);
    // A printer that keeps its jobs and sheets in memory, so copies are counted without a device.
    TImagePrinter printer(300, 210, 297);
    TTablePrinter tp(printer);
    SetupDocumentPrinter(tp);
    QStringList lines;
    // The hook only takes the section's table definition; no preview window is built.
    DocumentCommandHooks().setShowPreview([&](TfPrintPv& preview) { lines = preview.tpDoc().TableDef(); });
    QVERIFY(PrintSumListClick(*app_, kSection1, true));
    tp.SetTableDef(lines);
    // Section 1 with cons set has 3 pages. Two copies make two jobs, while Sheets() holds 3
    // entries, not 6.
    PrintCopies(tp, 2);
    QCOMPARE(printer.JobCount(), 2);
    QCOMPARE(printer.Sheets().size(), 3);
}

void TestDocumentWindows::previewSavesPdf()
{
    if (OnServer()) QSKIP(kRenderingOnly);
    TfPrintPv* pv = openPreview(kAlpha, true);
    QVERIFY(pv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("summary.pdf"));
    // The save dialog is answered at once with the file's path.
    pv->setExecSaveDialog([&] { return TPdfChoice(path, true); });
    pv->cbPDFResolution->setCurrentIndex(0);
    pv->sePDFQuality->setValue(60);
    QTest::mouseClick(pv->bSaveToPDF, Qt::LeftButton);
    QVERIFY(QFile::exists(path));
    // Every progress begin was matched by an end, and the last position was 100.
    QCOMPARE(app_->progress_.begins, app_->progress_.ends);
    QCOMPARE(app_->progress_.last, 100);
    // The window is enabled again after saving.
    QVERIFY(pv->isEnabled());

    // An existing file is replaced only after Yes.
    const QByteArray first = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Another resolution, so that a written file would be made with other settings than the first.
    pv->cbPDFResolution->setCurrentIndex(2);
    prompter_.expect(Kind::YesNo, QStringLiteral("The file \"%1\" already exists. Overwrite ?").arg(path), Answer::No);
    QTest::mouseClick(pv->bSaveToPDF, Qt::LeftButton);
    QVERIFY(prompter_.allSeen());
    // The overwrite question offers No as its default button.
    QCOMPARE(prompter_.messages().last().defaultButton, Answer::No);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), first);
    }
    // A write that fails for real (beyond the file size limit, as on a full disk): the reason is shown
    // and the old file stays whole.
    prompter_.expect(Kind::YesNo, QStringLiteral("The file \"%1\" already exists. Overwrite ?").arg(path), Answer::Yes);
    prompter_.expect(Kind::Error,
                     QStringLiteral("Cannot write the PDF file \"%1\".\n%2").arg(path, test::FileTooLargeText()));
    {
        // The limit holds only inside this block, that is, during the one click.
        test::FileSizeLimit limit(1024);
        QTest::mouseClick(pv->bSaveToPDF, Qt::LeftButton);
    }
    QVERIFY(prompter_.allSeen());
    QVERIFY(pv->isEnabled());
    // The old file is whole, and no other file was left behind in the folder.
    QCOMPARE(test::ReadBytes(path), first);
    QCOMPARE(test::EntriesOf(dir.path()), QStringList{QStringLiteral("summary.pdf")});
    pv->cbPDFResolution->setCurrentIndex(0);

    KELVADA_REQUIRE_TOOL(pdfinfo, "pdfinfo", "poppler-utils");
    KELVADA_REQUIRE_TOOL(pdftoppm, "pdftoppm", "poppler-utils");
    const QString info = Run(pdfinfo, {path});
    // pdfinfo pads the field with spaces. QVERIFY2 prints pdfinfo's whole output if A4 is missing.
    QVERIFY(info.contains(QStringLiteral("Pages:           5")));
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
    // Page 2 at 100 dpi: the dial's outflow arrow points down from the circle's centre column.
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // pdftoppm names its output by page: page 2 of a 5-page file becomes prefix-2.png.
    Run(pdftoppm, {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), QStringLiteral("2"),
                   QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-png"), path, prefix});
    const QImage page(prefix + QStringLiteral("-2.png"));
    QVERIFY(!page.isNull());
    // A4 at 100 dpi: 210 mm / 25.4 × 100 ≈ 826.8 and 297 mm / 25.4 × 100 ≈ 1169.3, so a rounding
    // difference of 1 pixel is allowed.
    QVERIFY(qAbs(page.width() - 827) <= 1);
    QVERIFY(qAbs(page.height() - 1169) <= 1);
    // Every second pixel in each direction is sampled, a quarter of the page. Gray below 100
    // counts as dark, and more than 1000 such samples means the page has ink on it.
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            dark += qGray(page.pixel(x, y)) < 100 ? 1 : 0;
    QVERIFY(dark > 1000);
}

void TestDocumentWindows::saveDialogChoosesTheKindOfPdf_data()
{
    // fileType is an index into the dialog's name filters: 0 is the plain PDF and 1 is the PDF of
    // page pictures.
    QTest::addColumn<int>("fileType");
    QTest::addColumn<bool>("pictures");
    QTest::newRow("PDF, the default") << 0 << false;
    QTest::newRow("PDF of page pictures") << 1 << true;
}

void TestDocumentWindows::saveDialogChoosesTheKindOfPdf()
{
    if (OnServer()) QSKIP(kRenderingOnly);
    QFETCH(int, fileType);
    QFETCH(bool, pictures);
    TfPrintPv* pv = openPreview(kAlpha, true);
    QVERIFY(pv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.pdf"));
    QStringList fileTypes;
    QString offered;
    // The real save dialog, answered once it runs: the file type picks the kind of PDF.
    QTimer::singleShot(0, pv, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible()) continue;
            fileTypes = dialog->nameFilters();
            offered = dialog->selectedNameFilter();
            dialog->selectNameFilter(fileTypes.value(fileType));
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    QTest::mouseClick(pv->bSaveToPDF, Qt::LeftButton);
    // Exactly these two filters are offered, and the first one is preselected.
    QCOMPARE(fileTypes, (QStringList{QStringLiteral("PDF (*.pdf)"), QStringLiteral("PDF of page pictures (*.pdf)")}));
    QCOMPARE(offered, fileTypes.first());
    const QByteArray pdf = test::ReadBytes(path);
    QVERIFY(pdf.startsWith("%PDF-"));
    // Page pictures are JPEGs; the PDF with text has none, the fixture's logo being a PNG.
    QCOMPARE(pdf.contains("/DCTDecode"), pictures);

    KELVADA_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    KELVADA_REQUIRE_TOOL(pdfinfo, "pdfinfo", "poppler-utils");
    const QString text = Run(pdftotext, {path, QStringLiteral("-")});
    // The special characters of the company name (&, <, >) must come through in the text layer,
    // and text is found only in the plain PDF.
    QCOMPARE(text.contains(QStringLiteral("Kovács & Fia <Kft.>")), !pictures);
    QCOMPARE(text.contains(QStringLiteral("MODULE LIST")), !pictures);
    const QString info = Run(pdfinfo, {path});
    QVERIFY(info.contains(QStringLiteral("Pages:           5")));
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
}

void TestDocumentWindows::previewInvalidDefinition()
{
    // A window of its own, built without the print command, with a definition whose table is
    // empty; InitForm must report the error and refuse.
    TfPrintPv pv(*app_);
    pv.tpDoc().SetTableDef({QStringLiteral("<tables><table/></tables>")});
    prompter_.expect(Kind::Error, QStringLiteral("Invalid table definition."));
    QVERIFY(!pv.InitForm());
}

void TestDocumentWindows::modListWindow_data()
{
    // The expected row count, price column title and aggregate labels for each node. showSKK sets
    // the setting for a second amount in koruna.
    QTest::addColumn<TDocNode>("node");
    QTest::addColumn<bool>("showSKK");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("priceTitle");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("price");
    QTest::newRow("project") << kAlpha << false << 14 << QStringLiteral("Aggr. Price [Ft]")
                             << QStringLiteral("8,576 [kg]") << QStringLiteral("919,000 [Ft]");
    QTest::newRow("manhole") << kManholeM10 << false << 7 << QStringLiteral("Aggr. Price [Ft]")
                             << QStringLiteral("2,071 [kg]") << QStringLiteral("223,500 [Ft]");
    // 30,126.00 Sk for 1,000.00 € is 30.126 Sk per €, and the Gamma row uses that rate: 100.50 ×
    // 30.126 = 3027.66, shown as 3,027.66 [Sk].
    QTest::newRow("koruna") << kBeta << false << 1 << QStringLiteral("Aggr. Price [Sk]") << QStringLiteral("740 [kg]")
                            << QStringLiteral("30,126.00 [Sk] / 1,000.00 [€]");
    QTest::newRow("euro with koruna") << TDocNode{TRecordLevel::Project, 3, 3, {"Gamma"}} << true << 1
                                      << QStringLiteral("Aggr. Price [€]") << QStringLiteral("370 [kg]")
                                      << QStringLiteral("100.50 [€] / 3,027.66 [Sk]");
    // A project with no modules gives no rows and zero totals.
    QTest::newRow("empty") << TDocNode{TRecordLevel::Project, 4, 4, {"Empty"}} << false << 0
                           << QStringLiteral("Aggr. Price [Ft]") << QStringLiteral("0 [kg]")
                           << QStringLiteral("0 [Ft]");
}

void TestDocumentWindows::modListWindow()
{
    QFETCH(TDocNode, node);
    QFETCH(bool, showSKK);
    QFETCH(int, rows);
    QFETCH(QString, priceTitle);
    QFETCH(QString, weight);
    QFETCH(QString, price);
    // The setting is global. A failed check inside the hook returns only from the hook, so the
    // reset below still runs.
    AppSettings().ShowSKKTotal = showSKK;
    bool shown = false;
    DocumentCommandHooks().setShowModList([&](TfModList& window) {
        shown = true;
        // Only a manhole's list shows the height column and the elevation picture, and its first
        // column is 150 wide instead of 270.
        const bool manhole = node.level == TRecordLevel::Manhole;
        QCOMPARE(window.objectName(), QStringLiteral("fModList"));
        QCOMPARE(window.dbgMain->rowCount(), rows);
        QCOMPARE(Titles(window.dbgMain),
                 (QStringList{"Module", "Quantity [pcs]", "Aggr. Weight [kg]", priceTitle, "Aggr. Height [mm]"}));
        QCOMPARE(window.dbgMain->isColumnHidden(4), !manhole);
        QCOMPARE(window.dbgMain->columnWidth(0), manhole ? 150 : 270);
        QCOMPARE(window.lAggrWeightVal->text(), weight);
        QCOMPARE(window.lAggrPriceVal->text(), price);
        QVERIFY(window.dbgMain->editTriggers() == QAbstractItemView::NoEditTriggers);
        // A manhole's stack is drawn beside the list.
        QCOMPARE(window.imgElevation->isHidden(), !manhole);
        // The data tag names the picture, for example modlist-manhole.
        Shot(&window, QStringLiteral("modlist-") + QString::fromLatin1(QTest::currentDataTag()));
    });
    QVERIFY(miModListClick(*app_, node));
    AppSettings() = TAppSettings{};
    // Proves that the hook ran; otherwise none of its checks would have been made.
    QVERIFY(shown);
}

void TestDocumentWindows::modListSortsByNumber()
{
    DocumentCommandHooks().setShowModList([](TfModList& window) {
        QTableWidget* grid = window.dbgMain;
        // List order until a header is clicked.
        QCOMPARE(Column(grid, 0).mid(0, 3), (QStringList{"AF C625", "AF CUSTOM 150", "SZGY R50"}));
        QCOMPARE(Column(grid, 3).mid(0, 3), (QStringList{"80,000", "0", "6,000"}));
        // One click on the weight header's section, 10 pixels in from its left edge, sorts by that
        // column: the lightest row comes first and 2,400 comes last.
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grid->horizontalHeader()->sectionViewportPosition(2) + 10, 5));
        QStringList masses = Column(grid, 2);
        QCOMPARE(masses.first(), QStringLiteral("0"));
        QCOMPARE(masses.last(), QStringLiteral("2,400"));
        // Numbers, not texts: 60 comes before 400.
        QVERIFY(masses.indexOf(QStringLiteral("60")) < masses.indexOf(QStringLiteral("400")));
        // Sorting leaves the aggregate weight unchanged.
        QCOMPARE(window.lAggrWeightVal->text(), QStringLiteral("8,576 [kg]"));
    });
    QVERIFY(miModListClick(*app_, kAlpha));
}

void TestDocumentWindows::printCommandShowsPreview()
{
    int pages = 0;
    QStringList definition;
    // Each preview must open on page 1 of its own page count. The definition is kept to check its
    // last line.
    DocumentCommandHooks().setShowPreview([&](TfPrintPv& preview) {
        pages = preview.tpDoc().PageCount();
        definition = preview.tpDoc().TableDef();
        QCOMPARE(preview.lPageVal->text(), QStringLiteral("1/%1").arg(pages));
    });
    // Section 1 gives 3 pages with cons set and 1 page without it.
    QVERIFY(PrintSumListClick(*app_, kSection1, true));
    QCOMPARE(pages, 3);
    QVERIFY(PrintSumListClick(*app_, kSection1, false));
    QCOMPARE(pages, 1);
    // The table definition must end with its closing tag.
    QCOMPARE(definition.last(), QStringLiteral("</tables>"));
}

void TestDocumentWindows::commandsStopWhenThePriceCheckIsRefused()
{
    // The manufacturer's country changed its currency and the project has unpriced modules.
    TestDatabase changed({QStringLiteral("documents.sql")});
    // The change is made on this case's own database, so the shared database stays as the fixture
    // made it.
    changed.exec(QStringLiteral("UPDATE orszag SET penznemkod='EUR' WHERE kod='HU'"));
    // A context on the changed database that shares the suite's prompter, so cleanup checks its
    // prompts too.
    TestContext app(changed, prompter_);
    bool shown = false;
    DocumentCommandHooks().setShowPreview([&](TfPrintPv&) { shown = true; });
    DocumentCommandHooks().setShowModList([&](TfModList&) { shown = true; });
    const QString question = QStringLiteral(
        "The price specification of the project is not complete (there are modules with current list prices)|and the "
        "currency of the manufacturer has been changed since the project was created.|To continue, please specify "
        "the following exchange rate:|1 EUR = ? HUF");
    // No at the rate question stops the print command before a preview is shown.
    prompter_.expect(Kind::InputText, question, Answer::No);
    QVERIFY(!PrintSumListClick(app, kAlpha, true));
    // A rate of 0 is refused with an error, and the list does not open.
    prompter_.expect(Kind::InputText, question, Answer::Yes, QStringLiteral("0"));
    prompter_.expect(Kind::Error, QStringLiteral("Invalid value."));
    QVERIFY(!miModListClick(app, kAlpha));
    QVERIFY(!shown);
    // With a rate the prices are frozen and the list opens.
    prompter_.expect(Kind::InputText, question, Answer::Yes, QStringLiteral("400"));
    QVERIFY(miModListClick(app, kAlpha));
    QVERIFY(shown);
}

void TestDocumentWindows::exportSummaryCommand()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("levels.slk"));
    QStringList opened;
    // The summary's file name comes from this hook, and opening a file is only recorded. The first
    // export writes a new file, reports success and opens it once.
    DocumentCommandHooks().setSummaryFileName([&] { return path; });
    DocumentCommandHooks().setOpenDocument([&](const QString& file) {
        opened << file;
        return true;
    });
    prompter_.expect(Kind::Information, QStringLiteral("Operation executed successfully."));
    QVERIFY(miExportManholeSummaryClick(*app_, kSection1));
    QCOMPARE(opened, QStringList{path});
    // The dialog parent is enabled again after the export.
    QVERIFY(app_->parent_.isEnabled());

    // An existing file and No: nothing written, nothing opened.
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    prompter_.expect(Kind::YesNo, QStringLiteral("The file \"%1\" already exists. Overwrite ?").arg(path), Answer::No);
    // After No the command reports failure and opens nothing, and the file keeps its 4 bytes.
    QVERIFY(!miExportManholeSummaryClick(*app_, kAlpha));
    QCOMPARE(opened.size(), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("mine"));
    // A write that fails for real (beyond the file size limit, as on a full disk): the reason is shown,
    // the old file stays whole, nothing is opened.
    prompter_.expect(Kind::YesNo, QStringLiteral("The file \"%1\" already exists. Overwrite ?").arg(path), Answer::Yes);
    prompter_.expect(
        Kind::Error,
        QStringLiteral("Operation failed.\r\nCannot write the file \"%1\": %2").arg(path, test::FileTooLargeText()));
    {
        // A 4-byte limit lets the file keep its 4 bytes "mine" but makes a longer summary fail to
        // write.
        test::FileSizeLimit limit(4);
        QVERIFY(!miExportManholeSummaryClick(*app_, kAlpha));
    }
    QVERIFY(prompter_.allSeen());
    QCOMPARE(opened.size(), 1);
    QCOMPARE(test::ReadBytes(path), QByteArray("mine"));
    // The failed write left no other file in the folder.
    QCOMPARE(test::EntriesOf(dir.path()), QStringList{QStringLiteral("levels.slk")});
    // A manhole is not exported.
    QVERIFY(!miExportManholeSummaryClick(*app_, kManholeM10));
}

void TestDocumentWindows::mainWindowMenuItems()
{
    // The temporary folder becomes the working folder the main window opens its database from; the
    // earlier folder is restored at the end.
    const QString startDir = QDir::currentPath();
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    // The server clones only a database without connections; the suite's connections open again on use.
    Datasets& datasets = db_->datasets();
    for (Dataset* ds : {&datasets.dsCom, &datasets.dsQry, &datasets.dsCom2, &datasets.dsCom3, &datasets.dsExt})
        ds->disconnect();
    // A copy of the suite's database is placed in that folder, in the form the current engine
    // needs.
    const test::WindowDatabase database(dir.path(), db_->fileName());
    {
        // The main window has its own prompter, whose prompts are checked at the end of this block
        // rather than by cleanup.
        ScriptedPrompter prompter;
        auto window = std::make_unique<TfMain>(prompter);
        QVERIFY(window->FormCreate());
        // The window must have opened this copy and not some other database.
        QVERIFY(database.openedAs(window->datasets().dsCom.databaseName()));
        window->show();
        // Alpha is looked for by its caption among the project node's children.
        window->tnPrj->setExpanded(true);
        QTreeWidgetItem* alpha = nullptr;
        for (int i = 0; i < window->tnPrj->childCount(); ++i)
            if (window->tnPrj->child(i)->text(0) == QLatin1String("Alpha")) alpha = window->tnPrj->child(i);
        QVERIFY(alpha);
        window->tvNav->setCurrentItem(alpha);
        // The context menu is prepared for Alpha before its actions are checked.
        QVERIFY(window->nav().PrepareContextMenu(alpha));

        QStringList seen;
        DocumentCommandHooks().setShowModList(
            [&](TfModList& w) { seen << QStringLiteral("modlist %1").arg(w.dbgMain->rowCount()); });
        DocumentCommandHooks().setShowPreview(
            [&](TfPrintPv& p) { seen << QStringLiteral("preview %1").arg(p.tpDoc().PageCount()); });
        DocumentCommandHooks().setSummaryFileName([&] { return dir.filePath(QStringLiteral("alpha.slk")); });
        DocumentCommandHooks().setOpenDocument([&](const QString& file) {
            seen << QFileInfo(file).fileName();
            return true;
        });
        // Each of the four actions must exist and be enabled and visible for a project node.
        for (const char* name : {"miModList", "miPrintSumList", "miPrintSumListWoCPs", "miExportManholeSummary"}) {
            QAction* action = window->nav().item(QString::fromLatin1(name));
            QVERIFY(action);
            QVERIFY(action->isEnabled());
            QVERIFY(action->isVisible());
        }
        // Only the export shows a message; the other commands report through the hooks.
        prompter.expect(Kind::Information, QStringLiteral("Operation executed successfully."));
        window->nav().item(QStringLiteral("miModList"))->trigger();
        window->nav().item(QStringLiteral("miPrintSumList"))->trigger();
        window->nav().item(QStringLiteral("miPrintSumListWoCPs"))->trigger();
        window->nav().item(QStringLiteral("miExportManholeSummary"))->trigger();
        // Each trigger runs its command before returning, so the hooks record in order: the 14-row
        // list, the 5-page and the 1-page preview, then the opened export file.
        QCOMPARE(seen, (QStringList{"modlist 14", "preview 5", "preview 1", "alpha.slk"}));
        QVERIFY(prompter.allSeen());
        // The navigation is shut down while the window still exists; the window is destroyed at
        // the end of the block.
        window->nav().Shutdown();
    }
    QDir::setCurrent(startDir);
}

// Runs the whole suite once on each engine.
KELVADA_TEST_WIDGETS_MAIN_ON_EACH_ENGINE(TestDocumentWindows)
#include "tst_documentwindows.moc"
