// The application's last line of defence: a failure that leaves an event handler (a slot of a
// clicked button, an object's own event handler) is shown in the standard error box through the
// prompter, and the program goes on handling events; a silent abort shows nothing.

#include "db/dataset.h"
#include "documents/tpexceptions.h"
#include "scriptedprompter.h"
#include "shell/exceptions.h"
#include "shell/resources.h"
#include "ui/app/application.h"

#include <QPushButton>
#include <QTest>

#include <stdexcept>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::ScriptedPrompter;
using Kind = ScriptedPrompter::Kind;

namespace {

enum class Failure { Runtime, Check, Table, DatabaseUpdate, DatabaseQuery, Abort, NotAnException };

[[noreturn]] void Raise(Failure failure)
{
    switch (failure) {
    case Failure::Runtime:
        throw std::runtime_error("vector::_M_range_check");
    case Failure::Check:
        throw EInvalidValue(QStringLiteral("eMnhLevelDiff"));
    case Failure::Table:
        throw ETPTableDef();
    case Failure::DatabaseUpdate:
        throw EDatabase(QStringLiteral("UPDATE x SET y=1"), QStringLiteral("SQLITE_ERROR - no such table: x"));
    case Failure::DatabaseQuery:
        throw EDatabase(QStringLiteral("SELECT y FROM x"), QStringLiteral("SQLITE_ERROR - no such table: x"));
    case Failure::Abort:
        throw EAbort();
    case Failure::NotAnException:
        throw 42;
    }
    throw 0;
}

// An object whose own event handler fails on user events.
class FailingObject : public QObject {
public:
    explicit FailingObject(Failure failure) : failure_(failure) {}
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) Raise(failure_);
        return QObject::event(event);
    }

private:
    Failure failure_;
};

} // namespace

Q_DECLARE_METATYPE(Failure)

class TestApplication : public QObject {
    Q_OBJECT

    ScriptedPrompter prompter_;

    static KelvadaApplication* app() { return dynamic_cast<KelvadaApplication*>(QCoreApplication::instance()); }

private slots:
    void initTestCase()
    {
        InitResources();
        QVERIFY(app());
        app()->setPrompter(&prompter_);
    }

    void cleanupTestCase() { app()->setPrompter(nullptr); }

    void cleanup()
    {
        QVERIFY(prompter_.allSeen());
        prompter_.clear();
    }

    void failures_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("message"); // "" when nothing is shown
        QTest::newRow("standard library")
            << Failure::Runtime << "Operation failed.\r\n(Error=\"vector::_M_range_check\")";
        QTest::newRow("check") << Failure::Check << "Invalid value.";
        QTest::newRow("document") << Failure::Table << "Invalid table definition.";
        QTest::newRow("database command")
            << Failure::DatabaseUpdate
            << "Database update error.\r\n(SQL=\"UPDATE x SET y=1\")\r\n(Error=\"SQLITE_ERROR - no such table: x\")";
        QTest::newRow("database query")
            << Failure::DatabaseQuery
            << "Database query error.\r\n(SQL=\"SELECT y FROM x\")\r\n(Error=\"SQLITE_ERROR - no such table: x\")";
        QTest::newRow("silent abort") << Failure::Abort << "";
        QTest::newRow("not an exception class") << Failure::NotAnException << "Operation failed.";
    }

    // A slot of a clicked button fails: the box, and the next click is handled as before.
    void failureFromASlot_data() { failures_data(); }
    void failureFromASlot()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, message);
        QPushButton button(QStringLiteral("Fail"));
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            Raise(failure);
        });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        for (int i = 1; i <= 2; ++i) {
            if (!message.isEmpty()) prompter_.expect(Kind::Error, message);
            QTest::mouseClick(&button, Qt::LeftButton);
            QVERIFY(prompter_.allSeen());
            QCOMPARE(clicks, i);
        }
        QCOMPARE(prompter_.messages().size(), message.isEmpty() ? 0 : 2);
    }

    // An object's own event handler fails: the box, and the event counts as not handled.
    void failureFromAnEventHandler_data() { failures_data(); }
    void failureFromAnEventHandler()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, message);
        FailingObject object(failure);
        for (int i = 0; i < 2; ++i) {
            if (!message.isEmpty()) prompter_.expect(Kind::Error, message);
            QEvent event(QEvent::User);
            QVERIFY(!QCoreApplication::sendEvent(&object, &event));
            QVERIFY(prompter_.allSeen());
        }
        QCOMPARE(prompter_.messages().size(), message.isEmpty() ? 0 : 2);
    }
};

int main(int argc, char** argv)
{
    KelvadaApplication app(argc, argv);
    TestApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
