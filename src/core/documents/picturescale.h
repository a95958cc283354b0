#pragma once
// Moves a picture from one resolution to another: it becomes a white bitmap of the new size, marked
// transparent with white, with the old picture stretched over it. The picture as it was before the
// first scaling is kept as its original.

#include "documents/tcsurface.h"

namespace kelvada {

void ScalePicture(TPicture& picture, int fromDPI, int toDPI);

} // namespace kelvada
