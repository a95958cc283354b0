/*
 * Declares one factory per kelvada-cli command; the dispatcher calls each of them once, in its own
 * fixed order, to build the command table that help and lookup use.
 */
#pragma once
// The commands of kelvada-cli, one file each.

#include "cli/command.h"

#include <memory>

namespace kelvada {

// Each factory gives the caller sole ownership of a newly made command object.
std::unique_ptr<CliCommand> MakeGenerateCommand();
std::unique_ptr<CliCommand> MakeRenderCommand();
std::unique_ptr<CliCommand> MakeElevationCommand();
std::unique_ptr<CliCommand> MakeSummaryCommand();
std::unique_ptr<CliCommand> MakeModListCommand();
std::unique_ptr<CliCommand> MakeSlkCommand();
std::unique_ptr<CliCommand> MakeOrderCommand();
std::unique_ptr<CliCommand> MakeExportCommand();
std::unique_ptr<CliCommand> MakeImportCommand();
std::unique_ptr<CliCommand> MakeGenSectionCommand();
std::unique_ptr<CliCommand> MakeConvertCommand();
std::unique_ptr<CliCommand> MakeCopyProjectCommand();
std::unique_ptr<CliCommand> MakeUpdateCatalogueCommand();
std::unique_ptr<CliCommand> MakeImportNetworkCommand();
std::unique_ptr<CliCommand> MakeProfileCommand();
std::unique_ptr<CliCommand> MakeCopyDatabaseCommand();

} // namespace kelvada
