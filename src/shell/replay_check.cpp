/*
 * Plays a replay by calling the form's timer tick in a loop, copies what the global replay state
 * holds afterwards into a ReplayCheck, and puts that result into words. DescribeCheck needs only
 * the returned struct. DescribeFinalFrags reads the live match instead, so it must be called
 * before another match replaces it.
 */
#include "shell/replay_check.h"

#include <algorithm>

#include "actors/slots.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "replay/files.h"
#include "replay/frames.h"
#include "shell/form.h"
#include "shell/menu_action.h"
#include "shell/replay_start.h"

ReplayCheck CheckReplay(TForm1& form, const std::string& name, const std::function<void()>& afterFrame, int64_t maxTicks) {
  ReplayCheck c;
  SelectReplayEntry(name);
  int64_t size = 0;
  // An InOutError from the size or from the start ends up in Error, and the other fields keep
  // their defaults.
  try {
    size = FileSize(ReplayPath(name));
    form.Timer.Tag = 1;
    MenuAction(MenuPlayReplay);
  } catch (const InOutError& e) {
    c.Error = e.what();
    return c;
  }
  c.Slots = Match.HumanCount + Match.ComputerCount;
  // Nobody sees the screen of a check: the frames are drawn without their pixels.
  const UnseenScope unseen(&DXDraw1.Back);
  // Every frame reads at least five bytes, so the file bounds the ticks.
  if (maxTicks >= 0) size = std::min(size, maxTicks);
  // The bound is inclusive: with maxTicks 10 at most 11 ticks run, and a size of 0 still allows
  // one.
  for (int64_t tick = 0; tick <= size && !Replay.Ended && PlayingBack(); ++tick) {
    form.TimerTimer();
    if (afterFrame && !Replay.Ended) afterFrame();
  }
  c.Frames = Replay.Frames;
  c.CutShort = Replay.CutShort;
  c.MismatchFrame = Replay.MismatchFrame;
  c.MismatchSlot = Replay.MismatchSlot;
  c.RecordedX = Replay.RecordedX;
  c.RecordedY = Replay.RecordedY;
  c.OwnX = Replay.OwnX;
  c.OwnY = Replay.OwnY;
  PlaybackFile.Close();
  return c;
}

std::string DescribeCheck(const ReplayCheck& c) {
  if (!c.Error.empty()) return c.Error;
  // Error, fighters and mismatch are tested here as in ReplayCheck::Ok, so a result that reads
  // "verified" is one that passes Ok.
  if (c.Slots == 0) return "not verified: the replay holds no fighters";
  if (c.MismatchFrame != 0)
    return "frame " + std::to_string(c.MismatchFrame) + ", slot " + std::to_string(c.MismatchSlot) + ": recorded at (" +
           std::to_string(c.RecordedX) + ", " + std::to_string(c.RecordedY) + "), played back at (" + std::to_string(c.OwnX) +
           ", " + std::to_string(c.OwnY) + ") (position bytes, 5 pixels each)";
  return "verified: " + std::to_string(c.Frames) + " frames, " + std::to_string(c.Slots) + " slots";
}

std::string DescribeFinalFrags() {
  std::string s = "final frags:\n";
  // Slots count from 1; empty ones are skipped, so the printed numbers can have gaps.
  for (int i = 1; i <= MaxSlots; ++i) {
    if (Match.SlotKind[i] == SlotEmpty) continue;
    s += "  slot " + std::to_string(i) + " " + PlayerNames[i] +
         (Match.SlotKind[i] == SlotHuman ? " (human): " : " (computer): ") + std::to_string(Slots[i].Frags) + "\n";
  }
  if (!IsFreeForAll(Match.GameType))
    s += "team scores: green " + std::to_string(Match.TeamScore[1]) + ", red " + std::to_string(Match.TeamScore[2]) + "\n";
  return s;
}
