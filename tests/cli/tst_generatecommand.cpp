// kelvada-cli generate: exact output on a fixture catalogue, usage errors, and one manhole of each
// system on the delivered catalogue.

#include "cli/dispatcher.h"
#include "engines.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using namespace kelvada::test;

namespace {

// Outcome of one in-process run of the command line: the exit code and everything written to
// standard output and standard error, captured as text.
struct Run {
    int code = 0;
    QString out;
    QString err;
};

// Builds "generate --db <db>" and then splits the remaining arguments on single spaces, dropping
// empty pieces, so no option value here can hold a space. Both streams write into the returned
// Run's strings, and RunCommandLine receives them as its output and error sinks.
Run Generate(const QString& db, const QString& arguments)
{
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    QStringList args{QStringLiteral("generate"), QStringLiteral("--db"), db};
    args += arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    run.code = RunCommandLine(args, out, err);
    return run;
}

// Options shared by every json row. The trailing space keeps the appended arguments a separate
// token. json() strips "--wall 90 " again for system VA rows, because those rows bring their own
// wall.
const QString Base = QStringLiteral("--manufacturer M1 --weight-limit 5000 --wall 90 --jointing C --json ");

} // namespace

class TestGenerateCommand : public QObject {
    Q_OBJECT

private slots:
    // One fixture catalogue loaded from manhole_gen.sql serves json, usageErrors and help.
    // deliveredCatalogue builds its own database for each row instead.
    void initTestCase() { db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("manhole_gen.sql")}); }
    void cleanupTestCase() { db_.reset(); }

    void json_data();
    void json();
    void usageErrors_data();
    void usageErrors();
    void help();
    void deliveredCatalogue_data();
    void deliveredCatalogue();

private:
    std::unique_ptr<TestDatabase> db_;
};

void TestGenerateCommand::json_data()
{
    // Each row gives the arguments appended to Base, the expected exit code, and the exact
    // standard output including its final newline.
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("json");
    // Equal connector rows would merge, but the page's check refuses two rows with one direction angle.
    QTest::newRow("100 with two inflows")
        << "--system 100 --level-diff 2720 --cover C160 --connector K300::0:0 --connector K300::10:90 "
           "--connector K300::10:180"
        << 0
        << R"({"ok":true,"effLevelDiff":2720,"lowerPartEffHeight":0,"rubberRings":0,"modules":[)"
           R"({"type":"AF","code":"C160","count":1,"height":160},{"type":"ASZ","code":"T600","count":1,"height":600},)"
           R"({"type":"AGY","code":"S250","count":1,"height":250},{"type":"AGY","code":"S1000","count":1,"height":1000},)"
           R"({"type":"AFE","code":"B800","count":1,"height":800},{"type":"CSE","code":"K300","count":1,"height":0},)"
           R"({"type":"CSE","code":"K300","count":1,"height":0},{"type":"CSE","code":"K300","count":1,"height":0}]})"
           "\n";
    // Asking for 2700 yields an effLevelDiff of 2670, which is 30 mm short. The two R100 rings
    // come out as one module row with count 2, not as two rows.
    QTest::newRow("rings merged, 30 mm left")
        << "--system 100 --level-diff 2700 --cover C160 --connector K300::0:0" << 0
        << R"({"ok":true,"effLevelDiff":2670,"lowerPartEffHeight":0,"rubberRings":0,"modules":[)"
           R"({"type":"AF","code":"C160","count":1,"height":160},{"type":"SZGY","code":"R100","count":2,"height":100},)"
           R"({"type":"ASZ","code":"T600","count":1,"height":600},{"type":"AGY","code":"S1000","count":1,"height":1000},)"
           R"({"type":"AFE","code":"B800","count":1,"height":800},{"type":"CSE","code":"K300","count":1,"height":0}]})"
           "\n";
    // System AK needs --lower-part. Here 1200 is requested and the reported lowerPartEffHeight is
    // 960, with the T100-80 taper between the upper and lower parts.
    QTest::newRow("mixed")
        << "--system AK --level-diff 3000 --lower-part 1200 --cover C160 --connector K300::0:0" << 0
        << R"({"ok":true,"effLevelDiff":2970,"lowerPartEffHeight":960,"rubberRings":0,"modules":[)"
           R"({"type":"AF","code":"C160","count":1,"height":160},{"type":"ASZ","code":"T80","count":1,"height":600},)"
           R"({"type":"AGY","code":"E250","count":1,"height":250},{"type":"AGY","code":"E1000","count":1,"height":1000},)"
           R"({"type":"ASZ","code":"T100-80","count":1,"height":250},{"type":"AFE","code":"B800","count":1,"height":800},)"
           R"({"type":"CSE","code":"K300","count":1,"height":0}]})"
           "\n";
    // The cover's height in the module list comes from --cover-height (120), not from the
    // catalogue. The socket LYUK gets its diameter from the second connector field (250). Neither
    // code is rewritten in the output.
    QTest::newRow("customer cover and socket keep their plain codes")
        << "--system 100 --level-diff 1430 --cover MEGRENDELOI --cover-height 120 --connector LYUK:250:0:0" << 0
        << R"({"ok":true,"effLevelDiff":1430,"lowerPartEffHeight":0,"rubberRings":0,"modules":[)"
           R"({"type":"AF","code":"MEGRENDELOI","count":1,"height":120},{"type":"ASZ","code":"T600","count":1,"height":600},)"
           R"({"type":"AFE","code":"B800","count":1,"height":800},{"type":"CSE","code":"LYUK","count":1,"height":0}]})"
           "\n";
    // A failure still goes to standard output as JSON, with exit code 1 and nothing on standard
    // error. The message gives the level difference in centimetres (1600 mm reads as 160cm), and
    // reason is an empty string.
    QTest::newRow("sinkhole failure without reason")
        << "--system VA --wall 70 --cunette --level-diff 1600 --cover VC" << 1
        << R"({"ok":false,"message":"Generating a 160cm high manhole )"
           R"(according to the specified parameters failed.","reason":""})"
           "\n";
    // When a reason exists, the message is the general failure sentence, then "\r\n", then the
    // reason. The reason is also repeated in its own field. Here 1400 mm appears as 140cm.
    QTest::newRow("failure with reason")
        << "--system 100 --level-diff 1400 --cover C160 --taper T600 --base B800 --connector K300::0:0" << 1
        << R"({"ok":false,"message":"Generating a 140cm high manhole according to )"
           R"(the specified parameters failed.\r\nLevel difference is too low.",)"
           R"("reason":"Level difference is too low."})"
           "\n";
    // --without-base 300 lowers the height quoted in the message: 2000 − 300 = 1700 mm, shown as
    // 170cm.
    QTest::newRow("without base module, reduced height in the message")
        << "--system 100 --level-diff 2000 --without-base 300 --cover C160 --base B800" << 1
        << R"({"ok":false,"message":"Generating a 170cm high manhole according to the specified parameters failed.",)"
           R"("reason":""})"
           "\n";
}

