#include "shell/network.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
#include "platform/surface.h"
#include "replay/archive.h"
#include "replay/files.h"
#include "replay/match_setup.h"
#include "replay/sim_state.h"
#include "shell/dump.h"
#include "shell/form.h"
#include "shell/input.h"
#include "shell/match_reset.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/net_messages.h"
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
void (*NetworkFrameDone)() = nullptr;

namespace {

// ---- Texts ------------------------------------------------------------------------------

enum TextId {
  TxtWaitingMachines, TxtWaitingSetup, TxtWaitingPlayers, TxtEscapeLeaves, TxtLeft, TxtLost, TxtLostHost, TxtBack,
  TxtOutOfStep, TxtJoined, TxtRoundTrip, TxtCount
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
    {"round trip %1 ms", "пинг %1 мс"},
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

constexpr int32_t Ring = 512;   // frames of inputs and hashes kept
constexpr int32_t HostDelay = 2;
constexpr int32_t MaxDelay = 40;
constexpr int CatchUpFrames = 4;  // a machine behind runs this many frames in one tick
constexpr long long LostForGoodMs = 60000;
constexpr long long LeaveWithinMs = 2000;

struct SlotInput {
  int32_t Frame = -1;  // the frame it is for; -1 none
  uint8_t Buttons = 0, Aim = 0;
};

struct Exchange {
  bool Lobby = false;    // no match yet: the host waits for machines, a joiner for the set-up
  bool Ended = false;    // the match is over here
  bool Resyncing = false;  // a joiner waits for the host's whole state
  int MySeat = 0;        // 0 the host
  int LocalFirst = 1, LocalCount = 1;
  int32_t Frame = 0;     // the last frame simulated here
  int32_t Delay = HostDelay;
  int32_t LastSent = 0;  // the last frame this machine's input was given for
  int32_t EndFrame = -1;  // the match ends after this frame
  std::string EndName;    // ... because this player left
  long long LeavingSince = 0;  // this machine asked to leave and plays out to EndFrame
  SlotInput In[Ring][MaxSlots + 1];  // by frame: every human's input (a joiner: the host's sets)
  bool SetIn[Ring] = {};             // a joiner: the set of that frame has come
  int32_t SetFrame[Ring] = {};
  uint64_t OwnHash[Ring] = {};
  int32_t OwnHashFrame[Ring] = {};
  uint64_t HostHash[Ring] = {};  // a joiner: the host's hash of a frame
  int32_t HostHashFrame[Ring] = {};
  int32_t StateSentFrame[MaxJoiners + 1] = {};  // the host: the frame of the last state a seat was sent
  long long StateSentAt[MaxJoiners + 1] = {};
  long long LostSince[MaxJoiners + 1] = {};  // a lost machine (a joiner: 0, the host)
  int SeatOfSlot[MaxSlots + 1] = {};         // 0 the host, else a seat; -1 no human
  NetSetupRecord Setup;
  int32_t FaultFrame = 0;  // a test makes this machine fall out of step after this frame
  std::string Names[MaxMachinePlayers];  // this machine's players, UTF-8
  int32_t AimAsked[MaxMachinePlayers] = {-1, -1};  // what the keys last turned the aim to
};
Exchange X;

bool IsHost() { return Mode == MatchMode::NetworkHost; }
Session& Link() { return DXPlay1.Link(); }

int32_t Humans() { return Match.HumanCount; }

std::string SlotName(int slot) { return slot >= 1 && slot <= MaxSlots ? X.Setup.Slots[slot].Name : ""; }

// The players of a seat, joined for a notice.
std::string SeatName(int seat) {
  std::string n;
  for (int i = 1; i <= MaxSlots; ++i)
    if (X.SeatOfSlot[i] == seat) n += (n.empty() ? "" : " & ") + SlotName(i);
  return n;
}

// ---- Starting ---------------------------------------------------------------------------

// A host that never picked a map on the set-up screen plays the first one rather than an empty arena.
void EnsureHostMap() {
  if (SelectedMap > 0 && static_cast<size_t>(SelectedMap) < MapList.size() && !MapList[static_cast<size_t>(SelectedMap)].empty())
    return;
  ListMaps();
  if (MapList.size() < 2 || MapList[1].empty()) throw InOutError("There is no map in the folder \"maps\" to play a network match on");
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
  r.Humans = static_cast<uint8_t>(slot);
  // The computer players of the set-up screen, in its order, fill the slots after the humans.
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
    r.Slots[i].Team = static_cast<uint8_t>(SlotColour[i]);
    r.Slots[i].Colour = static_cast<uint8_t>(teams ? SlotColour[i] - 1 : Slots[i].Colour);
  }
  r.MapName = DisplayName(MapList[static_cast<size_t>(SelectedMap)]);
  // The map as a replay holds it; the joiners need no copy of their own.
  LoadSelectedMap([&r](const std::vector<uint8_t>& bytes) { r.Map = bytes; });
  return r;
}

void ClearExchange() {
  const int seat = X.MySeat, first = X.LocalFirst, count = X.LocalCount;
  const std::string n0 = X.Names[0], n1 = X.Names[1];
  const int32_t fault = X.FaultFrame;
  X = Exchange{};
  X.MySeat = seat, X.LocalFirst = first, X.LocalCount = count, X.Names[0] = n0, X.Names[1] = n1, X.FaultFrame = fault;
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
  if (X.LocalFirst == 0) throw InOutError("The host's set-up has no player of this machine");
  X.LocalCount = std::min(X.LocalCount, MaxMachinePlayers);
  LocalSlot = X.LocalFirst;
  LocalSlotCount = X.LocalCount;
  // The header takes the weapon set from the set-up screen's choice: the host's, for the match.
  bool keep[11];
  std::copy(std::begin(WeaponAvailable), std::end(WeaponAvailable), keep);
  for (int i = 0; i < 10; ++i) WeaponAvailable[i + 1] = r.ArenaWeapons[i] != 0;
  NetworkRecording = NetworkRecorded = true;
  try {
    ResetMatch(r.Humans, r.Computers);
  } catch (const InOutError& e) {
    // The match is played all the same; only its recording is lost.
    NetworkRecording = NetworkRecorded = false;
    ReportError(e.what());
    ResetMatch(r.Humans, r.Computers);
  }
  std::copy(std::begin(keep), std::end(keep), WeaponAvailable);
  if (NetworkRecording) ArchiveBegins(r.MapName, Match.GameType);
  for (int i = 1; i <= MaxSlots; ++i)
    PlayerNames[i] = Utf8ToCp1251(r.Slots[i].Name.empty() ? "Computer" + std::to_string(i - 1) : r.Slots[i].Name);
  Match.MatchClockRunning = true;
  if (NetworkRecording) RecordFile.Write(r.Map.data(), r.Map.size());
  LoadMap(map);
  BuildNavigation();
  BuildArena();
  if (NetworkRecording) KeepRecording();
  // Every machine draws the computer players' choices and the spawn requests from this stream.
  InputRandSeed(r.Seed);
  X.Frame = Match.FrameCounter;
  X.LastSent = X.Frame;
  X.Delay = HostDelay;
  NetWaitingTicks = 0;
}

// The joiner's token lives beside the game, readable by its owner only, so a joiner that
// crashed and is started again takes its seat back. A finished match leaves none behind.
constexpr const char* TokenFile = "network.token";

SessionToken JoinerToken() {
  SessionToken t{};
  try {
    if (FileExists(TokenFile)) {
      const std::vector<uint8_t> b = ReadAllBytes(TokenFile);
      if (b.size() == t.size()) {
        std::copy(b.begin(), b.end(), t.begin());
        return t;
      }
    }
  } catch (const InOutError&) {
  }
  t = NewSessionToken();
  const int fd = ::open(TokenFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    const bool whole = ::write(fd, t.data(), t.size()) == static_cast<ssize_t>(t.size());
    ::close(fd);
    if (!whole) std::remove(TokenFile);
  }
  return t;
}

// ---- Sending and receiving --------------------------------------------------------------

uint64_t OwnHashOf(int32_t frame, bool& known) {
  const int32_t k = frame % Ring;
  known = frame > 0 && X.OwnHashFrame[k] == frame;
  return X.OwnHash[k];
}

// This machine's players, sampled now (the keys turn the aim the player last asked for).
void SampleLocal(uint8_t (&buttons)[MaxMachinePlayers], uint8_t (&aim)[MaxMachinePlayers]) {
  int32_t (&aimAsked)[MaxMachinePlayers] = X.AimAsked;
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

void StoreInput(int slot, int32_t frame, uint8_t buttons, uint8_t aim) {
  SlotInput& s = X.In[frame % Ring][slot];
  s.Frame = frame, s.Buttons = buttons, s.Aim = aim;
}

// This machine's input for every frame up to its delay ahead; a delay that grew fills the gap
// with the same input, so no frame waits for an input nobody sends.
void GiveLocalInput() {
  if (X.LeavingSince != 0 || X.Resyncing) return;
  const int32_t want = X.Frame + X.Delay;
  if (X.LastSent >= want) return;
  uint8_t buttons[MaxMachinePlayers] = {}, aim[MaxMachinePlayers] = {};
  SampleLocal(buttons, aim);
  while (X.LastSent < want) {
    const int32_t f = ++X.LastSent;
    if (IsHost()) {
      for (int k = 0; k < X.LocalCount; ++k) StoreInput(X.LocalFirst + k, f, buttons[k], aim[k]);
      continue;
    }
    NetFrameInput m;
    m.Frame = f;
    m.Count = static_cast<uint8_t>(X.LocalCount);
    for (int k = 0; k < X.LocalCount; ++k) m.Buttons[k] = buttons[k], m.Aim[k] = aim[k];
    bool known = false;
    const uint64_t h = OwnHashOf(X.Frame, known);
    if (known) m.HashFrame = X.Frame, m.Hash = h;
    Link().Send(0, EncodeFrameInput(NetInput, m));
  }
}

std::string DumpName(int32_t frame) {
  return "outofstep-" + std::to_string(frame) + (IsHost() ? "-host" : "-seat" + std::to_string(X.MySeat)) + ".json";
}

void WriteDiagnosticDump(int32_t frame) {
  try {
    const std::string json = DumpStateJson();
    WriteAllBytes(DumpName(frame), std::vector<uint8_t>(json.begin(), json.end()));
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
}

void OutOfStep(int32_t frame) {
  Notice(Say(TxtOutOfStep, std::to_string(frame)));
  WriteDiagnosticDump(frame);
}

std::vector<uint8_t> RecordingSoFar() {
  if (!NetworkRecording || !RecordFile.IsOpen()) return {};
  try {
    RecordFile.Flush();
    std::vector<uint8_t> bytes = ReadAllBytes(ReplayPath(LastReplayName));
    if (bytes.size() <= MaxMessageBytes / 2) return bytes;
  } catch (const InOutError&) {
  }
  return {};
}

// The host hands a seat its whole state: after an out-of-step, or to a machine that came back.
void SendState(int seat) {
  NetStateRecord s;
  s.Frame = X.Frame;
  Snapshot snap;
  TakeSnapshot(snap);
  s.Snapshot = std::move(snap.Bytes);
  s.Recording = RecordingSoFar();
  Link().Send(seat, EncodeState(s));
  X.StateSentFrame[seat] = X.Frame;
  X.StateSentAt[seat] = NowMs();
}

void HostHeardInput(int seat, const NetFrameInput& m) {
  // Only the slots of that seat, and only frames still to come.
  if (m.Frame > X.Frame && m.Frame <= X.Frame + Ring - 1) {
    int k = 0;
    for (int i = 1; i <= MaxSlots && k < m.Count; ++i)
      if (X.SeatOfSlot[i] == seat) StoreInput(i, m.Frame, m.Buttons[k], m.Aim[k]), ++k;
  }
  bool known = false;
  const uint64_t own = OwnHashOf(m.HashFrame, known);
  if (known && m.HashFrame > X.StateSentFrame[seat] && own != m.Hash) {
    OutOfStep(m.HashFrame);
    // The joiner hears where, so it says so and keeps its dump too, before the state comes.
    Link().Send(seat, EncodeOutOfStep(m.HashFrame));
    SendState(seat);
  }
}

void Compare(int32_t frame) {
  const int32_t k = frame % Ring;
  bool known = false;
  const uint64_t own = OwnHashOf(frame, known);
  if (!known || X.HostHashFrame[k] != frame || X.Resyncing) return;
  if (own == X.HostHash[k]) return;
  OutOfStep(frame);
  X.Resyncing = true;
  Link().Send(0, EncodeOutOfStep(frame));
}

void JoinerHeardSet(const NetFrameInput& m) {
  if (m.HashFrame > 0) {
    const int32_t k = m.HashFrame % Ring;
    X.HostHash[k] = m.Hash;
    X.HostHashFrame[k] = m.HashFrame;
    Compare(m.HashFrame);
  }
  if (m.Frame <= X.Frame || m.Frame > X.Frame + Ring - 1 || m.Count != Humans()) return;
  const int32_t k = m.Frame % Ring;
  for (int i = 1; i <= m.Count; ++i) X.In[k][i] = {m.Frame, m.Buttons[i - 1], m.Aim[i - 1]};
  X.SetIn[k] = true;
  X.SetFrame[k] = m.Frame;
}

void RestoreState(const NetStateRecord& s) {
  Snapshot own;
  TakeSnapshot(own);
  // Only a state of this very build and set-up fits byte for byte.
  if (s.Snapshot.size() != own.Bytes.size()) {
    ReportError("The host's state does not fit this machine (" + std::to_string(s.Snapshot.size()) + " bytes, not " +
                std::to_string(own.Bytes.size()) + ")");
    return;
  }
  Snapshot theirs;
  theirs.Frame = s.Frame;
  theirs.Bytes = s.Snapshot;
  RestoreSnapshot(theirs);
  LocalSlot = X.LocalFirst;
  if (NetworkRecording && !s.Recording.empty()) {
    try {
      RecordFile.Close();
      RecordFile.Create(ReplayPath(LastReplayName));
      RecordFile.Write(s.Recording.data(), s.Recording.size());
      RecordFile.Flush();
    } catch (const InOutError& e) {
      NetworkRecording = false;
      ReportError(e.what());
    }
  }
  X.Frame = s.Frame;
  X.LastSent = std::max(X.LastSent, X.Frame);
  for (bool& b : X.SetIn) b = false;
  X.Resyncing = false;
  X.OwnHash[X.Frame % Ring] = SimHash();
  X.OwnHashFrame[X.Frame % Ring] = X.Frame;
}

// The match ends after `frame` for every machine; `name` left it.
void EndAfter(int32_t frame, const std::string& name) {
  if (X.EndFrame >= 0 && X.EndFrame <= frame) return;
  X.EndFrame = std::max(frame, X.Frame);
  X.EndName = name;
  if (IsHost()) Link().Broadcast(EncodeEnd({X.EndFrame, name}));
}

void Finish() {
  if (X.Ended) return;
  X.Ended = true;
  NetworkRecording = false;
  if (!IsHost()) std::remove(TokenFile);
  try {
    CloseReplayFiles();
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
  Match.MatchOver = true;
  if (!X.EndName.empty()) Notice(Say(TxtLeft, X.EndName), 1 << 30);
  MenuSlide = 0;
}

void OnMessage(const SessionEvent& e) {
  const uint8_t* p = e.Data.data();
  const size_t n = e.Data.size();
  if (n == 0) return;
  NetFrameInput in;
  NetEndRecord end;
  NetNoticeRecord notice;
  NetStateRecord state;
  int32_t frame = 0;
  if (IsHost()) {
    if (p[0] == NetInput && DecodeFrameInput(p, n, in)) HostHeardInput(e.Seat, in);
    else if (p[0] == NetOutOfStep && DecodeOutOfStep(p, n, frame)) {
      if (NowMs() - X.StateSentAt[e.Seat] > 500) OutOfStep(frame), SendState(e.Seat);
    } else if (p[0] == NetEnd && DecodeEnd(p, n, end))
      EndAfter(std::min(end.Frame, X.Frame + Ring - 1), SeatName(e.Seat));
    return;
  }
  if (p[0] == NetSetup) {
    NetSetupRecord r;
    if (!X.Lobby) return;  // a machine that came back keeps its match and takes the state
    if (!DecodeSetup(p, n, r)) {
      ReportError("The host's set-up cannot be read");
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
  } else if (p[0] == NetFrameSet && DecodeFrameInput(p, n, in)) {
    JoinerHeardSet(in);
  } else if (p[0] == NetOutOfStep && DecodeOutOfStep(p, n, frame)) {
    if (!X.Resyncing) OutOfStep(frame);
    X.Resyncing = true;
  } else if (p[0] == NetState && DecodeState(p, n, state)) {
    RestoreState(state);
  } else if (p[0] == NetEnd && DecodeEnd(p, n, end)) {
    X.EndFrame = end.Frame;
    X.EndName = end.Name;
  } else if (p[0] == NetNotice && DecodeNotice(p, n, notice)) {
    Notice(notice.Lost ? Say(TxtLost, notice.Name) : Say(TxtBack, notice.Name), notice.Lost ? 1 << 30 : 100);
  }
}

// ---- Frames -----------------------------------------------------------------------------

// One frame simulated, recorded, drawn with the network's own lines over it, heard and shown.
void ShowFrame(FrameInputs& in) {
  ReadPlayedFrame(in.Played);
  SimulateFrame(in);
  WriteFrameRecord();
  PlayFrameSounds();
  // With smooth motion the pictures between the ticks show the frame.
  if (PicturesBetweenTicks) return;
  DrawFrame();
  DrawPointerCrosshairs(1);
  DrawEndQuestion();
  DrawNetworkPanel();
  DXDraw1.Flip();
}

bool SetReady(int32_t f) {
  const int32_t k = f % Ring;
  if (!IsHost()) return X.SetIn[k] && X.SetFrame[k] == f;
  for (int i = 1; i <= Humans(); ++i)
    if (X.In[k][i].Frame != f) return false;
  return true;
}

void RunNetworkFrame(int32_t f) {
  const int32_t k = f % Ring;
  if (IsHost()) {
    NetFrameInput m;
    m.Frame = f;
    m.Count = static_cast<uint8_t>(Humans());
    for (int i = 1; i <= Humans(); ++i) m.Buttons[i - 1] = X.In[k][i].Buttons, m.Aim[i - 1] = X.In[k][i].Aim;
    bool known = false;
    const uint64_t h = OwnHashOf(X.Frame, known);
    if (known) m.HashFrame = X.Frame, m.Hash = h;
    Link().Broadcast(EncodeFrameInput(NetFrameSet, m));
  }
  // The humans as the set has them; the computers decide alike everywhere.
  FrameInputs in;
  in.Humans = Humans();
  for (int i = 1; i <= in.Humans; ++i) {
    UnpackControls(X.In[k][i].Buttons, in.Human[i].Buttons);
    in.Human[i].Aim = X.In[k][i].Aim;
  }
  ShowFrame(in);
  X.SetIn[k] = false;
  X.Frame = Match.FrameCounter;
  if (X.FaultFrame > 0 && X.Frame == X.FaultFrame) {
    // The test's fault: a value every hash covers and nothing reads.
    Match.TeamScore[0] += 1;
    X.FaultFrame = 0;
  }
  X.OwnHash[X.Frame % Ring] = SimHash();
  X.OwnHashFrame[X.Frame % Ring] = X.Frame;
  if (NetworkFrameDone) NetworkFrameDone();
  if (!IsHost()) Compare(X.Frame);
  // A limit ends the match at the same frame on every machine.
  if (Match.MatchOver) EndAfter(X.Frame, "");
}

int32_t JoinerDelay() {
  const int trip = Link().RoundTripMs(0);
  if (trip < 0) return X.Delay;
  // The input must reach the host before the host's frame: a round trip, a tick on each side.
  return std::clamp((trip + 2 * 30 + 29) / 30, HostDelay, MaxDelay);
}

bool AnyLost() {
  for (long long t : X.LostSince)
    if (t != 0) return true;
  return false;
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
  DXPlay1.LocalSetup = "map=" + (SelectedMap > 0 && static_cast<size_t>(SelectedMap) < MapList.size()
                                     ? DisplayName(MapList[static_cast<size_t>(SelectedMap)]) : "");
  DXPlay1.Open();
  for (bool& k : KeyDown) k = false;  // what was pressed in the dialog belongs to it
  MouseLeft = MouseRight = false;
  if (!DXPlay1.Opened()) return false;
  ClearExchange();
  const ConnectionChoice& chosen = DXPlay1.Choice;
  X.Names[0] = CleanPlayerName(chosen.PlayerName);
  X.Names[1] = chosen.Players == 2 ? CleanPlayerName(chosen.SecondName) : "";
  X.LocalCount = chosen.Players == 2 ? 2 : 1;
  X.MySeat = DXPlay1.IsHost() ? 0 : Link().Seat();
  if (const char* f = std::getenv("FRAGFIELD_TEST_OUT_OF_STEP")) X.FaultFrame = std::atoi(f);
  Mode = DXPlay1.IsHost() ? MatchMode::NetworkHost : MatchMode::NetworkClient;
  X.Lobby = true;
  NetworkRecording = NetworkRecorded = false;
  Match.MatchClockRunning = false;
  NetMessageTime = 0;
  return true;
}

void NetworkEvent(const SessionEvent& e) {
  if (!OverNetwork()) return;
  switch (e.What) {
    case SessionEvent::Message:
      return OnMessage(e);
    case SessionEvent::PlayerAdded:
      if (!e.Names.empty()) Notice(Say(TxtJoined, e.Names[0]));
      return;
    case SessionEvent::PlayerLost:
      // Once the end is agreed a link may close before this machine has played out to it: the
      // frames up to the end are here already, so nobody is lost.
      if (X.Lobby || X.Ended || X.EndFrame >= 0) return;
      X.LostSince[e.Seat] = NowMs();
      if (IsHost()) {
        Notice(Say(TxtLost, SeatName(e.Seat)), 1 << 30);
        Link().Broadcast(EncodeNotice({1, SeatName(e.Seat)}));
      } else {
        Notice(Say(TxtLostHost), 1 << 30);
      }
      return;
    case SessionEvent::PlayerBack:
      X.LostSince[e.Seat] = 0;
      if (IsHost()) {
        if (X.Lobby) return;
        Notice(Say(TxtBack, SeatName(e.Seat)));
        // A machine that came back is handed the set-up (a fresh process needs it) and the state.
        Link().Send(e.Seat, EncodeSetup(X.Setup));
        SendState(e.Seat);
        Link().Broadcast(EncodeNotice({0, SeatName(e.Seat)}));
      } else {
        NetMessageTime = 0;
        if (!X.Lobby) X.Resyncing = true;
      }
      return;
    case SessionEvent::PlayerLeft:
      if (X.Lobby && IsHost()) return;
      if (IsHost()) {
        // Gone without a word of when: it ends after the last frame it gave.
        int32_t last = X.Frame;
        for (int i = 1; i <= Humans(); ++i)
          if (X.SeatOfSlot[i] == e.Seat)
            for (int32_t f = X.Frame + 1; f < X.Frame + Ring && X.In[f % Ring][i].Frame == f; ++f) last = std::max(last, f);
        EndAfter(last, SeatName(e.Seat));
      } else if (X.EndFrame < 0) {
        const std::string words(e.Data.begin(), e.Data.end());
        if (!words.empty()) ReportError("The host turned this machine away: " + words);
        int32_t last = X.Frame;
        while (SetReady(last + 1)) ++last;
        X.EndFrame = last;
        X.EndName = X.Lobby ? "" : SlotName(1);
        if (X.Lobby) Finish();
      }
      return;
  }
}

bool NetworkTick() {
  if (X.Ended) {
    FrameInputs in;
    in.TakesInputs = false;
    ShowFrame(in);
    return AppHeadless();
  }
  if (X.Lobby) {
    if (IsHost() && Link().SeatsTaken() >= Link().SeatCount()) {
      Link().CloseSeats();
      try {
        NetSetupRecord r = DescribeSetup();
        Link().Broadcast(EncodeSetup(r));
        StartFromSetup(r);
      } catch (const InOutError& e) {
        ReportError(e.what());
        Finish();
        return false;
      }
    } else {
      DrawBox(IsHost() ? Say(TxtWaitingMachines, std::to_string(Link().SeatsTaken() + 1), std::to_string(Link().SeatCount() + 1))
                       : Say(TxtWaitingSetup),
              Say(TxtEscapeLeaves));
      return false;
    }
  }
  const long long now = NowMs();
  for (int s = 0; s <= MaxJoiners; ++s)
    if (X.LostSince[s] != 0 && now - X.LostSince[s] > LostForGoodMs) {
      X.LostSince[s] = 0;
      EndAfter(X.Frame, IsHost() ? SeatName(s) : SlotName(1));
      if (!IsHost()) X.EndFrame = X.Frame;
    }
  if (!IsHost()) X.Delay = JoinerDelay();
  GiveLocalInput();
  int ran = 0;
  const int most = IsHost() ? 1 : CatchUpFrames;
  while (ran < most && !X.Resyncing && !X.Ended) {
    const int32_t f = X.Frame + 1;
    if (X.EndFrame >= 0 && X.Frame >= X.EndFrame) break;
    if (NetFrameLimit > 0 && X.Frame >= NetFrameLimit) break;
    if (!SetReady(f)) break;
    RunNetworkFrame(f);
    ++ran;
  }
  const bool leftForGood = X.LeavingSince != 0 && now - X.LeavingSince > LeaveWithinMs;
  if ((X.EndFrame >= 0 && X.Frame >= X.EndFrame) || leftForGood) {
    Finish();
    return false;
  }
  if (ran > 0) {
    NetWaitingTicks = 0;
  } else if (++NetWaitingTicks > 33 || AnyLost()) {
    DrawBox(Say(TxtWaitingPlayers), NetMessageTime > 0 ? NetMessage : Say(TxtEscapeLeaves));
  }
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
  if (IsHost()) {
    EndAfter(X.Frame, me);
    Finish();
    return;
  }
  // The host ends it after the last frame this machine gave; this machine plays out to there.
  Link().Send(0, EncodeEnd({X.LastSent, me}));
  X.LeavingSince = NowMs();
  X.EndName = me;
  if (AnyLost()) Finish();
}

bool NetworkEnded() { return OverNetwork() && X.Ended; }

bool NetworkLobby() { return OverNetwork() && X.Lobby && !X.Ended; }

int32_t NetworkFramesPlayed() { return OverNetwork() && !X.Lobby ? X.Frame : 0; }

void NetworkQuit() {
  if (!OverNetwork()) return;
  if (!X.Ended && !X.Lobby) {
    const std::string me = X.Names[0];
    if (IsHost()) Link().Broadcast(EncodeEnd({X.EndFrame >= 0 ? std::min(X.EndFrame, X.Frame) : X.Frame, me}));
    else Link().Send(0, EncodeEnd({X.LastSent, me}));
  }
  DXPlay1.Close();
}

void DrawNetworkPanel() {
  if (!OverNetwork() || X.Lobby || !DXDraw1.CanDraw()) return;
  int trip = -1;
  if (IsHost()) {
    for (int s = 1; s <= MaxJoiners; ++s) trip = std::max(trip, Link().LastRoundTripMs(s));
  } else {
    trip = Link().LastRoundTripMs(0);
  }
  if (trip >= 0) DXDraw1.Back.TextOut(540, 2, Say(TxtRoundTrip, std::to_string(trip)), 0, 205, 0);
}

void ConnectSessionHandlers() { DXPlay1.OnEvent = NetworkEvent; }
