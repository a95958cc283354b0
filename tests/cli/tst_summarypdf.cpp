// kelvada-cli summary --pdf writes the document with text by default and of page pictures with
// --pictures: on the fixture project of tests/fixtures/documents.sql, the text PDF holds every word of
// the document (names, codes, quantities, prices) in embedded fonts, has the picture PDF's pages and
// paper, and is much smaller. Resolution and quality given without --pictures are bad arguments.

#include "engines.h"
#include "requiredtool.h"
#include "testdatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

using namespace kelvada::test;

namespace {

QString CliPath()
{
    // The build folder is the one holding the delivered database.
    return QFileInfo(QStringLiteral(KELVADA_DELIVERED_DB)).dir().filePath(QStringLiteral("../src/cli/kelvada-cli"));
}

struct Result {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Result Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

Result Cli(const QStringList& arguments)
{
    return Run(CliPath(), arguments);
}

QStringList Words(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Every word of the texts the document's cells show, read from its table definition.
QStringList DefinitionWords(const QString& xmlFile)
{
    QFile file(xmlFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader reader(&file);
    QStringList words;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::Characters && !reader.isWhitespace())
            words += Words(reader.text().toString());
    }
    return words;
}

struct PdfInfo {
    int pages = 0;
    QString size;
    double width = 0;
    double height = 0;
};

PdfInfo ReadInfo(const QString& pdfinfo, const QString& path)
{
    const QString text = QString::fromUtf8(Run(pdfinfo, {path}).out);
    PdfInfo info;
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts (\\S+)")).match(text);
    info.pages = pages.captured(1).toInt();
    info.width = size.captured(1).toDouble();
    info.height = size.captured(2).toDouble();
    info.size = size.captured(3);
    return info;
}

} // namespace

class TestSummaryPdf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void textPdfOfTheFixtureProject();
    void usageErrors_data();
    void usageErrors();

private:
    std::unique_ptr<TestDatabase> db_;
};

void TestSummaryPdf::initTestCase()
{
    QVERIFY2(QFileInfo::exists(CliPath()), "kelvada-cli is not built");
    db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("documents.sql")});
}

void TestSummaryPdf::textPdfOfTheFixtureProject()
{
    const QString xml = db_->dir() + QStringLiteral("/alpha.xml");
    const QString text = db_->dir() + QStringLiteral("/alpha-text.pdf");
    const QString pictures = db_->dir() + QStringLiteral("/alpha-pictures.pdf");
    const QStringList project{"summary", "--db", db_->fileName(), "--project", "1"};
    QCOMPARE(Cli(project + QStringList{"--xml", xml}).code, 0);
    const Result written = Cli(project + QStringList{"--pdf", text});
    QCOMPARE(written.code, 0);
    QCOMPARE(written.out.trimmed(), QByteArray("5"));
    QCOMPARE(Cli(project + QStringList{"--pdf", pictures, "--pictures"}).code, 0);

    KELVADA_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    KELVADA_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    KELVADA_REQUIRE_TOOL(pdfinfo, "pdfinfo", "poppler-utils");
    const QString extracted = QString::fromUtf8(Run(pdftotext, {text, QStringLiteral("-")}).out);
    const QStringList found = Words(extracted);

    // Every word of every cell: names, addresses, codes, quantities, unit and total prices, totals.
    const QStringList expected = DefinitionWords(xml);
    QVERIFY(expected.size() > 200);
    for (const QString& word : expected)
        QVERIFY2(found.contains(word), qPrintable(word));
    // The same, from the database and the module list rather than from the document itself (the manhole
    // lists name each manhole of a consignation form after its section: "S1/M1, S1/M2"; B2, without a
    // base module, has none).
    for (const char* name : {"Alpha", "M1", "M2", "M10", "a1", "Kovács", "<Kft.>", "épület", "S1", "S2"})
        QVERIFY2(
            extracted.contains(QRegularExpression(
                QStringLiteral("(^|\\s|/)%1(,|/|\\s|$)").arg(QRegularExpression::escape(QString::fromUtf8(name))))),
            name);
    const Result modlist = Cli(QStringList{"modlist", "--db", db_->fileName(), "--project", "1", "--json"});
    const QJsonArray rows = QJsonDocument::fromJson(modlist.out).object()[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 14);
    // Amounts as numbers, whatever the thousands separator of the language.
    QStringList amounts;
    for (const QString& word : found)
        amounts << QString(word).remove(QLatin1Char(',')).remove(QLatin1Char('.')).remove(QChar(0xA0));
    for (const QJsonValue& row : rows) {
        const QString module = row[QStringLiteral("module")].toString();
        QVERIFY2(extracted.contains(module), qPrintable(module));
        for (const char* number : {"quantity", "unitPrice", "totalPrice"}) {
            const QString value = QString::number(row[QLatin1String(number)].toInteger());
            QVERIFY2(amounts.contains(value), qPrintable(module + QLatin1Char(' ') + value));
        }
    }
    const QString total =
        QString::number(QJsonDocument::fromJson(modlist.out).object()[QStringLiteral("aggregatePrice")].toInteger());
    QVERIFY2(amounts.contains(total), qPrintable(total));

    // Every font is embedded.
    const QStringList fontLines = QString::fromUtf8(Run(pdffonts, {text}).out).split(QLatin1Char('\n')).mid(2);
    int fonts = 0;
    for (const QString& line : fontLines) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 6) continue;
        ++fonts;
        QVERIFY2(f[f.size() - 5] == QLatin1String("yes"), qPrintable(line));
    }
    QVERIFY(fonts >= 1);

    // The logo and the check boxes are held once, whatever the number of pages that show them.
    KELVADA_REQUIRE_TOOL(pdfimages, "pdfimages", "poppler-utils");
    QSet<int> pagesWithPictures;
    QSet<QString> pictureObjects;
    for (const QString& line : QString::fromUtf8(Run(pdfimages, {QStringLiteral("-list"), text}).out).split('\n')) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 12 || f[2] != QLatin1String("image")) continue;
        pagesWithPictures.insert(f[0].toInt());
        pictureObjects.insert(f[10]);
    }
    QCOMPARE(pagesWithPictures.size(), 5);
    QVERIFY2(pictureObjects.size() <= 3, qPrintable(QStringList(pictureObjects.values()).join(QLatin1Char(' '))));

    // The picture PDF's pages on the same paper, in at most a quarter of its size.
    const PdfInfo textInfo = ReadInfo(pdfinfo, text);
    const PdfInfo pictureInfo = ReadInfo(pdfinfo, pictures);
    QCOMPARE(textInfo.pages, 5);
    QCOMPARE(pictureInfo.pages, 5);
    QCOMPARE(textInfo.size, QStringLiteral("(A4)"));
    QCOMPARE(pictureInfo.size, QStringLiteral("(A4)"));
    QVERIFY(qAbs(textInfo.width - pictureInfo.width) < 1);
    QVERIFY(qAbs(textInfo.height - pictureInfo.height) < 1);
    const qint64 textSize = QFileInfo(text).size();
    const qint64 pictureSize = QFileInfo(pictures).size();
    QVERIFY2(textSize * 4 <= pictureSize, qPrintable(QStringLiteral("%1 against %2").arg(textSize).arg(pictureSize)));
    // The picture PDF is what it says: no text to find.
    QVERIFY(Words(QString::fromUtf8(Run(pdftotext, {pictures, QStringLiteral("-")}).out)).isEmpty());
}

