#include "effects/sound_at.h"

#include <algorithm>
#include <cstdlib>

#include "core/fighters.h"
#include "core/components.h"
#include "core/mathx.h"
#include "core/state.h"
#include "core/vocabulary.h"

int32_t PanFor(double sourceX, double listenerX) { return std::clamp(20 * (Round(sourceX) - Round(listenerX)), -4000, 4000); }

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

namespace {
// The fighters whose hits this machine hears as its own: the players at its keyboard, or the
// fighter a replay follows.
bool SteeredHere(int slot) {
  if (!IsFighterSlot(slot)) return false;
  if (PlayingBack()) return slot == LocalSlot;
  if (OverNetwork()) return slot >= LocalSlot && slot < LocalSlot + LocalSlotCount;
  return slot == 1 || (slot == 2 && Match.SlotKind[2] == SlotHuman);
}

int32_t ConfirmedFrame = -1;
}  // namespace

void ConfirmHit(int attacker, int victim) {
  if (attacker == victim || !SteeredHere(attacker) || !IsFighterSlot(victim) || !Slots[victim].Alive) return;
  if (FragRaisesTeamScore(Match.GameType) && Slots[victim].Team == Slots[attacker].Team) return;
  if (ConfirmedFrame == Match.FrameCounter) return;
  ConfirmedFrame = Match.FrameCounter;
  // Not placed in the arena: the tick tells the shooter, wherever the victim stands.
  PlaySoundAt("hitmark", 0, 0);
}
