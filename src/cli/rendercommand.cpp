#include "cli/rendercommand.h"

#include "cli/guiapplication.h"
#include "documents/definitionfile.h"
#include "documents/documentfonts.h"
#include "documents/renderdocument.h"
#include "shell/resources.h"

#include <QGuiApplication>
#include <QTextStream>

namespace kelvada {

namespace {

struct RenderOptions : TRenderOptions {
    QString definition;
};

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
    options.definitionFile = options.definition;
    try {
        const QStringList definition = ReadDefinitionFile(options.definition);
        InitResources();
        RegisterDocumentFonts();
        SilentProgress progress;
        out << RenderDocument(definition, options, progress) << "\n";
    } catch (const ETPXmlError& e) {
        err << GetResString(TablePrinterConsts::serrtptabledef) << "\n" << e.message() << "\n";
        return 1;
    } catch (const ETableError& e) {
        err << e.message() << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        err << GetResString(AppConsts::serroutofmemory) << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 1;
    }
    return 0;
}

int RunRenderMain(int argc, char** argv)
{
    return RunWithGuiApplication(argc, argv, RunRenderCommand);
}

} // namespace kelvada
