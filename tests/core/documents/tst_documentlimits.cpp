// Definitions and outputs from outside: sizes that would overflow, pictures that would eat the memory,
// words and nestings that would take forever, encodings, and output paths that must not be replaced.

#include "documents/definitionfile.h"
#include "documents/docpictures.h"
#include "documents/outputfile.h"
#include "documents/renderdocument.h"
#include "documents/savetopdf.h"
#include "documents/tableprinter.h"
#include "fakesurface.h"
#include "shell/resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvada;
using kelvada::test::FakeSurface;

namespace {

// The message MessageOfLayout returns for every refused definition below; a definition that lays
// out without error yields an empty string instead, so each check compares against one or the
// other.
const QString kTableDef = QStringLiteral("Invalid table definition.");

// Both wrappings in a comparison measure under this one font, so any difference between them comes
// from where they break, not from how wide the text is.
TTCFont Font20()
{
    TTCFont font;
    font.size = 20;
    font.pixelsPerInch = 72;
    return font;
}

// Counts what the wrapping asks of the surface (metrics of the fake surface).
class CountingSurface final : public TTCCanvas {
public:
    void setFont(const TTCFont& font) override { inner_.setFont(font); }
    const TTCFont& font() const override { return inner_.font(); }
    // Each call adds one measurement and the length of the measured text, then forwards to the
    // fake surface. Wrapping therefore gets the same widths as on FakeSurface while the cost is
    // recorded.
    QSize textExtent(const QString& text) override
    {
        ++measurements;
        measuredCharacters += text.size();
        return inner_.textExtent(text);
    }
    // Drawing does nothing here: wrapping only measures, so these calls are never expected to
    // matter.
    void textOut(int, int, const QString&) override {}
    void fillRect(const TTCRect&, TTCColor) override {}
    void drawPicture(int, int, const TPicture&, const TTCRect&, TTCColor) override {}
    void stretchPicture(const TTCRect&, const TPicture&, TTCColor) override {}
    // Read after a wrap to bound the work; they start at zero and are never reset, so each check
    // uses a fresh surface.
    qint64 measurements = 0;
    qint64 measuredCharacters = 0;

private:
    FakeSurface inner_;
};

// Every code unit up to 32 counts as a blank: space, tab, the line breaks and other control
// characters. That is why the tab in the "tab separates" row divides words like a space.
bool IsBlank(QChar c)
{
    return c.unicode() <= 32;
}

// Wrapping as the definition describes it, one move at a time: the reference the fast wrapping must
// agree with.
QStringList StepByStepWrap(TTCCanvas& canvas, const QString& text, int width)
{
    // Empty text gives no lines at all, not one empty line.
    QStringList lines;
    if (!text.isEmpty()) {
        lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        // A single trailing break drops only its empty last line, so "ab\n" is one line while
        // "ab\n\ncd" keeps its empty middle line.
        if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    }
    // Tails are inserted after the current line, so the loop reaches them later and wraps them in
    // turn.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The first overflow of a line opens a new line below it; each later overflow of the same
        // line prepends to that new line.
        bool firstSplit = true;
        // Holds the blank run cut from the end of the previous head. It is put back between the
        // tail moved next and the text already moved, so runs such as the three spaces in "aa
        // bb" survive inside a wrapped line.
        QString separator;
        // Each pass moves the last word, or failing that the last character, to the next line
        // until the rest fits.
        while (canvas.textExtent(lines[i]).width() > width) {
            const QString line = lines[i];
            qsizetype blank = line.size() - 1;
            while (blank >= 0 && !IsBlank(line[blank]))
                --blank;
            QString head;
            QString tail;
            QString newSeparator;
            // For "aa   bb" the last blank is at index 4, so head is "aa   ". Stripping its
            // trailing blanks leaves "aa" and the separator "   ", and the tail is "bb".
            if (blank >= 0) {
                head = line.left(blank + 1);
                qsizetype end = head.size();
                while (end > 0 && IsBlank(head[end - 1]))
                    --end;
                newSeparator = head.mid(end);
                head.truncate(end);
                tail = line.mid(blank + 1);
            } else if (!line.isEmpty()) {
                head = line.left(line.size() - 1);
                tail = line.right(1);
            }
            // The whole result is empty when a split cannot shorten the line. " abcdef" at width
            // 40 finds its only blank at index 0, so the head strips to nothing. "abc def " at 50
            // leaves an empty tail. "abc" at 5 runs down to "a", which has nothing left to move.
            if (head.isEmpty() || tail.isEmpty()) return {};
            // Trace "one two three four" at width 75 with 10-pixel characters. The line measures
            // 180, so "four" moves down with the separator " ". At 130, "three" goes before it as
            // "three four". "one two" then fits at 70, and the next pass splits "three four" into
            // "three" and "four".
            lines[i] = head;
            if (firstSplit) {
                lines.insert(i + 1, tail);
            } else {
                lines[i + 1] = tail + separator + lines[i + 1];
            }
            // Updated only after use, because this split's blank run belongs between this tail and
            // the tail the next split moves.
            separator = newSeparator;
            firstSplit = false;
        }
    }
    return lines;
}

