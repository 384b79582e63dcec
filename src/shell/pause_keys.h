#pragma once
// The keys that hold, ask about or leave a match (shell/pause.h holds the state they set).

// Phase 4: Escape asks before it ends a match, ends it on the second press; the Pause key and P
// (when no local player has P bound) hold and release it; the window's focus holds it.
void PauseKeys();
