/*
 * Hands the command line to RunApplication and returns its result as the process's exit code.
 */
#include "ui/app/application.h"

int main(int argc, char** argv)
{
    return kelvada::ui::RunApplication(argc, argv);
}