// Wraps a body in the XML declaration and a tables element, one string per line, as SetTableDef
// takes it.
QStringList Definition(const QString& body)
{
    return {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<tables>"), body,
            QStringLiteral("</tables>")};
}

// One table of one row and one column, bordered and full width. Attributes go onto the column, and
// the cell text defaults to "x".
QString OneCell(const QString& colAttributes, const QString& text = QStringLiteral("x"))
{
    return QStringLiteral("<table borderWidth=\"1px\" width=\"100%\"><row><col width=\"0\" %1>%2</col></row></table>")
        .arg(colAttributes, text);
}

// Counting pages forces a full layout, so any refusal surfaces here as an ETableError. The result
// is its message, or empty if the layout passes.
QString MessageOfLayout(const QStringList& definition)
{
    TImagePrinter printer(600, 210, 297);
    TTablePrinter tp(printer);
    tp.SetTableDef(definition);
    try {
        tp.PageCount();
    } catch (const ETableError& e) {
        return e.message();
    }
    return {};
}

// Latin-1 maps every byte, so any file content reads back. An unreadable path gives an empty
// string, which fails the "keep" and "%PDF" comparisons.
QString ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll());
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// lstat does not follow links, so this is true only when the path itself is the FIFO, not a link
// to one.
bool IsFifo(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

} // namespace

class TestDocumentLimits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitResources(); }
    void wrappingAgreesWithStepByStep_data();
    void wrappingAgreesWithStepByStep();
    void randomWrappingAgrees();
    void longWordMeasuredInLinearWork();
    void refusedDefinitions_data();
    void refusedDefinitions();
    void longTableKeepsItsRowsInOrder();
    void fifoIsNoPicture();
    void encodings_data();
    void encodings();
    void definitionFiles();
    void refusedOutputs_data();
    void refusedOutputs();
    void emptyDocumentRefused();
};

void TestDocumentLimits::wrappingAgreesWithStepByStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    // Characters are 10 pixels wide, 'W' 30.
    QTest::newRow("fits") << "abc def" << 70;
    QTest::newRow("words") << "one two three four" << 75;
    QTest::newRow("blank runs kept") << "aa   bb  cc dd" << 45;
    QTest::newRow("long word") << "abcdefghijklmnopqrstuvwxyz" << 55;
    QTest::newRow("word then long word") << "ab abcdefghijklmnop qr" << 60;
    QTest::newRow("wide letters") << "WaWbWcWdWe fW WWW" << 65;
    QTest::newRow("single wide character") << "W" << 25;
    QTest::newRow("ends in a blank") << "abc def " << 50;
    // The leading blank leaves an empty head when split, so both wrappings must give an empty
    // result.
    QTest::newRow("starts with a blank") << " abcdef" << 40;
    QTest::newRow("line breaks") << "ab cd\r\nefghij\nk" << 35;
    QTest::newRow("empty lines") << "ab\n\ncd" << 15;
    QTest::newRow("tab separates") << "ab\tcd ef" << 45;
    // Even a single character is wider than 5 pixels, so no split ever fits and the result is
    // empty.
    QTest::newRow("nothing fits") << "abc" << 5;
}

