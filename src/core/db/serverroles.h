#pragma once
// On a team's server database the price list is guarded by the server itself: the catalogue tables
// (currencies, countries, manufacturers, modules, list prices, the edition, the maintained prices and
// the dictionary with the maintenance password) are written only by members of the maintainer role;
// the project tables by every member of the user role. A desk whose settings or client were changed
// therefore still cannot change a price. The file engine keeps its maintenance password.

#include "db/dataset.h"
#include "shell/resstrings.h"

#include <QString>

namespace kelvada {

class Prompter;
enum class LoginResult;

inline constexpr char kServerMaintainerRole[] = "kelvada_maintainer";
inline constexpr char kServerUserRole[] = "kelvada_user";

// The statement that creates the two roles where the cluster lacks them (group roles that cannot log
// in) and grants them the tables of the connection's schema. Run by whoever owns the tables.
QString ServerRoleGrantsSQL();
// Runs ServerRoleGrantsSQL; raises EDatabase.
void GrantServerRoles(Dataset& ds);

// Whether the connection's database user is a member of the maintainer role (raises EDatabase). The
// tables' owner counts as a maintainer, since the server lets it write every table anyway.
bool IsServerMaintainer(Dataset& ds);

// Whether the connection's database user owns the program's tables (or is a member of the role that
// does): only the owner may change their definitions, as bringing the database to a later layout
// does. Raises EDatabase.
bool IsServerTablesOwner(Dataset& ds);

// Maintenance mode on a server: the role decides, no password is asked. A user without the role is
// told so and refused.
LoginResult ServerMaintainerLogin(Dataset& dsCom, Prompter& prompter);

namespace AppConsts {
inline constexpr ResString serrnotservermaintainer{
    "AppConsts", "serrnotservermaintainer",
    "Your database user is not a maintainer of the price list on the database server (role "
    "\"kelvada_maintainer\"), so maintenance mode is not available."};
} // namespace AppConsts

} // namespace kelvada
