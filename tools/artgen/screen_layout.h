#pragma once
// Where the game draws on its 592 × 405 client area, which the background picture must fit:
// the playfield it fills black, the side panel's labels and white number boxes.

namespace artgen {

constexpr int kBackdropWidth = 600;
constexpr int kBackdropHeight = 450;
constexpr int kClientWidth = 592;
constexpr int kClientHeight = 405;
constexpr int kPlayfieldLeft = 32;
constexpr int kPlayfieldRight = 418;  // outside
constexpr int kPanelX = 423;
constexpr int kLabelY[3] = { 80, 140, 200 };  // small font, 20 pixels high
constexpr int kBoxTop[3] = { 100, 160, 220 };  // boxes are 50 × 24
constexpr int kBoxWidth = 50;
constexpr int kBoxHeight = 24;
constexpr int kTitleWidth = 514;
constexpr int kTitleHeight = 343;

} // namespace artgen
