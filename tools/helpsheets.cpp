// kelvada-helpsheets DATABASE FOLDER: writes the system sheets of the Help menu from the catalogue of
// the database into the folder.

#include "documents/helpsheets.h"
#include "cli/consoleprompter.h"
#include "db/access.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: kelvada-helpsheets DATABASE FOLDER\n";
        return 2;
    }
    kelvada::ConsolePrompter prompter(err);
    kelvada::Dataset ds(QStringLiteral("dsCom"));
    ds.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    return kelvada::WriteHelpSheets(ds, QString::fromLocal8Bit(argv[2]), prompter) ? 0 : 1;
}
