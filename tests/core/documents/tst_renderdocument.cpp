// Rendering a definition without windows as the command line does (the documents' face: tst_documentfonts).

#include "documents/renderdocument.h"
#include "filesizelimit.h"
#include "shell/resources.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;

namespace {

// Definition wraps a table body in the XML declaration and a <tables> root, keeping each piece as
// its own list entry.
QStringList Definition(const QString& body)
{
    return {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<tables>"), body,
            QStringLiteral("</tables>")};
}

const QString kSample = QStringLiteral(
    "<table borderWidth=\"0.3mm\" width=\"100%\" fontName=\"Garamond\" fontSize=\"10\" padding=\"1mm\">"
    "<row><col width=\"40mm\" picture=\"res://prnlogo.png\"/><col width=\"0\">Title</col></row>"
    "<row><col width=\"50%\" picture=\"onfly://C000090270\"/><col width=\"0\" picture=\"onfly://F060004000600\"/>"
    "</row></table><table borderWidth=\"1px\" width=\"50%\"><row><col width=\"0\">second</col></row></table>");

} // namespace

class TestRenderDocument : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitResources(); }
    void writesPdfAndPngs();
    void invalidWritesNothing();
    void failedPageWriteKeepsTheOldPage();
};

void TestRenderDocument::writesPdfAndPngs()
{
    QTemporaryDir dir;
    TRenderOptions options;
    options.pdf = dir.filePath(QStringLiteral("out.pdf"));
    options.pngDir = dir.filePath(QStringLiteral("pages"));
    options.dpi = 100;
    SilentProgress progress;
    // RenderDocument returns the page count; two pages must reach both the PDF and the PNG folder.
    QCOMPARE(RenderDocument(Definition(kSample), options, progress), 2);
    QFile pdf(options.pdf);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The lookahead keeps /Type /Pages, the page tree's root, from being counted, so only page
    // objects are counted.
    QCOMPARE(QString::fromLatin1(pdf.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))), 2);
    QCOMPARE(QDir(options.pngDir).entryList(QDir::Files), (QStringList{"page-1.png", "page-2.png"}));
    const QImage first(QDir(options.pngDir).filePath(QStringLiteral("page-1.png")));
    // A4 at 100 dpi: 210 / 25.4 * 100 = 826.8 rounds to 827, and 297 / 25.4 * 100 = 1169.3 rounds
    // to 1169.
    QCOMPARE(first.size(), QSize(827, 1169));
    // The table starts at the top margin of 15 mm (59 pixels) with its frame; above it the page is white.
    QVERIFY(qGray(first.pixel(400, 50)) > 250);
    QVERIFY(qGray(first.pixel(400, 59)) < 100);
}

void TestRenderDocument::invalidWritesNothing()
{
    QTemporaryDir dir;
    TRenderOptions options;
    options.pdf = dir.filePath(QStringLiteral("out.pdf"));
    options.pngDir = dir.filePath(QStringLiteral("pages"));
    SilentProgress progress;
    try {
        // The col sits directly in the table, outside any row; the call must throw ETPTableDef
        // before anything is written.
        RenderDocument(
            Definition(QStringLiteral("<table borderWidth=\"1px\" width=\"50%\"><col width=\"0\"/></table>")), options,
            progress);
        // Reached only if RenderDocument returned instead of throwing.
        QFAIL("rendered");
    } catch (const ETPTableDef& e) {
        QCOMPARE(e.message(), QStringLiteral("Invalid table definition."));
    }
    // A failed definition creates neither the PDF nor the PNG folder.
    QVERIFY(!QFile::exists(options.pdf));
    QVERIFY(!QFile::exists(options.pngDir));
}

void TestRenderDocument::failedPageWriteKeepsTheOldPage()
{
    QTemporaryDir dir;
    TRenderOptions options;
    options.pngDir = dir.filePath(QStringLiteral("pages"));
    options.dpi = 100;
    // The folder and an older page-1.png exist before rendering, so the failed write must leave
    // them as they were.
    QVERIFY(QDir().mkpath(options.pngDir));
    const QString page = QDir(options.pngDir).filePath(QStringLiteral("page-1.png"));
    const QByteArray old("the previous page");
    test::WriteBytes(page, old);
    SilentProgress progress;
    try {
        // Beyond the file size limit the page cannot be written, as on a full disk.
        test::FileSizeLimit limit(4096);
        // With a 4096-byte limit the first page already fails; the ETableError names the page's
        // path and the system's text.
        RenderDocument(Definition(kSample), options, progress);
        QFAIL("rendered");
    } catch (const ETableError& e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot write the file \"%1\": %2").arg(page, test::FileTooLargeText()));
    }
    // The old bytes survive, and the folder holds no second page or leftover file.
    QCOMPARE(test::ReadBytes(page), old);
    QCOMPARE(test::EntriesOf(options.pngDir), QStringList{QStringLiteral("page-1.png")});
}

QTEST_MAIN(TestRenderDocument)
#include "tst_renderdocument.moc"
