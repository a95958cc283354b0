#pragma once
// The help documents delivered with the program, by Help menu item. The language files name them
// (SRefHelpFile_ + item name); paths are relative to the working directory. The user guide and the
// application reference are written by hand (data/help); the technical reference and the system
// sheets are generated from the delivered catalogue at build time (tools/helpsheets).

#include "shell/resstrings.h"

#include <QList>
#include <QString>

namespace kelvada {

struct THelpDocument {
    const char* item; // Help menu item
    const char* path; // delivered document
};

const QList<THelpDocument>& DeliveredHelpDocuments();
// The delivered document of a Help menu item; "" when there is none.
QString DeliveredHelpDocument(const QString& item);

namespace AppConsts {
inline constexpr ResString serropendocument{"AppConsts", "serropendocument",
                                            "The system could not open the document \"%s\"."};
} // namespace AppConsts

} // namespace kelvada
