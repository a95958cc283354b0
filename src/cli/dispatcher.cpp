/*
 * Turns a command line into an exit code: Dispatch takes the first argument as the command name,
 * answering help requests and unknown names with the overview. RunCommand wraps ParseAndRun, which
 * parses the rest with that command's own options, answers --help, refuses surplus positional
 * arguments, checks that drawing commands run under a QGuiApplication and calls run; a
 * CommandUsageError becomes 2. Any other failure that escapes becomes a message and exit 1. The
 * command table is built once, and RunCommandLine flushes both streams whatever the result.
 */
#include "cli/dispatcher.h"

#include "cli/commands.h"
#include "db/dataset.h"
#include "documents/tpexceptions.h"
#include "shell/resstrings.h"

#include <QGuiApplication>

#include <algorithm>
#include <new>

namespace kelvada {

namespace {

// The name column is as wide as the longest name plus two; with "update-catalogue" (16 characters)
// it is 18, and the negative field width left-aligns each name and pads it with blanks to that
// width.
QString Overview()
{
    QString text = QStringLiteral("usage: kelvada-cli COMMAND [OPTIONS]\n\nCommands:\n");
    // The summaries start in one column, two blanks after the longest name.
    qsizetype width = 0;
    for (const auto& command : CliCommands())
        width = std::max(width, command->name().size() + 2);
    for (const auto& command : CliCommands())
        text += QStringLiteral("  %1%2\n").arg(command->name(), -static_cast<int>(width)).arg(command->summary());
    return text + QStringLiteral("\n\"kelvada-cli COMMAND --help\" shows the options of a command.\n"
                                 "Exit codes: 0 done, 1 failed (the database unchanged), 2 bad arguments.\n");
}

bool AsksForHelp(const QString& argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h") || argument == QLatin1String("help");
}

// A help option counts wherever it stands, even beside an option the parser refused.
bool HelpRequested(const QCommandLineParser& parser)
{
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
}

int ParseAndRun(const CliCommand& command, const QStringList& arguments, CommandStreams& io)
{
    QCommandLineParser parser;
    command.declareOptions(parser);
    parser.addHelpOption();
    // The parser takes the first element as the program name, so "kelvada-cli NAME" is passed
    // there and the rest are the real options.
    const bool parsed = parser.parse(QStringList{QStringLiteral("kelvada-cli ") + command.name()} + arguments);
    // Help is tested before the parse result, so "--help" beside an unknown option still prints
    // the help and exits 0.
    if (HelpRequested(parser)) {
        io.out << command.helpText(parser);
        return kExitDone;
    }
    // More positional arguments than the command accepts are treated like a parse error: reported
    // by the command and exit 2.
    if (!parsed || parser.positionalArguments().size() > command.positionalArguments()) {
        command.reportParseError(io.err, parser, arguments);
        return kExitUsage;
    }
    // An in-process caller without one would crash in the first font the drawing asks for.
    if (command.draws() && !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw CommandFailure{QStringLiteral("drawing needs a GUI application")};
    try {
        // Done gives 0; any other outcome gives 1.
        return command.run(parser, io) == CommandOutcome::Done ? kExitDone : kExitFailed;
    } catch (const CommandUsageError& error) {
        command.reportUsageError(io.err, error.message);
        return kExitUsage;
    }
}

// Every failure that leaves a command ends it with its message and exit code 1.
int RunCommand(const CliCommand& command, const QStringList& arguments, CommandStreams& io)
{
    // The handlers are tried in order, so std::bad_alloc, itself a std::exception, is caught
    // before the general std::exception case.
    try {
        return ParseAndRun(command, arguments, io);
    } catch (const CommandFailure& failure) {
        io.err << "kelvada-cli " << command.name() << ": " << failure.message << "\n";
    } catch (const EDatabase& error) {
        io.err << "kelvada-cli " << command.name() << ": database error: " << error.errorText() << "\n";
    } catch (const ETPXmlError& error) {
        io.err << GetResString(TablePrinterConsts::serrtptabledef) << "\n" << error.message() << "\n";
    } catch (const ETableError& error) {
        io.err << error.message() << "\n";
    } catch (const std::bad_alloc&) {
        io.err << GetResString(AppConsts::serroutofmemory) << "\n";
    } catch (const std::exception& error) {
        io.err << error.what() << "\n";
    }
    return kExitFailed;
}

int Dispatch(QStringList arguments, CommandStreams& io)
{
    // Without arguments the overview goes to standard error with exit 2; asked for with a help
    // word it goes to standard output with exit 0.
    if (arguments.isEmpty()) {
        io.err << Overview();
        return kExitUsage;
    }
    const QString name = arguments.takeFirst();
    if (AsksForHelp(name)) {
        io.out << Overview();
        return kExitDone;
    }
    const CliCommand* command = FindCliCommand(name);
    if (!command) {
        io.err << "kelvada-cli: unknown command \"" << name << "\"\n" << Overview();
        return kExitUsage;
    }
    return RunCommand(*command, arguments, io);
}

} // namespace

const std::vector<std::unique_ptr<CliCommand>>& CliCommands()
{
    // The static local is built once, on the first call; the order of the factories is the order
    // of the overview.
    static const std::vector<std::unique_ptr<CliCommand>> commands = [] {
        std::vector<std::unique_ptr<CliCommand>> list;
        for (auto make : {MakeGenerateCommand, MakeRenderCommand, MakeElevationCommand, MakeSummaryCommand,
                          MakeModListCommand, MakeSlkCommand, MakeOrderCommand, MakeExportCommand, MakeImportCommand,
                          MakeGenSectionCommand, MakeConvertCommand, MakeCopyProjectCommand, MakeUpdateCatalogueCommand,
                          MakeImportNetworkCommand, MakeProfileCommand, MakeCopyDatabaseCommand})
            list.push_back(make());
        return list;
    }();
    return commands;
}

// A linear search for the exact name; unknown names give null.
const CliCommand* FindCliCommand(const QString& name)
{
    for (const auto& command : CliCommands())
        if (command->name() == name) return command.get();
    return nullptr;
}

int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    CommandStreams io{out, err};
    // Starts at 1, so a memory failure caught below still returns failure.
    int code = kExitFailed;
    try {
        code = Dispatch(arguments, io);
    } catch (const std::bad_alloc&) {
        // Even the overview or a usage report can run out of memory.
        err << GetResString(AppConsts::serroutofmemory) << "\n";
    }
    out.flush();
    err.flush();
    return code;
}

} // namespace kelvada
