#pragma once
// Every sound the game plays, by name.
extern const char* const SoundNames[];
extern const int SoundNameCount;
