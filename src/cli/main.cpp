// kelvada-cli: batch use of the core without windows.

#include "cli/cliapplication.h"
#include "cli/dispatcher.h"
#include "shell/wholefile.h"

#include <QTextStream>

int main(int argc, char** argv)
{
    // Past a file size limit a write fails with its reason instead of the signal ending the program.
    kelvada::ReportFileSizeLimitAsWriteError();
    const std::unique_ptr<QCoreApplication> app = kelvada::CreateCliApplication(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return kelvada::RunCommandLine(QCoreApplication::arguments().mid(1), out, err);
}
