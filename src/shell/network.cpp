#include "shell/network.h"

#include <cstdlib>
#include <sstream>

#include "actors/control_step.h"
#include "actors/fighters.h"
#include "bots/navigation.h"
#include "core/controls.h"
#include "core/fighter_input.h"
#include "core/random.h"
#include "core/state.h"
#include "platform/dxplay.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "replay/map_section.h"
#include "shell/input.h"
#include "shell/match_reset.h"
#include "shell/menu_action.h"
#include "world/map.h"
#include "world/map_list.h"
#include "world/spawn_points.h"

uint8_t NetIn[4] = {}, NetApply[4] = {};
bool NetPending = false, NetReceived = false;
std::string NetMessage;
int32_t NetMessageTime = 0;
int32_t NetWaitingTicks = 0;

namespace {

// Notices are shown on the canvas, which speaks the game's Cyrillic code page.
void Notice(const std::string& utf8) {
  NetMessage = Utf8ToCp1251(utf8);
  NetMessageTime = 100;
}

// A dead player's fire button asks for a spawn point; the host picks it for both machines.
// The input-side generator draws it, so the shared one stays in step on both sides.
uint8_t SpawnChoice() {
  int s = SpawnPointCount;
  return static_cast<uint8_t>(254 - (s > 0 ? InputRandom(s) : 0));
}

// The host's set drives slot 1, the joiner's slot 2, on both machines.
void ApplyNetworkInput(int slot, uint8_t buttons, uint8_t aim) {
  UnpackControls(buttons, FighterInputs[slot].Buttons);
  FighterInputs[slot].Aim = aim;
  TakeAim(slot);
}

void SendClientMessage(uint8_t buttons, uint8_t aim) {
  uint8_t m[8] = {0, 0, 0, 0, buttons, aim, 0, 0};
  DXPlay1.SendMessage(m);
}

}  // namespace

std::string DescribeNetworkSetup() {
  std::string map = SelectedMap >= 0 && static_cast<size_t>(SelectedMap) < MapList.size()
                        ? MapList[static_cast<size_t>(SelectedMap)] : "";
  return "map=" + map + "\ntype=" + std::to_string(Match.GameType) + "\nfrags=" + std::to_string(Match.FragLimit) +
         "\ntime=" + std::to_string(Match.TimeLimit);
}

void AdoptNetworkSetup(const std::string& setup) {
  std::istringstream in(setup);
  std::string line, map;
  int type = Match.GameType, frags = Match.FragLimit, time = Match.TimeLimit;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    long v = std::strtol(value.c_str(), nullptr, 10);
    if (key == "map") map = value;
    if (key == "type" && v >= 0 && v <= 7) type = static_cast<int>(v);
    if (key == "frags" && v >= 0 && v <= 1000000) frags = static_cast<int>(v);
    if (key == "time" && v >= 0 && v <= 1000000) time = static_cast<int>(v);
  }
  // Only a plain file name of our own list is taken: the host does not get to name a path.
  if (!map.empty()) {
    auto listed = [&] {
      int i = FindListedMap(DisplayName(map));
      return i > 0 && MapList[static_cast<size_t>(i)] == map ? i : 0;
    };
    int found = listed();
    if (found == 0) {
      try {
        ListMaps();
      } catch (const InOutError&) {
      }
      found = listed();
    }
    if (found == 0) throw InOutError("The host plays on the map \"" + map + "\", which is not in this machine's maps folder");
    SelectedMap = found;
  }
  Match.GameType = type;
  Match.FragLimit = frags;
  Match.TimeLimit = time;
}

namespace {
// A host that never picked a map on the set-up screen plays the first one rather than an empty arena.
void EnsureHostMap() {
  if (SelectedMap > 0 && static_cast<size_t>(SelectedMap) < MapList.size() && !MapList[static_cast<size_t>(SelectedMap)].empty())
    return;
  ListMaps();
  if (MapList.size() < 2 || MapList[1].empty()) throw InOutError("There is no map in the folder \"maps\" to play a network match on");
  SelectedMap = 1;
}
}  // namespace

