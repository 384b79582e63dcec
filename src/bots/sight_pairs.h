#pragma once
// The computer players' lines of sight between fighters, from eye to eye. While a pass of the
// bots is open, every pair is walked once, both ways at a time, and kept for the rest of the
// pass: nothing moves and no door turns while the bots decide.

// True when `from` sees `to`: ClearLine from one's eyes to the other's.
bool SightBetween(int from, int to);

// The bots' pass of a frame, for as long as it lives; a sight asked outside one is walked afresh.
class BotSightPass {
 public:
  BotSightPass();
  ~BotSightPass();
  BotSightPass(const BotSightPass&) = delete;
  BotSightPass& operator=(const BotSightPass&) = delete;
};
