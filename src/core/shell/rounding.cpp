/*
 * Rounds half up, with a 1e-12 bias that turns values just below .5 from binary error into a
 * rounding up, and converts sizes between resolutions with that rounding.
 */
#include "shell/rounding.h"

#include <cmath>

namespace kelvada {

double RoundHalfUp(double value)
{
    return std::floor(value + 0.5 + 1e-12);
}

double RoundHalfUp(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::floor(value * scale + 0.5 + 1e-12) / scale;
}

int MmToPixels(double mm, int resolution)
{
    // 10 mm at 300 dpi is 118.11 pixels and gives 118.
    return static_cast<int>(RoundHalfUp(mm / 25.4 * resolution));
}

int ConvertResolution(int value, int targetResolution, int sourceResolution)
{
    return static_cast<int>(RoundHalfUp(static_cast<double>(value) * targetResolution / sourceResolution));
}

} // namespace kelvada
