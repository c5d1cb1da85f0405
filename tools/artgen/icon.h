#pragma once
// The program's icon: the ball over a row of bricks, drawn at any size with coverage (alpha).

#include "canvas.h"

namespace artgen {

Canvas MakeIcon(int size);

} // namespace artgen
