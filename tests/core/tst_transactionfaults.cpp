// Every write statement of every transaction, made to fail in turn: the bulk operations on projects,
// the agreed prices and the project, section and manhole saves. After each refused statement the
// database file is unchanged byte for byte and exactly one update error box names that statement;
// once nothing is refused the operation succeeds.

#include "faultinjection.h"
#include "manholehelpers.h"
#include "projectfixture.h"
#include "testdatabase.h"

#include "manhole/manholesave.h"
#include "pricing/projectprices.h"
#include "projects/convsection.h"
#include "projects/copying.h"
#include "projects/gensection.h"
#include "projects/projectfile.h"
#include "projects/projectrecord.h"
#include "projects/sectionrecord.h"

#include <QFile>
#include <QTest>

using namespace kelvada;
using namespace kelvada::test;

namespace {

const QString kUpdateError = QStringLiteral("Database update error.");
const QString kQueryError = QStringLiteral("Database query error.");

enum class Operation {
    CopyManhole,
    CopyProject,
    GenSection,
    ConvertProject,
    ConvertSection,
    ImportProject,
    UpdatePrices,
    NewProject,
    SaveProject,
    SaveProjectRate,
    NewSection,
    SaveSection,
    NewManhole,
    SaveManhole,
    ManholeNotes,
};

// A project of two sections with generated manholes and an agreed price, and its project file.
struct Fixture {
    TestDatabase db;
    // Row ids from the constructor; manhole is M1 in section S1, the source of the copy and
    // section-template operations and the stored manhole the SaveManhole and ManholeNotes cases
    // change.
    int project = 0;
    int section = 0;
    int section2 = 0;
    int manhole = 0;
    QString projectFile;

