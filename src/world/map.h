#pragma once
// Loads the selected map, or the map inside the replay being played, and copies it into the
// replay being recorded.
#include <string>

#include "world/map_format.h"

// The three texts of a current-format map; kept with the map, shown nowhere.
extern std::string MapTexts[3];

void LoadCurrentMap();

// Puts a parsed map into the grid, the texts and the door and button lists, as a load does
// (translucent walls still code 3; LoadCurrentMap marks them afterwards).
void CommitMap(const MapFile& m);
// The map the match runs on as a current-format file: what a replay must hold to rebuild it.
MapFile CurrentMapAsFile();
// Marks code 3 in TranslucentMark and turns it into a wall.
void MarkTranslucentWalls();
// Button mount from the four neighbours of its cell, before translucent walls become walls.
uint8_t ButtonMount(int x, int y, int kind);
