#include "shell/network.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <memory>

#include "actors/control_step.h"
#include "core/fighters.h"
#include "bots/bots.h"
#include "bots/navigation.h"
#include "core/controls.h"
#include "core/fighter_input.h"
#include "core/random.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/gamepad.h"
#include "platform/key_codes.h"
#include "platform/dxplay.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/surface.h"
#include "replay/archive.h"
#include "replay/frames.h"
#include "replay/files.h"
#include "replay/match_setup.h"
#include "replay/sim_state.h"
#include "shell/dump.h"
#include "shell/form.h"
#include "shell/input.h"
#include "shell/match_reset.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/net_fingerprint.h"
#include "shell/net_chat.h"
#include "shell/net_messages.h"
#include "shell/net_stand_in.h"
#include "shell/net_state_check.h"
#include "shell/pause.h"
#include "shell/crosshair.h"
#include "shell/simulate.h"
#include "shell/report.h"
#include "world/background.h"
#include "world/map.h"
#include "world/map_list.h"

std::string NetMessage;
int32_t NetMessageTime = 0;
int32_t NetWaitingTicks = 0;
int32_t NetFrameLimit = 0;
bool NetTextsRussian = false;
void (*NetworkFrameDone)(int32_t frame, uint64_t hash) = nullptr;
int32_t NetInputDelay = 0;
std::FILE* NetStatsFile = nullptr;
bool NetMatchLost = false;
int NetOpenSeats = 0;
bool NetTakeover = true;

