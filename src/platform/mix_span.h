#pragma once
// The mixer's inner loop: one wave read at a fixed step, scaled into a stereo block. Its sums
// equal, bit for bit, the plain interpolation (s0 + (s1 - s0) * frac) / 32768 * gain.
#include <cstdint>

// Adds `frames` frames of `data`, read from `pos` (32.32 fixed point) on by `step`, into the
// interleaved `out`, left and right scaled by `left` and `right`. Every frame read must have a
// following sample: (pos >> 32) + 1 < the wave's length throughout. Returns the new position.
uint64_t AddSpan(float* out, int frames, const int16_t* data, uint64_t pos, uint64_t step, float left, float right);

// Frames of step `step` from `pos` that stay below `limit` (all 32.32); 0 when pos is past it.
int FramesBelow(uint64_t pos, uint64_t step, uint64_t limit, int most);

// Whether any of the `count` floats lies beyond +-knee (knee not negative).
bool AnyBeyond(const float* out, int count, float knee);
