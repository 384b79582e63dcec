/*
 * Holds the table of sound names and exposes the music tracks as a pointer into its tail, so both
 * lists share one array.
 */
#include "assets/sound_names.h"

const char* const SoundNames[] = {
    "kvdead",
    "kvdead2",
    "iliveagain",
    "noammo",
    "w0",
    "w1",
    "w2",
    "w3",
    "w4",
    "w5",
    "w6",
    "w7",
    "w8",
    "w9",
    "w0d",
    "w51",
    "w52",
    "w61",
    "w6b",
    "w81e",
    "w82",
    "bum",
    "quad",
    "quadb",
    "quade",
    "med5",
    "med10",
    "med12",
    "wpick",
    "bpick",
    "tammo",
    "hitmark",
    "mover",
    "mclick",
    "mchoice",
    // The music, last: the menu theme, then the match tracks.
    "mmenu",
    "mmatch1",
    "mmatch2",
};
const int SoundNameCount = sizeof(SoundNames) / sizeof(SoundNames[0]);

// Must match the music entries closing the table: with 38 names, MusicNames starts at index 35.
const int MusicNameCount = 3;
const char* const* const MusicNames = SoundNames + (SoundNameCount - MusicNameCount);
