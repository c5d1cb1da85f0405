#pragma once
// The bits of a pixel-exact collision test (CSprite::Collide). Each side bit says that at
// least one overlapping pair of opaque pixels lies in that quarter of the calling sprite.

constexpr int HIT_ANY = 1;      // any contact at all; set with every other bit
constexpr int HIT_TOP = 2;      // row < height / 4
constexpr int HIT_BOTTOM = 4;   // row >= height - height / 4
constexpr int HIT_LEFT = 8;     // column < width / 4
constexpr int HIT_RIGHT = 16;   // column >= width - width / 4
