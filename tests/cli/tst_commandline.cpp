// The dispatcher of kelvada-cli, in-process: the overview names every command with its line, every
// command answers --help with all its options (even beside an option it refuses), and a refused
// argument is exit code 2 with its message on standard error and nothing on standard output.

#include "cli/dispatcher.h"

#include <QTest>

using namespace kelvada;

namespace {

// Holds the exit code and both captured streams of one in-process run; the code starts at -1, so a
// run that never sets it fails every compare against 0, 1 or 2.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Routes the dispatcher's standard output and standard error into two strings, so each test can
// check both streams and the exit code without starting a process.
Run Cli(const QStringList& arguments)
{
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = RunCommandLine(arguments, out, err);
    return run;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void overview();
    void overviewRefusals_data();
    void overviewRefusals();
    void commandHelp_data();
    void commandHelp();
    void refusedOption_data();
    void refusedOption();
    void drawingNeedsGuiApplication_data();
    void drawingNeedsGuiApplication();
};

void TestCommandLine::overview()
{
    const Run run = Cli({QStringLiteral("--help")});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QString());
    // Pins the dispatcher's list at exactly 16 commands, so adding or removing a command also
    // means updating the commandHelp rows.
    QCOMPARE(CliCommands().size(), size_t(16));
    // The summaries start two blanks after the longest name, "update-catalogue".
    for (const auto& command : CliCommands()) {
        // A width of -18 pads the name on the right to 18 columns, which is 16 for
        // "update-catalogue" plus two blanks; for example, "copy-project" has 12 characters and
        // gets 6 blanks, as in the literal checked in overviewRefusals.
        const QString line = QStringLiteral("  %1%2\n").arg(command->name(), -18).arg(command->summary());
        QVERIFY2(run.out.contains(line), qPrintable(command->name()));
        // A summary with a line break would split its entry, and the padded one-line match above
        // would then miss it.
        QVERIFY(!command->summary().contains(QLatin1Char('\n')));
    }
    // "help" and "-h" must print exactly the same overview as "--help", not just a similar one.
    QCOMPARE(Cli({QStringLiteral("help")}).out, run.out);
    QCOMPARE(Cli({QStringLiteral("-h")}).out, run.out);
}

void TestCommandLine::overviewRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // An empty argument list is refused with the usage line first and exit code 2, not treated as
    // a request for help.
    QTest::newRow("no command") << QStringList{} << "usage: kelvada-cli COMMAND [OPTIONS]\n";
    // A "--help" after an unknown command does not save it: the unknown name is refused before any
    // help is given.
    QTest::newRow("unknown command") << QStringList{"draw", "--help"} << "kelvada-cli: unknown command \"draw\"\n";
}

void TestCommandLine::overviewRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = Cli(arguments);
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    // Both refusals still print the overview on standard error, which this checks through one
    // known padded line.
    QVERIFY(run.err.contains(QLatin1String("copy-project      copy a project under a new name\n")));
}

void TestCommandLine::commandHelp_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("options");
    // These three options come first in the expected lists of summary, modlist, slk and order.
    const QStringList node{"--db", "--project", "--section"};
    QTest::newRow("generate") << "generate"
                              << QStringList{"--db",         "--manufacturer", "--weight-limit", "--system",
                                             "--level-diff", "--lower-part",   "--wall",         "--jointing",
                                             "--cunette",    "--sand-trap",    "--ladder",       "--without-base",
                                             "--cover",      "--cover-height", "--taper",        "--base",
                                             "--connector",  "--hole",         "--json"};
    // "DEFINITION.xml" is the positional argument, which the help text must name.
    QTest::newRow("render") << "render"
                            << QStringList{"DEFINITION.xml", "--pdf", "--pictures", "--png-dir", "--dpi", "--quality"};
    QTest::newRow("elevation") << "elevation" << QStringList{"--db", "--manhole", "--png", "--svg", "--size"};
    QTest::newRow("summary") << "summary"
                             << node + QStringList{"--manhole", "--no-consignation", "--xml", "--pdf", "--pictures",
                                                   "--dpi",     "--quality"};
    QTest::newRow("modlist") << "modlist" << node + QStringList{"--manhole", "--json"};
    QTest::newRow("slk") << "slk" << node + QStringList{"--out"};
    QTest::newRow("order") << "order" << node + QStringList{"--manhole", "--json", "--csv", "--language"};
    QTest::newRow("export") << "export" << QStringList{"--db", "--project", "--out"};
    QTest::newRow("import") << "import" << QStringList{"--db", "--in", "--yes-later-version"};
    QTest::newRow("gensection") << "gensection" << QStringList{"--db", "--template-manhole", "--levels"};
    QTest::newRow("convert") << "convert"
                             << QStringList{"--db",          "--project", "--section",      "--from-system",
                                            "--from-ladder", "--system",  "--wall",         "--jointing",
                                            "--cunette",     "--ladder",  "--manufacturer", "--errors"};
    QTest::newRow("copy-project") << "copy-project" << QStringList{"--db", "--project", "--name"};
    QTest::newRow("update-catalogue") << "update-catalogue"
                                      << QStringList{"--db", "--from", "--dry-run", "--yes", "--delivered-prices"};
    QTest::newRow("import-network") << "import-network"
                                    << QStringList{"--db",      "--template-manhole", "--in",     "--network",
                                                   "--section", "--connector-map",    "--strict", "--json"};
    QTest::newRow("profile") << "profile" << QStringList{"--db", "--section", "--from", "--png", "--svg", "--size"};
    QTest::newRow("copy-database") << "copy-database" << QStringList{"--from", "--to", "postgresql://"};
}

