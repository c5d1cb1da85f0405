#pragma once
// A preview of everything the generator makes: the game screen as the game composes it (the
// background with its black playfield, bricks, ball, paddle and panel), the title screen stretched
// as the window shows it, every sprite enlarged, the icons and the sounds' waveforms.

#include "canvas.h"
#include "resource_set.h"

namespace artgen {

Canvas MakeContactSheet(const ResourceSet& set);

} // namespace artgen