namespace {

// ---- Texts ------------------------------------------------------------------------------

enum TextId {
  TxtWaitingMachines,
  TxtWaitingSetup,
  TxtWaitingPlayers,
  TxtEscapeLeaves,
  TxtLeft,
  TxtLost,
  TxtLostHost,
  TxtBack,
  TxtOutOfStep,
  TxtJoined,
  TxtRoundTrip,
  TxtHostSilent,
  TxtMatchLost,
  TxtHostLeftLobby,
  TxtWayDirect,
  TxtWayPunched,
  TxtWayForwarded,
  TxtWayRelayed,
  TxtWatcher,
  TxtTakenOver,
  TxtWatching,
  TxtWatchingAll,
  TxtCount
};
// English first; the Russian as the game first wrote its notices.
const char* const Texts[TxtCount][2] = {
    {"Waiting for the other machines: %1 of %2 are here...", "Ожидание остальных машин: %1 из %2..."},
    {"Waiting for the host to start the match...", "Ожидание начала игры на сервере..."},
    {"Waiting for the other players...", "Ожидание остальных игроков..."},
    {"Escape leaves the match.", "Escape - выход из игры."},
    {"%1 left the match", "Игрок %1 ушел в реальность :("},
    {"%1 is lost; waiting up to 60 s for them to come back. Escape ends the match.",
     "Игрок %1 потерян; ждем его до 60 с. Escape - конец игры."},
    {"The host is lost; trying to reach it again for up to 60 s. Escape ends the match.",
     "Сервер потерян; пробуем связаться до 60 с. Escape - конец игры."},
    {"%1 is back", "Игрок %1 вернулся"},
    {"out of step at frame %1", "рассинхронизация на кадре %1"},
    {"%1 joined the match", "Игрок \"%1\" вошел в игру..."},
    {"round trip %1 ms, rollback %2", "пинг %1 мс, откат %2"},
    {"The host stopped answering", "Сервер не отвечает"},
    {"the match was lost: %1 stopped answering", "игра потеряна: %1 не отвечает"},
    {"The host left before the match started", "Сервер ушел до начала игры"},
    {"connected directly", "связь напрямую"},
    {"through the routers, opened by the meeting server", "через роутеры, открытые сервером встреч"},
    {"the router forwards the port (%1)", "роутер пробросил порт (%1)"},
    {"through the meeting server's relay", "через ретранслятор сервера встреч"},
    {"a watcher follows the match (%1 of %2)", "зритель смотрит игру (%1 из %2)"},
    {"%1 left the match; a computer player takes over", "Игрок %1 ушел; за него играет компьютер"},
    {"watching %1   1-0 follow  V all", "смотрим %1   1-0 игрок  V все"},
    {"watching all   1-0 follow  V all", "смотрим всех   1-0 игрок  V все"},
};

// The text in the canvas's code page, %1 and %2 replaced.
std::string Say(TextId id, const std::string& a = "", const std::string& b = "") {
  std::string t = Texts[id][NetTextsRussian ? 1 : 0];
  for (auto [mark, with] : {std::pair<const char*, const std::string*>{"%1", &a}, {"%2", &b}}) {
    size_t at = t.find(mark);
    if (at != std::string::npos) t.replace(at, 2, *with);
  }
  return Utf8ToCp1251(t);
}

void Notice(const std::string& canvasText, int32_t frames = 100) {
  NetMessage = canvasText;
  NetMessageTime = frames;
  std::fprintf(stderr, "fragfield: %s\n", Cp1251ToUtf8(canvasText).c_str());
}

// ---- The exchange's state ---------------------------------------------------------------

constexpr int32_t Ring = 256;   // frames of inputs, hashes and frame records kept
constexpr int32_t Window = 15;  // frames a machine may run past its newest confirmed one
// The states of the last two seconds or so: a rollback needs the window's, and an out-of-step's
// dump the frame the host compared, named to a joiner a round trip after it confirmed it.
constexpr int32_t SnapRing = 64;
constexpr int32_t MaxDelay = 10;
constexpr int SlowEveryFrames = 100;  // the machine ahead gives up at most one tick in this many
constexpr int CatchUpFrames = 4;      // a machine far behind runs this many frames in one tick
// A link past the window: a machine that stood at its window this often within the frames of
// one look, each time for no longer than a window (longer is an outage, not the link's length),
// plays its input a frame later (the others then hold it sooner and stand less), and looks
// again only after another look, as the others feel it a round trip later; one whose newest
// frame kept this far inside the window for a long look gives that frame back. The first look
// of a match or of a state handed over only fills the window.
constexpr int DelayLookFrames = 33, StoodToRaise = 2, LongestCountedStand = Window;
constexpr int CalmLookFrames = 330, CalmMargin = 3;
constexpr long long LeaveWithinMs = 2000;
constexpr long long HostSilentMs = 5000;  // a joiner in the lobby waits this long for a silent host
constexpr int32_t NoFrame = INT32_MAX;
const auto ProcessStarted = std::chrono::steady_clock::now();  // --net-stats counts from here

struct SlotInput {
  int32_t Frame = -1;  // the frame it is for; -1 none
  uint8_t Buttons = 0, Aim = 0;
};
bool SameInput(const SlotInput& a, const SlotInput& b) { return a.Buttons == b.Buttons && a.Aim == b.Aim; }

// What one other machine (a seat on the host; the host on a joiner) holds and says.
struct Peer {
  int32_t Have[MaxSlots + 1] = {};  // every input of a slot up to this frame is there
  int32_t Frame = 0;                // its newest simulated frame, as last heard
  int32_t Restored = 0;             // the frame of the last whole state it restored
  // The host: the hashes of the confirmed frames it named, by frame, each compared once this
  // machine has confirmed it too (the newest alone would slip past a host that runs behind).
  int32_t HashFrame[Ring] = {};
  uint64_t Hash[Ring] = {};
  int32_t Reported = 0, Compared = 0;  // the newest frame it named, the newest compared
  int32_t StateSent = 0;    // the host: the frame of the last state sent it
  long long LostSince = 0;  // silent since (0: heard)
  bool Gone = false;        // its link broke without a goodbye
};

struct Exchange {
  bool Lobby = false;          // no match yet: the host waits for machines, a joiner for the set-up
  bool Ended = false;          // the match is over here
  bool AwaitingState = false;  // a joiner told the host it is out of step
  int MySeat = 0;              // 0 the host
  int LocalFirst = 1, LocalCount = 1;
  int32_t Frame = 0;             // the newest frame simulated here, guesses and all
  int32_t Confirmed = 0;         // the newest frame simulated with every human's real input
  int32_t Delay = 0;             // this machine's input delay
  int32_t LastGiven = 0;         // the newest frame this machine's players' input is given for
  int32_t FirstWrong = NoFrame;  // the first frame simulated with a guess that proved wrong
  int32_t Restored = 0;          // the frame of the last whole state restored here
  int32_t EndFrame = -1;         // the match ends after this frame
  std::string EndName;           // ... because this player left
  bool EndLost = false;          // ... because a machine stopped answering
  long long LeavingSince = 0;    // this machine asked to leave and plays out to EndFrame
  long long EndedAt = 0;
  long long StartAt = 0;  // the host starts its clock when the set-up has reached the joiners
  long long LobbySilentSince = 0;
  int SlowedAgo = 0;                   // frames since this machine last gave up a tick
  int32_t DelayFloor = 0;              // the delay asked for; the link may add to it
  int DelayLooked = 0, Stood = 0;      // frames and times stood at the window in this look
  int Standing = 0;                    // ticks this machine has stood at its window so far
  int CalmLooked = 0;                  // frames since the newest one last came near the window
  int32_t RolledBack = 0;              // frames re-simulated this tick
  bool RecordOk = true;                // the recording file takes frames
  int32_t Written = 0;                 // frame records written
  SlotInput In[Ring][MaxSlots + 1];    // every input known, by frame
  SlotInput Used[Ring][MaxSlots + 1];  // what each simulated frame used, guesses too
  int32_t Have[MaxSlots + 1] = {};     // every input of a slot up to this frame is here
  uint64_t Hash[Ring] = {};
  int32_t HashFrame[Ring] = {};
  bool OverAt[Ring] = {};
  std::vector<uint8_t> Record[Ring];  // each frame's record for the replay, written once confirmed
  Snapshot Snap[SnapRing];            // the state after a frame
  Peer Peers[MaxSeats + 1];           // the host: seats 1..3, then the watchers'; a joiner: 0, the host
  bool Watcher[MaxSeats + 1] = {};    // the host: a watcher follows from this seat
  bool Vacant[MaxJoiners + 1] = {};   // the host: an open seat nobody took yet; it gives their input
  bool HoldInput = false;             // a joiner handed the state gives no input until it hears the host
  int32_t WatchFollow = 0;            // a watcher follows this fighter's view; 0 views all
  // The host: a computer player of its own plays this seat, whose machine left; it gives the
  // seat's input after StandInGiven, and takes none of the old machine's from StandInFrom on.
  bool StandInSeat[MaxJoiners + 1] = {};
  int32_t StandInFrom[MaxJoiners + 1] = {};
  StandIn StandIns[MaxSlots + 1];
  int32_t StandInGiven[MaxSlots + 1] = {};
  int SeatOfSlot[MaxSlots + 1] = {};  // 0 the host, else a seat; -1 no human
  NetSetupRecord Setup;
  std::vector<int32_t> FaultFrames;                // a test makes this machine fall out of step at these frames
  bool TestInputs = false;                         // a test plays this machine's players
  std::string Names[MaxMachinePlayers];            // this machine's players, UTF-8
  int32_t AimAsked[MaxMachinePlayers] = {-1, -1};  // what the keys last turned the aim to
};
Exchange X;

bool IsHost() { return Mode == MatchMode::NetworkHost; }

// The last frame of the match as far as it is known: the agreed end, or --frames; -1 neither.
int32_t LastFrame() {
  if (NetFrameLimit > 0) return X.EndFrame >= 0 ? std::min(X.EndFrame, NetFrameLimit) : NetFrameLimit;
  return X.EndFrame;
}
Session& Link() { return DXPlay1.Link(); }

int32_t Humans() { return Match.HumanCount; }
bool Mine(int slot) { return X.SeatOfSlot[slot] == X.MySeat; }
// This machine follows the match without a seat: it gives no input and nobody waits for it.
bool Watching() { return !IsHost() && IsWatcherSeat(X.MySeat); }

std::string SlotName(int slot) { return slot >= 1 && slot <= MaxSlots ? X.Setup.Slots[slot].Name : ""; }

// The players of a seat, joined for a notice.
std::string SeatName(int seat) {
  std::string n;
  for (int i = 1; i <= MaxSlots; ++i)
    if (X.SeatOfSlot[i] == seat) n += (n.empty() ? "" : " & ") + SlotName(i);
  return n;
}

// The links this machine talks to: the host every taken seat, a joiner the host.
template <typename F>
void EachPeer(F f) {
  if (!IsHost()) return f(0);
  for (int s = 1; s <= MaxJoiners; ++s)
    for (int i = 1; i <= Humans() && !X.Vacant[s] && !X.StandInSeat[s]; ++i)
      if (X.SeatOfSlot[i] == s) {
        f(s);
        break;
      }
}

// The match ends after `frame` for every machine; `name` left it, or (`lost`) stopped answering.
void EndAfter(int32_t frame, const std::string& name, bool lost = false);

// ---- Starting ---------------------------------------------------------------------------

// A host that never picked a map on the set-up screen plays the first one rather than an empty arena.
void EnsureHostMap() {
  if (SelectedMap > 0 && static_cast<size_t>(SelectedMap) < MapList.size() && !MapList[static_cast<size_t>(SelectedMap)].empty())
    return;
  ListMaps();
  if (MapList.size() < 2 || MapList[1].empty())
    throw InOutError("There is no map in the folder \"maps\" to play a network match on");
  SelectedMap = 1;
}

// The host's set-up screen (or command line) and the machines that came, as one record.
NetSetupRecord DescribeSetup() {
  NetSetupRecord r;
  const SessionToken seed = NewSessionToken();
  std::memcpy(&r.Seed, seed.data(), sizeof r.Seed);
  r.GameType = static_cast<uint8_t>(Match.GameType);
  r.FragLimit = Match.FragLimit;
  r.TimeLimit = Match.TimeLimit;
  for (int i = 0; i < 10; ++i) r.ArenaWeapons[i] = WeaponAvailable[i + 1] ? 1 : 0;
  int slot = 0;
  auto human = [&](int machine, const std::string& name) {
    if (slot >= MaxSlots) return;
    ++slot;
    r.Slots[slot].Machine = static_cast<uint8_t>(machine);
    r.Slots[slot].Name = name;
  };
  for (int k = 0; k < X.LocalCount; ++k) human(0, X.Names[k]);
  for (int seat = 1; seat <= MaxJoiners; ++seat)
    for (const std::string& n : Link().SeatNames(seat)) human(seat, n);
  // The open seats' fighters, one each, for whoever comes later.
  for (int seat = 1; seat <= Link().SeatCount(); ++seat)
    if (Link().SeatNames(seat).empty()) human(seat, "Open seat");
  r.Humans = static_cast<uint8_t>(slot);
  // The computer players of the set-up screen, in its order, fill the slots after the humans;
  // more than the humans leave free is said plainly, not played short.
  int asked = 0;
  if (Match.GameType != GameHeads)
    for (int i = 1; i <= MaxSlots; ++i) asked += SlotChoice[i] > 2;
  if (slot + asked > MaxSlots)
    throw InOutError("a match holds at most " + std::to_string(MaxSlots) + " fighters: " + std::to_string(slot) +
                     " players and " + std::to_string(asked) + " computer players are too many");
  if (Match.GameType != GameHeads)
    for (int i = 1; i <= MaxSlots && slot < MaxSlots; ++i) {
      if (SlotChoice[i] <= 2) continue;
      ++slot;
      r.Slots[slot].Machine = NetNoMachine;
      r.Slots[slot].Skill = static_cast<uint8_t>(SlotChoice[i] - 2);
      r.Slots[slot].Name = "Computer" + std::to_string(slot - 1);
    }
  r.Computers = static_cast<uint8_t>(slot - r.Humans);
  for (int i = slot + 1; i <= MaxSlots; ++i) r.Slots[i].Machine = NetNoMachine;
  const bool teams = !IsFreeForAll(Match.GameType);
  for (int i = 1; i <= MaxSlots; ++i) {
    // Rows the set-up screen never coloured take its own first colours: by slot, or by team.
    int32_t team = SlotColour[i];
    if (teams ? team != 1 && team != 2 : team < 1 || team > MaxSlots) team = teams ? (i % 2 == 1 ? 2 : 1) : i;
    r.Slots[i].Team = static_cast<uint8_t>(team);
    const int32_t colour = teams ? team - 1 : Slots[i].Colour;
    r.Slots[i].Colour = static_cast<uint8_t>(colour >= 0 && colour < MaxSlots ? colour : i - 1);
  }
  r.MapName = DisplayName(MapList[static_cast<size_t>(SelectedMap)]);
  // The map as a replay holds it; the joiners need no copy of their own.
  LoadSelectedMap([&r](const std::vector<uint8_t>& bytes) { r.Map = bytes; });
  return r;
}

void ClearExchange() {
  const int seat = X.MySeat, first = X.LocalFirst, count = X.LocalCount;
  const std::string n0 = X.Names[0], n1 = X.Names[1];
  const std::vector<int32_t> faults = X.FaultFrames;
  const bool testInputs = X.TestInputs;
  X = Exchange{};
  X.TestInputs = testInputs;
  X.MySeat = seat, X.LocalFirst = first, X.LocalCount = count, X.Names[0] = n0, X.Names[1] = n1, X.FaultFrames = faults;
  X.Delay = X.DelayFloor = std::clamp(NetInputDelay, 0, MaxDelay);
}

// The input delay follows the link: up while the others' inputs come too late for the window,
// back down (never below the one asked for) once they have long come in good time.
void AdjustDelay(bool stood, int ran) {
  if (Watching()) return;
  const bool stoodShort = !stood && X.Standing > 0 && X.Standing <= LongestCountedStand;
  X.Standing = stood ? X.Standing + 1 : 0;
  if (X.Frame < X.Restored + DelayLookFrames) return;
  X.DelayLooked += ran;
  if (X.DelayLooked >= 0) X.Stood += stoodShort;
  X.CalmLooked = X.Frame - X.Confirmed > Window - CalmMargin - 1 || stood ? 0 : X.CalmLooked + ran;
  if (X.DelayLooked >= DelayLookFrames) {
    const bool rise = X.Stood >= StoodToRaise && X.Delay < MaxDelay;
    X.Delay += rise;
    // The look after a rise still stands for the inputs given before it: it is not counted.
    X.DelayLooked = rise ? -DelayLookFrames : 0;
    X.Stood = 0;
  }
  if (X.CalmLooked >= CalmLookFrames && X.Delay > X.DelayFloor) --X.Delay, X.CalmLooked = 0;
}

// The state after a frame, kept for going back to it. Its hash waits until the frame is
// confirmed: most frames played under a rollback are guesses played again later, and hashing
// is the dearest part of a frame.
void KeepFrame(int32_t f) {
  const int32_t k = f % Ring;
  X.HashFrame[k] = -1;
  X.OverAt[k] = Match.MatchOver;
  // Without the picture: a guess undone may leave a stain, but going back stays cheap.
  TakeSnapshot(X.Snap[f % SnapRing], false);
  X.Snap[f % SnapRing].Frame = f;
}

// Every machine builds its match from the same record, the host too, so all start alike.
void StartFromSetup(const NetSetupRecord& r) {
  Form1->Timer.Enabled = false;
  struct Resume {
    ~Resume() { Form1->Timer.Enabled = true; }
  } resume;
  const MapFile map = [&] {
    size_t used = 0;
    MapFile m = ReadCurrentMap(r.Map, "the host's map", &used);
    if (used != r.Map.size()) throw InOutError("The host's map has bytes after its end");
    return m;
  }();
  X.Setup = r;
  X.Lobby = false;
  Match.GameType = r.GameType;
  Match.FragLimit = r.FragLimit;
  Match.TimeLimit = r.TimeLimit;
  X.LocalFirst = 0;
  X.LocalCount = 0;
  for (int i = 1; i <= MaxSlots; ++i) {
    Slots[i].Team = r.Slots[i].Team;
    Slots[i].Colour = r.Slots[i].Colour;
    Slots[i].Skill = r.Slots[i].Skill;
    X.SeatOfSlot[i] = i <= r.Humans ? r.Slots[i].Machine : -1;
    if (i <= r.Humans && r.Slots[i].Machine == X.MySeat) {
      if (X.LocalFirst == 0) X.LocalFirst = i;
      ++X.LocalCount;
    }
  }
  if (X.LocalFirst == 0 && !IsHost() && !Watching()) throw InOutError("The host's set-up has no player of this machine");
  X.LocalCount = std::min(X.LocalCount, MaxMachinePlayers);
  LocalSlot = X.LocalFirst;
  LocalSlotCount = X.LocalCount;
  // The header takes the weapon set from the set-up screen's choice: the host's, for the match.
  bool keep[11];
  std::copy(std::begin(WeaponAvailable), std::end(WeaponAvailable), keep);
  for (int i = 0; i < 10; ++i) WeaponAvailable[i + 1] = r.ArenaWeapons[i] != 0;
  // Every machine simulates the recording's frames alike, whether or not its file takes them.
  NetworkRecording = NetworkRecorded = true;
  X.RecordOk = true;
  try {
    ResetMatch(r.Humans, r.Computers);
  } catch (const InOutError& e) {
    // The match is played all the same; only its recording is lost.
    X.RecordOk = false;
    ReportError(e.what());
    ResetMatch(r.Humans, r.Computers);
  }
  // A recording that could not be opened was said once; the match plays on without it.
  if (Replay.RecordingLost) NetworkRecording = NetworkRecorded = false;
  std::copy(std::begin(keep), std::end(keep), WeaponAvailable);
  if (X.RecordOk) ArchiveBegins(r.MapName, Match.GameType);
  for (int i = 1; i <= MaxSlots; ++i)
    PlayerNames[i] = Utf8ToCp1251(r.Slots[i].Name.empty() ? "Computer" + std::to_string(i - 1) : r.Slots[i].Name);
  Match.MatchClockRunning = true;
  auto write = [](const uint8_t* p, size_t n) {
    if (!X.RecordOk) return;
    try {
      RecordFile.Write(p, n);
      RecordFile.Flush();
    } catch (const InOutError& e) {
      X.RecordOk = false;
      ReportError(std::string(e.what()) + "; this match is no longer recorded");
    }
  };
  write(r.Map.data(), r.Map.size());
  LoadMap(map);
  BuildNavigation();
  BuildArena();
  if (X.RecordOk) KeepRecording();
  // Every machine draws the computer players' choices and the spawn requests from this stream.
  InputRandSeed(r.Seed);
  X.Frame = X.Confirmed = Match.FrameCounter;
  X.LastGiven = X.Frame;
  for (int i = 1; i <= MaxSlots; ++i) X.Have[i] = X.Frame;
  for (Peer& p : X.Peers)
    for (int32_t& h : p.Have) h = X.Frame;
  KeepFrame(X.Frame);
  NetWaitingTicks = 0;
  // --frames is this machine's last frame: every machine ends there with it, so all record alike.
  if (NetFrameLimit > 0) {
    if (IsHost()) EndAfter(NetFrameLimit, "");
    else if (!Watching()) Link().Send(0, EncodeEnd({NetFrameLimit, ""}));
  }
}

// The joiner's token lives in the game's state folder, readable by its owner only, so a joiner that
// crashed and is started again takes its seat back. A finished match leaves none behind.
std::string TokenPath() { return Folders.State + "network.token"; }

SessionToken JoinerToken(bool& kept) {
  SessionToken t{};
  kept = false;
  try {
    const std::string file = TokenPath();
    if (!FileExists(file)) return t;
    const std::vector<uint8_t> b = ReadAllBytes(file);
    if (b.size() != t.size()) return t;
    std::copy(b.begin(), b.end(), t.begin());
    kept = true;
  } catch (const InOutError&) {
  }
  return t;
}

// The seat's token once the host has welcomed this machine: the one just agreed, or the one it
// came back with.
void KeepJoinerToken(const SessionToken& t) {
  const std::string file = TokenPath();
  const std::string fresh = file + ".new";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  const bool whole = ::write(fd, t.data(), t.size()) == static_cast<ssize_t>(t.size());
  ::close(fd);
  if (!whole || std::rename(fresh.c_str(), file.c_str()) != 0) std::remove(fresh.c_str());
}

// ---- Inputs -----------------------------------------------------------------------------

// This machine's players, sampled now (the keys turn the aim the player last asked for).
void SampleLocal(uint8_t (&buttons)[MaxMachinePlayers], uint8_t (&aim)[MaxMachinePlayers]) {
  if (X.TestInputs) {
    // A test's player: presses that change every few frames, differently on every machine, so
    // the others' guesses go wrong and are corrected all match long.
    for (int k = 0; k < X.LocalCount; ++k) {
      const uint32_t step = static_cast<uint32_t>(X.LastGiven + 1) / 7;
      uint32_t v = (step + 1) * 2654435761u ^ static_cast<uint32_t>(X.MySeat * 2 + k + 1) * 40503u;
      v ^= v >> 13, v *= 0x5bd1e995u, v ^= v >> 15;
      buttons[k] = static_cast<uint8_t>(v & 31);
      aim[k] = static_cast<uint8_t>((v >> 8) % 128);
    }
    return;
  }
  int32_t(&aimAsked)[MaxMachinePlayers] = X.AimAsked;
  for (int k = 0; k < X.LocalCount; ++k) {
    const int slot = X.LocalFirst + k;
    const KeyBindingSet& set = X.LocalCount == 1 ? Oneplayer : k == 0 ? Twoplayers1 : Twoplayers2;
    const FighterInput saved = FighterInputs[slot];
    const int32_t ownAim = Slots[slot].Aim;
    if (aimAsked[k] >= 0 && X.Frame > 1) Slots[slot].Aim = aimAsked[k];
    if (k == 0) GamepadsUpdate();
    SampleKeyboardPlayer(slot, set);
    buttons[k] = PackControls(FighterInputs[slot].Buttons);
    aim[k] = static_cast<uint8_t>(std::clamp(FighterInputs[slot].Aim, 0, 127));
    aimAsked[k] = aim[k];
    FighterInputs[slot] = saved;
    Slots[slot].Aim = ownAim;
  }
}

// A real input of a slot has come; a frame simulated with another guess has to be played again.
void StoreInput(int slot, int32_t frame, uint8_t buttons, uint8_t aim) {
  if (frame <= X.Have[slot] || frame > X.Have[slot] + Ring - 1) return;
  SlotInput& s = X.In[frame % Ring][slot];
  s.Frame = frame, s.Buttons = buttons, s.Aim = aim;
  while (X.In[(X.Have[slot] + 1) % Ring][slot].Frame == X.Have[slot] + 1) {
    const int32_t f = ++X.Have[slot];
    const SlotInput& used = X.Used[f % Ring][slot];
    if (f <= X.Frame && f > X.Confirmed && (used.Frame != f || !SameInput(used, X.In[f % Ring][slot])))
      X.FirstWrong = std::min(X.FirstWrong, f);
  }
}

// The input a frame plays for a slot: the real one, or the slot's last real one held.
SlotInput InputFor(int slot, int32_t f) {
  const SlotInput& real = X.In[f % Ring][slot];
  if (real.Frame == f) return real;
  const SlotInput& last = X.In[X.Have[slot] % Ring][slot];
  if (last.Frame == X.Have[slot]) return {f, last.Buttons, last.Aim};
  return {f, 0, static_cast<uint8_t>(std::clamp(Slots[slot].Aim, 0, 127))};
}

// This machine's input for every frame up to its delay past the next.
void GiveLocalInput() {
  if (X.LeavingSince != 0 || X.HoldInput) return;
  const int32_t want = X.Frame + 1 + X.Delay;
  if (X.LastGiven >= want) return;
  uint8_t buttons[MaxMachinePlayers] = {}, aim[MaxMachinePlayers] = {};
  SampleLocal(buttons, aim);
  while (X.LastGiven < want) {
    const int32_t f = ++X.LastGiven;
    for (int k = 0; k < X.LocalCount; ++k) StoreInput(X.LocalFirst + k, f, buttons[k], aim[k]);
    // An open seat's fighter stands still until a machine takes the seat.
    if (IsHost())
      for (int i = 1; i <= Humans(); ++i)
        if (X.SeatOfSlot[i] > 0 && X.Vacant[X.SeatOfSlot[i]]) StoreInput(i, f, 0, 0);
  }
}

// ---- A computer player in the seat of a machine that left --------------------------------

// The host's computer players give their seats' input up to the next frame, each from the
// match as it stands; the frames between the machine's last and now take the same input.
void GiveStandInInput() {
  for (int i = 1; i <= Humans(); ++i) {
    StandIn& robot = X.StandIns[i];
    if (!robot.On || X.StandInGiven[i] > X.Frame) continue;
    uint8_t buttons = 0, aim = 0;
    StandInInput(i, robot, buttons, aim);
    while (X.StandInGiven[i] <= X.Frame) StoreInput(i, ++X.StandInGiven[i], buttons, aim);
  }
}

// The host's computer player takes the seat's fighters after frame `after` (the last its machine
// gave), or, with `gone`, after the last of theirs the host holds: its link has ended (`lost`:
// without a goodbye).
void StandInFor(int seat, int32_t after, bool gone, bool lost = false) {
  const bool fresh = !X.StandInSeat[seat];
  // A dedicated host whose last player leaves keeps no match of computers for nobody: it ends
  // where the machine left, as without a computer player.
  bool nobody = fresh && X.LocalCount == 0;
  for (int s = 1; s <= MaxJoiners && nobody; ++s) nobody = s == seat || X.StandInSeat[s] || X.Vacant[s] || SeatName(s).empty();
  if (nobody) {
    int32_t last = gone ? X.Confirmed + Ring - 1 : after;
    for (int i = 1; i <= Humans(); ++i)
      if (X.SeatOfSlot[i] == seat) last = gone ? std::min(last, X.Have[i]) : std::max(last, X.Have[i]);
    X.Peers[seat].Gone = X.Peers[seat].Gone || lost;
    return EndAfter(last, SeatName(seat), lost);
  }
  X.StandInSeat[seat] = true;
  X.Peers[seat].Gone = X.Peers[seat].Gone || gone;
  X.Peers[seat].LostSince = 0;
  int32_t from = NoFrame;
  // The computer players of the set-up lend their level; without any, a middle one.
  int32_t skill = 3;
  for (int i = 1; i <= MaxSlots; ++i)
    if (X.SeatOfSlot[i] < 0 && X.Setup.Slots[i].Skill > 0) {
      skill = X.Setup.Slots[i].Skill;
      break;
    }
  for (int i = 1; i <= Humans(); ++i) {
    if (X.SeatOfSlot[i] != seat) continue;
    StandIn& robot = X.StandIns[i];
    if (fresh) {
      robot = StandIn{};
      robot.On = true;
      robot.Mind = Slots[i].BotState;
      robot.WasAlive = Slots[i].Alive;
      robot.Skill = skill;
      X.StandInGiven[i] = std::max(after, X.Have[i]);
    }
    // Inputs the machine never got through are the computer player's too.
    if (gone) X.StandInGiven[i] = std::min(X.StandInGiven[i], X.Have[i]);
    from = std::min(from, X.StandInGiven[i] + 1);
  }
  X.StandInFrom[seat] = fresh ? from : std::min(X.StandInFrom[seat], from);
  if (!fresh) return;
  // The seat waits for its own machine only: a new machine handed it mid-match stood the match
  // still now and then on a starved machine, and is not offered until that is found.
  Notice(Say(TxtTakenOver, SeatName(seat)));
  Link().Broadcast(EncodeNotice({2, SeatName(seat)}));
}

// A machine takes the seat from the host's computer player: the one that left, come back, or a
// new one. The computer player gave the seat's input up to the frame the host holds.
void EndStandIn(int seat) {
  if (!X.StandInSeat[seat]) return;
  X.StandInSeat[seat] = false;
  Link().OfferSeat(seat, false);
  for (int i = 1; i <= Humans(); ++i)
    if (X.SeatOfSlot[i] == seat) X.StandIns[i].On = false;
}

bool OwnHashOf(int32_t frame, uint64_t& hash) {
  const int32_t k = frame % Ring;
  hash = X.Hash[k];
  return frame > 0 && X.HashFrame[k] == frame && frame <= X.Confirmed;
}

// What goes to one other machine this tick: every input it has not acknowledged of the humans
// it does not play (and of its own, should it have lost them), what this machine holds, and
// the hash of this machine's newest confirmed frame.
NetInputsRecord InputsFor(int seat) {
  NetInputsRecord m;
  Peer& p = X.Peers[seat];
  m.Frame = X.Frame;
  m.Restored = X.Restored;
  uint64_t h = 0;
  if (OwnHashOf(X.Confirmed, h)) m.HashFrame = X.Confirmed, m.Hash = h;
  for (int i = 1; i <= Humans(); ++i) {
    m.Acks[m.AckCount++] = {static_cast<uint8_t>(i), X.Have[i]};
    // A joiner tells the host only of its own players; the host passes everyone's on.
    if (!IsHost() && !Mine(i)) continue;
    const int32_t first = std::max(p.Have[i], X.Have[i] - Ring + 2) + 1;
    if (first > X.Have[i]) continue;
    NetInputRun& run = m.Runs[m.RunCount++];
    run.Slot = static_cast<uint8_t>(i);
    run.First = first;
    run.Count = static_cast<uint8_t>(std::min<int32_t>(X.Have[i] - first + 1, NetMaxRun));
    for (int k = 0; k < run.Count; ++k) {
      const SlotInput& in = X.In[(first + k) % Ring][i];
      run.Buttons[k] = in.Buttons, run.Aim[k] = in.Aim;
    }
  }
  return m;
}

void SendInputs() {
  EachPeer([](int seat) {
    if (!X.Peers[seat].Gone) Link().SendFast(seat, EncodeInputs(InputsFor(seat)));
  });
  // The watchers are sent every human's inputs too, but nobody waits for them; so is a machine
  // that left while its link lasts, to settle its last frames.
  if (IsHost())
    for (int s = 1; s <= MaxSeats; ++s)
      if (s > MaxJoiners ? X.Watcher[s] : X.StandInSeat[s] && !X.Peers[s].Gone) Link().SendFast(s, EncodeInputs(InputsFor(s)));
}


// ---- Out of step and the whole state ----------------------------------------------------

std::string DumpName(int32_t frame) {
  return "outofstep-" + std::to_string(frame) + (IsHost() ? "-host" : "-seat" + std::to_string(X.MySeat)) + ".json";
}

// The dump is of the frame the hashes differ at, on every machine: the state after it is kept.
void WriteDiagnosticDump(int32_t frame) {
  Snapshot now;
  const Snapshot& then = X.Snap[frame % SnapRing];
  if (then.Frame != frame) {
    // Another frame's state under this name would send whoever reads the dumps astray.
    std::fprintf(stderr, "fragfield: the state of frame %d is no longer kept; no dump of it\n", frame);
    return;
  }
  const bool kept = frame != X.Frame;
  if (kept) TakeSnapshot(now), now.Frame = X.Frame, RestoreSnapshot(then);
  try {
    const std::string json = DumpStateJson();
    WriteAllBytes(DumpName(frame), std::vector<uint8_t>(json.begin(), json.end()));
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
  if (kept) RestoreSnapshot(now);
}

void OutOfStep(int32_t frame) {
  Notice(Say(TxtOutOfStep, std::to_string(frame)));
  WriteDiagnosticDump(frame);
}

std::vector<uint8_t> RecordingSoFar() {
  if (!X.RecordOk || !RecordFile.IsOpen()) return {};
  try {
    RecordFile.Flush();
    std::vector<uint8_t> bytes = ReadAllBytes(ReplayPath(LastReplayName));
    if (bytes.size() <= NetMaxStateBytes) return bytes;
  } catch (const InOutError&) {
  }
  return {};
}

// The host hands a seat its newest confirmed state: after an out-of-step, or to a machine that
// came back on a new connection. It goes on the reliable channel while the game plays on.
void SendState(int seat) {
  const Snapshot& snap = X.Snap[X.Confirmed % SnapRing];
  if (snap.Frame != X.Confirmed) return;
  NetStateRecord s;
  s.Frame = X.Confirmed;
  s.Snapshot = snap.Bytes;
  s.Recording = RecordingSoFar();
  Link().Send(seat, EncodeState(s));
  X.Peers[seat].StateSent = X.Confirmed;
}

// After a state, on the reliable channel so it comes after it: every input past the state's
// frame the host holds, its players' too. A machine handed the state gives its own only after
// these, so no frame of its players has two inputs (an open seat's idle ones are the host's).
void SendInputsAfterState(int seat) {
  Peer& p = X.Peers[seat];
  int32_t had[MaxSlots + 1];
  std::copy(std::begin(p.Have), std::end(p.Have), had);
  for (int32_t& h : p.Have) h = X.Confirmed;
  Link().Send(seat, EncodeInputs(InputsFor(seat)));
  std::copy(std::begin(had), std::end(had), p.Have);
}

// The host seats a watcher, or a machine in an open seat, in a match under way as it takes back
// a machine started again: the set-up, then the newest confirmed state and the recording so far.
void CatchUpNewcomer(int seat) {
  X.Peers[seat] = Peer{};
  Link().Send(seat, EncodeSetup(X.Setup));
  SendState(seat);
  SendInputsAfterState(seat);
  if (X.EndFrame >= 0) Link().Send(seat, EncodeEnd({X.EndFrame, X.EndName}));
}

// Only the host compares: the two machines of a link hear each other's hashes of different
// frames, and the one it names is the frame both dump.
void CompareHash(int seat) {
  Peer& p = X.Peers[seat];
  // A state is on its way already until the seat says it restored it.
  if (!IsHost() || p.Restored < p.StateSent) return;
  const int32_t to = std::min(X.Confirmed, p.Reported);
  for (int32_t f = std::max(p.Compared + 1, to - Ring + 2); f <= to; ++f) {
    const int32_t k = f % Ring;
    uint64_t own = 0;
    if (p.HashFrame[k] != f || f <= p.StateSent || !OwnHashOf(f, own) || own == p.Hash[k]) continue;
    p.Compared = X.Confirmed;
    OutOfStep(f);
    Link().Send(seat, EncodeOutOfStep(f));
    SendState(seat);
    return;
  }
  p.Compared = std::max(p.Compared, to);
}

void HeardInputs(int seat, const NetInputsRecord& m, bool reliable = false) {
  Peer& p = X.Peers[seat];
  p.Frame = std::max(p.Frame, m.Frame);
  // A hash it sent before the state it restored since is of a past it no longer has: compared
  // after the repair, it would call for another one (on a long round trip, every time).
  const bool before = m.Restored < p.Restored;
  if (m.Restored > p.Restored) std::fill(std::begin(p.HashFrame), std::end(p.HashFrame), 0);
  p.Restored = std::max(p.Restored, m.Restored);
  for (int i = 0; i < m.AckCount; ++i) p.Have[m.Acks[i].Slot] = std::max(p.Have[m.Acks[i].Slot], m.Acks[i].Have);
  for (int r = 0; r < m.RunCount; ++r) {
    const NetInputRun& run = m.Runs[r];
    if (run.Slot > Humans()) continue;
    // Only a seat's own players from a seat; from the host anyone's, this machine's own too
    // (a machine started again has lost what it gave).
    if (IsHost() ? X.SeatOfSlot[run.Slot] != seat : false) continue;
    const bool own = Mine(run.Slot);
    for (int k = 0; k < run.Count; ++k) {
      const int32_t f = run.First + k;
      if (own && f <= X.LastGiven) continue;
      // Past its machine's last frame the seat's input is the host's computer player's.
      if (IsHost() && seat <= MaxJoiners && X.StandInSeat[seat] && f >= X.StandInFrom[seat]) continue;
      StoreInput(run.Slot, f, run.Buttons[k], run.Aim[k]);
      if (own) X.LastGiven = std::max(X.LastGiven, X.Have[run.Slot]);
    }
  }
  if (IsHost() && m.HashFrame > p.Compared && !before) {
    p.HashFrame[m.HashFrame % Ring] = m.HashFrame, p.Hash[m.HashFrame % Ring] = m.Hash;
    p.Reported = std::max(p.Reported, m.HashFrame);
  }
  // A machine new to the match (come late, or started again) goes on only once it holds every
  // input the host holds of its players, as the inputs sent after the state say: those are the
  // host's to give (an open seat's, idle).
  if (!IsHost() && X.HoldInput && reliable) {
    bool caught = true;
    for (int i = 0; i < m.AckCount; ++i)
      if (m.Acks[i].Slot <= Humans() && Mine(m.Acks[i].Slot) && X.Have[m.Acks[i].Slot] < m.Acks[i].Have) caught = false;
    X.HoldInput = !caught;
  }
  CompareHash(seat);
}

// Another joiner's own datagram, passed on by the host as it came: only that seat's players'
// inputs are taken from it (what it says of its frame, hash and holdings is the host's business).
void HeardPassedOn(int seat, const NetInputsRecord& m) {
  for (int r = 0; r < m.RunCount; ++r) {
    const NetInputRun& run = m.Runs[r];
    if (run.Slot > Humans() || X.SeatOfSlot[run.Slot] != seat || Mine(run.Slot)) continue;
    for (int k = 0; k < run.Count; ++k) StoreInput(run.Slot, run.First + k, run.Buttons[k], run.Aim[k]);
  }
}

// ---- Frames -----------------------------------------------------------------------------

void WriteRecord(int32_t f) {
  if (!X.RecordOk || !RecordFile.IsOpen()) return;
  const std::vector<uint8_t>& r = X.Record[f % Ring];
  try {
    RecordFile.Write(r.data(), r.size());
    RecordFile.Flush();
    ++X.Written;
  } catch (const InOutError& e) {
    // Said once; the match goes on unrecorded, and in step: the frames are simulated alike.
    X.RecordOk = false;
    ReportError(std::string(e.what()) + "; this match is no longer recorded");
  }
}

// The newest frame's picture with the network's own lines over it, and its sounds.
void ShowFrame() {
  PlayFrameSounds();
  // With smooth motion the pictures between the ticks show the frame.
  if (PicturesBetweenTicks) return;
  DrawFrame();
  DrawPointerCrosshairs(1);
  DrawEndQuestion();
  DrawNetworkPanel();
  DXDraw1.Flip();
}

// One frame with the best inputs known. `shown`: the newest frame, drawn and heard; a frame
// played again under a rollback is neither, so no sound plays twice for one event and a shot
// the rollback undid is never heard later.
void Step(int32_t f, bool shown) {
  const int32_t k = f % Ring;
  FrameInputs in;
  in.Humans = Humans();
  in.Drawn = shown;
  for (int i = 1; i <= in.Humans; ++i) {
    const SlotInput s = InputFor(i, f);
    X.Used[k][i] = s;
    UnpackControls(s.Buttons, in.Human[i].Buttons);
    in.Human[i].Aim = s.Aim;
  }
  SimulateFrame(in);
  const RecordedFrame& r = LastFrameRecord();
  X.Record[k].assign(r.Bytes, r.Bytes + (r.Made ? r.Size : 0));
  X.Frame = f;
  // The test's fault: a value every hash covers and nothing reads, upset as this frame ends
  // however often it is played.
  for (int32_t fault : X.FaultFrames)
    if (f == fault && f > X.Restored) Match.TeamScore[0] += 1;
  KeepFrame(f);
  if (shown) ShowFrame();
}

// Back to the first frame played with a wrong guess, and forward again to the present.
void Rollback() {
  X.RolledBack = 0;
  if (X.FirstWrong > X.Frame) {
    X.FirstWrong = NoFrame;
    return;
  }
  const int32_t from = std::max(X.FirstWrong, X.Confirmed + 1), to = X.Frame;
  X.FirstWrong = NoFrame;
  const Snapshot& before = X.Snap[(from - 1) % SnapRing];
  if (before.Frame != from - 1) return;  // cannot happen: the window keeps every state since the newest confirmed
  RestoreSnapshot(before);
  for (int32_t f = from; f <= to; ++f) Step(f, false);
  X.RolledBack = to - from + 1;
}

// The frames every human's input is in for are settled: recorded, hashed for the others, and
// where a limit ended the match, its end.
void Confirm() {
  int32_t c = X.Frame;
  for (int i = 1; i <= Humans(); ++i) c = std::min(c, X.Have[i]);
  if (LastFrame() >= 0) c = std::min(c, LastFrame());
  bool away = false;  // the live state is another frame's, hashed
  while (X.Confirmed < c) {
    const int32_t f = ++X.Confirmed;
    const int32_t k = f % Ring;
    if (f != X.Frame || away) RestoreSnapshot(X.Snap[f % SnapRing]), away = f != X.Frame;
    X.Hash[k] = SimHash();
    X.HashFrame[k] = f;
    WriteRecord(f);
    if (NetworkFrameDone) NetworkFrameDone(f, X.Hash[f % Ring]);
    // A limit ends the match at the same frame on every machine.
    if (X.OverAt[f % Ring] && (X.EndFrame < 0 || X.EndFrame > f)) X.EndFrame = f, X.EndName.clear();
  }
  if (away) RestoreSnapshot(X.Snap[X.Frame % SnapRing]);
  EachPeer(CompareHash);
}

void EndAfter(int32_t frame, const std::string& name, bool lost) {
  frame = std::max(frame, X.Confirmed);
  if (X.EndFrame >= 0 && X.EndFrame <= frame) return;
  X.EndFrame = frame;
  X.EndName = name;
  X.EndLost = lost;
  if (IsHost()) Link().Broadcast(EncodeEnd({X.EndFrame, name}));
}

void Finish() {
  if (X.Ended) return;
  X.Ended = true;
  X.EndedAt = NowMs();
  // Every machine shows the agreed last frame, not a guess past it.
  const int32_t last = LastFrame();
  if (last >= 0 && X.Frame > last && X.Snap[last % SnapRing].Frame == last) {
    RestoreSnapshot(X.Snap[last % SnapRing]);
    X.Frame = last;
  }
  NetworkRecording = false;
  if (!IsHost() && !Watching()) std::remove(TokenPath().c_str());  // a watcher keeps none
  Replay.Frames = X.Written;  // the frames the file holds, not those a rollback counted
  try {
    CloseReplayFiles();
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
  Match.MatchOver = true;
  if (X.EndLost) {
    NetMatchLost = true;
    Notice(Say(TxtMatchLost, X.EndName), 1 << 30);
  } else if (!X.EndName.empty()) {
    Notice(Say(TxtLeft, X.EndName), 1 << 30);
  }
  MenuSlide = 0;
}

void RestoreState(const NetStateRecord& s) {
  if (s.Frame < X.Restored) return;
  Snapshot own;
  TakeSnapshot(own, false);
  own.Frame = X.Frame;
  // Only a state of this very build and set-up fits byte for byte.
  const size_t want = own.Bytes.size();
  if (s.Snapshot.size() != want) {
    ReportError("The host's state does not fit this machine (" + std::to_string(s.Snapshot.size()) + " bytes, not " +
                std::to_string(want) + ")");
    return;
  }
  Snapshot theirs;
  theirs.Frame = s.Frame;
  theirs.Bytes = s.Snapshot;
  RestoreSnapshot(theirs);  // the picture stays this machine's: the same map, drawn here
  std::string why;
  if (!StateIsSound(why)) {
    RestoreSnapshot(own);
    ReportError("The host's state is refused: " + why);
    return;
  }
  LocalSlot = X.LocalFirst;
  if (X.RecordOk && !s.Recording.empty()) {
    try {
      RecordFile.Close();
      RecordFile.Create(ReplayPath(LastReplayName));
      RecordFile.Write(s.Recording.data(), s.Recording.size());
      RecordFile.Flush();
    } catch (const InOutError& e) {
      X.RecordOk = false;
      ReportError(e.what());
    }
  }
  X.HoldInput = X.Confirmed == 0 && X.LocalCount > 0;
  X.Frame = X.Confirmed = X.Restored = s.Frame;
  X.FirstWrong = NoFrame;
  X.AwaitingState = false;
  X.LastGiven = std::max(X.LastGiven, X.Frame);
  for (int i = 1; i <= Humans(); ++i) X.Have[i] = std::max(X.Have[i], X.Frame);
  KeepFrame(X.Frame);
}

// ---- Chat: the host names each line's sender and passes it to every machine --------------

ChatGate SeatChatGates[MaxJoiners + 1];  // the host's check of each seat's rate

void HeardChat(int seat, const NetChatRecord& c) {
  if (!IsHost()) return ShowChat(c.Name, c.Text);
  if (seat < 1 || seat > MaxJoiners || !SeatChatGates[seat].Allow(NowMs())) return;
  const std::vector<std::string> names = Link().SeatNames(seat);
  if (names.empty()) return;
  const NetChatRecord named{names[0], c.Text};
  ShowChat(named.Name, named.Text);
  Link().Broadcast(EncodeChat(named));
}

void SendOwnChat(const std::string& text) {
  if (!OverNetwork()) return;
  if (!IsHost()) return Link().Send(0, EncodeChat({"", text}));
  // A dedicated host speaks under the name it is listed by.
  const NetChatRecord named{X.LocalCount > 0 ? X.Names[0] : Link().LocalName(), text};
  ShowChat(named.Name, named.Text);
  Link().Broadcast(EncodeChat(named));
}

void OnMessage(const SessionEvent& e) {
  const uint8_t* p = e.Data.data();
  const size_t n = e.Data.size();
  if (n == 0) return;
  NetInputsRecord in;
  // What another joiner sent the host, passed on: inputs, or nothing (a line of chat under a name
  // it chose would speak for someone else).
  if (e.From > 0) {
    if (!IsHost() && !X.Lobby && p[0] == NetInputs && DecodeInputs(p, n, in)) HeardPassedOn(e.From, in);
    return;
  }
  if (NetChatRecord chat; p[0] == NetChat) {
    if (DecodeChat(p, n, chat)) HeardChat(e.Seat, chat);
    return;
  }
  NetEndRecord end;
  NetNoticeRecord notice;
  int32_t frame = 0;
  if (IsHost()) {
    if (X.Lobby) return;
    if (p[0] == NetInputs && DecodeInputs(p, n, in)) HeardInputs(e.Seat, in);
    else if (p[0] == NetEnd && DecodeEnd(p, n, end) && !IsWatcherSeat(e.Seat)) {
      // A watcher's leaving ends nothing. A machine that leaves has given no input past its window; one that says its last frame
      // ahead of time (--frames) has.
      if (end.Name.empty()) EndAfter(end.Frame, "");
      else if (X.StandInSeat[e.Seat]) return;
      else if (NetTakeover) StandInFor(e.Seat, std::min(end.Frame, X.Confirmed + Ring - 1), false);
      else EndAfter(std::min(end.Frame, X.Confirmed + Ring - 1), SeatName(e.Seat));
    }
    return;
  }
  if (p[0] == NetSetup) {
    NetSetupRecord r;
    if (!X.Lobby) return;  // a machine that came back keeps its match and takes the state
    if (!DecodeSetup(p, n, r)) {
      ReportError("The host's set-up cannot be read");
      Finish();
      return;
    }
    try {
      StartFromSetup(r);
    } catch (const InOutError& err) {
      ReportError(err.what());
      Finish();
    }
  } else if (X.Lobby) {
    // Nothing of a match before its set-up.
  } else if (p[0] == NetInputs && DecodeInputs(p, n, in)) {
    HeardInputs(0, in, !e.Fast);
  } else if (p[0] == NetOutOfStep && DecodeOutOfStep(p, n, frame)) {
    if (!X.AwaitingState) OutOfStep(frame);
    X.AwaitingState = true;
  } else if (p[0] == NetState) {
    NetStateRecord state;
    if (DecodeState(p, n, state)) RestoreState(state);
    else ReportError("The host's state cannot be read");
  } else if (p[0] == NetEnd && DecodeEnd(p, n, end)) {
    if (X.EndFrame < 0 || end.Frame < X.EndFrame) X.EndFrame = std::max(end.Frame, X.Confirmed);
    X.EndName = end.Name;
  } else if (p[0] == NetNotice && DecodeNotice(p, n, notice)) {
    if (notice.Lost == 2) Notice(Say(TxtTakenOver, notice.Name));
    else if (X.EndFrame < 0) Notice(notice.Lost ? Say(TxtLost, notice.Name) : Say(TxtBack, notice.Name), notice.Lost ? 1 << 30 : 100);
  }
}

// How far this machine runs ahead of the slowest other one, in frames: its newest frame as last
// heard, and the half round trip it has come on since.
int32_t FramesAhead() {
  int32_t ahead = INT32_MIN;
  EachPeer([&](int seat) {
    const Peer& p = X.Peers[seat];
    if (p.Gone || p.LostSince != 0) return;
    const int trip = std::max(0, Link().LastRoundTripMs(seat));
    ahead = std::max(ahead, X.Frame - (p.Frame + (trip / 2 + 15) / 30));
  });
  return ahead == INT32_MIN ? 0 : ahead;
}

int LatestTrip() {
  int trip = -1;
  EachPeer([&](int seat) { trip = std::max(trip, Link().LastRoundTripMs(seat)); });
  return trip;
}

bool AnyLost() {
  bool lost = false;
  EachPeer([&](int seat) { lost |= X.Peers[seat].LostSince != 0 || X.Peers[seat].Gone; });
  return lost;
}

void StatsRow() {
  if (!NetStatsFile) return;
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - ProcessStarted).count();
  std::fprintf(NetStatsFile, "%d,%lld,%d,%d,%d,%d\n", X.Frame, ms, X.Confirmed, X.RolledBack, X.Delay, LatestTrip());
}

void DrawBox(const std::string& first, const std::string& second) {
  if (!DXDraw1.CanDraw()) return;
  Surface& screen = DXDraw1.Back;
  const int32_t w = std::max({300, CanvasTextWidth(first), CanvasTextWidth(second)}) + 28;
  const int32_t x = (640 - w) / 2;
  screen.FillRect(x, 206, w, 52, Rgb565(200, 200, 200));
  screen.FillRect(x + 1, 207, w - 2, 50, Rgb565(20, 24, 40));
  screen.TextOut(x + 14, 214, first, 230, 230, 240);
  screen.TextOut(x + 14, 236, second, 0, 205, 0);
  DXDraw1.Flip();
}

}  // namespace

bool StartNetworkMatch() {
  // The dialog offers the names of the options screen; a second player there is its Name2.
  ConnectionChoice& offer = DXPlay1.Preset ? *DXPlay1.Preset : DXPlay1.Choice;
  if (!DXPlay1.Preset) offer.PlayerName = Cp1251ToUtf8(LocalNames[1]);
  offer.SecondName = Cp1251ToUtf8(LocalNames[2]);
  if (offer.Host || !DXPlay1.Preset) EnsureHostMap();
  DXPlay1.JoinToken = JoinerToken;
  DXPlay1.KeepToken = KeepJoinerToken;
  DXPlay1.Fingerprint = SimulationFingerprint();
  DXPlay1.LocalSetup = "map=" + (SelectedMap > 0 && static_cast<size_t>(SelectedMap) < MapList.size()
                                     ? DisplayName(MapList[static_cast<size_t>(SelectedMap)])
                                     : "");
  DXPlay1.Open();
  for (bool& k : KeyDown) k = false;  // what was pressed in the dialog belongs to it
  MouseLeft = MouseRight = false;
  if (!DXPlay1.Opened()) return false;
  ClearExchange();
  const ConnectionChoice& chosen = DXPlay1.Choice;
  // The seats a host leaves open, from its dialog or its command line.
  if (chosen.Host) NetOpenSeats = std::clamp(chosen.OpenSeats, 0, MaxJoiners);
  X.Names[0] = CleanPlayerName(chosen.PlayerName);
  X.Names[1] = chosen.Players == 2 ? CleanPlayerName(chosen.SecondName) : "";
  // A dedicated host (--host --players 0) seats nobody: its machine only keeps the match.
  X.LocalCount = std::clamp(chosen.Players, DXPlay1.IsHost() ? 0 : 1, MaxMachinePlayers);
  X.MySeat = DXPlay1.IsHost() ? 0 : Link().Seat();
  X.FaultFrames.clear();
  if (const char* f = std::getenv("FRAGFIELD_TEST_OUT_OF_STEP"))
    for (const char* at = f; *at;) {
      char* end = nullptr;
      const long v = std::strtol(at, &end, 10);
      if (end == at) break;
      if (v > 0) X.FaultFrames.push_back(static_cast<int32_t>(v));
      at = *end == ',' ? end + 1 : end;
    }
  X.TestInputs = std::getenv("FRAGFIELD_TEST_INPUTS") != nullptr;
  ClearChat();
  for (ChatGate& g : SeatChatGates) g = ChatGate{};
  SendChatLine = SendOwnChat;
  Mode = DXPlay1.IsHost() ? MatchMode::NetworkHost : MatchMode::NetworkClient;
  X.Lobby = true;
  NetworkRecording = NetworkRecorded = false;
  NetMatchLost = false;
  Match.MatchClockRunning = false;
  NetMessageTime = 0;
  return true;
}

namespace {
// A watcher comes and goes as it likes: the match neither waits for it nor ends with it.
void WatcherEvent(const SessionEvent& e) {
  const int seat = e.Seat;
  switch (e.What) {
    case SessionEvent::Message: return OnMessage(e);
    case SessionEvent::PlayerAdded:
      X.Watcher[seat] = true;
      Notice(Say(TxtWatcher, std::to_string(Link().Watchers()), std::to_string(MaxWatchers)));
      if (!X.Lobby && !X.Ended) CatchUpNewcomer(seat);
      return;
    case SessionEvent::PlayerLost: X.Peers[seat].LostSince = NowMs(); return;
    case SessionEvent::PlayerBack: X.Peers[seat].LostSince = 0; return;
    case SessionEvent::PlayerLeft:
    case SessionEvent::PlayerGone: X.Watcher[seat] = false; return;
  }
}
}  // namespace

void NetworkEvent(const SessionEvent& e) {
  if (!OverNetwork()) return;
  // Once the agreed end is near a link may close before this machine has played out to it.
  const bool over = X.Ended || (X.EndFrame >= 0 && X.EndFrame <= X.Frame + Window);
  Peer& peer = X.Peers[std::clamp(e.Seat, 0, MaxSeats)];
  if (IsHost() && IsWatcherSeat(e.Seat)) return WatcherEvent(e);
  switch (e.What) {
    case SessionEvent::Message: return OnMessage(e);
    case SessionEvent::PlayerAdded:
      if (!e.Names.empty()) Notice(Say(TxtJoined, e.Names[0]));
      // A machine that took an open seat, or one a computer player held, mid-match is handed the
      // match as a watcher is.
      if (IsHost() && !X.Lobby && !X.Ended && e.Seat >= 1 && e.Seat <= MaxJoiners && (X.Vacant[e.Seat] || X.StandInSeat[e.Seat])) {
        X.Vacant[e.Seat] = false;
        EndStandIn(e.Seat);
        CatchUpNewcomer(e.Seat);
      }
      return;
    case SessionEvent::PlayerLost:
      // The machine a computer player stands in for is waited for by nobody.
      if (IsHost() && X.StandInSeat[std::clamp(e.Seat, 0, MaxJoiners)]) return;
      if (X.Lobby) {
        if (!IsHost()) X.LobbySilentSince = NowMs();
        return;
      }
      if (over || peer.LostSince != 0) return;
      peer.LostSince = NowMs();
      if (IsHost()) {
        Notice(Say(TxtLost, SeatName(e.Seat)), 1 << 30);
        Link().Broadcast(EncodeNotice({1, SeatName(e.Seat)}));
      } else {
        Notice(Say(TxtLostHost), 1 << 30);
      }
      return;
    case SessionEvent::PlayerBack: {
      X.LobbySilentSince = 0;
      const bool fresh = !e.Data.empty();  // on a new connection: it may have lost everything
      if (IsHost() && X.StandInSeat[std::clamp(e.Seat, 0, MaxJoiners)]) {
        if (!fresh) return;
        // Come back in time: the machine takes its seat back from the computer player.
        EndStandIn(e.Seat);
        X.Peers[e.Seat] = Peer{};
      }
      const bool wasLost = peer.LostSince != 0 || peer.Gone || fresh;
      peer.LostSince = 0;
      peer.Gone = false;
      if (X.Lobby || over) return;
      if (IsHost()) {
        if (fresh) {
          // A machine started again needs the set-up, and either needs the state.
          Link().Send(e.Seat, EncodeSetup(X.Setup));
          SendState(e.Seat);
          for (int32_t& h : peer.Have) h = 0;
          SendInputsAfterState(e.Seat);
          if (X.EndFrame >= 0) Link().Send(e.Seat, EncodeEnd({X.EndFrame, X.EndName}));
        }
        if (wasLost) {
          Notice(Say(TxtBack, SeatName(e.Seat)));
          Link().Broadcast(EncodeNotice({0, SeatName(e.Seat)}));
        }
      } else {
        NetMessageTime = 0;
      }
      return;
    }
    case SessionEvent::PlayerLeft:
    case SessionEvent::PlayerGone: {
      const bool lost = e.What == SessionEvent::PlayerGone;
      if (X.Lobby) {
        if (IsHost()) return;  // the seat is free again
        const std::string words(e.Data.begin(), e.Data.end());
        if (!words.empty()) ReportError("The host turned this machine away: " + words);
        else ReportError(Say(lost ? TxtHostSilent : TxtHostLeftLobby));
        X.EndName.clear();
        Finish();
        return;
      }
      if (X.Ended) return;
      if (IsHost()) {
        // Its link ended: the computer player takes over after the last input of it the host holds.
        if (X.StandInSeat[e.Seat] || NetTakeover) return StandInFor(e.Seat, X.Confirmed, true, lost);
        // Gone without a word of when: it ends after the last frame it gave.
        peer.Gone = lost;
        int32_t last = X.Confirmed + Ring - 1;
        for (int i = 1; i <= Humans(); ++i)
          if (X.SeatOfSlot[i] == e.Seat) last = std::min(last, X.Have[i]);
        EndAfter(last, SeatName(e.Seat), lost);
      } else if (X.EndFrame < 0 || lost) {
        const std::string words(e.Data.begin(), e.Data.end());
        if (!words.empty()) ReportError("The host turned this machine away: " + words);
        peer.Gone = true;
        X.EndFrame = X.Confirmed;
        X.EndName = SlotName(1);
        X.EndLost = lost;
      }
      return;
    }
  }
}

namespace {
// A watcher's keys, as the replay viewer's: a digit follows that fighter's view, V views all.
void WatcherKeys() {
  auto pressed = [](int key) {
    const bool down = KeyDown[key];
    KeyDown[key] = false;
    return down;
  };
  if (pressed(KeyOf('V'))) X.WatchFollow = 0;
  for (int d = 0; d <= 9; ++d) {
    const int slot = d == 0 ? 10 : d;
    if (pressed(Vk0 + d) && IsFighterSlot(slot) && Match.SlotKind[slot] != SlotEmpty) X.WatchFollow = slot;
  }
}

// The watcher's view for the frames of one tick; the player's own View All stays theirs.
struct WatcherView {
  bool Active = Watching() && !X.Lobby;
  bool OldViewAll = ViewAll;
  int32_t OldSlot = LocalSlot;
  WatcherView() {
    if (!Active) return;
    WatcherKeys();
    ViewAll = X.WatchFollow == 0;
    LocalSlot = X.WatchFollow == 0 ? 1 : X.WatchFollow;
  }
  ~WatcherView() {
    if (Active) ViewAll = OldViewAll, LocalSlot = OldSlot;
  }
  WatcherView(const WatcherView&) = delete;
  WatcherView& operator=(const WatcherView&) = delete;
};
}  // namespace

bool NetworkTick() {
  const WatcherView view;
  if (X.Ended) {
    FrameInputs in;
    in.TakesInputs = false;
    SimulateFrame(in);
    ShowFrame();
    // The inputs up to the end still go to whoever lacks them, so every machine ends there.
    if (!NetworkSettled()) SendInputs();
    return AppHeadless() && NetworkSettled();
  }
  const long long now = NowMs();
  if (X.Lobby) {
    if (IsHost() && Link().SeatsTaken() >= std::max(Link().SeatCount() - NetOpenSeats, X.LocalCount > 0 ? 0 : 1)) {
      Link().LateSeats = NetOpenSeats > 0;
      Link().PassOnFast = true;
      Link().CloseSeats();
      try {
        NetSetupRecord r = DescribeSetup();
        Link().Broadcast(EncodeSetup(r));
        StartFromSetup(r);
        for (int i = 1; i <= r.Humans; ++i)
          if (r.Slots[i].Machine > 0 && r.Slots[i].Machine <= MaxJoiners)
            X.Vacant[r.Slots[i].Machine] = Link().SeatNames(r.Slots[i].Machine).empty();
        // The set-up reaches the joiners half a round trip later: the host's clock waits for it,
        // so no machine starts ahead of the others.
        int trip = 0;
        for (int s = 1; s <= MaxJoiners; ++s) trip = std::max(trip, Link().RoundTripMs(s));
        X.StartAt = now + trip / 2;
      } catch (const InOutError& e) {
        ReportError(e.what());
        Finish();
        return false;
      }
    } else {
      if (!IsHost() && X.LobbySilentSince != 0 && now - X.LobbySilentSince > HostSilentMs - Link().LostAfterMs) {
        ReportError(Say(TxtHostSilent));
        Finish();
        return false;
      }
      DrawBox(IsHost() ? Say(TxtWaitingMachines, std::to_string(Link().SeatsTaken() + 1), std::to_string(Link().SeatCount() + 1))
                       : Say(TxtWaitingSetup),
              Say(TxtEscapeLeaves));
      return false;
    }
  }
  if (now < X.StartAt) return false;
  // Before going back: the computer players' inputs for frames already played under a guess
  // are real inputs too, and no frame is confirmed before it is played again with them.
  if (IsHost()) GiveStandInInput();
  Rollback();
  // Pace: the machine ahead of the others gives up a tick now and then; one far behind (after
  // a whole state, or a stall) catches up.
  const int32_t ahead = FramesAhead();
  int steps = 1;
  if (ahead >= 2 && X.SlowedAgo >= SlowEveryFrames) steps = 0, X.SlowedAgo = 0;
  else if (ahead <= -3) steps = std::min(CatchUpFrames, -ahead - 1);
  int ran = 0;
  bool stood = false;
  for (; ran < steps; ++ran) {
    if (LastFrame() >= 0 && X.Frame >= LastFrame()) break;
    if (X.Frame - X.Confirmed >= Window) {
      stood = ran == 0;
      break;
    }
    GiveLocalInput();
    Step(X.Frame + 1, true);
    ++X.SlowedAgo;
    StatsRow();
    X.RolledBack = 0;
  }
  Confirm();
  AdjustDelay(stood, ran);
  SendInputs();
  ChatTestFrame(X.Frame);
  ChatTick();
  const bool leftForGood = X.LeavingSince != 0 && now - X.LeavingSince > LeaveWithinMs;
  if ((LastFrame() >= 0 && X.Confirmed >= LastFrame()) || leftForGood) {
    Finish();
    return false;
  }
  if (ran > 0 || steps == 0) {
    NetWaitingTicks = 0;
  } else if (Pause.EndQuestion) {
    // A match standing still still shows the question Escape asked, in place of the notice.
    if (DXDraw1.CanDraw()) DrawEndQuestion(), DXDraw1.Flip();
  } else if (++NetWaitingTicks > 10 || AnyLost()) {
    DrawBox(Say(TxtWaitingPlayers), NetMessageTime > 0 ? NetMessage : Say(TxtEscapeLeaves));
  }
  return false;
  return false;
}

void NetworkLeave() {
  if (!OverNetwork() || X.Ended) return;
  const std::string me = X.LocalCount > 0 ? X.Names[0] : "";
  if (X.Lobby) {
    X.EndName.clear();
    Finish();
    return;
  }
  // A watcher ends only its own view.
  if (Watching()) {
    X.EndName.clear();
    Finish();
    return;
  }
  // Every machine ends after the last frame this machine gave, and this one plays out to there.
  X.LeavingSince = NowMs();
  if (IsHost()) {
    EndAfter(X.LastGiven, me);
  } else {
    Link().Send(0, EncodeEnd({X.LastGiven, me}));
    if (X.EndFrame < 0 || X.EndFrame > X.LastGiven) X.EndFrame = X.LastGiven;
    X.EndName = me;
  }
  if (AnyLost()) Finish();
}

bool NetworkEnded() { return OverNetwork() && X.Ended; }

bool NetworkSettled() {
  if (!OverNetwork() || X.Lobby || !X.Ended) return true;
  if (NowMs() - X.EndedAt > LeaveWithinMs) return true;
  const int32_t last = X.Confirmed;
  bool all = true;
  EachPeer([&](int seat) {
    const Peer& p = X.Peers[seat];
    if (p.Gone || p.LostSince != 0) return;
    for (int i = 1; i <= Humans(); ++i) all &= p.Have[i] >= last;
  });
  // The watchers too (within the same 2 s), so their recordings end where the players' do.
  if (IsHost())
    for (int s = MaxJoiners + 1; s <= MaxSeats; ++s)
      if (X.Watcher[s] && X.Peers[s].LostSince == 0)
        for (int i = 1; i <= Humans(); ++i) all &= X.Peers[s].Have[i] >= last;
  return all;
}

bool NetworkLobby() { return OverNetwork() && X.Lobby && !X.Ended; }

int32_t NetworkFramesPlayed() { return OverNetwork() && !X.Lobby ? X.Confirmed : 0; }

void NetworkQuit() {
  if (!OverNetwork()) return;
  if (!X.Ended && !X.Lobby && !Watching()) {
    const std::string me = X.Names[0];
    if (IsHost()) Link().Broadcast(EncodeEnd({X.EndFrame >= 0 ? std::min(X.EndFrame, X.LastGiven) : X.LastGiven, me}));
    else Link().Send(0, EncodeEnd({X.LastGiven, me}));
  }
  if (!IsHost() && !Watching()) std::remove(TokenPath().c_str());  // a watcher keeps none
  DXPlay1.Close();
}

void DrawNetworkPanel() {
  if (!OverNetwork() || X.Lobby || !DXDraw1.CanDraw()) return;
  DrawChat();
  if (Watching()) {
    const std::string line = X.WatchFollow == 0 ? Say(TxtWatchingAll) : Say(TxtWatching, Cp1251ToUtf8(PlayerNames[X.WatchFollow]));
    DXDraw1.Back.FillRect(4, 1, CanvasTextWidth(line) + 8, 13, Rgb565(20, 24, 40));
    DXDraw1.Back.TextOut(8, 1, line, 150, 200, 150);
  }
  const int trip = LatestTrip();
  if (trip >= 0)
    DXDraw1.Back.TextOut(480, 2, Say(TxtRoundTrip, std::to_string(trip), std::to_string(X.Frame - X.Confirmed)), 0, 205, 0);
  // Which way this machine got through: the meeting server's relay, its router's forwarded
  // port, or a hole punched with the meeting server's introduction, or straight.
  const std::string mapped = Link().PortMapped();
  const size_t how = mapped.find(" (");
  const std::string way = Link().ThroughRelay() ? Say(TxtWayRelayed)
                          : !mapped.empty()     ? Say(TxtWayForwarded, mapped.substr(how + 2, mapped.size() - how - 3))
                          : !Link().MeetSeenAt().empty() ? Say(TxtWayPunched)
                                                          : Say(TxtWayDirect);
  DXDraw1.Back.TextOut(604 - CanvasTextWidth(way), 16, way, 0, 165, 0);
}

void ConnectSessionHandlers() { DXPlay1.OnEvent = NetworkEvent; }
