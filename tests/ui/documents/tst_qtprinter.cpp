// The table printer printing through a real QPrinter (writing a PDF file, so no printer is needed).

#include "documents/printmargins.h"
#include "documents/tableprinter.h"
#include "ui/documents/qtprinter.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;

class TestQtPrinter : public QObject {
    Q_OBJECT

private slots:
    void reportsThePaper();
    void printsEveryPage();
};

void TestQtPrinter::reportsThePaper()
{
    // A PDF printer needs no device. At 300 dpi, A4 portrait with 5 mm margins gives the pixel
    // numbers compared below.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    TQtPrinter device(printer);
    QCOMPARE(device.XDPI(), 300);
    QCOMPARE(device.YDPI(), 300);
    TTCRect paper;
    TTCRect printable;
    QVERIFY(device.PageRects(paper, printable));
    // Qt measures A4 as 595 x 842 points: 2479 x 3508 pixels at 300 dpi, margins of 5 mm are 58.
    QCOMPARE(paper, (TTCRect{0, 0, 2479, 3508}));
    // The printable rect is the paper inset by 58 on each side. Its last two values are the right
    // and bottom edges, not sizes.
    QCOMPARE(printable, (TTCRect{58, 58, 2479 - 58, 3508 - 58}));

    // The table printer takes its layout resolution from the device and starts with the printable
    // rect as its work rect.
    TTablePrinter tp(device);
    QCOMPARE(tp.LayoutDPI(), 300);
    QCOMPARE(tp.WorkRect(), printable);
    // The preview's margins lie inside the printable area; 3 mm do not.
    SetMargins(tp, 20, 15, 15, 15);
    QVERIFY_THROWS_EXCEPTION(EPTWorkRect, SetMargins(tp, 3, 15, 15, 15));
}

void TestQtPrinter::printsEveryPage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
    TQtPrinter device(printer);
    TTablePrinter tp(device);
    SetupDocumentPrinter(tp);
    QString table = QStringLiteral("<table borderWidth=\"0.5mm\" width=\"100%\">");
    for (int i = 0; i < 3; ++i)
        table += QStringLiteral("<row minHeight=\"150mm\"><col width=\"0\">row</col></row>");
    tp.SetTableDef({QStringLiteral("<tables>") + table + QStringLiteral("</table></tables>")});
    QCOMPARE(tp.PageCount(), 3);
    tp.PrintAll();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString pdf = QString::fromLatin1(file.readAll());
    // Counts the page objects in the PDF. The \b and the lookahead keep longer names such as
    // "/Pages" out of the count.
    QCOMPARE(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))), 3);
}

QTEST_MAIN(TestQtPrinter)
#include "tst_qtprinter.moc"
