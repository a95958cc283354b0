// The level tables of section generation ("Import Levels..." and `kelvada-cli gensection`): parsed
// with a decimal point and with a decimal comma; a bad value is refused with its line and column.

#include "fuzzsupport.h"

#include "projects/gensection.h"

#include <QLocale>

#include <cstdlib>

using namespace kelvada;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::InitFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Hungarian, QLocale::Hungary)}) {
        std::vector<TGenSctRow> rows;
        QString error;
        const bool ok = ParseLevelTable(text, rows, error, locale);
        // A refused table says why and keeps no rows.
        if (!ok && (error.isEmpty() || !rows.empty())) std::abort();
    }
    return 0;
}