void TestDocumentLimits::wrappingAgreesWithStepByStep()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    FakeSurface surface;
    surface.setFont(Font20());
    // Both wrappings measure on the same surface and font, so the lists must match line for line,
    // including the empty result.
    QCOMPARE(WrapText(surface, text, width), StepByStepWrap(surface, text, width));
}

void TestDocumentLimits::randomWrappingAgrees()
{
    // A fixed seed draws the same 3000 cases on every run, so a failure can be repeated.
    QRandomGenerator random(20261212);
    // Three of the six characters are blanks (two spaces and a tab), so about half the drawn
    // characters can act as break points, and 'W' adds a wider glyph.
    const QString alphabet = QStringLiteral("abW  \t");
    FakeSurface surface;
    surface.setFont(Font20());
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = random.bounded(0, 40);
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(alphabet.size())];
        // About one text in four gets a line break, at any position from before the first
        // character to after the last.
        if (random.bounded(4) == 0) text.insert(random.bounded(text.size() + 1), QLatin1Char('\n'));
        // Widths run from 0 to 199, so many cases cannot fit even one character and exercise the
        // empty result.
        const int width = random.bounded(0, 200);
        QCOMPARE(WrapText(surface, text, width), StepByStepWrap(surface, text, width));
    }
}

void TestDocumentLimits::longWordMeasuredInLinearWork()
{
    const QString word(20000, QLatin1Char('a'));
    CountingSurface surface;
    surface.setFont(Font20());
    // 99 characters of 10 pixels to a line.
    const QStringList lines = WrapText(surface, word, 995);
    // 99 characters measure 990, within 995, and 100 would measure 1000. 20000 characters then
    // give 202 full lines (19998 characters) and a last line of 2.
    QCOMPARE(lines.size(), 203);
    QCOMPARE(lines.first().size(), 99);
    // Joining the lines gives the word back, so no character was dropped or repeated at a break.
    QCOMPARE(lines.join(QString()), word);
    // Step by step this takes about 20,000 measurements of up to 20,000 characters each. Breaking a
    // line costs a few doublings and halvings of the probe: far fewer measurements, and the measured
    // text stays a small multiple of the text itself.
    QVERIFY2(surface.measurements <= 203 * 20, qPrintable(QString::number(surface.measurements)));
    QVERIFY2(surface.measuredCharacters <= 12 * word.size(), qPrintable(QString::number(surface.measuredCharacters)));

    // A cell stops wrapping once its text is taller than any page could be.
    CountingSurface capped;
    capped.setFont(Font20());
    // With the limit of 10, exactly ten lines come back. The measured text then stays within 12
    // times those lines of about 100 characters, not the 20,000 of the whole word.
    const QStringList first = WrapText(capped, word, 995, 10);
    QCOMPARE(first.size(), 10);
    QVERIFY(capped.measuredCharacters <= 12 * 10 * 100);
}

