#include "projects/naturalcompare.h"

#include "shell/captionorder.h"

namespace kelvada {

namespace {

bool IsDecimalDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

struct NumberSplit {
    QString before;
    QString digits;
    QString after;
};

// Splits at the last run of decimal digits; false when the text has no digit.
bool SplitLastNumber(const QString& text, NumberSplit& split)
{
    qsizetype end = text.size();
    while (end > 0 && !IsDecimalDigit(text.at(end - 1)))
        --end;
    if (end == 0) return false;
    qsizetype start = end;
    while (start > 0 && IsDecimalDigit(text.at(start - 1)))
        --start;
    split = {text.left(start), text.mid(start, end - start), text.mid(end)};
    return true;
}

// Compares two digit runs as whole numbers of any length.
int CompareDigitRuns(QString a, QString b)
{
    while (a.size() > 1 && a.startsWith(QLatin1Char('0')))
        a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(QLatin1Char('0')))
        b.remove(0, 1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int NaturalCompare(const QString& a, const QString& b)
{
    const QString la = a.toLower();
    const QString lb = b.toLower();
    NumberSplit sa, sb;
    if (!SplitLastNumber(la, sa) || !SplitLastNumber(lb, sb) || CompareCaptions(sa.before, sb.before) != 0 ||
        CompareCaptions(sa.after, sb.after) != 0)
        return CompareCaptions(la, lb);
    return CompareDigitRuns(sa.digits, sb.digits);
}

} // namespace kelvada
