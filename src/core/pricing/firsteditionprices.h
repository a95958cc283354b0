#pragma once
// The list prices of the first catalogue edition as delivered. Databases of the first layout do not
// record which prices were changed in maintenance mode; comparing with these tells them apart.

#include <span>

namespace kelvada {

struct TFirstEditionPrice {
    const char* manufacturer;
    const char* type;
    const char* code;
    double price;
};

std::span<const TFirstEditionPrice> FirstEditionPrices();

} // namespace kelvada