// Standard error must stay empty even for the rows that exit with 1. This confirms that generation
// failures are reported only through the JSON on standard output.
void TestGenerateCommand::json()
{
    QFETCH(QString, arguments);
    QString args = Base + arguments;
    if (arguments.contains(QLatin1String("--system VA"))) args.replace(QLatin1String("--wall 90 "), QString());
    const Run run = Generate(db_->fileName(), args);
    QCOMPARE(run.err, QString());
    QTEST(run.out, "json");
    QTEST(run.code, "code");
}

void TestGenerateCommand::usageErrors_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message");
    // A complete, valid option set; most rows append one faulty option to it. In "VA cover outside
    // VA", the appended --cover VC follows the prefix's --cover C160, and the expected error names
    // VC.
    const QString ok = QStringLiteral("--manufacturer M1 --weight-limit 5000 --wall 90 --jointing C --system 100 "
                                      "--level-diff 2000 --cover C160 ");
    // This row spells out the prefix without --cover C160, so XX is the only cover given.
    QTest::newRow("unknown cover") << "--manufacturer M1 --weight-limit 5000 --wall 90 --jointing C --system 100 "
                                      "--level-diff 2000 --cover XX"
                                   << "unknown cover code \"XX\"";
    QTest::newRow("VA cover outside VA") << ok + "--cover VC"
                                         << "unknown cover code \"VC\"";
    QTest::newRow("unknown base") << ok + "--base B1"
                                  << "unknown base module code \"B1\"";
    QTest::newRow("unknown taper") << ok + "--taper T80"
                                   << "unknown taper code \"T80\"";
    QTest::newRow("unknown connector") << ok + "--connector K1::0:0"
                                       << "unknown connector code \"K1\"";
    // The connector value has four colon-separated fields: code, diameter (may be empty), a third
    // field, and the direction angle. "K300:0" has only two.
    QTest::newRow("connector fields") << ok + "--connector K300:0"
                                      << "--connector needs 4 fields";
    // A given diameter must match the catalogue's diameter for the code: K300 is 300, so 200 is
    // refused.
    QTest::newRow("connector diameter differs") << ok + "--connector K300:200:0:0"
                                                << "connector \"K300\" has the diameter 300, not 200";
    // The error text from the row check, including its bracketed code, is passed through after
    // "connector row: ". 92 is not a multiple of 5.
    QTest::newRow("inflow angle not a multiple of 5") << ok + "--connector K300::0:0 --connector K300::0:92"
                                                      << "connector row: The value of direction angle must be a "
                                                         "multiple of 5. (eMnhPCUAngle2)";
    // Five rows exceed the limit of four for system 100.
    QTest::newRow("too many rows") << ok + "--connector K300::0:0 --connector K300::0:90 --connector K300::0:180 "
                                           "--connector K300::0:200 --connector K300::0:270"
                                   << "system 100 takes at most 4 connector rows";
    // This row uses manufacturer M2 and base BH instead of the ok prefix. The next row, on the ok
    // prefix, expects "offered: none" for hole types.
    QTest::newRow("hole without diameter")
        << "--manufacturer M2 --weight-limit 5000 --wall 90 --jointing C --system 100 "
           "--level-diff 2000 --cover C160 --base BH --hole LYUK::300:400"
        << "hole: Field must be filled. (eMnhMBCDm)";
    QTest::newRow("hole type not offered") << ok + "--hole LYUK:200:300:400"
                                           << "unknown hole type code \"LYUK\" (offered: none)";
    QTest::newRow("customer cover without thickness") << ok + "--cover MEGRENDELOI"
                                                      << "the customer cover \"MEGRENDELOI\" needs --cover-height";
    QTest::newRow("unknown manufacturer")
        << "--manufacturer ZZ --weight-limit 5000 --wall 90 --jointing C --system 100 "
           "--level-diff 2000"
        << "unknown manufacturer \"ZZ\"";
    // The appended --weight-limit x follows the prefix's 5000 and is the value reported as bad.
    QTest::newRow("bad number") << ok + "--weight-limit x"
                                << "--weight-limit needs a non-negative whole number";
    QTest::newRow("bad system") << "--manufacturer M1 --weight-limit 5000 --wall 90 --jointing C --system 90 "
                                   "--level-diff 2000"
                                << "--system must be 80, 100, AK or VA";
    QTest::newRow("bad jointing") << "--manufacturer M1 --weight-limit 5000 --wall 90 --jointing X --system 100 "
                                     "--level-diff 2000"
                                  << "--jointing must be C (flanged) or G (rubber)";
    QTest::newRow("wall not offered") << "--manufacturer M1 --weight-limit 5000 --wall 120 --jointing C --system 80 "
                                         "--level-diff 2000"
                                      << "--wall 120 is not offered in system 80";
    QTest::newRow("missing level difference") << "--manufacturer M1 --weight-limit 5000 --wall 90 --jointing C "
                                                 "--system 100"
                                              << "--level-diff is required";
    QTest::newRow("mixed without lower part") << "--manufacturer M1 --weight-limit 5000 --wall 90 --jointing C "
                                                 "--system AK --level-diff 2000"
                                              << "--lower-part is required for system AK";
    QTest::newRow("unknown argument") << ok + "--colour red"
                                      << "unknown argument \"--colour\"";
    QTest::newRow("value missing") << ok + "--base"
                                   << "--base needs a value";
    QTest::newRow("connectors without base") << ok + "--without-base 300 --connector K300::0:0"
                                             << "--connector cannot be used with --without-base";
}

