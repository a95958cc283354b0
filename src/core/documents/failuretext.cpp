/*
 * Turns a captured exception into the message for the user's error box by rethrowing it and
 * matching its type. A silent abort gives an empty text. Database failures pick the query or
 * update box by the statement's first word.
 */
#include "documents/failuretext.h"

#include "db/access.h"
#include "documents/tcexceptions.h"
#include "shell/exceptions.h"
#include "shell/textformat.h"

#include <new>

namespace kelvada {

namespace {

// A statement that reads gave its query, any other its update box.
QString DatabaseFailureText(const EDatabase& error)
{
    const QString sql = error.sql().trimmed();
    // Leading whitespace is trimmed first. A statement not starting with SELECT, whatever it is,
    // gets the update box.
    if (sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) return QueryErrorText(error);
    return UpdateErrorText(error);
}

} // namespace

QString FailureText(std::exception_ptr failure)
{
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return {};
    } catch (const ECheckFailed& e) {
        return e.message();
    } catch (const ETableError& e) {
        return e.message();
    } catch (const EDatabase& e) {
        return DatabaseFailureText(e);
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, from which bad_alloc derives, so memory exhaustion gets
        // its own message instead of the generic one.
        return GetResString(AppConsts::serroutofmemory);
    } catch (const std::exception& e) {
        return Format(GetResString(AppConsts::serrunhandled), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return GetResString(AppConsts::serropfailed);
    }
}

} // namespace kelvada
