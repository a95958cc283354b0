/*
 * Walks the template once, copying characters and replacing %s or %d by the next argument text,
 * which Format has already made into text.
 */
#include "shell/textformat.h"

namespace kelvada::detail {

QString FormatWith(const QString& tmpl, const QStringList& args)
{
    QString result;
    result.reserve(tmpl.size() + 32);
    qsizetype next = 0;
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        const QChar c = tmpl.at(i);
        // A '%' at the very end of the template has no directive and is copied as it is.
        if (c != QLatin1Char('%') || i + 1 >= tmpl.size()) {
            result += c;
            continue;
        }
        const QChar directive = tmpl.at(i + 1);
        if (directive == QLatin1Char('%')) {
            result += c;
            ++i;
        } else if ((directive == QLatin1Char('s') || directive == QLatin1Char('d')) && next < args.size()) {
            result += args.at(next++);
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace kelvada::detail
