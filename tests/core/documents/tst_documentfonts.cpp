// The face the documents print in: one family for every style, every character the documents print
// in the face itself (no fallback to another family), lining figures, and bold that is bold.

#include "documents/documentfonts.h"
#include "requiredtool.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <QFile>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

using namespace kelvada;

namespace {

// The face the build derives the documents' face from, read to show the checks below are not blind.
const QString kPackagedRegular = QStringLiteral("/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf");
const QString kPackagedBold = QStringLiteral("/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Bold.otf");

// Currency signs and names of the price lists, and the letters of the delivered languages that a
// user's project, section and manhole names bring besides the texts of the program.
const QString kPrintedSigns = QStringLiteral("€ Ft Kč zł lei Sk % ° ± × – „“ ” ’ ½ ² ³ Ø ø "
                                             "áéíóöőúüű ÁÉÍÓÖŐÚÜŰ äöüß ÄÖÜ áäčďéíĺľňóôŕšťúýž "
                                             "ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ 0123456789");

QFont DocumentFont(bool bold, bool italic)
{
    QFont font(QStringLiteral("Garamond"));
    font.setPixelSize(60);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

// Every distinct printable character of `text`, in order of code point.
QList<char32_t> PrintableCharacters(const QString& text)
{
    QSet<char32_t> seen;
    for (const char32_t c : text.toUcs4())
        if (QChar::isPrint(c) && !QChar::isSpace(c)) seen.insert(c);
    QList<char32_t> sorted(seen.begin(), seen.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QString MissingCharacters(const QRawFont& face, const QString& text)
{
    QString missing;
    for (const char32_t c : PrintableCharacters(text))
        if (!face.supportsCharacter(c)) missing += QString::fromUcs4(&c, 1);
    return missing;
}

// The families, in lower case, whose glyphs draw `text` in `font`: any other than the font's own is
// a fallback.
QSet<QString> FamiliesDrawing(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    QSet<QString> families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families.insert(run.rawFont().familyName().toLower());
    return families;
}

QRectF GlyphBounds(const QRawFont& face, QChar c)
{
    const QList<quint32> glyphs = face.glyphIndexesForString(QString(c));
    return glyphs.isEmpty() ? QRectF() : face.boundingRect(glyphs.first());
}

// The digits whose glyph does not stand on the baseline and reach the height of "H", as old-style
// figures do ("1" and "0" no taller than "x", "3" to "9" hanging below the line).
QString NonLiningDigits(const QRawFont& face)
{
    const QRectF capital = GlyphBounds(face, QLatin1Char('H'));
    const double tolerance = 0.08 * capital.height();
    QString wrong;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const QRectF bounds = GlyphBounds(face, QLatin1Char(digit));
        // Bounding boxes grow downwards: top is negative, the baseline is 0.
        const bool capitalHeight = std::abs(bounds.top() - capital.top()) <= tolerance;
        const bool onBaseline = bounds.bottom() <= tolerance;
        if (bounds.isEmpty() || !capitalHeight || !onBaseline) wrong += QLatin1Char(digit);
    }
    return wrong;
}

// The share of dark pixels in `text` drawn in `font`.
double Ink(const QFont& font, const QString& text)
{
    QImage image(900, 120, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(10, 90), text);
    }
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            dark += 255 - line[x];
    }
    return static_cast<double>(dark) / (255.0 * image.width() * image.height());
}

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A PDF whose text Qt writes as text, in the faces it embeds.
void WriteTextPdf(const QString& path, const QStringList& lines)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    QPainter painter(&writer);
    double y = 100;
    for (const QString& line : lines) {
        for (const bool bold : {false, true}) {
            QFont font(QStringLiteral("Garamond"), 12);
            font.setBold(bold);
            painter.setFont(font);
            painter.drawText(QPointF(100, y += 80), line);
        }
    }
}

} // namespace

class TestDocumentFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void garamondIsTheDocumentFace();
    void unknownFolderRegistersNothing();
    void everyPrintedCharacterInTheOneFace_data();
    void everyPrintedCharacterInTheOneFace();
    void figuresAreLining_data();
    void figuresAreLining();
    void packagedFaceHasOldStyleFiguresAndAThinBold();
    void boldIsBolder_data();
    void boldIsBolder();
    void pdfEmbedsTheFaceAndKeepsTheText();

private:
    QString family_;
};

void TestDocumentFonts::initTestCase()
{
    family_ = RegisterDocumentFonts();
    QVERIFY(!family_.isEmpty());
}

void TestDocumentFonts::garamondIsTheDocumentFace()
{
    // A face of its own name: the original's name stays with the original.
    QCOMPARE(family_, QStringLiteral("Kelvada Garamond"));
    QCOMPARE(QFont::substitute(QStringLiteral("Garamond")).toLower(), family_.toLower());
    for (const bool bold : {false, true})
        for (const bool italic : {false, true})
            QCOMPARE(QFontInfo(DocumentFont(bold, italic)).family(), family_);
}

