/*
 * Turns an order into CSV bytes for spreadsheet programs: a header row, then each section's
 * manhole lines followed by its own lines, with fields separated by ";" and lines ended by CRLF.
 * Every text goes through CsvText, which quotes it and, where a spreadsheet would reinterpret it,
 * wraps it as a formula yielding that same text. Numbers have no thousands separator and use the
 * decimal separator the caller gives. A second total-price column appears only when the currency
 * has a second code, in the header and in every line alike, so their field counts agree.
 */
#include "documents/ordercsv.h"

#include "db/sqltext.h"
#include "documents/docstrings.h"
#include "documents/modulelist.h"
#include "documents/orderstrings.h"
#include "shell/textformat.h"

#include <QLocale>

namespace kelvada {

namespace {

constexpr char kSeparator = ';';

// Doubles each double quote and encloses the whole, e.g. a"b becomes "a""b".
QString Quoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Spreadsheets take a field that begins like a formula as one, and read a field without letters (but
// an exponent's "e") as a number, date, time or percentage, and TRUE and FALSE as truth values.
bool SpreadsheetWouldChange(const QString& text)
{
    if (text.isEmpty()) return false;
    static const QString formulaStarts = QStringLiteral("=+-@");
    if (formulaStarts.contains(text.front())) return true;
    if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return true;
    // One letter other than e or E makes the text plain; a text of digits, signs and punctuation
    // only, such as 12, 1e5 or 3/4, counts as one the spreadsheet would convert.
    for (const QChar c : text)
        if (c.isLetter() && c != QLatin1Char('e') && c != QLatin1Char('E')) return false;
    return true;
}

// Numbers as the spreadsheet reads them: no thousands separator, the language's decimal separator.
QString CsvNumber(double value, int decimals, QChar decimalSeparator, bool fixedDecimals)
{
    QString mask = QStringLiteral("0");
    // With fixedDecimals the decimals are padded with zeros, otherwise trailing zeros are dropped:
    // 1234.5 with 2 decimals and "," gives 1234,50 or 1234,5.
    if (decimals > 0) mask += QLatin1Char('.') + QString(decimals, fixedDecimals ? QLatin1Char('0') : QLatin1Char('#'));
    QString text = FormatFloatMask(value, mask, QLocale::c());
    return text.replace(QLatin1Char('.'), decimalSeparator);
}

// An absent amount leaves the field empty rather than writing 0.
QString CsvAmount(std::optional<double> amount, int decimals, QChar decimalSeparator)
{
    return amount ? CsvNumber(*amount, decimals, decimalSeparator, true) : QString();
}

QStringList HeaderFields(const TOrderCurrency& currency)
{
    QStringList fields{GetResString(OrderStrings::scsvproject),
                       GetResString(OrderStrings::scsvsection),
                       GetResString(OrderStrings::scsvmanhole),
                       GetResString(OrderStrings::scsvtype),
                       GetResString(OrderStrings::scsvcode),
                       GetResString(DocStrings::stxtmodule),
                       GetResString(DocStrings::stxtquantitypcs),
                       GetResString(DocStrings::stxtaggrweightcol),
                       Format(GetResString(DocStrings::stxtunitprice), currency.sign),
                       Format(GetResString(DocStrings::stxttotalprice), currency.sign)};
    // The extra heading pairs with the second-currency field that LineFields adds under the same
    // condition.
    if (!currency.secondCode.isEmpty()) fields << Format(GetResString(DocStrings::stxttotalprice), currency.secondSign);
    for (QString& field : fields)
        field = CsvText(field);
    return fields;
}

QString LineFields(const QString& project, const QString& section, const QString& manhole, const TOrderLine& line,
                   const TOrderCurrency& currency, QChar decimalSeparator)
{
    // Mass keeps up to two decimals, while prices always show the currency's own number of
    // decimals.
    QStringList fields{CsvText(project),
                       CsvText(section),
                       CsvText(manhole),
                       CsvText(line.type),
                       CsvText(line.code),
                       CsvText(ModCodeGetText(line.listCode)),
                       QString::number(line.quantity),
                       CsvNumber(line.mass, 2, decimalSeparator, false),
                       CsvAmount(ProjectAmount(currency, line.unitPrice), currency.precision, decimalSeparator),
                       CsvAmount(ProjectAmount(currency, line.totalPrice), currency.precision, decimalSeparator)};
    if (!currency.secondCode.isEmpty())
        fields << CsvAmount(SecondAmount(currency, line.totalPrice), currency.secondPrecision, decimalSeparator);
    return fields.join(QLatin1Char(kSeparator));
}

} // namespace

// Wraps the text as ="text" inside CSV quotes: 0012 becomes "=""0012""", a formula whose value is
// the text itself, so leading zeros, signs and TRUE survive.
QString CsvText(const QString& text)
{
    // A formula cannot hold a line break; such a text stays a plain field.
    if (SpreadsheetWouldChange(text) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return Quoted(QLatin1Char('=') + Quoted(text));
    return Quoted(text);
}

QChar OrderCsvDecimalSeparator()
{
    // Any resource text other than "," gives ".".
    return GetResString(OrderStrings::sdecimalseparator) == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
}

QByteArray OrderToCsv(const TOrder& order, QChar decimalSeparator)
{
    const TOrderCurrency& currency = order.currency;
    QStringList lines{HeaderFields(currency).join(QLatin1Char(kSeparator))};
    const QString& project = order.project.name;
    // Within a section the manhole lines come first, then the section's own modules with an empty
    // manhole field.
    for (const TOrderSection& section : order.sections) {
        for (const TOrderManhole& manhole : section.manholes)
            for (const TOrderLine& line : manhole.modules)
                lines << LineFields(project, section.name, manhole.name, line, currency, decimalSeparator);
        for (const TOrderLine& line : section.sectionModules)
            lines << LineFields(project, section.name, QString(), line, currency, decimalSeparator);
    }
    // The byte-order mark tells spreadsheet programs the file is UTF-8.
    return QByteArrayLiteral("\xEF\xBB\xBF") + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace kelvada
