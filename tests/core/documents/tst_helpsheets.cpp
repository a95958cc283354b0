// The system sheets of the Help menu against the catalogue: every sheet lists exactly the modules its
// condition selects, with their dimensions and masses, and the sheets built with the program are the
// ones the delivered catalogue gives.

#include "engines.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include "documents/helpsheets.h"
#include "manhole/module.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;

// Each slot builds its own TestDatabase, so the row inserted in sheetsFollowTheCatalogue never
// reaches the other slots.
class TestHelpSheets : public QObject {
    Q_OBJECT
private slots:
    void sheetsFollowTheCatalogue()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        // A module added to the catalogue shows on its sheets with its values.
        db.exec(QStringLiteral("INSERT INTO elem (tipuskod, elemkod, displaytipuskod, rendszer, hagcso, illesztes, "
                               "falvtg, tomeg, magassag, alsoatm, felsoatm) VALUES "
                               "('AGY', '100/33H-120', 'AGY', '100', 'I', 'G', 120, 4321, 333, 1000, 1000)"));
        QStringList ladder;
        QStringList plain;
        // The one inserted row must be listed on sheet 5 and absent from sheet 3, so the test
        // fails if the two conditions stop telling such a module apart.
        QVERIFY(QuerySheetModules(db.dsCom(), HelpSheets()[5], ladder, prompter)); // sys100rjld
        QVERIFY(QuerySheetModules(db.dsCom(), HelpSheets()[3], plain, prompter));  // sys100rj
        QVERIFY(ladder.contains(QStringLiteral("AGY 100/33H-120")));
        QVERIFY(!plain.contains(QStringLiteral("AGY 100/33H-120")));
        QString html;
        QVERIFY(HelpSheetHtml(db.dsCom(), HelpSheets()[5], html, prompter));
        // The listed code is type code and element code joined by a space; tomeg 4321 and magassag
        // 333 of the inserted row must each show in a numeric cell of class "n".
        QVERIFY(html.contains(QStringLiteral("<td>AGY 100/33H-120</td>")));
        QVERIFY(html.contains(QStringLiteral("<td class=\"n\">4321</td>")));
        QVERIFY(html.contains(QStringLiteral("<td class=\"n\">333</td>")));
    }

    void everySheetHasItsModules_data()
    {
        // Rows are named by the sheet's file name, so a failing row names the sheet.
        QTest::addColumn<int>("index");
        for (int i = 0; i < HelpSheets().size(); ++i)
            QTest::newRow(qPrintable(HelpSheets()[i].fileName)) << i;
    }
    void everySheetHasItsModules()
    {
        QFETCH(int, index);
        TestDatabase db;
        ScriptedPrompter prompter;
        const THelpSheet& sheet = HelpSheets()[index];
        QStringList codes;
        QVERIFY(QuerySheetModules(db.dsCom(), sheet, codes, prompter));
        // A condition that selects nothing fails here, reporting the sheet's file name.
        QVERIFY2(!codes.isEmpty(), qPrintable(sheet.fileName));
        // The count comes straight from the sheet's own condition appended after "WHERE", with the
        // table aliased as e, so the condition must be valid against that alias and the query must
        // neither drop nor duplicate modules.
        QCOMPARE(codes.size(), db.count(QStringLiteral("SELECT COUNT(*) FROM elem e WHERE ") + sheet.where));
        QString html;
        QVERIFY(HelpSheetHtml(db.dsCom(), sheet, html, prompter));
        // Codes are looked for in their displayed and HTML-escaped form, so a code holding & or <
        // must appear escaped in its cell.
        for (const QString& code : codes)
            QVERIFY2(html.contains(QStringLiteral("<td>") + DisplayModuleCode(code).toHtmlEscaped() +
                                   QStringLiteral("</td>")),
                     qPrintable(code));
        // The footer gives the count, e.g. a sheet of 12 modules must contain "; 12 modules.".
        QVERIFY(html.contains(QStringLiteral("; %1 modules.").arg(codes.size())));
    }

    void builtSheetsMatchTheDeliveredCatalogue()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        // The delivered sheets sit in help/systems/ beside the delivered database file.
        const QString folder =
            QFileInfo(QStringLiteral(KELVADA_DELIVERED_DB)).path() + QStringLiteral("/help/systems/");
        for (const THelpSheet& sheet : HelpSheets()) {
            QString html;
            QVERIFY(HelpSheetHtml(db.dsCom(), sheet, html, prompter));
            QFile file(folder + sheet.fileName);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            // The whole file, read as UTF-8, must equal the generated page, so any change to the
            // catalogue or to the page layout fails until the delivered sheets are rebuilt.
            QVERIFY2(QString::fromUtf8(file.readAll()) == html, qPrintable(sheet.fileName));
        }
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestHelpSheets)
#include "tst_helpsheets.moc"