void TestDocumentLimits::refusedDefinitions_data()
{
    QTest::addColumn<QStringList>("definition");
    QTest::addColumn<QString>("message");
    // 2^30 pixels of line space between the two lines of "a&#10;b".
    QTest::newRow("line space of 2^30 px")
        << Definition(OneCell(QStringLiteral("lineSpace=\"1073741824px\""), QStringLiteral("a&#10;b"))) << kTableDef;
    QTest::newRow("line space in range, row taller than the page")
        << Definition(OneCell(QStringLiteral("lineSpace=\"500mm\""), QStringLiteral("a&#10;b"))) << kTableDef;
    QTest::newRow("padding of 2^30 px") << Definition(OneCell(QStringLiteral("padding=\"1073741824px\""))) << kTableDef;
    // The largest 32-bit signed int, given with no unit.
    QTest::newRow("padding of the largest int")
        << Definition(OneCell(QStringLiteral("padding=\"2147483647\""))) << kTableDef;
    QTest::newRow("minimum height of 2 m") << Definition(OneCell(QStringLiteral("minHeight=\"2000mm\""))) << kTableDef;
    QTest::newRow("font size of the largest int")
        << Definition(OneCell(QStringLiteral("fontSize=\"2147483647\""))) << kTableDef;
    QTest::newRow("font size 0") << Definition(OneCell(QStringLiteral("fontSize=\"0\""))) << kTableDef;
    QTest::newRow("border width of 2^30 px")
        << Definition(QStringLiteral("<table borderWidth=\"1073741824px\" width=\"100%\"><row><col width=\"0\"/>"
                                     "</row></table>"))
        << kTableDef;
    QTest::newRow("resource picture at 1 dpi")
        << Definition(OneCell(QStringLiteral("picture=\"res://prnlogo\" pictureDPI=\"1\""), QString())) << kTableDef;
    // 10,000 row and column openings with nothing closed.
    QString nested;
    for (int i = 0; i < 10000; ++i)
        nested += QStringLiteral("<row><col width=\"0\">");
    QTest::newRow("10,000 nested levels")
        << Definition(QStringLiteral("<table borderWidth=\"0\" width=\"100%\">") + nested) << kTableDef;
    QString deepTables;
    for (int i = 0; i < 65; ++i)
        deepTables += QStringLiteral("<row><col width=\"0\">");
    deepTables += QStringLiteral("x");
    for (int i = 0; i < 65; ++i)
        deepTables += QStringLiteral("</col></row>");
    QString manyAttributes;
    // Each of the 257 values holds a ">" inside its quotes.
    for (int i = 0; i < 257; ++i)
        manyAttributes += QStringLiteral(" a%1=\"x>\"").arg(i);
    QTest::newRow("257 attributes on one element") << Definition(OneCell(manyAttributes)) << kTableDef;
    QString manyRows;
    // 70,000 rows, each a row, a column and a text.
    for (int i = 0; i < 70000; ++i)
        manyRows += QStringLiteral("<row><col width=\"0\">r</col></row>");
    QTest::newRow("more nodes than the limit")
        << Definition(QStringLiteral("<table borderWidth=\"0\" width=\"100%\">") + manyRows +
                      QStringLiteral("</table>"))
        << kTableDef;
    QTest::newRow("65 levels of tables") << Definition(QStringLiteral("<table borderWidth=\"0\" width=\"100%\">") +
                                                       deepTables + QStringLiteral("</table>"))
                                         << kTableDef;
}

void TestDocumentLimits::refusedDefinitions()
{
    QFETCH(QStringList, definition);
    // QTEST compares the returned message with the "message" column of the current row.
    QTEST(MessageOfLayout(definition), "message");
}

void TestDocumentLimits::longTableKeepsItsRowsInOrder()
{
    QString rows;
    for (int i = 0; i < 5000; ++i)
        rows += QStringLiteral("<row minHeight=\"10mm\"><col width=\"0\">%1</col></row>").arg(i);
    TImagePrinter printer(100, 210, 297);
    TTablePrinter tp(printer);
    tp.SetTableDef(
        Definition(QStringLiteral("<table borderWidth=\"1px\" width=\"100%\">") + rows + QStringLiteral("</table>")));
    // 30 rows of 10 mm (39 pixels, sharing one border) on a page of 1169 pixels.
    QCOMPARE(tp.PageCount(), 167);
    QStringList texts;
    // Pages are drawn in order and their texts collected in drawing order, so the list reads as
    // the document would.
    for (int page = 1; page <= tp.PageCount(); ++page) {
        FakeSurface surface;
        tp.DrawPage(surface, page, 100);
        for (const auto& text : surface.texts)
            texts << text.text;
    }
    // Exactly 5000 texts in sequence means no row was dropped, repeated or reordered at any of the
    // page breaks.
    QCOMPARE(texts.size(), 5000);
    for (int i = 0; i < 5000; ++i)
        QCOMPARE(texts[i], QString::number(i));
}

