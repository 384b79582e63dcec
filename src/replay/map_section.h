#pragma once
// The map section that follows a replay's header: playback builds the match's map from it, a
// recording writes it from the map it loads.
//
// The match's map: the one inside the replay being played, or the selected map, copied into
// the replay being recorded. Throws InOutError.
void LoadMatchMap();
