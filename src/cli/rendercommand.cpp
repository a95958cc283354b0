#include "cli/rendercommand.h"

#include "documents/docpictures.h"
#include "documents/documentfonts.h"
#include "documents/paintersurface.h"
#include "documents/printmargins.h"
#include "documents/savetopdf.h"
#include "shell/resources.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace kelvada {

namespace {

struct RenderOptions {
    QString definition;
    QString pdf;
    QString pngDir;
    int dpi = 150;
    int quality = 90;
};

// The printer the documents are laid out for when there is no real one: A4 at 600 dots per inch.
constexpr int kPrinterDPI = 600;

bool ParseOptions(const QStringList& arguments, RenderOptions& options)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        bool ok = true;
        if (arg == QLatin1String("--pdf") && hasValue) {
            options.pdf = arguments[++i];
        } else if (arg == QLatin1String("--png-dir") && hasValue) {
            options.pngDir = arguments[++i];
        } else if (arg == QLatin1String("--dpi") && hasValue) {
            options.dpi = arguments[++i].toInt(&ok);
            ok = ok && (options.dpi == 100 || options.dpi == 150 || options.dpi == 300);
        } else if (arg == QLatin1String("--quality") && hasValue) {
            options.quality = arguments[++i].toInt(&ok);
            ok = ok && options.quality >= 10 && options.quality <= 100;
        } else if (!arg.startsWith(QLatin1String("--")) && options.definition.isEmpty()) {
            options.definition = arg;
        } else {
            ok = false;
        }
        if (!ok) return false;
    }
    return !options.definition.isEmpty() && (!options.pdf.isEmpty() || !options.pngDir.isEmpty());
}

QStringList ReadDefinition(const QString& path, bool& ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    if (!ok) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

void WritePngs(TTablePrinter& printer, const RenderOptions& options, int count)
{
    QDir().mkpath(options.pngDir);
    const QDir dir(options.pngDir);
    QImage page(printer.PaperSize(options.dpi), QImage::Format_RGB32);
    for (int i = 1; i <= count; ++i) {
        {
            QPainter painter(&page);
            TPainterSurface surface(painter);
            printer.DrawPage(surface, i, options.dpi);
        }
        const QString name = dir.filePath(QStringLiteral("page-%1.png").arg(i));
        if (!page.save(name, "PNG")) throw ETableError(QStringLiteral("Cannot write \"%1\".").arg(name));
    }
}

} // namespace

int RunRenderCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    RenderOptions options;
    if (!ParseOptions(arguments, options)) {
        err << "usage: kelvada-cli render DEFINITION.xml [--pdf OUT.pdf] [--png-dir DIR] "
               "[--dpi 100|150|300] [--quality 10..100]\n";
        return 2;
    }
    bool readOk = false;
    const QStringList definition = ReadDefinition(options.definition, readOk);
    if (!readOk) {
        err << "Cannot read \"" << options.definition << "\".\n";
        return 1;
    }
    InitResources();
    RegisterDocumentFonts();
    TImagePrinter printer(kPrinterDPI, 210, 297);
    TTablePrinter tpDoc(printer);
    TDocPictureDrawer pictures;
    pictures.Attach(tpDoc);
    try {
        SetupDocumentPrinter(tpDoc);
        tpDoc.SetTableDef(definition);
        const int count = tpDoc.PageCount();
        if (!options.pdf.isEmpty()) {
            SilentProgress progress;
            SaveToPDF(tpDoc, options.pdf, options.dpi, options.quality, progress);
        }
        if (!options.pngDir.isEmpty()) WritePngs(tpDoc, options, count);
        out << count << "\n";
    } catch (const ETPXmlError& e) {
        err << GetResString(TablePrinterConsts::serrtptabledef) << "\n" << e.message() << "\n";
        return 1;
    } catch (const ETableError& e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}

} // namespace kelvada
