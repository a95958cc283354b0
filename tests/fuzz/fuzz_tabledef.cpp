// Table definition texts as `kelvada-cli render` and the preview read them: decoded from bytes,
// laid out into pages with the document's pictures, and every page drawn (on a surface with made-up
// metrics, so drawing costs no pixels). A refused definition raises ETableError with its message.

#include "fuzzsupport.h"

#include "documents/definitionfile.h"
#include "documents/docpictures.h"
#include "documents/printmargins.h"
#include "documents/renderdocument.h"
#include "documents/tableprinter.h"
#include "documents/tcexceptions.h"
#include "fakesurface.h"

#include <QByteArray>

using namespace kelvada;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::InitFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QStringList lines = DecodeDefinition(bytes).split(QLatin1Char('\n'));
        TImagePrinter printer(kRenderPrinterDPI, 210, 297);
        TTablePrinter tpDoc(printer);
        TDocPictureDrawer pictures;
        pictures.Attach(tpDoc);
        SetupDocumentPrinter(tpDoc);
        tpDoc.SetTableDef(lines);
        const int count = tpDoc.PageCount();
        for (int page = 1; page <= count && page <= 8; ++page) {
            test::FakeSurface surface;
            tpDoc.DrawPage(surface, page, 100);
        }
    } catch (const ETableError&) {
        // Refused with its message.
    }
    return 0;
}
