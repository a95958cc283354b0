#include "shell/captionorder.h"

#include <QCollator>
#include <QLocale>

namespace kelvada {

namespace {

// Building a collator is costly and sorting compares often: one is kept until the language's
// locale changes.
struct TCaptionCollator {
    bool built = false;
    QString localeName;
    QCollator collator;
};

const QCollator& CollatorOfLanguage()
{
    static TCaptionCollator cached;
    const QString name = GetResString(AppConsts::slanguagelocale);
    if (!cached.built || cached.localeName != name) {
        cached.collator = QCollator(QLocale(name));
        cached.collator.setCaseSensitivity(Qt::CaseInsensitive);
        cached.localeName = name;
        cached.built = true;
    }
    return cached.collator;
}

} // namespace

int CompareCaptions(const QString& a, const QString& b)
{
    return CollatorOfLanguage().compare(a, b);
}

} // namespace kelvada
