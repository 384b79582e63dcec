#pragma once
// The game's sounds, synthesized by our own code at build time into sound/kvols.snd.
// The same names always give the same samples (fixed-seed noise), so the file is reproducible.
#include <string_view>
#include <vector>

#include "assets/synth_dsp.h"
#include "platform/sound.h"

inline constexpr int SynthRate = synth::Rate;

// Every name of SoundNames, in that order.
std::vector<Wave> SynthesizeSounds();
// One sound; an unknown name gives an empty wave.
Wave SynthesizeSound(std::string_view name);
