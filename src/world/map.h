#pragma once
// Loads the selected map, or the map inside the replay being played, and copies it into the
// replay being recorded.
void LoadCurrentMap();