    // Builds the rows, then exports the project to p.xdb so the ImportProject case has a file to
    // read; a failed export fails the test with the prompter's recorded messages.
    Fixture()
    {
        project = AddProject(db, QStringLiteral("P'1"));
        section = AddSection(db, project, QStringLiteral("S1"));
        section2 = AddSection(db, project, QStringLiteral("S2"));
        manhole = AddManhole(db, project, section, QStringLiteral("M1"), 2500);
        AddManhole(db, project, section, QStringLiteral("M2"), 2600);
        AddManhole(db, project, section2, QStringLiteral("M3"), 3100);
        // The agreed price for the cover AF D400-625, the same module the manhole cases load as
        // their cover; the SaveProjectRate case depends on this row, since a new rate rescales
        // agreed prices.
        db.exec(QStringLiteral("INSERT INTO ar VALUES (%1, 'AF', 'D400-625', 100, 5)").arg(project));
        projectFile = db.dir() + QStringLiteral("/p.xdb");
        RecordingPrompter prompter;
        SilentProgress progress;
        if (!ExportProject(db.datasets(), project, projectFile, QStringLiteral("86"), prompter, progress))
            QTest::qFail(qPrintable(prompter.dump()), __FILE__, __LINE__);
    }
};

// Run passes -1 as the section in the ConvertProject case and the S1 id in the ConvertSection
// case; every other parameter is the same for both.
TConvParams ConvParams(int sectionID)
{
    TConvParams params;
    params.sectionID = sectionID;
    params.manufacturer = QStringLiteral("TORVA");
    params.systemFrom = QStringLiteral("100");
    params.systemTo = QStringLiteral("100");
    params.wallWidth = 120;
    params.rubberJointing = true;
    return params;
}

// Performs one operation on the shared fixture and returns its success. Preparatory queries also
// run inside the caller's fault scope, and a failed query returns false early. Because each
// refused run must leave the database file unchanged, every call starts from the rows the
// constructor made.
bool Run(Operation operation, Fixture& f, Prompter& prompter)
{
    Datasets& ds = f.db.datasets();
    SilentProgress progress;
    switch (operation) {
    case Operation::CopyManhole:
        return CopyManhole(ds.dsCom, f.manhole,
                           {{f.section, QStringLiteral("2"), QStringLiteral("C#"), QStringLiteral("1")},
                            {f.section2, QStringLiteral("1"), QStringLiteral("D#"), QStringLiteral("7")}},
                           prompter);
    case Operation::CopyProject: {
        int copy = 0;
        return CopyProject(ds.dsCom, f.project, QStringLiteral("copy"), copy, prompter);
    }
    case Operation::GenSection: {
        TGenSctTemplate tmpl;
        // The section template is read from the stored manhole M1; GenSection gets three rows, and
        // M4 is not among the fixture's manholes.
        if (!QueryGenSctTemplate(ds.dsCom, f.manhole, tmpl, prompter)) return false;
        return GenSection(ds.dsCom, tmpl,
                          {{QStringLiteral("M1"), QStringLiteral("300"), {}, {}},
                           {QStringLiteral("M2"), QStringLiteral("310"), {}, {}},
                           {QStringLiteral("M4"), QStringLiteral("320"), {}, {}}},
                          prompter, progress);
    }
    case Operation::ConvertProject:
    case Operation::ConvertSection: {
        TConvResult result;
        return KonvSection(ds.dsCom, f.project, ConvParams(operation == Operation::ConvertSection ? f.section : -1),
                           result, prompter);
    }
    case Operation::ImportProject:
        return ImportProject(ds, f.projectFile, 86, prompter, progress);
    // Every module price is raised by 10, so UpdatePrices has a changed value for each module to
    // write.
    case Operation::UpdatePrices: {
        std::vector<TModuleInfo> modules;
        if (!QueryModulesOfProject(ds.dsCom, modules, f.project, prompter)) return false;
        for (TModuleInfo& module : modules)
            module.Price += 10;
        return UpdatePrices(ds.dsCom, f.project, modules, prompter);
    }
    case Operation::NewProject: {
        int azon = 0;
        TProjectValues values;
        values.manufacCode = QStringLiteral("TORVA");
        values.customer = QStringLiteral("new customer");
        values.currency = QStringLiteral("EUR");
        values.exchRate = QStringLiteral("400");
        values.lpCurrency = QStringLiteral("HUF");
        return SaveProject(ds, values, QStringLiteral("new"), azon, prompter);
    }
    case Operation::SaveProject:
    case Operation::SaveProjectRate: {
        // The stored project is read back through dsQry, so the save differs from it only in the
        // customer and, for SaveProjectRate, the rate.
        OpenProjectRecord(ds.dsQry, f.project);
        TProjectValues values = ReadProjectValues(ds.dsQry);
        values.customer = QStringLiteral("changed");
        // A new rate on a project with agreed prices rescales them in the same transaction.
        if (operation == Operation::SaveProjectRate) values.exchRate = QStringLiteral("2");
        // The stored id is passed here, where the NewProject case passes 0; the name stays P'1.
        int azon = f.project;
        return SaveProject(ds, values, QStringLiteral("P'1"), azon, prompter);
    }
    case Operation::NewSection:
    case Operation::SaveSection: {
        TSectionValues values;
        int azon = 0;
        // SaveSection edits the stored S1 under its id; NewSection starts from the project's
        // section defaults with id 0, and a failed defaults query ends the run.
        if (operation == Operation::SaveSection) {
            OpenSectionRecord(ds.dsQry, f.section);
            values = ReadSectionValues(ds.dsQry);
            azon = f.section;
        } else if (!QuerySectionDefaults(ds.dsCom, f.project, values, prompter)) {
            return false;
        }
        values.notes = QStringLiteral("changed");
        return SaveSection(ds, values, f.project, QStringLiteral("S9"), azon, prompter);
    }
    case Operation::NewManhole:
    case Operation::SaveManhole:
    case Operation::ManholeNotes: {
        // values keeps only raw pointers (get()) to these modules, so cover and outflow must stay
        // alive until SaveManhole returns.
        auto cover = LoadModuleAs<TCoverModule>(ds.dsCom, QStringLiteral("AF"), QStringLiteral("D400-625"));
        auto outflow = LoadModule(ds.dsCom, QStringLiteral("CSE"), QStringLiteral("KG315"));
        TManholeValues values;
        values.LevelDiff = QStringLiteral("250");
        values.System = QStringLiteral("100");
        values.WallWidthSelected = true;
        values.WallWidth = 90;
        values.FlangedJointing = true;
        values.Cover = cover.get();
        values.CoverThickness = QStringLiteral("160");
        values.PCURows = {{outflow.get(), QStringLiteral("315"), QStringLiteral("0"), QStringLiteral("0")}};
        // By default the target is a new manhole M9 with id 0 and no loaded state.
        TManholeSaveTarget target{f.project, f.section, QStringLiteral("M9"), 0, nullptr};
        // The state is taken before the edits below, so for the stored-manhole cases it stands for
        // what was shown, and the save sees only LevelDiff or Notes as changed.
        const TManholeState loaded = StateOf(values);
        if (operation != Operation::NewManhole) {
            // The stored manhole M1, shown with these values: a new level difference regenerates
            // its stack, new notes are written alone.
            target = {f.project, f.section, QStringLiteral("M1"), f.manhole, &loaded};
            if (operation == Operation::SaveManhole)
                values.LevelDiff = QStringLiteral("310");
            else
                values.Notes = QStringLiteral("changed");
        }
        TManholeSaveOutcome outcome;
        return kelvada::SaveManhole(ds, prompter, values, target, outcome);
    }
    }
    // Only reached for a value outside the enumeration.
    return false;
}

// Returns an empty array when the file cannot be opened; the test requires the first read to be
// non-empty, so a missing file cannot pass as unchanged.
QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every dataset is disconnected before the file's bytes are read, and again after each run.
void Disconnect(Datasets& ds)
{
    for (Dataset* d : {&ds.dsCom, &ds.dsQry, &ds.dsCom2, &ds.dsCom3, &ds.dsExt})
        d->disconnect();
}

} // namespace

