// Figures for the bulk operations on the delivered catalogue: section generation of 100 manholes,
// copying, exporting, importing and converting a project of 1,000 manholes. Export and import are
// compared with a plain INSERT ... SELECT copy of the same rows in the same run, into tables with the
// program's indexes in a new file.

#include "db/access.h"
#include "db/sqltext.h"
#include "projects/convsection.h"
#include "projects/copying.h"
#include "projects/gensection.h"
#include "projects/projectfile.h"
#include "shell/prompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kelvada;

namespace {

// Errors and warnings go to stderr, information and beeps are dropped, every yes/no question is
// answered yes and yes/no/cancel with Yes, and text or password input is declined by returning
// false. The bulk operations can therefore run unattended without stopping at a question.
class QuietPrompter : public Prompter {
public:
    void error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void warning(const QString& text) override { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); }
    void information(const QString&) override {}
    bool askYesNo(const QString&, Answer) override { return true; }
    Answer askYesNoCancel(const QString&) override { return Answer::Yes; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool inputPassword(const QString&, const QString&, QString&) override { return false; }
    void beep() override {}
};

// Returns the first column of the current row as an integer, which suits count(*) queries that
// always give one row. It then closes the dataset so the same dataset can run the next query.
int Value(Dataset& ds, const QString& sql)
{
    RunQuery(ds, sql);
    const int value = ds.field(0).asInteger();
    ds.close();
    return value;
}

// The five project tables of the database, with their indexes, as empty tables of a new file.
void CreateProjectTables(Dataset& source, const QString& fileName)
{
    Dataset file;
    file.setDatabaseName(fileName);
    for (const QString& table : ProjectFileTables()) {
        // Reads the CREATE statements that sqlite_master keeps for the table and its indexes.
        // ORDER BY type DESC puts 'table' before 'index', so the table exists before its indexes
        // are created. Indexes that SQLite makes for constraints have NULL sql and are skipped;
        // the table's own CREATE recreates them.
        RunQuery(source, FormatSQL(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name='%s' AND sql IS NOT "
                                                  "NULL AND type IN ('table','index') ORDER BY type DESC"),
                                   table));
        // The statements are collected and the source is closed before any runs on the new file,
        // because the same source dataset runs the next table's query in the following iteration.
        QStringList statements;
        for (; !source.eof(); source.next())
            statements << source.field(0).asString();
        source.close();
        for (const QString& sql : statements)
            file.execSQL(sql);
    }
}

