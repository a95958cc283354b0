// kelvada-cli: batch use of the core without windows.

#include "cli/cliapplication.h"
#include "cli/dispatcher.h"

#include <QTextStream>

int main(int argc, char** argv)
{
    const std::unique_ptr<QCoreApplication> app = kelvada::CreateCliApplication(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return kelvada::RunCommandLine(QCoreApplication::arguments().mid(1), out, err);
}