// Required by QTest::addColumn<Operation> and QFETCH to carry the enumeration in the data table.
Q_DECLARE_METATYPE(Operation)

class TestTransactionFaults : public QObject {
    Q_OBJECT

private slots:
    // minimumWrites is a lower bound on how many write statements must be refused in turn. For
    // example, copy manhole must reach at least 7 before a run goes through unrefused.
    void everyWriteStatementFails_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("minimumWrites");
        QTest::newRow("copy manhole") << Operation::CopyManhole << 7;
        QTest::newRow("copy project") << Operation::CopyProject << 11;
        QTest::newRow("generate section") << Operation::GenSection << 23;
        QTest::newRow("convert project") << Operation::ConvertProject << 25;
        QTest::newRow("convert section") << Operation::ConvertSection << 17;
        QTest::newRow("import project file") << Operation::ImportProject << 6;
        QTest::newRow("project prices") << Operation::UpdatePrices << 9;
        QTest::newRow("new project") << Operation::NewProject << 1;
        QTest::newRow("save project") << Operation::SaveProject << 1;
        QTest::newRow("save project with a new rate") << Operation::SaveProjectRate << 3;
        QTest::newRow("new section") << Operation::NewSection << 1;
        QTest::newRow("save section") << Operation::SaveSection << 1;
        QTest::newRow("new manhole") << Operation::NewManhole << 8;
        QTest::newRow("save manhole") << Operation::SaveManhole << 9;
        QTest::newRow("manhole notes") << Operation::ManholeNotes << 1;
    }

    // For n = 1, 2, … the n-th write on dsCom is refused. The loop stops at the first run in which
    // the fault never fired, and that run must succeed. An operation with 7 writes therefore
    // refuses n = 1 to 7, succeeds at n = 8, and counts 7.
    void everyWriteStatementFails()
    {
        QFETCH(Operation, operation);
        QFETCH(int, minimumWrites);
        // One fixture serves every n; this holds only while each refused run leaves the database
        // as it was.
        Fixture f;
        Datasets& ds = f.db.datasets();
        Disconnect(ds);
        const QByteArray before = ReadBytes(f.db.fileName());
        QVERIFY(!before.isEmpty());

        int refused = 0;
        for (int n = 1;; ++n) {
            RecordingPrompter prompter;
            bool ok = false;
            bool fired = false;
            QString failedSQL;
            {
                WriteFault fault(ds.dsCom, n);
                ok = Run(operation, f, prompter);
                fired = fault.fired();
                failedSQL = fault.failedSQL();
            }
            Disconnect(ds);
            if (!fired) {
                QVERIFY2(ok, qPrintable(prompter.dump()));
                break;
            }
            ++refused;
            // Every assertion message carries n, the refused SQL and all recorded prompts, so a
            // failure shows which statement broke the rule.
            const QString at = QStringLiteral("write %1: %2\n%3").arg(n).arg(failedSQL, prompter.dump());
            QVERIFY2(!ok, qPrintable(at));
            const QStringList updateErrors = prompter.errorsStartingWith(kUpdateError);
            // Exactly one update error box: none would mean the refusal went unreported, and two
            // would mean it was reported twice.
            QVERIFY2(updateErrors.size() == 1, qPrintable(at));
            // The box must quote the refused statement verbatim between CRLF-separated parts and
            // name an SQLITE_AUTH error.
            QVERIFY2(updateErrors.first().startsWith(kUpdateError + QStringLiteral("\r\n(SQL=\"") + failedSQL +
                                                     QStringLiteral("\")\r\n(Error=\"SQLITE_AUTH")),
                     qPrintable(at));
            // A refused write must not be reported as a query error.
            QVERIFY2(prompter.errorsStartingWith(kQueryError).isEmpty(), qPrintable(at));
            // Byte-for-byte equality, together with the absence of the -journal file on the next
            // line, shows the transaction was rolled back completely.
            QVERIFY2(ReadBytes(f.db.fileName()) == before, qPrintable(at));
            QVERIFY2(!QFile::exists(f.db.fileName() + QStringLiteral("-journal")), qPrintable(at));
        }
        qInfo("%d write statements refused in turn", refused);
        // Fewer refusals than the row's minimum would mean some write statements never reached the
        // injection point.
        QVERIFY2(refused >= minimumWrites, qPrintable(QString::number(refused)));
        // The successful run changed the file.
        QVERIFY(ReadBytes(f.db.fileName()) != before);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestTransactionFaults)
#include "tst_transactionfaults.moc"
