#pragma once

#include "db/dataset.h"

namespace kelvada {

// SQLite's trusted schema switched off on a connection while a file from outside is attached (so its
// views and triggers cannot call functions with side effects), and set back as it was afterwards.
class TrustedSchemaOff {
public:
    explicit TrustedSchemaOff(Dataset& ds);
    ~TrustedSchemaOff();
    TrustedSchemaOff(const TrustedSchemaOff&) = delete;
    TrustedSchemaOff& operator=(const TrustedSchemaOff&) = delete;

private:
    Dataset& ds_;
    int before_ = 1;
};

} // namespace kelvada
