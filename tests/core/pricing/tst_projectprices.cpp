// The agreed prices of a project: modules read through projektelemar, typed prices at the
// currency's precision, the agreed prices stored in ar and read back unchanged, and a rollback.

#include "pricing/projectprices.h"

#include "engines.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "storedcontent.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

class TestProjectPrices : public QObject {
    Q_OBJECT

private slots:
    void typedPrices_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("precision");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("price");
        // The typed text is rounded at the currency's precision, half up: 12.345 at two places
        // becomes 12.35.
        QTest::newRow("point") << "C"
                               << "12.345" << 2 << true << 12.35;
        // In the Hungarian locale the comma is the decimal sign, and 12,344 rounds down to 12.34.
        QTest::newRow("comma locale") << "hu_HU"
                                      << "12,344" << 2 << true << 12.34;
        // At zero decimals 12.5 rounds up to 13.
        QTest::newRow("whole units") << "C"
                                     << "12.5" << 0 << true << 13.0;
        // Zero is an accepted price.
        QTest::newRow("zero") << "C"
                              << "0" << 2 << true << 0.0;
        // A rejected text leaves the price at 7, the value the module was built with, and returns
        // the message.
        QTest::newRow("negative") << "C"
                                  << "-1" << 2 << false << 7.0;
        QTest::newRow("text") << "C"
                              << "abc" << 2 << false << 7.0;
    }
    void typedPrices()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(int, precision);
        QFETCH(bool, ok);
        QFETCH(double, price);
        TModuleInfo module(QStringLiteral("AF"), QStringLiteral("X"), 1, 7, 7, 7);
        QString message;
        QCOMPARE(TakeOverTypedPrice(module, text, precision, message, QLocale(locale)), ok);
        QCOMPARE(message, ok ? QString() : QStringLiteral("Invalid value."));
        QCOMPARE(module.Price, price);
        // The edit text follows the locale's decimal sign and is not cut to any precision.
        QCOMPARE(PriceEditText(1234.5, QLocale(locale)), locale == QLatin1String("C") ? "1234.5" : "1234,5");
    }

    void pricesReadBackUnchanged()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        const int p = AddProject(db, QStringLiteral("P"));
        db.exec(QStringLiteral("UPDATE projekt SET penznemkod='EUR', arfolyam=400 WHERE azon=%1").arg(p));
        const int s = AddSection(db, p, QStringLiteral("S"));
        AddManhole(db, p, s, QStringLiteral("M1"), 2500);
        AddManhole(db, p, s, QStringLiteral("M2"), 3000);
        std::vector<TModuleInfo> modules;
        QVERIFY(QueryModulesOfProject(db.dsCom(), modules, p, prompter));
        // At least three modules are needed, since entries 0, 1 and 2 are used below.
        QVERIFY(modules.size() > 3);
        QString message;
        QVERIFY(TakeOverTypedPrice(modules[0], QStringLiteral("123.45"), 2, message, QLocale::c()));
        QVERIFY(TakeOverTypedPrice(modules[1], QStringLiteral("0"), 2, message, QLocale::c()));
        std::vector<double> expected;
        // Expected prices are taken after the typed changes and before the save, so modules
        // without a typed price keep the price they were read with.
        for (const TModuleInfo& m : modules)
            expected.push_back(m.Price);
        QVERIFY(UpdatePrices(db.dsCom(), p, modules, prompter));
        // One agreed price row is stored per module.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM ar WHERE projektazon=%1").arg(p)),
                 static_cast<int>(modules.size()));
        std::vector<TModuleInfo> read;
        QVERIFY(QueryModulesOfProject(db.dsCom(), read, p, prompter));
        QCOMPARE(read.size(), modules.size());
        for (size_t i = 0; i < read.size(); ++i) {
            QCOMPARE(read[i].Code, modules[i].Code);
            // Modules read back come in the same order with the same prices.
            QCOMPARE(read[i].Price, expected[i]);
        }
        // A saved zero stays zero and is not replaced by a list price.
        QCOMPARE(read[1].Price, 0.0);
        // A later list price change no longer reaches the specified project.
        db.exec(QStringLiteral("UPDATE gyartoelem SET listaar=listaar*2"));
        QVERIFY(QueryModulesOfProject(db.dsCom(), read, p, prompter));
        // Module 2 got no typed price, yet keeps its saved value, because it is now read from ar.
        QCOMPARE(read[2].Price, expected[2]);
    }

    void failingStatementLeavesTheFileUnchanged()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        AddManhole(db, p, s, QStringLiteral("M1"), 2500);
        // An agreed price row exists before the update, so the unchanged content includes it.
        db.exec(QStringLiteral("INSERT INTO ar VALUES (%1, 'AF', 'D400-625', 100, 5)").arg(p));
        ScriptedPrompter prompter;
        std::vector<TModuleInfo> modules;
        QVERIFY(QueryModulesOfProject(db.dsCom(), modules, p, prompter));
        // The trigger aborts an insert once ar holds two rows, so the update fails after some of
        // its statements have already run.
        db.exec(QStringLiteral("CREATE TRIGGER fail_mid BEFORE INSERT ON ar WHEN (SELECT count(*) FROM ar) = 2 BEGIN "
                               "SELECT RAISE(ABORT, 'refused by test'); END"));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QStringList before = StoredContent(db);
        prompter.expectPrefix(Kind::Error, QStringLiteral("Database update error.\r\n(SQL=\"INSERT INTO ar VALUES"));
        QVERIFY(!UpdatePrices(db.dsCom(), p, modules, prompter));
        QVERIFY(prompter.allSeen());
        db.datasets().dsCom.disconnect();
        // Stored content matches the snapshot, so every write made before the failure was undone.
        QCOMPARE(StoredContent(db), before);
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestProjectPrices)
#include "tst_projectprices.moc"