// Copies rows between two files with plain INSERT ... SELECT statements in one transaction.
double PlainCopy(const QString& from, const QString& to, const QString& where)
{
    Dataset ds;
    ds.setDatabaseName(to);
    QElapsedTimer timer;
    timer.start();
    // The timer is already running here, so attaching and detaching the source file count into the
    // figure.
    AttachDatabase(ds, from, QStringLiteral("db"));
    // One transaction for all tables, so the rows of each table are not committed separately.
    ds.execSQL(QStringLiteral("BEGIN"));
    // SELECT * relies on both files having the same column order, which CreateProjectTables gives
    // by replaying the source's CREATE statements. The where text holds a %1 that becomes the key
    // column: "WHERE %1=1" gives "WHERE azon=1" for projekt and "WHERE projektazon=1" for every
    // other table. An empty where copies all rows.
    for (const QString& table : ProjectFileTables())
        ds.execSQL(QStringLiteral("INSERT INTO main.%1 SELECT * FROM db.%1 %2")
                       .arg(table, where.isEmpty()
                                       ? where
                                       : where.arg(table == QLatin1String("projekt") ? "azon" : "projektazon")));
    ds.execSQL(QStringLiteral("COMMIT"));
    DetachDatabase(ds, QStringLiteral("db"));
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double Ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The median of five runs: single copies of a few milliseconds are dominated by the disk's syncs.
template <typename Run> double Median(Run run)
{
    // Each run gets its index, 0 to 4, so callers can write each run to its own file. After
    // sorting, index 2 is the middle of the five times.
    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
        times.push_back(run(i));
    std::sort(times.begin(), times.end());
    return times[2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("pelkom.sdb"));
    // The benchmark works on a copy in a temporary directory, so the delivered file is left
    // untouched.
    if (!QFile::copy(QStringLiteral(KELVADA_DELIVERED_DB), db)) {
        std::fprintf(stderr, "cannot copy %s\n", KELVADA_DELIVERED_DB);
        return 1;
    }
    // Makes the copy writable for its owner whatever permissions it was copied with.
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    Datasets datasets;
    datasets.setDatabaseFile(db);
    Dataset& ds = datasets.dsCom;
    QuietPrompter prompter;
    SilentProgress progress;

    // A project with one template manhole: cover D400-625 and a KG315 outflow, system 100.
    ds.execSQL(QStringLiteral(
        "INSERT INTO projekt (megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod) VALUES ('bench', 'N', "
        "'TORVA', 'HUF', 1, 'HUF');"
        "INSERT INTO szakasz (projektazon, megnev, sulykorlat, hagcsodb, glettdbz, hagcso) VALUES (1, 'S', '3000', "
        "'0', '0', 'N');"
        "INSERT INTO akna (projektazon, szakaszazon, megnev, szintkul, effszintkul, rendszer, falvtg, kunet, "
        "illesztes, alsoreszmag, gumigyurudb, fenekelemnelkul, monolitfenekmagassag, iszapfogo, gumigyuruautokalk, "
        "hagcso) VALUES (1, 1, 'MH001', 2500, 2500, '100', 90, 'N', 'C', 0, 0, 'N', 0, 'N', 'N', 'N');"
        "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
        "displayelemkod, db, tomeg) VALUES (1, 1, 1, 'AF', 'D400-625', 'AF', 'D400-625', 1, 110);"
        "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
        "displayelemkod, db, cseatm, bukas, iranyszog, tomeg) VALUES (1, 1, 1, 'CSE', 'KG315', 'CSE', 'KG315', 1, "
        "315, 0, 0, 7);"));

    // Section generation of 100 manholes.
    TGenSctTemplate tmpl;
    QueryGenSctTemplate(ds, 1, tmpl, prompter);
    // Each generated row's level difference is set below as 180 + (i * 37) % 400, spread over 180
    // to 579 mm. For example, i = 1 gives 217 and i = 11 gives 180 + 407 % 400 = 187. The loop
    // indexes kGenSctRowCount rows, so InitialGenSctRows must return at least that many.
    std::vector<TGenSctRow> rows = InitialGenSctRows(tmpl, QLocale::c());
    for (int i = 0; i < kGenSctRowCount; ++i)
        rows[static_cast<size_t>(i)].levelDiff = QString::number(180 + (i * 37) % 400);
    // Only the statements GenSection itself runs are counted, by taking the difference from this
    // value.
    const quint64 before = ds.statementCount();
    QElapsedTimer timer;
    timer.start();
    if (!GenSection(ds, tmpl, rows, prompter, progress, QLocale::c())) return 1;
    const double genMs = Ms(timer);
    std::printf("section generation: %d manholes in %.1f ms (%.2f ms per manhole, %llu statements; goal < 500 ms)\n",
                Value(ds, QStringLiteral("SELECT count(*) FROM akna")), genMs, genMs / kGenSctRowCount,
                static_cast<unsigned long long>(ds.statementCount() - before));

    // 1,000 manholes: nine copies of each generated one.
    std::vector<int> ids;
    // The identifiers are collected and the dataset closed before copying, because CopyManhole
    // works on the same dataset and would disturb an open result.
    RunQuery(ds, QStringLiteral("SELECT azon FROM akna ORDER BY azon"));
    for (; !ds.eof(); ds.next())
        ids.push_back(ds.field(0).asInteger());
    ds.close();
    timer.restart();
    // Each call passes one entry whose name pattern is "C%d-#" with the source identifier put in
    // place of %d. For example, manhole 7 gives "C7-#".
    for (const int id : ids)
        CopyManhole(
            ds, id,
            {{1, QStringLiteral("9"), QStringLiteral("C%d-#").replace("%d", QString::number(id)), QStringLiteral("1")}},
            prompter);
    // These counts, and the "manholes - 100" below, assume the inserted project received
    // identifier 1 and that 100 rows existed before copying.
    const int manholes = Value(ds, QStringLiteral("SELECT count(*) FROM akna WHERE projektazon=1"));
    const int moduleRows = Value(ds, QStringLiteral("SELECT count(*) FROM aknaelem WHERE projektazon=1"));
    std::printf("copy manhole: %d copies in %.1f ms (project now %d manholes, %d module rows)\n", manholes - 100,
                Ms(timer), manholes, moduleRows);

    // Copy project.
    timer.restart();
    int copy = 0;
    CopyProject(ds, 1, QStringLiteral("bench copy"), copy, prompter);
    std::printf("copy project: %d manholes in %.1f ms\n", manholes, Ms(timer));

    // Export, against a plain copy of the same rows into a new file (medians of five runs).
    const QString xdb = dir.filePath(QStringLiteral("bench.xdb"));
    // Every run writes the same export file, so the import below reads the last one. The lambda
    // must return a double, so a failure ends the process with std::exit rather than returning
    // from main.
    const double exportMs = Median([&](int) {
        QElapsedTimer t;
        t.start();
        if (!ExportProject(datasets, 1, xdb, QStringLiteral("86"), prompter, progress)) std::exit(1);
        return Ms(t);
    });
    // Each plain run gets its own file, so every copy goes into empty tables with the program's
    // indexes. CreateProjectTables runs outside PlainCopy's timer, so only the copy is compared
    // with the export.
    const double plainExportMs = Median([&](int i) {
        const QString plain = dir.filePath(QStringLiteral("plain-export%1.sdb").arg(i));
        CreateProjectTables(ds, plain);
        return PlainCopy(db, plain, QStringLiteral("WHERE %1=1"));
    });
    std::printf("export: %d manholes in %.1f ms; plain INSERT ... SELECT %.1f ms; ratio %.2f (goal < 1000 ms, <= 3; "
                "medians of 5)\n",
                manholes, exportMs, plainExportMs, exportMs / plainExportMs);

    // Import, against a plain copy of the same rows out of the file into empty tables.
    int imported = 0;
    // Each of the five runs imports the file again, so the database ends with five imported
    // projects. The count printed below uses the identifier in imported, which the last run left.
    const double importMs = Median([&](int) {
        QElapsedTimer t;
        t.start();
        if (!ImportProject(datasets, xdb, 86, prompter, progress, &imported)) std::exit(1);
        return Ms(t);
    });
    const double plainImportMs = Median([&](int i) {
        const QString plain = dir.filePath(QStringLiteral("plain-import%1.sdb").arg(i));
        CreateProjectTables(ds, plain);
        // An empty where copies every row in the exported file, matching an import of the whole
        // file.
        return PlainCopy(xdb, plain, QString());
    });
    std::printf("import: %d manholes in %.1f ms; plain INSERT ... SELECT %.1f ms; ratio %.2f (goal < 1000 ms, <= 3; "
                "medians of 5)\n",
                Value(ds, QStringLiteral("SELECT count(*) FROM akna WHERE projektazon=%1").arg(imported)), importMs,
                plainImportMs, importMs / plainImportMs);

    // Conversion of the 1,000 manholes from "100" to "80".
    TConvParams params;
    params.manufacturer = QStringLiteral("TORVA");
    params.systemFrom = QStringLiteral("100");
    params.systemTo = QStringLiteral("80");
    params.wallWidth = 90;
    TConvResult result;
    const quint64 convBefore = ds.statementCount();
    timer.restart();
    // Converts project 1, which by now holds the copies made above.
    if (!KonvSection(ds, 1, params, result, prompter)) return 1;
    const double convMs = Ms(timer);
    // std::max(1, ...) keeps the per-manhole figure from dividing by zero when the result reports
    // no manholes.
    std::printf("conversion: %d manholes (%d converted, %d failed) in %.1f ms (%.2f ms per manhole, %llu statements; "
                "goal < 5000 ms)\n",
                result.converted + result.failed, result.converted, result.failed, convMs,
                convMs / std::max(1, result.converted + result.failed),
                static_cast<unsigned long long>(ds.statementCount() - convBefore));
    return 0;
}
