#pragma once
// The one rounding rule of the program: half up, with a small bias against binary representation
// errors (2.5 gives 3, -2.5 gives -2, 1.005 to two decimals gives 1.01).

namespace kelvada {

double RoundHalfUp(double value);
double RoundHalfUp(double value, int decimals);

// Millimetres to pixels at the given resolution (dots per inch).
int MmToPixels(double mm, int resolution);
// A size given at one resolution converted to another.
int ConvertResolution(int value, int targetResolution, int sourceResolution);

} // namespace kelvada
