#pragma once
// The suits of a free-for-all game, one a slot: ten colours bright and far apart, none of them
// near the stone, moss and timber of the shipped maps. A team game keeps its two team colours.

struct SuitColour {
  int R, G, B;
};
inline constexpr int SuitCount = 10;
inline constexpr SuitColour Suits[SuitCount] = {
    {228, 40, 36},   {40, 112, 255}, {250, 218, 30}, {30, 222, 232}, {232, 52, 212},
    {236, 236, 236}, {255, 132, 0},  {150, 255, 40}, {150, 86, 255}, {120, 255, 190},
};
// The team colours as text and marks show them: Green, Red.
inline constexpr SuitColour TeamColours[2] = {{60, 220, 60}, {240, 70, 60}};

// The colour rows of the fighter sheets: Green, Red, then the ten suits.
inline constexpr int TeamRows = 2;
inline constexpr int ColourRows = TeamRows + SuitCount;