void TestDocumentFonts::unknownFolderRegistersNothing()
{
    QVERIFY(RegisterDocumentFonts(QStringLiteral("/no/such/folder")).isEmpty());
    QCOMPARE(QFont::substitute(QStringLiteral("Garamond")).toLower(), family_.toLower());
}

void TestDocumentFonts::everyPrintedCharacterInTheOneFace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    const QList<std::pair<const char*, QString>> sources{
        {"signs and letters", kPrintedSigns},
        {"english.lng", ReadText(QStringLiteral(KELVADA_SOURCE_DIR "/data/Languages/english.lng"))},
        {"german.lng", ReadText(QStringLiteral(KELVADA_SOURCE_DIR "/data/Languages/german.lng"))},
        {"hungarian.lng", ReadText(QStringLiteral(KELVADA_SOURCE_DIR "/data/Languages/hungarian.lng"))},
        {"slovak.lng", ReadText(QStringLiteral(KELVADA_SOURCE_DIR "/data/Languages/slovak.lng"))},
        {"catalogue", ReadText(QStringLiteral(KELVADA_CATALOGUE_SQL))},
    };
    const QList<std::tuple<const char*, bool, bool>> styles{
        {"regular", false, false}, {"bold", true, false}, {"italic", false, true}, {"bold italic", true, true}};
    for (const auto& [source, text] : sources)
        for (const auto& [style, bold, italic] : styles)
            QTest::addRow("%s, %s", source, style) << text << bold << italic;
}

void TestDocumentFonts::everyPrintedCharacterInTheOneFace()
{
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QVERIFY2(text.size() > 20, "the text to print could not be read");
    const QFont font = DocumentFont(bold, italic);
    const QRawFont face = QRawFont::fromFont(font);
    QCOMPARE(face.familyName().toLower(), family_.toLower());
    const QString missing = MissingCharacters(face, text);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the face: ") + missing));
    QCOMPARE(FamiliesDrawing(font, text), QSet<QString>{family_.toLower()});
}

void TestDocumentFonts::figuresAreLining_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("regular") << false << false;
    QTest::newRow("bold") << true << false;
    QTest::newRow("italic") << false << true;
    QTest::newRow("bold italic") << true << true;
}

void TestDocumentFonts::figuresAreLining()
{
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    const QRawFont face = QRawFont::fromFont(DocumentFont(bold, italic));
    QCOMPARE(face.familyName().toLower(), family_.toLower());
    QCOMPARE(NonLiningDigits(face), QString());
}

void TestDocumentFonts::packagedFaceHasOldStyleFiguresAndAThinBold()
{
    // The checks above on the face the documents' face is made from: they see what a reader sees.
    const QRawFont regular(kPackagedRegular, 60);
    QVERIFY2(regular.isValid(), "fonts-ebgaramond is not installed; ./test installs it");
    // Old-style "6" and "8" rise to the height of capitals; the others are short or hang below it.
    QCOMPARE(NonLiningDigits(regular), QStringLiteral("012345789"));
    const QRawFont bold(kPackagedBold, 60);
    QVERIFY(bold.isValid());
    const QString missing = MissingCharacters(bold, kPrintedSigns);
    QVERIFY(missing.contains(QStringLiteral("€")));
    QVERIFY(missing.contains(QStringLiteral("ő")));
}

void TestDocumentFonts::boldIsBolder_data()
{
    QTest::addColumn<bool>("italic");
    QTest::newRow("upright") << false;
    QTest::newRow("italic") << true;
}

void TestDocumentFonts::boldIsBolder()
{
    // The title and total rows stand out only when bold text carries clearly more ink.
    QFETCH(bool, italic);
    const QString text = QStringLiteral("Összesen 1 110 € Kč");
    const double regular = Ink(DocumentFont(false, italic), text);
    const double bold = Ink(DocumentFont(true, italic), text);
    QVERIFY2(bold > 1.25 * regular, qPrintable(QStringLiteral("ink %1 bold, %2 regular").arg(bold).arg(regular)));
}

void TestDocumentFonts::pdfEmbedsTheFaceAndKeepsTheText()
{
    // A PDF with text keeps the digits searchable and copyable as digits, though they are drawn with
    // the lining glyphs, and carries the face, so every reader prints what the program showed.
    KELVADA_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    KELVADA_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
    const QStringList lines{QStringLiteral("1111 Budapest, Őrház utca 10"), QStringLiteral("Összesen: 1 234 567,90 €"),
                            QStringLiteral("Kč zł lei Ft – ľščťžýáíéúäôň")};
    WriteTextPdf(pdf, lines);
    const QStringList fonts = Run(pdffonts, {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts) {
        QVERIFY2(font.contains(QStringLiteral("KelvadaGaramond")), qPrintable(font));
        QVERIFY2(font.contains(QStringLiteral(" yes ")), qPrintable(QStringLiteral("not embedded: ") + font));
    }
    const QString text = Run(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    for (const QString& line : lines)
        QCOMPARE(text.count(line), 2);
}

QTEST_MAIN(TestDocumentFonts)
#include "tst_documentfonts.moc"
