// The Debian package as a distribution would take it: built with CPack from this build, checked by
// lintian (no error, no warning), its two programs checked by hardening-check, and its documents read
// as a user and a packager read them: manual pages that cover every command, a README whose password
// opens the delivered database, a changelog and control fields of the package's own version.

#include "cli/dispatcher.h"
#include "db/password.h"
#include "requiredtool.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;
using namespace kelvada::test;

namespace {

struct Result {
    int exitCode = -1;
    QString output;
};

Result Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(300000)) return {-1, program + QStringLiteral(" did not finish")};
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAll())};
}

QString ReadText(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The lines of lintian's report that are errors or warnings ("E: kelvada: tag ...").
QStringList ErrorsAndWarnings(const QString& report)
{
    QStringList lines;
    for (const QString& line : report.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: "))) lines << line;
    return lines;
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT

private:
    QTemporaryDir workDir_;
    QString package_;  // the .deb
    QString unpacked_; // its files, as dpkg would install them below /

    QString packaged(const QString& relative) const { return unpacked_ + QLatin1Char('/') + relative; }

    QString controlField(const QString& field) const
    {
        const Result result = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package_, field});
        return result.exitCode == 0 ? result.output.trimmed() : QString();
    }

    // A compressed document of the package as text; gzip is part of every Debian system.
    QString unzipped(const QString& relative) const
    {
        const Result result = Run(QStringLiteral("gzip"), {QStringLiteral("-dc"), packaged(relative)});
        return result.exitCode == 0 ? result.output : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(workDir_.isValid());
        const QString output = workDir_.path() + QStringLiteral("/cpack");
        const Result cpack = Run(QStringLiteral(KELVADA_CPACK_COMMAND),
                                 {QStringLiteral("--config"), QStringLiteral(KELVADA_BINARY_DIR "/CPackConfig.cmake"),
                                  QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), output});
        QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
        const QStringList debs = QDir(output).entryList({QStringLiteral("*.deb")}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        package_ = output + QLatin1Char('/') + debs.first();

        unpacked_ = workDir_.path() + QStringLiteral("/root");
        const Result extract = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), package_, unpacked_});
        QVERIFY2(extract.exitCode == 0, qPrintable(extract.output));
    }

    void lintianFindsNoErrorOrWarning()
    {
        KELVADA_REQUIRE_TOOL(lintian, "lintian", "lintian");
        const Result result = Run(lintian, {QStringLiteral("--fail-on"), QStringLiteral("error,warning"),
                                            QStringLiteral("--tag-display-limit"), QStringLiteral("0"), package_});
        const QStringList findings = ErrorsAndWarnings(result.output);
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    }

    void programsAreHardened_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("command line") << "usr/bin/kelvada-cli";
        QTest::newRow("window program") << "usr/libexec/kelvada/kelvada";
    }

    // Position independent, stack protector, fortified libc calls, read-only relocations and immediate
    // binding, each as hardening-check finds it in the packaged file. Its control flow mark is left
    // out: Debian 12's C start files carry none, so no program linked there gets it.
    void programsAreHardened()
    {
        QFETCH(QString, program);
        KELVADA_REQUIRE_TOOL(hardeningCheck, "hardening-check", "devscripts");
        const Result result = Run(hardeningCheck, {QStringLiteral("--nocfprotection"), packaged(program)});
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    }

    void manualPagesComeFromTheProgramsHelp_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("kelvada") << "usr/share/man/man1/kelvada.1.gz"
                                 << "kelvada"
                                 << QStringList{QStringLiteral("\\-\\-prepare\\-only"), QStringLiteral("KELVADA_HOME"),
                                                QStringLiteral("pelkom.sdb"), QStringLiteral(".BR kelvada\\-cli")};
        QStringList commands;
        for (const auto& command : CliCommands()) {
            // Each command with its options, as `kelvada-cli COMMAND --help` prints them.
            commands << QStringLiteral(".SS ") +
                            QString(command->name()).replace(QLatin1Char('-'), QStringLiteral("\\-"));
        }
        commands << QStringLiteral("\\-\\-db") << QStringLiteral(".BR kelvada (1)");
        QTest::newRow("kelvada-cli") << "usr/share/man/man1/kelvada-cli.1.gz"
                                     << "kelvada-cli" << commands;
    }

    void manualPagesComeFromTheProgramsHelp()
    {
        QFETCH(QString, page);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        const QString text = unzipped(page);
        QVERIFY2(!text.isEmpty(), qPrintable(page));
        // The whatis line that man -k and lexgrog read.
        QVERIFY2(text.contains(QStringLiteral(".SH NAME\n") + name + QStringLiteral(" \\- design sewer manholes")),
                 qPrintable(text.left(600)));
        for (const QString& part : expected)
            QVERIFY2(text.contains(part), qPrintable(part));
    }

    // The README names the working directory and a first password that really opens the delivered
    // database: a password changed in the catalogue without the README fails here.
    void readmeTellsWhereTheDataLivesAndTheFirstPassword()
    {
        const QString readme = ReadText(packaged(QStringLiteral("usr/share/doc/kelvada/README")));
        QVERIFY(readme.contains(QLatin1String("~/.local/share/kelvada")));
        QVERIFY(readme.contains(QLatin1String("cp ~/.local/share/kelvada/pelkom.sdb")));
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("first\\s+password of the delivered database is (\\w+)\\."))
                .match(readme);
        QVERIFY2(match.hasMatch(), qPrintable(readme));
        TestDatabase db;
        ScriptedPrompter prompter;
        QCOMPARE(VerifyPassword(db.dsCom(), prompter, match.captured(1)), PasswordCheck::Accepted);
        QVERIFY(prompter.allSeen());
    }

    // One version everywhere: the package, its changelog's newest entry and the program's answer.
    void packageChangelogAndProgramAgreeOnTheVersion()
    {
        const QString version = controlField(QStringLiteral("Version"));
        QVERIFY(!version.isEmpty());
        const QString changelog = unzipped(QStringLiteral("usr/share/doc/kelvada/changelog.gz"));
        QVERIFY2(changelog.startsWith(QStringLiteral("kelvada (%1) ").arg(version)), qPrintable(changelog.left(200)));
        const Result program =
            Run(packaged(QStringLiteral("usr/libexec/kelvada/kelvada")), {QStringLiteral("--version")});
        QCOMPARE(program.exitCode, 0);
        QCOMPARE(program.output.trimmed(), QStringLiteral("kelvada ") + version);
    }

    void controlFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Help and the saved documents open through xdg-open.
        QTest::newRow("Recommends") << "Recommends"
                                    << "xdg-utils";
        QTest::newRow("Maintainer") << "Maintainer"
                                    << "Kelvada maintainers <maintainers@kelvada.io>";
    }

    void controlFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(controlField(field), expected);
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
