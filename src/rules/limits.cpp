#include "rules/limits.h"

#include "actors/slots.h"
#include "core/state.h"

void CheckLimits() {
  if (TimeLimit != 0 && FrameCounter / FramesPerMinute >= TimeLimit) MatchOver = true;
  if (FragLimit == 0) return;
  // Only an exact hit ends it: a count that jumps past the limit plays on.
  for (int i = 1; i <= MaxSlots; ++i)
    if (Slots[i].Frags == FragLimit) MatchOver = true;
}