bool StartNetworkMatch() {
  EnsureHostMap();
  DXPlay1.PlayerName = Cp1251ToUtf8(LocalNames[1]);
  DXPlay1.LocalSetup = DescribeNetworkSetup();
  DXPlay1.Open();
  for (bool& k : KeyDown) k = false;  // what was pressed in the dialog belongs to it
  MouseLeft = MouseRight = false;
  if (!DXPlay1.Opened()) return false;
  if (!DXPlay1.IsHost()) AdoptNetworkSetup(DXPlay1.HostSetup());
  // A network match is not recorded: its inputs come from two machines.
  Mode = DXPlay1.IsHost() ? MatchMode::NetworkHost : MatchMode::NetworkClient;
  LocalSlot = Mode == MatchMode::NetworkHost ? 1 : 2;
  Match.MatchClockRunning = Mode == MatchMode::NetworkHost;
  ResetMatch(2, 0);
  NetHold = 0;
  NetPending = NetReceived = false;
  NetWaitingTicks = 0;
  LoadMatchMap();
  BuildNavigation();
  return true;
}

void NetworkClientStart() {
  if (Mode != MatchMode::NetworkClient || Match.MatchClockRunning || !DXPlay1.Opened()) return;
  Match.MatchClockRunning = true;
  SendClientMessage(0, 10);
}

void DXPlay1Message(const uint8_t* data, int size) {
  // Only whole game messages; anything else cannot be ours.
  if (size != 8) return;
  if (Mode == MatchMode::NetworkHost) {
    NetIn[1] = data[4];
    NetIn[0] = data[5];
  } else {
    NetIn[3] = data[4];
    NetIn[1] = data[5];
    NetIn[2] = data[6];
    NetIn[0] = data[7];
  }
  NetReceived = true;
}

void NetworkExchange() {
  if (NetHold > 0) --NetHold;
  // Both machines must apply the same sets at the same frames. The host therefore builds a set
  // only when it applies it, and the client takes a new set only once the last one is applied:
  // with "the latest set wins" a late message would let each side apply a different one.
  const bool take = Mode == MatchMode::NetworkHost ? NetHold == 0 : !NetPending;
  if (NetReceived && take) {
    NetReceived = false;
    SampleNetworkControls();
    const uint8_t buttons = PackControls(NetButtons), aim = NetAim;
    if (Mode == MatchMode::NetworkHost) {
      NetIn[3] = buttons;
      NetIn[2] = aim;
      if (!Slots[1].Alive && (NetIn[3] & 8)) NetIn[2] = SpawnChoice();
      if (!Slots[2].Alive && (NetIn[1] & 8)) NetIn[0] = SpawnChoice();
      for (int i = 0; i < 4; ++i) NetApply[i] = NetIn[i];
      uint8_t m[8] = {0, 0, 0, 0, NetIn[3], NetIn[1], NetIn[2], NetIn[0]};
      DXPlay1.SendMessage(m);
    } else {
      for (int i = 0; i < 4; ++i) NetApply[i] = NetIn[i];
      SendClientMessage(buttons, aim);
    }
    NetPending = true;
  }
  if (NetHold == 0 && NetPending) {
    NetPending = false;
    ApplyNetworkInput(1, NetApply[3], NetApply[2]);
    ApplyNetworkInput(2, NetApply[1], NetApply[0]);
    NetHold = 4;
  }
}

void DXPlay1Open() {
  for (const TDXPlay::Player& p : DXPlay1.Players())
    if (p.Remote) Notice("Игрок " + p.Name + " пытается попасть в битву...");
}

void DXPlay1AddPlayer(const std::string& name) { Notice("Игрок \"" + name + "\" вошел в игру..."); }

void DXPlay1DeletePlayer(const std::string& name) { Notice("Игрок " + name + " ушел в реальность :("); }

void ConnectSessionHandlers() {
  DXPlay1.OnMessage = DXPlay1Message;
  DXPlay1.OnOpen = DXPlay1Open;
  DXPlay1.OnAddPlayer = DXPlay1AddPlayer;
  DXPlay1.OnDeletePlayer = DXPlay1DeletePlayer;
}