void TestCommandLine::commandHelp()
{
    QFETCH(QString, command);
    QFETCH(QStringList, options);
    // The third form puts an unknown option before "--help", so each command must answer help with
    // exit code 0 even when it would refuse another argument.
    for (const QStringList& extra : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
                                     QStringList{QStringLiteral("--no-such-option"), QStringLiteral("--help")}}) {
        const Run run = Cli(QStringList{command} + extra);
        QCOMPARE(run.code, 0);
        QCOMPARE(run.err, QString());
        // Only substrings are checked, not order or layout; "--cover" also matches inside
        // "--cover-height", so a missing shorter option can go unnoticed when a longer one begins
        // with it.
        for (const QString& option : options)
            QVERIFY2(run.out.contains(option), qPrintable(extra.join(QLatin1Char(' ')) + QLatin1String(": ") + option));
    }
}

void TestCommandLine::refusedOption_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    // Each row gives only the start of standard error, so any text after this prefix is free; the
    // wording differs by command, and generate says "unknown argument" where the others say
    // "Unknown option".
    QTest::newRow("generate") << "generate"
                              << "kelvada-cli generate: unknown argument \"--no-such-option\"\n";
    // For render, a refused option is reported only through its usage line.
    QTest::newRow("render") << "render"
                            << "usage: kelvada-cli render DEFINITION.xml";
    QTest::newRow("elevation") << "elevation"
                               << "kelvada-cli elevation: Unknown option 'no-such-option'.\n";
    QTest::newRow("summary") << "summary"
                             << "Unknown option 'no-such-option'.\n";
    QTest::newRow("modlist") << "modlist"
                             << "Unknown option 'no-such-option'.\n";
    QTest::newRow("slk") << "slk"
                         << "Unknown option 'no-such-option'.\n";
    QTest::newRow("order") << "order"
                           << "Unknown option 'no-such-option'.\n";
    QTest::newRow("profile") << "profile"
                             << "kelvada-cli profile: Unknown option 'no-such-option'.\n";
    // These commands share one form: the message, then a usage line; for "export" the prefix is
    // "kelvada-cli export: Unknown option 'no-such-option'.\nusage: kelvada-cli export ".
    for (const char* bulk : {"export", "import", "gensection", "convert", "copy-project", "update-catalogue",
                             "import-network", "copy-database"})
        QTest::newRow(bulk) << bulk
                            << QStringLiteral(
                                   "kelvada-cli %1: Unknown option 'no-such-option'.\nusage: kelvada-cli %1 ")
                                   .arg(QLatin1String(bulk));
}

void TestCommandLine::refusedOption()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    // Without "--help" the unknown option alone must take the refusal path: exit code 2 and an
    // empty standard output.
    const Run run = Cli({command, QStringLiteral("--no-such-option")});
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
}

// This suite runs under a core application: a drawing command refuses before touching a font.
void TestCommandLine::drawingNeedsGuiApplication_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each row is a complete drawing request, so the only reason left to refuse it is the kind of
    // application running.
    QTest::newRow("render") << QStringList{"render", "def.xml", "--pdf", "out.pdf"};
    QTest::newRow("elevation") << QStringList{"elevation", "--db", "pelkom.sdb", "--manhole", "1", "--png", "out.png"};
    QTest::newRow("summary") << QStringList{"summary", "--db", "pelkom.sdb", "--project", "1", "--xml", "out.xml"};
    QTest::newRow("profile") << QStringList{"profile", "--db", "pelkom.sdb", "--section", "1",
                                            "--from",  "A",    "--png",      "out.png"};
}

void TestCommandLine::drawingNeedsGuiApplication()
{
    QFETCH(QStringList, arguments);
    const Run run = Cli(arguments);
    // Exit code 1, not 2, keeps this refusal apart from a refused argument.
    QCOMPARE(run.code, 1);
    QCOMPARE(run.out, QString());
    // The message is compared whole, with the command name taken from the first argument.
    QCOMPARE(run.err, QStringLiteral("kelvada-cli %1: drawing needs a GUI application\n").arg(arguments.first()));
}

// This macro runs the suite under a core application with no GUI, which is the state the drawing
// rows depend on.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
