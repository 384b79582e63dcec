#include "rules/limits.h"

#include "actors/fighters.h"
#include "core/state.h"

void CheckLimits() {
  if (Match.TimeLimit != 0 && Match.FrameCounter / FramesPerMinute >= Match.TimeLimit) Match.MatchOver = true;
  if (Match.FragLimit == 0) return;
  // Only an exact hit ends it: a count that jumps past the limit plays on.
  for (int i = 1; i <= MaxSlots; ++i)
    if (Slots[i].Frags == Match.FragLimit) Match.MatchOver = true;
}
