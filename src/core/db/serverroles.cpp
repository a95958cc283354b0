#include "db/serverroles.h"

#include "db/access.h"
#include "db/loginguard.h"
#include "shell/prompter.h"

namespace kelvada {

QString ServerRoleGrantsSQL()
{
    // One block, so the roles and the grants come together with the schema in the copy's transaction.
    // PUBLIC loses every right on the tables: a login role of the cluster that is in neither role
    // reads nothing. The project tables are written by users; everything else only by maintainers.
    // The identity columns number rows without rights on their sequences; an import of a project file
    // gives ids itself and then moves the counters of the project tables on, which takes reading and
    // setting them.
    return QStringLiteral(
        "DO '\n"
        "DECLARE s text := quote_ident(current_schema()); t text;\n"
        "BEGIN\n"
        "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ''kelvada_maintainer'') THEN\n"
        "    CREATE ROLE kelvada_maintainer NOLOGIN;\n"
        "  END IF;\n"
        "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ''kelvada_user'') THEN\n"
        "    CREATE ROLE kelvada_user NOLOGIN;\n"
        "  END IF;\n"
        "  EXECUTE ''REVOKE ALL ON ALL TABLES IN SCHEMA '' || s || '' FROM PUBLIC'';\n"
        "  EXECUTE ''GRANT USAGE ON SCHEMA '' || s || '' TO kelvada_user, kelvada_maintainer'';\n"
        "  EXECUTE ''GRANT SELECT ON ALL TABLES IN SCHEMA '' || s || '' TO kelvada_user'';\n"
        "  EXECUTE ''GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA '' || s || '' TO "
        "kelvada_maintainer'';\n"
        "  GRANT INSERT, UPDATE, DELETE ON projekt, szakasz, akna, aknaelem, ar, halozatakna, halozatcso TO "
        "kelvada_user;\n"
        "  FOREACH t IN ARRAY ARRAY[''projekt'', ''szakasz'', ''akna'', ''aknaelem'', ''halozatakna'', "
        "''halozatcso''] LOOP\n"
        "    EXECUTE ''GRANT SELECT, UPDATE ON SEQUENCE '' || pg_get_serial_sequence(s || ''.'' || t, ''azon'') || '' "
        "TO kelvada_user, kelvada_maintainer'';\n"
        "  END LOOP;\n"
        "END'");
}

void GrantServerRoles(Dataset& ds)
{
    ExecCommand(ds, ServerRoleGrantsSQL());
}

bool IsServerMaintainer(Dataset& ds)
{
    // The owner of the program's tables may write them whatever the grants say.
    RunQuery(ds, QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_roles r WHERE (r.rolname = "
                                "'kelvada_maintainer' OR r.oid = (SELECT c.relowner FROM pg_class c WHERE c.oid = "
                                "to_regclass('gyartoelem'))) AND pg_has_role(current_user, r.oid, 'USAGE')) THEN 1 "
                                "ELSE 0 END"));
    const bool maintainer = ds.field(0).asInteger() == 1;
    ds.close();
    return maintainer;
}

bool IsServerTablesOwner(Dataset& ds)
{
    RunQuery(ds,
             QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_class c WHERE c.oid = to_regclass('gyartoelem') "
                            "AND pg_has_role(current_user, c.relowner, 'USAGE')) THEN 1 ELSE 0 END"));
    const bool owner = ds.field(0).asInteger() == 1;
    ds.close();
    return owner;
}

LoginResult ServerMaintainerLogin(Dataset& dsCom, Prompter& prompter)
{
    try {
        if (IsServerMaintainer(dsCom)) return LoginResult::Accepted;
        prompter.error(GetResString(AppConsts::serrnotservermaintainer));
    } catch (const EDatabase& error) {
        dsCom.close();
        ShowQueryError(prompter, error);
    }
    return LoginResult::Refused;
}

} // namespace kelvada
