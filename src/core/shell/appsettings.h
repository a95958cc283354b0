#pragma once
// The user's preferences for the whole run; loaded from and saved to the settings file.

#include <QString>

namespace kelvada {

struct TAppSettings {
    QString Language;
    bool ConfirmSave = true;
    bool ShowSKKTotal = false;
    bool MaintenanceMode = false;
};

// The one settings record of the running program.
TAppSettings& AppSettings();

} // namespace kelvada
