#pragma once
// The title screen (514 × 343, shown stretched over the 592 × 405 client area): the name in large
// bevelled gold letters, a subtitle, a row of the game's bricks with ball and paddle, and how to
// start a game, in English and German.

#include "canvas.h"

namespace artgen {

Canvas MakeTitle();

} // namespace artgen
