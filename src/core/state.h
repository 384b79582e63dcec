#pragma once
// The process-wide game state every subsystem reads. One instance each, zero at start-up
// unless a start value is given in state.cpp.
#include <cstdint>
#include <string>

#include "core/fields.h"
#include "platform/surface.h"

inline constexpr int MaxSlots = 10;

// The match as a whole: its set-up, its clock and its scores.
struct MatchState {
  int32_t FrameCounter;
  int32_t GameType;  // 0..7
  int32_t HumanCount;
  int32_t ComputerCount;
  int32_t SlotKind[MaxSlots + 1];  // 0 empty, 1 human, 2 computer; index 0 unused
  // Team scores of the team games: 1 Green, 2 Red (index 0 unused). Fighters' deaths raise them,
  // so they sit below every subsystem.
  int32_t TeamScore[3];
  uint8_t ArenaWeapons[10];  // the Rocket Arena weapon set
  int32_t FragLimit;
  int32_t TimeLimit;  // minutes of 1980 frames
  bool MatchOver;
  bool MatchClockRunning;
};
template <typename V>
void Fields(V& v, MatchState& m) {
  v("frame", m.FrameCounter), v("gametype", m.GameType), v("humans", m.HumanCount);
  v("computers", m.ComputerCount), v("slotkind", m.SlotKind), v("teamscore", m.TeamScore);
  v("arenaweapons", m.ArenaWeapons), v("fraglimit", m.FragLimit), v("timelimit", m.TimeLimit);
  v("matchover", m.MatchOver), v("clockrunning", m.MatchClockRunning);
}
extern MatchState Match;

extern int32_t LocalSlot;
// In a network match, how many fighters from LocalSlot on this machine's players steer.
extern int32_t LocalSlotCount;
extern int32_t NetHold;
extern std::string PlayerNames[MaxSlots + 1];
extern bool KeyDown[256];  // by virtual-key code; 255 is the quit request
extern bool ViewAll;
extern bool DebugOverlay;
extern int32_t MeatLevel;

// Input state kept by the window's events.
extern int32_t MouseX, MouseY;
extern bool MouseLeft, MouseRight;

// Local player names and the name Save Replay suggests.
extern std::string LocalNames[3];
extern std::string ReplayName;

// Set-up screen choices that a match start reads.
extern bool WeaponAvailable[11];  // 1..10

// A rise for a team outside Green and Red (a damaged replay's set-up) is ignored.
inline void RaiseTeamScore(int32_t team, int32_t amount) {
  if (team == 1 || team == 2) Match.TeamScore[team] += amount;
}

// The background picture of the map, 650 x 490, copied to the screen every frame.
extern Surface BackgroundSurface;

// What this machine runs. The front end plays a replay behind its menus when it has one. The
// quit closes the replay files while its frame still runs, so a local match and a playback end
// in modes of their own.
enum class MatchMode : uint8_t {
  FrontEnd,        // the menus over an empty arena
  FrontEndReplay,  // the menus over a replay playing behind them
  Local,           // a match on this machine, recorded
  Replay,          // a recorded match played back
  NetworkHost,     // two machines, this one hosting (slot 1)
  NetworkClient,   // two machines, this one joined (slot 2)
  LocalQuit,       // a local match whose recording the quit has closed
  ReplayQuit,      // a playback whose file the quit has closed
};
extern MatchMode Mode;

// A network match writes its recording (every machine the same) until it ends; and it had one.
extern bool NetworkRecording, NetworkRecorded;

inline bool InFrontEnd() { return Mode == MatchMode::FrontEnd || Mode == MatchMode::FrontEndReplay; }
inline bool OverNetwork() { return Mode == MatchMode::NetworkHost || Mode == MatchMode::NetworkClient; }
// A replay file is read or written every frame.
inline bool Recording();
inline bool ReplayRunning() { return Mode == MatchMode::FrontEndReplay || Mode == MatchMode::Replay || Recording(); }
// A replay file is being read and drives every slot.
inline bool PlayingBack() { return Mode == MatchMode::FrontEndReplay || Mode == MatchMode::Replay; }
// Every frame goes into the recording.
inline bool Recording() { return Mode == MatchMode::Local || (OverNetwork() && NetworkRecording); }
// The match is one that was recorded, even after the quit closed its file: it offers Save Replay.
inline bool RecordedMatch() {
  return Mode == MatchMode::Local || Mode == MatchMode::LocalQuit || (OverNetwork() && NetworkRecorded);
}
// The quit closes the replay files; a network match has none.
inline MatchMode ModeAfterQuit(MatchMode m) {
  switch (m) {
    case MatchMode::FrontEndReplay: return MatchMode::FrontEnd;
    case MatchMode::Local: return MatchMode::LocalQuit;
    case MatchMode::Replay: return MatchMode::ReplayQuit;
    default: return m;
  }
}

inline constexpr int32_t FrameCounterWrap = 2000000000;
inline constexpr int32_t FramesPerMinute = 1980;
