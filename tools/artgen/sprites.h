#pragma once
// The game's small pictures: ball, paddles, bricks and bonus items. Each is drawn with coverage;
// where nothing covers a pixel the stored picture is pure black, the sprites' transparent colour.

#include "canvas.h"

namespace artgen {

Canvas MakeBall();              // 18 × 18, shaded steel sphere
Canvas MakePaddle(int variant); // 40 × 22; 1 chrome with red caps, 2 blue plate with a cyan core, 3 gold with green caps
Canvas MakeBrick(int variant);  // 24 × 13, opaque to the edges; 1..9 red, orange, yellow, green, cyan, blue, violet, pink, silver
Canvas MakeCoin();              // 24 × 13
Canvas MakeRuby();              // 24 × 13
Canvas MakeDiamond();           // 24 × 13

// The colour of brick `variant` (1..9) — the title and the icon draw bricks of their own.
Rgb BrickColour(int variant);
// A bevelled brick of any size in the given colour (what MakeBrick draws at 24 × 13).
Canvas MakeBrickOfSize(int w, int h, const Rgb& colour);

// Light falling from the upper left and from the viewer's side; a Q8 unit vector.
struct Normal {
    int x, y, z;  // Q8, length 256
};
// Normal of a round body at offset (dx, dy) from its axis with radius r (all Q8).
Normal SphereNormal(std::int64_t dx, std::int64_t dy, std::int64_t r);
int DiffuseOf(const Normal& n);                 // 0..256
int HighlightOf(const Normal& n, int sharpness); // 0..256; sharpness doubles per step (1 .. 6)

} // namespace artgen
