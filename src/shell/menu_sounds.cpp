#include "shell/menu_sounds.h"

#include "core/components.h"

namespace menu {
namespace {
constexpr int32_t NoControl = -1;
int32_t Under = NoControl, UnderBefore = NoControl;
// Quieter than the match: the menu's sounds accompany the music, they do not cover it.
constexpr int OverVolume = -1400, ClickVolume = -800, ChoiceVolume = -900;
}  // namespace

void Hovered(int32_t id) { Under = id; }

void Clicked() { DXWaveList1.Play("mclick", ClickVolume, 0); }

void ChoiceChanged() { DXWaveList1.Play("mchoice", ChoiceVolume, 0); }

void EndOfMenuTick() {
  if (Under != NoControl && Under != UnderBefore) DXWaveList1.Play("mover", OverVolume, 0);
  UnderBefore = Under;
  Under = NoControl;
}
}  // namespace menu
