// kelvada-cli: batch use of the core without windows.

#include "consoleprompter.h"
#include "manhole/generatecommand.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const char* const Usage = "usage: kelvada-cli COMMAND [OPTIONS]\n"
                          "\n"
                          "Commands:\n"
                          "  generate   generate the module stack of one manhole (kelvada-cli generate --help)\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        err << Usage;
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        out << Usage;
        return 0;
    }
    if (command == QLatin1String("generate")) {
        kelvada::ConsolePrompter prompter(err);
        return kelvada::RunGenerateCommand(args, out, err, prompter);
    }
    err << "kelvada-cli: unknown command \"" << command << "\"\n" << Usage;
    return 2;
}
