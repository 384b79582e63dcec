#include "shell/menu_action.h"

#include <cstdio>
#include <string>

#include "core/fighters.h"
#include "bots/navigation.h"
#include "core/random.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/key_codes.h"
#include "replay/files.h"
#include "replay/inspect.h"
#include "replay/map_section.h"
#include "rules/score_panel.h"
#include "shell/editor_link.h"
#include "shell/form.h"
#include "shell/local_start.h"
#include "shell/match_reset.h"
#include "shell/menu_state.h"
#include "shell/pause.h"
#include "shell/network.h"
#include "shell/passes.h"
#include "shell/player_hints.h"
#include "shell/replay_viewer.h"
#include "shell/setup_memory.h"
#include "world/background.h"
#include "world/map.h"
#include "world/map_list.h"

int32_t GameTypeOfAction(int32_t code) {
  for (int32_t type = 0; type < GameTypeCount; ++type)
    if (GameTypes[type].MenuRow > 0 && GameTypes[type].MenuRow == code - MenuStartFirst + 1) return type;
  return GameDeathMatch;
}

void StartMatch() {
  LocalSlot = 1;
  ResetMatch(static_cast<uint8_t>(Match.HumanCount), static_cast<uint8_t>(Match.ComputerCount));
  Match.MatchClockRunning = true;
  LoadMatchMap();
  // What a computer player decides in playback is replaced by the file's record, and its turn
  // towards a foe reads the fighters alone; the front end without a replay has no fighters.
  if (PlayingBack() || InFrontEnd()) BuildPlatformsForPlayback();
  else BuildNavigation();
}

namespace {
// The front end cannot show its replay (none recorded yet, or a damaged file): it says so once
// and runs over an empty arena until a replay exists.
std::string FrontEndProblem;

void FrontEndWithoutReplay(const std::string& problem, bool quiet = false) {
  // A fresh install has no replay yet: that is worth a line on the console, not a dialog.
  if (problem != FrontEndProblem) {
    if (quiet) std::fprintf(stderr, "fragfield: %s\n", problem.c_str());
    else ReportError(problem);
  }
  FrontEndProblem = problem;
  Mode = MatchMode::FrontEnd;
  StartMatch();
  BuildArena();
}

bool HasFrames(const std::string& path) {
  try {
    return FileExists(path) && InspectReplayFile(path).Frames > 0;
  } catch (const InOutError&) {
    // A damaged file says so when it is played.
    return FileExists(path);
  }
}

void PlayReplay(bool frontEnd) {
  Mode = frontEnd ? MatchMode::FrontEndReplay : MatchMode::Replay;
  LocalSlot = 1;
  Match.ComputerCount = 0;
  Match.HumanCount = 0;
  if (!frontEnd) {
    StartMatch();
    BuildArena();
    ViewerBegin();
    return;
  }
  const std::string& name = ReplayList.at(static_cast<size_t>(SelectedReplay));
  try {
    // A fresh install has no match of its own yet: the computer players' demo stands in, also for
    // a last replay without a frame (an older build kept one of a match closed before it ran).
    if (name == LastReplayName && !HasFrames(ReplayPath(name)) && HasFrames(ReplayPath(DemoReplayName)))
      WriteAllBytes(ReplayPath(name), ReadAllBytes(ReplayPath(DemoReplayName)));
    // A replay without frames would end, and the menu build its match again, at every tick.
    if (!HasFrames(ReplayEntryPath(name)))
      return FrontEndWithoutReplay("There is no replay \"" + name + "\" to show behind the menu yet; play a match to record one.",
                                   true);
    StartMatch();
    BuildArena();
    FrontEndProblem.clear();
  } catch (const InOutError& e) {
    FrontEndWithoutReplay(e.what());
  }
}

void StartLocalMatch(int32_t code) {
  // No tick may run while the match is being built.
  Form1->Timer.Enabled = false;
  LocalSlot = 1;
  // A match of computer players only (--players 0) has none in slot 1.
  Match.HumanCount = SlotChoice[1] > 2 ? 0 : SlotChoice[2] == 2 ? 2 : 1;
  Match.ComputerCount = 0;
  for (int i = 1; i <= MaxSlots; ++i) {
    if (SlotChoice[i] > 2) {
      ++Match.ComputerCount;
      Slots[i].Skill = SlotChoice[i] - 2;
    }
  }
  for (int i = 1; i <= MaxSlots; ++i) {
    Slots[i].Team = static_cast<uint8_t>(SlotColour[i]);
    if (!IsFreeForAll(GameTypeOfAction(code))) Slots[i].Colour = SlotColour[i] - 1;
  }
  Mode = MatchMode::Local;
  Match.GameType = GameTypeOfAction(code);
  if (Match.GameType == GameHeads) Match.ComputerCount = 0;
  try {
    StartMatch();
    BuildArena();
    if (LocalInputSeed) InputRandSeed(*LocalInputSeed);
  } catch (...) {
    // The recording of a match that never started is dropped; the last replay stays.
    RecordFile.Close();
    Form1->Timer.Enabled = true;
    throw;
  }
  Form1->Timer.Enabled = true;
}

// A short DeathMatch on the practice map, the player alone: even the easiest computer player
// frags a newcomer before the first lesson is read. It takes the set-up screen's state for its own; the screen recalls its
// choices when it opens.
void StartPractice() {
  ListMaps();
  SelectedMap = FindListedMap("practice");
  if (SelectedMap == 0) throw InOutError("there is no map \"practice\" in the folder \"maps\"");
  for (int i = 1; i <= MaxSlots; ++i) {
    SlotChoice[i] = 0;
    SlotColour[i] = i;
  }
  SlotChoice[1] = 1;
  Match.FragLimit = 0;
  Match.TimeLimit = 4;
  ViewAll = true;
  EndFirstStart();
  StartLocalMatch(MenuStartDeathMatch);
  BeginPracticeHints();
}
}  // namespace

EditorEntryPoints EditorLink;
std::string EditorStartName;

void MenuAction(int32_t code) {
  // Leaving a network match for anything else tells the other machines and closes the link.
  if (OverNetwork()) NetworkQuit();
  ClearPause();
  PanelPos = 0;
  Match.MatchOver = false;
  ReplayNameFieldVisible = false;
  PracticeRunning = false;
  // A test-play goes back to the editor rather than to the menu.
  if (code == MenuFrontEnd && EditorLink.TakeBack && EditorLink.TakeBack()) return;
  if (code >= MenuOpenSetup && code <= MenuOpenHelp) {
    MenuSlide = 90;
    MenuScreen = ScreenLeavingForSetup + (code - MenuOpenSetup);
    if (code == MenuOpenSetup) RecallSetupChoices();
  } else if (code == MenuOpenEditor) {
    if (EditorLink.Open) EditorLink.Open(EditorStartName);
    EditorStartName.clear();
  } else if (code == MenuQuit) {
    KeyDown[VkQuitRequest] = true;
  } else if (code == MenuPlayReplay || code == MenuFrontEnd) {
    PlayReplay(code == MenuFrontEnd);
  } else if (code >= MenuStartFirst && code <= MenuStartLast) {
    StartLocalMatch(code);
  } else if (code == MenuStartPractice) {
    StartPractice();
  } else if (code == MenuNetworkMatch) {
    try {
      // Cancelled: back to the menu rather than a match that waits for nobody.
      if (!StartNetworkMatch()) MenuAction(MenuFrontEnd);
    } catch (const InOutError& e) {
      // A session that cannot open returns to the front end.
      ReportError(e.what());
      MenuAction(MenuFrontEnd);
      return;
    }
  }
}