// Every usage error exits with 2 and writes nothing to standard output. Only the start of standard
// error is compared, so text after the message is allowed. On failure, the whole of standard error
// is printed.
void TestGenerateCommand::usageErrors()
{
    QFETCH(QString, arguments);
    QFETCH(QString, message);
    const Run run = Generate(db_->fileName(), arguments);
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(QStringLiteral("kelvada-cli generate: ") + message), qPrintable(run.err));
}

// --help needs no --db and exits with 0. Each option must appear with two leading spaces and one
// trailing space. This means "  --cover " is not satisfied by the "--cover-height" line alone.
void TestGenerateCommand::help()
{
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    QCOMPARE(RunCommandLine({QStringLiteral("generate"), QStringLiteral("--help")}, out, err), 0);
    for (const char* option : {"--db", "--manufacturer", "--weight-limit", "--system", "--level-diff", "--lower-part",
                               "--wall", "--jointing", "--cunette", "--sand-trap", "--ladder", "--without-base",
                               "--cover", "--cover-height", "--taper", "--base", "--connector", "--hole", "--json"})
        QVERIFY2(run.out.contains(QStringLiteral("  ") + QLatin1String(option) + QLatin1Char(' ')), option);
    // A database path that does not exist is a usage error (exit 2, "not found"). The final check
    // proves the command did not create the file while trying to open it.
    const Run missing = Generate(QStringLiteral("/nonexistent/pelkom.sdb"), Base + "--system 100 --level-diff 2000");
    QCOMPARE(missing.code, 2);
    QVERIFY(missing.err.contains(QStringLiteral("not found")));
    QVERIFY(!QFile::exists(QStringLiteral("/nonexistent/pelkom.sdb")));
}