void TestDocumentLimits::fifoIsNoPicture()
{
    // An on-the-fly dial reads no more angles than a dial can show.
    QCOMPARE(DecodeDocPictureID(QStringLiteral("C") + QStringLiteral("090").repeated(100000)).angles.size(),
             kMaxDialAngles);

    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("picture.png"));
    // mkfifo returns 0 on success; without the FIFO the check below would test nothing.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Read as a file, the FIFO would block for ever: it is no picture and takes no room.
    QCOMPARE(MessageOfLayout(Definition(OneCell(QStringLiteral("picture=\"file://%1\"").arg(fifo), QString()))),
             QString());

    // A picture that fits the page at its resolution is drawn; scaled beyond the page it is refused.
    const QString png = dir.filePath(QStringLiteral("small.png"));
    QImage image(50, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    QVERIFY(image.save(png));
    // At its own resolution the 50 by 30 picture fits and lays out without error.
    QCOMPARE(MessageOfLayout(Definition(OneCell(QStringLiteral("picture=\"file://%1\"").arg(png), QString()))),
             QString());
    // At 1 dpi the same picture scales past the page and is refused.
    QCOMPARE(MessageOfLayout(
                 Definition(OneCell(QStringLiteral("picture=\"file://%1\" pictureDPI=\"1\"").arg(png), QString()))),
             kTableDef);

    // The same picture in a file past the bound (the decoder would stop at the picture's end, the
    // reader would not) is not read at all: no picture, so nothing that could be too large.
    const QString padded = dir.filePath(QStringLiteral("padded.png"));
    QVERIFY(QFile::copy(png, padded));
    // The PNG bytes stay at the start of the file; only the size passes the bound.
    QVERIFY(QFile::resize(padded, kMaxPictureFileSize + 1));
    // The setting that refused the small file now passes, which shows this file was never read.
    QCOMPARE(MessageOfLayout(
                 Definition(OneCell(QStringLiteral("picture=\"file://%1\" pictureDPI=\"1\"").arg(padded), QString()))),
             QString());
}

void TestDocumentLimits::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // The encoding is declared in the XML header, and the two bytes must decode to the two letters
    // given.
    QTest::newRow("ISO-8859-2 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><t>\xb1\xe6</t>")
                                         << QStringLiteral("\u0105\u0107") << QString();
    QTest::newRow("UTF-8 without declaration")
        << QByteArray("<t>\xc5\x91</t>") << QStringLiteral("\u0151") << QString();
    // Empty expected text plus an error prefix: decoding must throw ETPXmlError with a message
    // starting with that prefix.
    QTest::newRow("invalid UTF-8") << QByteArray("<?xml version=\"1.0\"?><t>\xff\xfe</t>") << QString()
                                   << QStringLiteral("Encountered incorrectly encoded content.");
    QTest::newRow("unknown encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"no-such\"?><t>x</t>") << QString()
                                      << QStringLiteral("Encoding no-such is unsupported");
    // UTF-16 little-endian: the byte order mark, then each code unit low byte first.
    QByteArray utf16("\xff\xfe", 2);
    for (const QChar c : QStringLiteral("<t>\u0151</t>")) {
        utf16.append(static_cast<char>(c.unicode() & 0xff));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    QTest::newRow("UTF-16 with byte order mark") << utf16 << QStringLiteral("\u0151") << QString();
}

void TestDocumentLimits::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, error);
    try {
        // On success an error must not have been expected. The text between the tags must match,
        // and no replacement character may appear anywhere in the decoded text.
        const QString decoded = DecodeDefinition(bytes);
        QVERIFY2(error.isEmpty(), "decoded");
        QCOMPARE(decoded.section(QStringLiteral("<t>"), 1).section(QStringLiteral("</t>"), 0, 0), text);
        QVERIFY(!decoded.contains(QChar::ReplacementCharacter));
    } catch (const ETPXmlError& e) {
        QVERIFY2(!error.isEmpty(), qPrintable(e.message()));
        QVERIFY2(e.message().startsWith(error), qPrintable(e.message()));
    }
}

