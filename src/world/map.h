#pragma once
// Loads the selected map or a given one, and hands a recording the bytes that rebuild it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "world/map_format.h"

// The three texts of a current-format map; kept with the map, shown nowhere.
extern std::string MapTexts[3];

// Receives the map bytes a replay holds, before the map replaces the previous one.
using MapBytesSink = std::function<void(const std::vector<uint8_t>&)>;
// Loads the selected map of the maps folder; with none selected, or its file gone, the grid
// stays. A recording passes `toRecording`: a missing file is then an error, and without a
// selected map it receives the arena the match runs on.
void LoadSelectedMap(const MapBytesSink& toRecording = {});
// Puts `m` in place of the current map, as a load does.
void LoadMap(const MapFile& m);

// Puts a parsed map into the grid, the texts and the door and button lists, as a load does
// (translucent walls still code 3; the loads mark them afterwards).
void CommitMap(const MapFile& m);
// The map the match runs on as a current-format file: what a replay must hold to rebuild it.
MapFile CurrentMapAsFile();
// Marks code 3 in TranslucentMark and turns it into a wall.
void MarkTranslucentWalls();
// Button mount from the four neighbours of its cell, before translucent walls become walls.
uint8_t ButtonMount(int x, int y, int kind);
// The same from the solid neighbours as bits: 1 left, 2 above, 4 right, 8 below.
uint8_t MountOfEdges(int edges, int kind);
