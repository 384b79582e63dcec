#include "rules/limits.h"

#include "core/fighters.h"
#include "core/state.h"

void CheckLimits() {
  // A replay holds no limits: its match ends where the recording's did (replay/frames.cpp),
  // whatever the set-up holds now.
  if (PlayingBack()) return;
  if (Match.TimeLimit != 0 && Match.FrameCounter / FramesPerMinute >= Match.TimeLimit) Match.MatchOver = true;
  if (Match.FragLimit == 0) return;
  // Reaching the limit or passing it: a capture (+10) or banked heads jump over it.
  for (int i = 1; i <= MaxSlots; ++i)
    if (Slots[i].Frags >= Match.FragLimit) Match.MatchOver = true;
}