void TestGenerateCommand::deliveredCatalogue_data()
{
    // Rows carry the full arguments and the exact JSON. Every row here expects exit code 0.
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("json");
    // Prefix for the delivered catalogue without --wall, since the rows need different walls: 90
    // for the concrete systems, 70 for VA.
    const QString torva = QStringLiteral("--manufacturer TORVA --weight-limit 5000 --jointing C --json ");
    QTest::newRow("80")
        << torva + "--system 80 --wall 90 --level-diff 2500 --cover D400-625 --connector "
                   "KG200::0:0 --connector KG200::0:90 --connector KG200::0:270"
        << R"({"ok":true,"effLevelDiff":2500,"lowerPartEffHeight":0,"rubberRings":0,"modules":[)"
           R"({"type":"AF","code":"D400-625","count":1,"height":160},{"type":"SZGY","code":"625/80","count":1,"height":80},)"
           R"({"type":"ASZ","code":"80/62-60","count":1,"height":600},{"type":"AGY","code":"80/75","count":1,"height":750},)"
           R"({"type":"AFE","code":"80/100","count":1,"height":1000},{"type":"CSE","code":"KG200","count":1,"height":0},)"
           R"({"type":"CSE","code":"KG200","count":1,"height":0},{"type":"CSE","code":"KG200","count":1,"height":0}]})"
           "\n";
    QTest::newRow("100")
        << torva + "--system 100 --wall 90 --level-diff 3000 --cover D400-625 --connector "
                   "KG315::0:0 --connector KG315::0:180"
        << R"({"ok":true,"effLevelDiff":2970,"lowerPartEffHeight":0,"rubberRings":0,"modules":[)"
           R"({"type":"AF","code":"D400-625","count":1,"height":160},{"type":"SZGY","code":"625/100","count":1,"height":100},)"
           R"({"type":"ASZ","code":"100/62-80-90","count":1,"height":800},{"type":"AGY","code":"100/100-90","count":1,"height":1000},)"
           R"({"type":"AFE","code":"100/100-90","count":1,"height":1000},{"type":"CSE","code":"KG315","count":1,"height":0},)"
           R"({"type":"CSE","code":"KG315","count":1,"height":0}]})"
           "\n";
    // In system AK, the lower part of 1500 gives a lowerPartEffHeight of 1160. The module list
    // holds system 80 rings above and the 100/80-25 taper below them.
    QTest::newRow("AK")
        << torva + "--system AK --wall 90 --level-diff 3000 --lower-part 1500 --cover D400-625 "
                   "--connector KG315::0:0 --connector KG315::0:180"
        << R"({"ok":true,"effLevelDiff":3000,"lowerPartEffHeight":1160,"rubberRings":0,"modules":[)"
           R"({"type":"AF","code":"D400-625","count":1,"height":160},{"type":"SZGY","code":"625/80","count":1,"height":80},)"
           R"({"type":"ASZ","code":"80/62-60","count":1,"height":600},{"type":"AGY","code":"80/25","count":1,"height":250},)"
           R"({"type":"AGY","code":"80/75","count":1,"height":750},{"type":"ASZ","code":"100/80-25","count":1,"height":250},)"
           R"({"type":"AFE","code":"100/100-90","count":1,"height":1000},{"type":"CSE","code":"KG315","count":1,"height":0},)"
           R"({"type":"CSE","code":"KG315","count":1,"height":0}]})"
           "\n";
    QTest::newRow("VA")
        << torva + "--system VA --wall 70 --cunette --level-diff 1600 --cover RACS32 --connector "
                   "VA160::0:0 --connector VA160::0:180"
        << R"({"ok":true,"effLevelDiff":1580,"lowerPartEffHeight":0,"rubberRings":0,"modules":[)"
           R"({"type":"AF","code":"RACS32","count":1,"height":100},{"type":"ASZ","code":"VAF32","count":1,"height":300},)"
           R"({"type":"AGY","code":"VA50/5","count":1,"height":50},{"type":"AGY","code":"VA50/50","count":1,"height":500},)"
           R"({"type":"AFE","code":"VA50/70N","count":1,"height":700},)"
           R"({"type":"CSE","code":"VA160","count":1,"height":0},{"type":"CSE","code":"VA160","count":1,"height":0}]})"
           "\n";
}

// A default-constructed TestDatabase holds the delivered catalogue. A fresh one is built for each
// row, so rows cannot affect one another. The exit code is checked last, so a mismatch in the
// output is reported first.
void TestGenerateCommand::deliveredCatalogue()
{
    QFETCH(QString, arguments);
    TestDatabase delivered;
    const Run run = Generate(delivered.fileName(), arguments);
    QCOMPARE(run.err, QString());
    QTEST(run.out, "json");
    QCOMPARE(run.code, 0);
}

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestGenerateCommand)
#include "tst_generatecommand.moc"
