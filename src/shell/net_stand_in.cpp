#include "shell/net_stand_in.h"

#include <algorithm>

#include "bots/bots.h"
#include "bots/sight_pairs.h"
#include "core/controls.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "replay/sim_state.h"

void StandInInput(int slot, StandIn& s, uint8_t& buttons, uint8_t& aim) {
  // The computer player thinks on the match itself, which it changes as it goes (its memory, the
  // stream it draws from): all of that is put back after, so only the input it chose remains.
  Snapshot keep;
  TakeSnapshot(keep, false);
  PlayerSlot& p = Slots[slot];
  // A new life: the match set the fighter's plan afresh where it spawned.
  if (p.Alive && !s.WasAlive) s.Mind = p.BotState;
  s.WasAlive = p.Alive;
  p.BotState = s.Mind;
  p.Skill = s.Skill;
  Match.SlotKind[slot] = SlotComputer;
  {
    const BotSightPass sights;
    RunBot(slot);
  }
  const FighterInput in = FighterInputs[slot];
  s.Mind = p.BotState;
  RestoreSnapshot(keep);
  // A player's input has no jump of the computers' own: it is pressed as a player jumps, the
  // way the jump leads.
  bool b[ControlButtons + 1];
  std::copy(std::begin(in.Buttons), std::end(in.Buttons), b);
  if (in.Action >= ActionBotJump && in.Action <= ActionBotJumpLast) {
    b[ControlJump] = true;
    const int32_t way = in.Action - ActionBotJump;
    if (way > 0) b[way % 2 == 1 ? ControlRight : ControlLeft] = true, b[way % 2 == 1 ? ControlLeft : ControlRight] = false;
  }
  buttons = PackControls(b);
  aim = static_cast<uint8_t>(std::clamp(in.Aim, 0, 127));
}
