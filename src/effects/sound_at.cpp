#include "effects/sound_at.h"

#include <algorithm>
#include <cstdlib>

#include "core/fighters.h"
#include "core/components.h"
#include "core/mathx.h"

int32_t PanFor(double sourceX, double listenerX) {
  return std::clamp(20 * (Round(sourceX) - Round(listenerX)), -4000, 4000);
}

int32_t VolumeFor(double dx, double dy) {
  int32_t d = std::abs(Round(dx)) + std::abs(Round(dy));
  return d < 100 ? 0 : -2 * d;
}

int32_t PlayedVolume(int32_t attenuation) {
  int32_t v = std::max(2 * attenuation, -10000);
  return std::max(v - 1000, -10000);
}

bool SoundsHeard = true;
std::vector<FrameSound>* SoundRecorder = nullptr;

void PlaySoundAt(std::string_view name, int32_t attenuation, int32_t pan) {
  if (InFrontEnd() || !SoundsHeard) return;
  if (SoundRecorder) SoundRecorder->push_back({std::string(name), PlayedVolume(attenuation), pan});
  else DXWaveList1.PlayEffect(name, PlayedVolume(attenuation), pan);
}

void PlaySoundAtPoint(std::string_view name, double x, double y) {
  // A LocalSlot outside 1..10 (a damaged set-up) hears from the scratch fighter, not past the table.
  const PlayerSlot& l = Slots[IsFighterSlot(LocalSlot) ? LocalSlot : 0];
  PlaySoundAt(name, VolumeFor(x - l.X, y - l.Y), PanFor(x, l.X));
}
