#pragma once
// Every sound the game plays, by name.
extern const char* const SoundNames[];
extern const int SoundNameCount;
// The music tracks, the last names of SoundNames: the menu theme first, then the match tracks.
// They loop, and the sound library plays them on the music's own channel.
extern const char* const* const MusicNames;
extern const int MusicNameCount;
