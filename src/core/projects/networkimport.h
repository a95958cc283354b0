#pragma once
// Storing a previewed pipe network: one new section in the template's project, with the template
// section's weight limit and ladder settings, and every accepted structure as a manhole written as
// the manhole page writes a new one, with the network's structures and pipes kept with the section
// (sectiongeometry.h), all in one transaction. The template manhole stays.

#include "projects/networkmanholes.h"

namespace kelvada {

struct TNetworkImportResult {
    int sectionID = 0;
    struct Manhole {
        QString name;
        int id = 0;
    };
    std::vector<Manhole> manholes;
};

// False, with nothing written, when no structure was accepted (the message shown) or on a database
// error (the update error shown). After the commit, names that occur twice in the new section or
// a section name already in the project are flagged as the tree flags them.
bool StoreNetworkPreview(Dataset& ds, const TNetworkTemplate& tmpl, const TNetworkPreview& preview,
                         const QString& sectionName, Prompter& prompter, TNetworkImportResult& result);

} // namespace kelvada