void TestSummaryPdf::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString db = QStringLiteral("@db");
    const QString out = QStringLiteral("@out");
    const QStringList summary{"summary", "--db", db, "--project", "1"};
    QTest::newRow("summary --dpi without --pictures") << summary + QStringList{"--pdf", out, "--dpi", "300"}
                                                      << QStringLiteral("--dpi and --quality need --pictures.");
    QTest::newRow("summary --quality without --pictures") << summary + QStringList{"--pdf", out, "--quality", "50"}
                                                          << QStringLiteral("--dpi and --quality need --pictures.");
    QTest::newRow("summary --pictures without --pdf")
        << summary + QStringList{"--xml", out, "--pictures"} << QStringLiteral("--pictures needs --pdf.");
    QTest::newRow("render --quality without --pictures")
        << QStringList{"render", "@def", "--pdf", out, "--quality", "50"}
        << QStringLiteral("--quality needs --pictures");
    QTest::newRow("render --dpi without pictures or PNG pages")
        << QStringList{"render", "@def", "--pdf", out, "--dpi", "300"}
        << QStringLiteral("--dpi needs --pictures or --png-dir");
    QTest::newRow("render --pictures without --pdf")
        << QStringList{"render", "@def", "--png-dir", out, "--pictures"} << QStringLiteral("--pictures needs --pdf");
}

void TestSummaryPdf::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString out = db_->dir() + QStringLiteral("/refused.pdf");
    const QString definition = db_->dir() + QStringLiteral("/def.xml");
    {
        QFile file(definition);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<tables><table borderWidth=\"1\" width=\"100%\"><row><col width=\"0\">x</col></row></table>"
                   "</tables>");
    }
    for (QString& argument : arguments) {
        if (argument == QLatin1String("@db")) argument = db_->fileName();
        if (argument == QLatin1String("@out")) argument = out;
        if (argument == QLatin1String("@def")) argument = definition;
    }
    const Result result = Cli(arguments);
    QCOMPARE(result.code, 2);
    QVERIFY2(QString::fromUtf8(result.err).contains(message), result.err.constData());
    QVERIFY(!QFileInfo::exists(out));
}

KELVADA_TEST_GUI_MAIN_ON_EACH_ENGINE(TestSummaryPdf)
#include "tst_summarypdf.moc"
