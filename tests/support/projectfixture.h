#pragma once
// Projects for the bulk operation tests, built on the delivered catalogue: a project of the
// manufacturer TORVA, sections, and manholes whose stored modules come from the real generator
// (cover D400-625, a KG315 outflow).

#include "testdatabase.h"

#include <QByteArray>
#include <QString>

namespace kelvada::test {

int AddProject(TestDatabase& db, const QString& name, const QString& ladder = QStringLiteral("N"));
int AddSection(TestDatabase& db, int projectID, const QString& name, int weightLimit = 3000);
// A generated manhole; fails the test when the generation fails.
int AddManhole(TestDatabase& db, int projectID, int sectionID, const QString& name, int levelDiff,
               const QString& system = QStringLiteral("100"), int wallWidth = 90, bool rubberJointing = false);

// The whole content of a file, to prove that a failed operation left a database unchanged.
QByteArray FileBytes(const QString& fileName);

// The rows of a query as lines of "|"-separated values, in the query's order.
QStringList Rows(TestDatabase& db, const QString& sql);

} // namespace kelvada::test
