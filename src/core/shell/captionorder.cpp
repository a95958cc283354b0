#include "shell/captionorder.h"

#include "shell/resstringsgeneration.h"

#include <QCollator>
#include <QLocale>

namespace kelvada {

namespace {

// Building a collator is costly and sorting compares often: one is kept until the string table
// changes and then only rebuilt when the language's locale did.
struct TCaptionCollator {
    bool built = false;
    quint64 generation = 0;
    QString localeName;
    QCollator collator;
};

const QCollator& CaptionCollator()
{
    static TCaptionCollator cached;
    if (cached.built && cached.generation == ResStringsGeneration()) return cached.collator;
    const QString name = GetResString(AppConsts::slanguagelocale);
    if (!cached.built || cached.localeName != name) {
        cached.collator = QCollator(QLocale(name));
        cached.collator.setCaseSensitivity(Qt::CaseInsensitive);
        cached.localeName = name;
    }
    cached.generation = ResStringsGeneration();
    cached.built = true;
    return cached.collator;
}

} // namespace

int CompareCaptions(const QString& a, const QString& b)
{
    return CaptionCollator().compare(a, b);
}

} // namespace kelvada
