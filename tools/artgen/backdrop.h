#pragma once
// The window's background picture (600 × 450): a steel pillar left of the playfield, a chrome rail
// on both sides of it and a stone side panel with a dark display plate behind the labels and
// number boxes, the game's name above it and a legend of the bonus items below it.

#include "canvas.h"

namespace artgen {

Canvas MakeBackdrop();

} // namespace artgen
