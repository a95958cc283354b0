/*
 * Maps Help menu item names to the paths of the help documents shipped with the program, held in
 * one list built on first use.
 */
#include "strings/helpdocuments.h"

namespace kelvada {

const QList<THelpDocument>& DeliveredHelpDocuments()
{
    // A function-local static, so it is built once on the first call and shared by every later
    // call.
    static const QList<THelpDocument> documents{
        {"miUserGuide", "help/userguide.html"},
        {"miTechRef", "help/systems/techref.html"},
        {"miAppRef", "help/appref.html"},
        {"miSys80FJ", "help/systems/sys80fj.html"},
        {"miSys100FJ", "help/systems/sys100fj.html"},
        {"miSys100RJ", "help/systems/sys100rj.html"},
        {"miSys100FJLD", "help/systems/sys100fjld.html"},
        {"miSys100RJLD", "help/systems/sys100rjld.html"},
        {"miSysMxdFJ", "help/systems/sysmxdfj.html"},
        {"miBaseFlow", "help/systems/baseflow.html"},
        {"miBaseEnd", "help/systems/baseend.html"},
        {"miSinkBaseFlow", "help/systems/sinkbaseflow.html"},
        {"miSinkBaseEnd", "help/systems/sinkbaseend.html"},
    };
    return documents;
}

QString DeliveredHelpDocument(const QString& item)
{
    // Items match without regard to case, the first match wins, and an unknown item returns an
    // empty string.
    for (const THelpDocument& document : DeliveredHelpDocuments())
        if (item.compare(QLatin1String(document.item), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(document.path);
    return {};
}

} // namespace kelvada
