#pragma once
// Plays a replay through the form as fast as it goes and tells whether the simulation put
// every fighter where the recording says it was.
#include <cstdint>
#include <functional>
#include <string>

class TForm1;

struct ReplayCheck {
  std::string Error;   // the replay could not be started; empty otherwise
  int32_t Frames = 0;  // frame records played
  int32_t Slots = 0;   // fighters the header names
  bool CutShort = false;
  int32_t MismatchFrame = 0, MismatchSlot = 0;
  int RecordedX = 0, RecordedY = 0, OwnX = 0, OwnY = 0;
  // A replay without fighters shows nothing to compare, so it proves nothing either.
  bool Ok() const { return Error.empty() && MismatchFrame == 0 && Slots > 0; }
};

// `name` is a file in the folder "replays" of the current folder; the form is built and its
// `be` has run. `afterFrame` (if set) sees the state after every played frame; `maxTicks`
// (if not negative) stops the playback early.
ReplayCheck CheckReplay(TForm1& form, const std::string& name, const std::function<void()>& afterFrame = {},
                        int64_t maxTicks = -1);
// Every fighter's frags as the match stands now (after a check: at the replay's end), and the
// team scores of a team game; the last lines of `fragfield-replay info`.
std::string DescribeFinalFrags();
// The line `fragfield-replay verify` prints.
std::string DescribeCheck(const ReplayCheck& c);
