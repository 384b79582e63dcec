#pragma once
// The voice pool behind WaveList::Play. The audio callback and the headless renderer read it;
// every change happens with the device locked.
#include <cstdint>

struct Wave;

// Starts `wave` from its first sample; `owner` is the list whose samples the voice reads.
void MixerStart(const Wave& wave, const void* owner, float left, float right);
// A list that drops or replaces its waves silences their voices first.
void MixerStopOwner(const void* owner);
// Adds every playing voice into `out` (interleaved stereo at MixRate), then soft-clips.
void MixerRender(float* out, int frames);

// The music channel beside the voices: one looping track, which a new one replaces by fading
// over. `wave` null fades the music out; asking for the playing wave again changes nothing.
void MixerMusic(const Wave* wave, const void* owner);
// The music's loudness; the channel glides to it so a change never clicks.
void MixerMusicGain(float gain);
// The wave the music channel plays (not one fading out), or null.
const Wave* MixerMusicPlaying();
