/*
 * Produces the texts the window program prints for its command-line information options.
 * ProgramVersionText builds the version line from the application's version label, and
 * ProgramHelpText returns a fixed help text laid out for help2man. InformationRequested scans the
 * arguments and returns whichever of the two texts is asked for first, so the caller can print it
 * and end before any window opens.
 */
#include "ui/app/programhelp.h"

#include "shell/resources.h"

namespace kelvada::ui {

QString ProgramVersionText()
{
    QString version = AppVersionLabel();
    // Only one leading 'v' is removed, so a label "v2.32" gives "kelvada 2.32"; a label without it
    // passes through unchanged.
    if (version.startsWith(QLatin1Char('v'))) version.remove(0, 1);
    // The trailing newline ends the printed line, so the shell prompt starts on a fresh one.
    return QStringLiteral("kelvada %1\n").arg(version);
}

// Set out as help2man reads it: the usage line, paragraphs, option lists, and the Environment and
// Files headings that become sections of their own.
QString ProgramHelpText()
{
    // The text is a literal with no tr() call, so it is the same in every language. Option and
    // file entries keep their descriptions in one column, and each continuation line is indented
    // to that same column so it stays with its entry.
    return QStringLiteral("Usage: kelvada [--prepare-only]\n"
                          "Design sewer manholes from precast concrete modules.\n"
                          "\n"
                          "Kelvada keeps projects of sections of manholes, picks the stack of modules of each manhole\n"
                          "from the manufacturer's catalogue, checks it against the catalogue's rules, prices it and\n"
                          "prints the module list and the consignation forms.\n"
                          "\n"
                          "The kelvada command prepares the user's working directory and starts the program there.\n"
                          "The delivered database is copied into it only when the user has none, so an update of the\n"
                          "program never overwrites the user's projects; the delivered language files and help\n"
                          "documents are refreshed on every start, files the user added beside them stay.\n"
                          "\n"
                          "Options:\n"
                          "  --prepare-only  prepare the working directory and end without starting the program\n"
                          "  -h, --help      show this help and end\n"
                          "  --version       show the version and end\n"
                          "\n"
                          "Environment:\n"
                          "  KELVADA_HOME    the working directory; by default $XDG_DATA_HOME/kelvada\n"
                          "  XDG_DATA_HOME   the folder of the users' data; by default ~/.local/share\n"
                          "\n"
                          "Files:\n"
                          "  pelkom.sdb      the user's database in the working directory: the catalogue and\n"
                          "                  every project. Back it up by copying it while neither Kelvada nor\n"
                          "                  kelvada-cli runs.\n"
                          "  settings.cfg    the language, the switches and the database of the settings\n"
                          "                  dialog (this computer's file or a server; never a password)\n"
                          "  Languages       the language files; a translation the user adds stays\n"
                          "  help            the help documents, refreshed on every start\n"
                          "\n"
                          "The delivered database is share/kelvada/pelkom.sdb below the installation's prefix.\n"
                          "\n"
                          "The README of the package (/usr/share/doc/kelvada/README) names the first password of\n"
                          "maintenance mode and how to back up the database.\n"
                          "\n"
                          "kelvada-cli runs the same work without windows.\n");
}

std::optional<QString> InformationRequested(const QStringList& arguments)
{
    // The arguments are scanned in order and both options are tested on each, so the first match
    // wins: "--version --help" prints the version. Matching is exact, so "--help=x" or "-hv" match
    // neither.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) return ProgramHelpText();
        if (argument == QLatin1String("--version")) return ProgramVersionText();
    }
    // Reached on an empty list as well as when neither option appears, and the program then goes
    // on to start normally.
    return std::nullopt;
}

} // namespace kelvada::ui
