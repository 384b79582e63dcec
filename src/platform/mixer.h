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
