#pragma once
// Frame steps drawn for the player on top of the match.
#include <cstdint>
#include <string>

// Phase 13, while the match is over: "Ok" and, when recording, "Save Replay".
void EndOfMatchButtons();
// Phase 29: the replay-name field with its box, and the cursor while the match is over.
void ReplayNameFieldAndCursor();
// Phase 31: the slot table of the space bar and the last network notice.
void TextOverlay();
