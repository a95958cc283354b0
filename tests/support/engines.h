#pragma once
// The two engines a database suite runs on: the SQLite file and a database of the test cluster
// (servercluster.h). A suite whose main is KELVADA_TEST_MAIN_ON_EACH_ENGINE runs all its cases on
// the file, then all of them again on the server; KELVADA_TEST_ENGINE=file or =server runs one only.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QTest>

namespace kelvada::test {

enum class Engine { File, Server };

Engine CurrentEngine();
bool OnServer();
QString EngineName(Engine engine);

// A new empty database of the current engine: a file in the folder, or a database of the cluster.
QString NewEmptyDatabase(const QString& folder, const QString& fileName = QStringLiteral("t.sdb"));
// Removes a database made by NewEmptyDatabase on the server (a file goes with its folder).
void DropDatabase(const QString& name);

int RunOnEachEngine(QObject& test, int argc, char** argv);

} // namespace kelvada::test

#define KELVADA_TEST_MAIN_ON_EACH_ENGINE_WITH(Application, TestObject)                                                 \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        Application app(argc, argv);                                                                                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        TestObject tc;                                                                                                 \
        return kelvada::test::RunOnEachEngine(tc, argc, argv);                                                         \
    }

// QTEST_GUILESS_MAIN, QTEST_MAIN without widgets and QTEST_MAIN with widgets (the window suites, which
// include <QApplication> themselves: the support code links no widgets) on each engine.
#define KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestObject) KELVADA_TEST_MAIN_ON_EACH_ENGINE_WITH(QCoreApplication, TestObject)
#define KELVADA_TEST_GUI_MAIN_ON_EACH_ENGINE(TestObject)                                                               \
    KELVADA_TEST_MAIN_ON_EACH_ENGINE_WITH(QGuiApplication, TestObject)
#define KELVADA_TEST_WIDGETS_MAIN_ON_EACH_ENGINE(TestObject)                                                           \
    KELVADA_TEST_MAIN_ON_EACH_ENGINE_WITH(QApplication, TestObject)
