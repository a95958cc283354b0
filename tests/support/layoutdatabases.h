#pragma once
// Databases of the layouts the program has shipped, built from their scripts alone, on either engine,
// and the schema of a database as a migration must give it: for the suites of layouts and updates.

#include "db/dataset.h"
#include "engines.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kelvada::test {

// A file built from scripts alone (the test database always starts from today's schema).
void BuildDatabase(const QString& fileName, const QStringList& scripts);

// An earlier layout's schema as a server database of that layout would hold it: the views group by
// every column they list (as today's schema does), which SQLite never asked for and the server does.
QString ServerFormOfSchema(QString text);

// A database of an engine built from scripts alone: a file in a folder of its own, or a database of
// the test cluster (the first script, the schema, as the server's; the rest as they are), dropped with
// the object.
class ScriptDatabase {
public:
    explicit ScriptDatabase(const QStringList& scripts, Engine engine = CurrentEngine(),
                            const QString& fileName = QStringLiteral("pelkom.sdb"));
    ~ScriptDatabase();
    ScriptDatabase(const ScriptDatabase&) = delete;
    ScriptDatabase& operator=(const ScriptDatabase&) = delete;
    // The file, or the server database's URI.
    const QString& name() const { return name_; }
    QString dir() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString name_;
};

// The earliest layout a database of the current engine can be of: a server keeps its layout number in
// a table that the first layout's schema lacks.
int EarliestLayout();

// The scripts of the database of each layout the program has shipped, as it was delivered.
QStringList ShippedLayoutScripts(int layout);

// Every object of the schema, the statements of its indexes and triggers, and the columns of every
// table (on a server also its trigger functions): what a migration must give.
QStringList SchemaOf(Dataset& ds);

} // namespace kelvada::test
