/*
 * Gives every caller the same settings record, made on its first use.
 */
#include "shell/appsettings.h"

namespace kelvada {

TAppSettings& AppSettings()
{
    static TAppSettings settings;
    return settings;
}

} // namespace kelvada