void TestDocumentLimits::definitionFiles()
{
    QTemporaryDir dir;
    // Returns the ETableError message, or empty when the file is read.
    const auto messageOf = [](const QString& path) {
        try {
            ReadDefinitionFile(path);
        } catch (const ETableError& e) {
            return e.message();
        }
        return QString();
    };
    // A character device that never ends is refused by its kind before any read.
    QCOMPARE(messageOf(QStringLiteral("/dev/zero")), QStringLiteral("\"/dev/zero\" is not a regular file."));
    const QString fifo = dir.filePath(QStringLiteral("definition.xml"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(messageOf(fifo), QStringLiteral("\"%1\" is not a regular file.").arg(fifo));
    // A sparse file just over the limit is refused by its size, before it is read.
    const QString large = dir.filePath(QStringLiteral("large.xml"));
    {
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing makes a file one byte over the limit without writing its contents.
        QVERIFY(file.resize(kMaxDefinitionFileSize + 1));
    }
    QVERIFY(messageOf(large).contains(QStringLiteral("is larger than 16 MB")));
    const QString fine = dir.filePath(QStringLiteral("fine.xml"));
    WriteFile(fine, "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<tables>\xb1</tables>\n");
    // The file's trailing line break yields an empty last element, so the joined lines reproduce
    // the text exactly, with the ISO-8859-2 byte decoded.
    QCOMPARE(ReadDefinitionFile(fine).join(QLatin1Char('\n')),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<tables>\u0105</tables>\n"));
}

void TestDocumentLimits::refusedOutputs_data()
{
    // Names are relative to a fresh folder; an empty name switches that output off.
    QTest::addColumn<QString>("pdf");    // relative to a fresh folder; empty: none
    QTest::addColumn<QString>("pngDir"); // the same
    QTest::addColumn<QString>("message");
    // A PDF target that may not be replaced is named in the PDF's own message.
    const QString kCannotWrite = QStringLiteral("Cannot write the PDF file \"%1\".\n");
    // Each PDF refusal begins with the cannot-write line naming the path, then gives the reason.
    // The row's %1 marks become the folder once the test runs.
    QTest::newRow("PDF over a FIFO") << "fifo"
                                     << ""
                                     << kCannotWrite.arg(QStringLiteral("%1/fifo")) +
                                            "\"%1/fifo\" is not a regular file; it is not replaced.";
    QTest::newRow("PDF over a folder") << "folder"
                                       << ""
                                       << kCannotWrite.arg(QStringLiteral("%1/folder")) +
                                              "\"%1/folder\" is not a regular file; it is not replaced.";
    QTest::newRow("PDF over a link to a FIFO") << "link-to-fifo"
                                               << ""
                                               << kCannotWrite.arg(QStringLiteral("%1/link-to-fifo")) +
                                                      "\"%1/link-to-fifo\" is not a regular file; it is not replaced.";
    QTest::newRow("PDF over a link to nothing") << "dangling"
                                                << ""
                                                << kCannotWrite.arg(QStringLiteral("%1/dangling")) +
                                                       "\"%1/dangling\" is not a regular file; it is not replaced.";
    QTest::newRow("PDF over a hard-linked file") << "linked.pdf"
                                                 << ""
                                                 << kCannotWrite.arg(QStringLiteral("%1/linked.pdf")) +
                                                        "\"%1/linked.pdf\" has other hard links; it is not replaced.";
    QTest::newRow("PDF over the definition")
        << "definition.xml"
        << ""
        << kCannotWrite.arg(QStringLiteral("%1/definition.xml")) +
               "\"%1/definition.xml\" is the table definition; it is not replaced.";
    QTest::newRow("PDF in a missing folder") << "missing/out.pdf"
                                             << ""
                                             << kCannotWrite.arg(QStringLiteral("%1/missing/out.pdf")) +
                                                    "The folder of \"%1/missing/out.pdf\" does not exist.";
    // The PNG folder is named as the existing file keep.pdf, so the refusal is about the folder,
    // and keep.pdf must keep its content.
    QTest::newRow("PNG folder is a file, PDF kept") << "keep.pdf"
                                                    << "keep.pdf"
                                                    << "\"%1/keep.pdf\" is not a folder.";
    QTest::newRow("PNG folder below a file") << ""
                                             << "keep.pdf/pages"
                                             << "The folder \"%1/keep.pdf/pages\" cannot be made.";
    QTest::newRow("PNG page over a FIFO, PDF kept")
        << "keep.pdf"
        << "pages"
        << "\"%1/pages/page-1.png\" is not a regular file; it is not replaced.";
}

// Every row gets the same fresh folder: a FIFO, a folder, a link to the FIFO, a link to a name
// never created, a file with a second hard link, the definition file, keep.pdf, and a pages folder
// whose page-1.png is a FIFO.
void TestDocumentLimits::refusedOutputs()
{
    QFETCH(QString, pdf);
    QFETCH(QString, pngDir);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString root = dir.path();
    // An empty name stays empty, so that output is off rather than pointing at the folder itself.
    const auto path = [&](const QString& name) { return name.isEmpty() ? QString() : root + QLatin1Char('/') + name; };
    QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    QVERIFY(QDir(root).mkdir(QStringLiteral("folder")));
    QVERIFY(QFile::link(path("fifo"), path("link-to-fifo")));
    QVERIFY(QFile::link(path("nothing"), path("dangling")));
    WriteFile(path("linked.pdf"), "keep");
    QCOMPARE(::link(QFile::encodeName(path("linked.pdf")).constData(), QFile::encodeName(path("other")).constData()),
             0);
    WriteFile(path("definition.xml"), "keep");
    WriteFile(path("keep.pdf"), "keep");
    QVERIFY(QDir(root).mkdir(QStringLiteral("pages")));
    QCOMPARE(::mkfifo(QFile::encodeName(path("pages/page-1.png")).constData(), 0600), 0);
    // System entries are listed too, so FIFOs and the dangling link count in the before-and-after
    // comparison.
    const QStringList before = QDir(root).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

    TRenderOptions options;
    options.pdf = path(pdf);
    options.pngDir = path(pngDir);
    options.dpi = 100;
    options.definitionFile = path("definition.xml");
    SilentProgress progress;
    try {
        // Rendering must throw; reaching QFAIL means something was rendered.
        RenderDocument(Definition(OneCell(QString())), options, progress);
        QFAIL("rendered");
    } catch (const ETableError& e) {
        // arg fills every %1 in the expected message with the folder path.
        QCOMPARE(e.message(), message.arg(root));
    }
    // Nothing was written: the same names, the special files as they were, the files unchanged.
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
    QVERIFY(IsFifo(path("fifo")));
    QVERIFY(IsFifo(path("pages/page-1.png")));
    QVERIFY(QFileInfo(path("link-to-fifo")).isSymLink());
    QVERIFY(QFileInfo(path("folder")).isDir());
    for (const char* name : {"linked.pdf", "other", "definition.xml", "keep.pdf"})
        QCOMPARE(ReadAll(path(QLatin1String(name))), QStringLiteral("keep"));
    QCOMPARE(QDir(path("pages")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("page-1.png")});
}

void TestDocumentLimits::emptyDocumentRefused()
{
    QTemporaryDir dir;
    TRenderOptions options;
    options.pdf = dir.filePath(QStringLiteral("out.pdf"));
    options.pngDir = dir.filePath(QStringLiteral("pages"));
    SilentProgress progress;
    try {
        // A tables element with nothing in it lays out to no pages.
        RenderDocument({QStringLiteral("<tables/>")}, options, progress);
        QFAIL("rendered");
    } catch (const EEmptyDocument& e) {
        QCOMPARE(e.message(), QStringLiteral("The document has no pages."));
    }
    // The folder stays empty: neither the PDF nor the PNG folder was created before the refusal.
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot));

    // Saving the preview's document as PDF refuses it too.
    TImagePrinter printer(300, 210, 297);
    TTablePrinter tp(printer);
    tp.SetTableDef({QStringLiteral("<tables/>")});
    // Saving from the printer used by the preview refuses the empty document the same way and
    // leaves no file.
    QVERIFY_THROWS_EXCEPTION(EEmptyDocument, SaveToPDF(tp, options.pdf, 100, 90, progress));
    QVERIFY(!QFile::exists(options.pdf));

    // A regular file is replaced whole; a link to a regular file replaces the file it points to.
    const QString target = dir.filePath(QStringLiteral("target.pdf"));
    WriteFile(target, "old");
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    // A symbolic link to a regular file with old content.
    QVERIFY(QFile::link(target, link));
    options.pdf = link;
    options.pngDir.clear();
    // The one-cell document renders and the call returns 1. The link remains a link, and the file
    // it points to now holds a PDF.
    QCOMPARE(RenderDocument(Definition(OneCell(QString())), options, progress), 1);
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(ReadAll(target).startsWith(QStringLiteral("%PDF")));
}

QTEST_MAIN(TestDocumentLimits)
#include "tst_documentlimits.moc"
