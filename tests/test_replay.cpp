// Recording and playback of matches: the frame records, respawns from the file, the end of a
// file, damaged files, saving, quitting, and the proof that playback reproduces its recording.
#include <cmath>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "actors/slots.h"
#include "effects/sound_at.h"
#include "core/fighter_input.h"
#include "core/random.h"
#include "core/vocabulary.h"
#include "file_bytes.h"
#include "game_fixture.h"
#include "platform/key_codes.h"
#include "replay/files.h"
#include "replay/archive.h"
#include "replay/frames.h"
#include "replay/inspect.h"
#include "replay/save.h"
#include "replay/sim_state.h"
#include "rules/score_panel.h"
#include "shell/dump.h"
#include "shell/input.h"
#include "shell/local_start.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/pause.h"
#include "shell/replay_check.h"
#include "shell/replay_viewer.h"
#include "shell/simulate.h"
#include "world/map_format.h"
#include "world/map_list.h"
#include "world/spawn_points.h"

namespace {
bool InspectReplayFails(const std::vector<uint8_t>& b) {
  try {
    InspectReplay(b, "bad.kvr");
    return false;
  } catch (const InOutError&) {
    return true;
  }
}

// The parts of the simulated state, so that a difference names the subsystem where it starts.
std::vector<uint64_t> StateParts() {
  std::vector<uint64_t> v;
  for (int i = 0; i < SimHashPartCount(); ++i) v.push_back(SimHashPartAt(i).Hash());
  v.push_back(SimHash());
  return v;
}

std::string PartsThatDiffer(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
  std::string s;
  for (int i = 0; i < SimHashPartCount(); ++i)
    if (a[static_cast<size_t>(i)] != b[static_cast<size_t>(i)]) s += std::string(" ") + SimHashPartAt(i).Name;
  return s;
}

// A floor, two ledges, a door with its button, and five spawn points.
MapFile Arena() {
  MapFile m;
  m.Texts[0] = "replay arena";
  for (int x = 0; x < 64; ++x) m.Cell(x, 44) = 2;
  for (int y = 0; y < 45; ++y) m.Cell(0, y) = m.Cell(63, y) = 2;
  for (int x = 12; x < 24; ++x) m.Cell(x, 32) = 1;
  for (int x = 40; x < 52; ++x) m.Cell(x, 30) = 1;
  for (int y = 0; y < 30; ++y) m.Cell(32, y) = 2;
  const int spawns[][2] = {{5, 42}, {20, 30}, {45, 28}, {58, 42}, {30, 42}};
  for (const auto& s : spawns) m.Cell(s[0], s[1]) = 40;
  // One of every object: weapons 0 and 2..9, ammunition, health, armour, both power-ups, both
  // bases and a control point, along the floor.
  const int objects[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35, 41, 42, 43, 44, 45};
  for (int i = 0; i < static_cast<int>(std::size(objects)); ++i)
    m.Cell(3 + 2 * i + (i >= 13), 43) = static_cast<uint8_t>(objects[i]);
  m.Doors.push_back({32, 30, 3, 5, 0});
  m.Buttons.push_back({30, 43, 0, 1, 1});
  return m;
}

// The test's own script of key presses, independent of the game's generators.
struct Script {
  uint32_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
};
}  // namespace

class ReplayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::filesystem::create_directories("maps");
    MapBytes = EncodeCurrentMap(Arena());
    Put("maps/arena.kvm", MapBytes);
    MapList = {"", "arena.kvm"};
    SelectedMap = 1;
    Match.FragLimit = Match.TimeLimit = 0;
  }

  // Plays last.kvr back; `first` names the first frame whose state parts differ from `recorded`.
  ReplayCheck CheckAgainst(const std::vector<std::vector<uint64_t>>& recorded, std::string& first) {
    size_t f = 0;
    return CheckReplay(*Form1, "last.kvr", [&] {
      std::vector<uint64_t> now = StateParts();
      if (first.empty() && (f >= recorded.size() || now != recorded[f]))
        first = "frame " + std::to_string(f + 1) + ":" + (f < recorded.size() ? PartsThatDiffer(now, recorded[f]) : " extra");
      ++f;
    });
  }

  void StartLocal(int humans, int computers, int code = MenuStartDeathMatch) {
    for (int i = 1; i <= MaxSlots; ++i) {
      SlotChoice[i] = i == 1 ? 1 : i == 2 && humans == 2 ? 2 : i <= humans + computers ? 3 : 0;
      SlotColour[i] = IsFreeForAll(GameTypeOfAction(code)) ? i : 1 + i % 2;
    }
    MenuAction(code);
  }

  // Presses what the script says for the local players and the computers, then one tick. The
  // second local player has keys of its own; the first walks on A, W, D and aims with the mouse.
  void PlayScripted(Script& script, int frames) {
    Twoplayers1 = KeyBindingSet{{VkNone, KeyOf('A'), KeyOf('W'), KeyOf('D'), VkNone, VkNone, VkNone, VkNone}, true, 0};
    Twoplayers2 =
        KeyBindingSet{{VkNone, KeyOf('J'), KeyOf('I'), KeyOf('L'), KeyOf('U'), KeyOf('O'), KeyOf('K'), KeyOf('M')}, false, 0};
    for (int f = 0; f < frames; ++f) {
      uint32_t r = script.Next();
      KeyDown[KeyOf('A')] = (r & 3) == 1;
      KeyDown[KeyOf('D')] = (r & 3) == 2;
      KeyDown[KeyOf('W')] = (r >> 2 & 7) == 0;
      MouseLeft = (r >> 5 & 3) == 0;
      MouseRight = (r >> 7 & 31) == 0;
      MouseY = static_cast<int32_t>(r >> 12 & 511) % 480;
      uint32_t q = script.Next();
      for (int k = 0; k < 7; ++k) KeyDown[Twoplayers2.Keys[k + 1]] = (q >> (3 * k) & 7) < (k + 1 == BindFire ? 3 : 2);
      for (int i = 2; i <= MaxSlots; ++i) {
        if (Match.SlotKind[i] != SlotComputer) continue;
        uint32_t c = script.Next();
        for (int b = ControlRight; b <= ControlFire; ++b) FighterInputs[i].Buttons[b] = (c >> b & 3) == 0;
        Slots[i].Aim = static_cast<int32_t>(c >> 8 & 127);
      }
      Tick();
    }
    KeyDown[KeyOf('A')] = KeyDown[KeyOf('D')] = KeyDown[KeyOf('W')] = MouseLeft = MouseRight = false;
    for (int k = BindLeft; k <= BindNextWeapon; ++k) KeyDown[Twoplayers2.Keys[k]] = false;
  }

  // Frame f (1-based) of the recording, slot by slot.
  std::vector<uint8_t> FrameRecord(const std::vector<uint8_t>& file, int f, int size) {
    size_t at = ReplayHeaderSize + MapBytes.size() + static_cast<size_t>((f - 1) * size);
    return {file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + size)};
  }

  // A scripted match of `frames` frames, recorded, then watched in the viewer from its start.
  void RecordThenWatch(int humans, int computers, int code, uint32_t seed, int frames) {
    StartLocal(humans, computers, code);
    Script script{seed};
    PlayScripted(script, frames);
    MenuAction(MenuFrontEnd);
    ReplayList = {"last.kvr"};
    SelectedReplay = 0;
    MenuAction(MenuPlayReplay);
  }

  std::vector<uint8_t> MapBytes;
};

TEST(ReplayFrames, SlotRecordsAndTheirBytes) {
  struct {
    int humans, computers, bytes;
  } sizes[] = {{1, 0, 5}, {1, 2, 17}, {2, 0, 10}, {1, 9, 59}, {0, 0, 0}};
  for (const auto& c : sizes) {
    int32_t kinds[MaxSlots + 1];
    KindsFromCounts(c.humans, c.computers, kinds);
    EXPECT_EQ(FrameRecordSize(kinds), c.bytes) << c.humans << "+" << c.computers;
  }
  struct {
    double v;
    uint8_t byte;
  } positions[] = {{-0.1, 0}, {0, 0}, {12.5, 2}, {17.5, 4}, {637.4, 127}, {1280, 0}, {1e300, 0}, {std::nan(""), 0}};
  for (const auto& c : positions) EXPECT_EQ(PositionByte(c.v), c.byte) << c.v;
  for (int b : {0, 1, 31, 32, 33, 200, 255}) EXPECT_EQ(ControlFromFile(static_cast<uint8_t>(b)), b > 31 ? 31 : b) << b;

  // A computer's action sits between aim and spawn request; a human has none.
  SlotFrame f{0x15, 70, 9, 3, 40, 80};
  uint8_t out[6];
  ASSERT_EQ(EncodeSlotFrame(f, 2, out), 6u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{0x15, 70, 9, 3, 40, 80}));
  ASSERT_EQ(EncodeSlotFrame(f, 1, out), 5u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{0x15, 70, 3, 40, 80}));
  SlotFrame back{};
  out[0] = 200;
  ASSERT_EQ(DecodeSlotFrame(out, 1, back), 5u);
  EXPECT_EQ(back.Control, 31);
  EXPECT_EQ(back.BotAction, 0);
  EXPECT_EQ(back.SpawnRequest, 3);
}

TEST_F(ReplayTest, EveryFrameAppendsOneRecordPerSlotInPlay) {
  struct {
    int humans, computers, bytes;
  } cases[] = {{1, 0, 5}, {1, 2, 17}, {2, 0, 10}, {1, 9, 59}};
  for (const auto& c : cases) {
    StartLocal(c.humans, c.computers);
    Tick(7);
    RecordFile.Close();
    EXPECT_EQ(Bytes("replays/last.kvr").size(), ReplayHeaderSize + MapBytes.size() + 7u * c.bytes)
        << c.humans << "+" << c.computers;
  }
}

TEST_F(ReplayTest, PlaybackReproducesTheRecordingFrameByFrame) {
  StartLocal(1, 2);
  Script script{12345};
  std::vector<std::vector<uint64_t>> recorded;
  int lived = 0;
  for (int f = 0; f < 900; ++f) {
    PlayScripted(script, 1);
    recorded.push_back(StateParts());
    lived += Slots[1].Alive;
  }
  ASSERT_GT(lived, 100) << "the script must bring the local player into the match";
  MenuAction(MenuFrontEnd);  // leaving the match closes the recording, as the Ok button does
  ASSERT_TRUE(FileExists("replays/last.kvr"));

  // Other machines start from other numbers; the map's seed must make that irrelevant.
  for (bool frontEnd : {false, true}) {
    RandSeed(frontEnd ? 7 : 99);
    InputRandSeed(frontEnd ? 3 : 5);
    std::vector<std::vector<uint64_t>> played;
    ReplayCheck c;
    if (!frontEnd) {
      c = CheckReplay(*Form1, "last.kvr", [&] { played.push_back(StateParts()); });
      EXPECT_TRUE(c.Ok()) << DescribeCheck(c);
      EXPECT_EQ(DescribeCheck(c), "verified: 900 frames, 3 slots");
    } else {
      SelectedReplay = 0;
      MenuAction(MenuFrontEnd);
      for (int f = 0; f < 900; ++f) {
        Tick();
        played.push_back(StateParts());
      }
      EXPECT_EQ(Replay.MismatchFrame, 0);
    }
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t f = 0; f < recorded.size(); ++f)
      ASSERT_EQ(played[f], recorded[f]) << "frame " << f + 1 << (frontEnd ? " behind the menu" : "") << ":"
                                        << PartsThatDiffer(played[f], recorded[f]);
  }
}

// A pause holds the match between two frames: no frame passes, nothing simulated moves, and the
// recording goes on after it exactly as if there had been none.
TEST_F(ReplayTest, APauseLeavesTheRecordingAsIfThereWasNone) {
  std::vector<uint8_t> files[2];
  for (bool pause : {false, true}) {
    InputRandSeed(11);
    StartLocal(1, 3);
    Script script{4242};
    PlayScripted(script, 120);
    if (pause) {
      const int32_t frame = Match.FrameCounter;
      const uint64_t hash = SimHash();
      const int64_t recorded = RecordFile.Position();
      Form1->FormKeyDown(KeyOf('P'));
      Form1->FormKeyUp(KeyOf('P'));
      Tick(25);
      EXPECT_TRUE(Pause.ByKey);
      EXPECT_EQ(Match.FrameCounter, frame);
      EXPECT_EQ(SimHash(), hash);
      EXPECT_EQ(RecordFile.Position(), recorded) << "no frame enters the recording";
      Form1->FormKeyDown(VkPause);
      Form1->FormKeyUp(VkPause);
    }
    PlayScripted(script, 120);
    EXPECT_FALSE(Pause.ByKey);
    MenuAction(MenuFrontEnd);
    files[pause] = Bytes("replays/last.kvr");
  }
  ASSERT_FALSE(files[0].empty());
  EXPECT_EQ(files[0], files[1]);
}

// Every game type, with every weapon handed out in Rocket Arena and two local players in half
// of them; state compared frame by frame through a whole played-back match.
TEST_F(ReplayTest, EveryGameTypePlaysBackTheSame) {
  for (bool& w : WeaponAvailable) w = true;
  struct {
    int code, humans, computers;
  } games[] = {{MenuStartDeathMatch, 1, 3},     {MenuStartTeam, 2, 2},        {MenuStartRailArena, 1, 3},
               {MenuStartCaptureTheFlag, 2, 2}, {MenuStartRocketArena, 1, 3}, {MenuStartRocketArena, 2, 1},
               {MenuStartPoints, 2, 2},         {MenuStartHeads, 2, 0}};
  int totalDeaths = 0;
  for (const auto& g : games) {
    StartLocal(g.humans, g.computers, g.code);
    Script script{static_cast<uint32_t>(g.code * 7 + g.humans)};
    std::vector<std::vector<uint64_t>> recorded;
    int shots = 0, deaths = 0;
    bool alive[MaxSlots + 1] = {};
    for (int f = 0; f < 1200; ++f) {
      PlayScripted(script, 1);
      recorded.push_back(StateParts());
      for (int i = 1; i <= MaxSlots; ++i) {
        shots += Slots[i].Alive && Slots[i].FireDelay > 0;
        deaths += alive[i] && !Slots[i].Alive;
        alive[i] = Slots[i].Alive;
      }
    }
    EXPECT_GT(shots, 50) << g.code;
    totalDeaths += deaths;
    RecordFile.Close();
    std::string first;
    ReplayCheck c = CheckAgainst(recorded, first);
    EXPECT_TRUE(c.Ok()) << g.code << ": " << DescribeCheck(c);
    EXPECT_EQ(c.Frames, 1200) << g.code;
    EXPECT_EQ(first, "") << "game " << g.code << " with " << g.humans << " humans";
  }
  EXPECT_GT(totalDeaths, 5) << "the scripts must kill, so that frags and respawns are replayed too";
}

// The viewer seeks by restoring a snapshot and playing on: that must give exactly what playing
// straight through gave, the state parts, the dump and the background's stains alike, also
// when the same snapshot is restored twice.
TEST_F(ReplayTest, ARestoredSnapshotPlaysOnAsTheFirstTime) {
  for (bool& w : WeaponAvailable) w = true;
  for (int code : {103, 104, 106}) {
    StartLocal(2, 3, code);
    Script script{static_cast<uint32_t>(code * 31)};
    PlayScripted(script, 1000);
    MenuAction(MenuFrontEnd);
    SelectedReplay = 0;
    MenuAction(MenuFrontEnd);  // the recording behind the menu
    Tick(250);
    Snapshot snap;
    TakeSnapshot(snap);
    EXPECT_EQ(snap.Frame, Match.FrameCounter);
    auto playOn = [&] {
      std::vector<std::vector<uint64_t>> parts;
      for (int f = 0; f < 500; ++f) {
        Tick();
        parts.push_back(StateParts());
      }
      return std::make_tuple(parts, DumpStateJson(), BackgroundSurface.Data());
    };
    const auto straight = playOn();
    for (int again = 0; again < 2; ++again) {
      RestoreSnapshot(snap);
      const auto restored = playOn();
      const auto& a = std::get<0>(straight);
      const auto& b = std::get<0>(restored);
      ASSERT_EQ(a.size(), b.size());
      for (size_t f = 0; f < a.size(); ++f)
        ASSERT_EQ(a[f], b[f]) << "game " << code << ", frame " << f + 1 << " after the restore:" << PartsThatDiffer(a[f], b[f]);
      EXPECT_EQ(std::get<1>(straight), std::get<1>(restored)) << code;
      EXPECT_TRUE(std::get<2>(straight) == std::get<2>(restored)) << "the stains of game " << code;
    }
  }
}

TEST_F(ReplayTest, WhatTheViewerSeesNeverChangesThePlayback) {
  // Capture the flag and Points, recorded with one view and watched with the other.
  for (int code : {MenuStartCaptureTheFlag, MenuStartPoints}) {
    for (bool recordedAll : {true, false}) {
      ViewAll = recordedAll;
      StartLocal(2, 2, code);
      Script script{static_cast<uint32_t>(code + recordedAll)};
      std::vector<std::vector<uint64_t>> recorded;
      for (int f = 0; f < 900; ++f) {
        PlayScripted(script, 1);
        recorded.push_back(StateParts());
      }
      RecordFile.Close();
      ViewAll = !recordedAll;
      std::string first;
      ReplayCheck c = CheckAgainst(recorded, first);
      EXPECT_TRUE(c.Ok()) << code << ": " << DescribeCheck(c);
      EXPECT_EQ(first, "") << "game " << code << " recorded with View All " << recordedAll;
    }
  }
  ViewAll = true;
}

TEST_F(ReplayTest, VerifyNamesTheFirstFrameAndSlotThatDiffer) {
  StartLocal(1, 2);
  Script script{777};
  PlayScripted(script, 120);
  RecordFile.Close();
  std::vector<uint8_t> file = Bytes("replays/last.kvr");
  // Frame 60, slot 2 (a computer: its y byte is the sixth byte after slot 1's five).
  file[ReplayHeaderSize + MapBytes.size() + 59 * 17 + 5 + 5] ^= 0x40;
  Put("replays/bent.kvr", file);
  ReplayCheck c = CheckReplay(*Form1, "bent.kvr");
  EXPECT_FALSE(c.Ok());
  EXPECT_EQ(c.MismatchFrame, 60);
  EXPECT_EQ(c.MismatchSlot, 2);
  EXPECT_EQ(c.Frames, 120) << "playback goes on after a difference";
}

// The local players and the computer players fill their input records in phase 6a; each
// fighter must turn to the aim it asked for in that same frame, or the recording would carry
// aims the match never had.
TEST_F(ReplayTest, EveryFighterTurnsToItsAimInTheFrameItAsks) {
  StartLocal(2, 4);
  Twoplayers1 = KeyBindingSet{{VkNone, KeyOf('A'), KeyOf('W'), KeyOf('D'), VkNone, VkNone, VkNone, VkNone}, true, 0};
  Twoplayers2 = KeyBindingSet{{VkNone, VkNone, VkNone, VkNone, KeyOf('U'), KeyOf('O'), KeyOf('K'), VkNone}, false, 0};
  Script script{7};
  int turned[3] = {};
  for (int f = 0; f < 600; ++f) {
    const uint32_t r = script.Next();
    MouseLeft = KeyDown[KeyOf('K')] = (r & 7) == 0;
    MouseY = static_cast<int32_t>(r >> 4 & 511) % 480;
    KeyDown[KeyOf('U')] = (r >> 13 & 3) == 1;
    KeyDown[KeyOf('O')] = (r >> 13 & 3) == 2;
    bool aliveBefore[MaxSlots + 1];
    int32_t aimBefore[MaxSlots + 1];
    for (int i = 1; i <= MaxSlots; ++i) aliveBefore[i] = Slots[i].Alive, aimBefore[i] = Slots[i].Aim;
    Tick();
    for (int i = 1; i <= 6; ++i) {
      if (!aliveBefore[i] || !Slots[i].Alive) continue;  // a respawn sets its own aim
      EXPECT_EQ(Slots[i].Aim, FighterInputs[i].Aim) << "slot " << i << " frame " << f;
      if (Slots[i].Aim != aimBefore[i]) ++turned[Match.SlotKind[i]];
    }
  }
  MouseLeft = KeyDown[KeyOf('K')] = KeyDown[KeyOf('U')] = KeyDown[KeyOf('O')] = false;
  EXPECT_GT(turned[SlotHuman], 0);
  EXPECT_GT(turned[SlotComputer], 0);
}

TEST_F(ReplayTest, RespawnHappensAtTheRecordedFrameAndPoint) {
  StartLocal(1, 0);
  Tick(5);
  ASSERT_FALSE(Slots[1].Alive);
  MouseLeft = true;
  Tick();  // frame 6: the dead fighter's fire asks for a point
  MouseLeft = false;
  const int32_t asked = FighterInputs[1].SpawnRequest;
  ASSERT_GE(asked, 1);
  ASSERT_LE(asked, SpawnPointCount);
  EXPECT_FALSE(Slots[1].Alive);
  Tick();  // frame 7: written with the record, granted by the respawn pass
  EXPECT_TRUE(Slots[1].Alive);
  const double x = Slots[1].X;
  Tick(3);
  RecordFile.Close();
  const std::vector<uint8_t> file = Bytes("replays/last.kvr");
  EXPECT_EQ(FrameRecord(file, 6, 5)[2], 0);
  EXPECT_EQ(FrameRecord(file, 7, 5)[2], asked);

  InputRandSeed(asked * 31 + 1);  // whatever the viewer's generator would choose
  MenuAction(MenuPlayReplay);
  Tick(6);
  EXPECT_FALSE(Slots[1].Alive) << "pressing fire in playback asks for nothing";
  Tick();
  EXPECT_TRUE(Slots[1].Alive);
  EXPECT_EQ(Slots[1].X, x);
}

TEST_F(ReplayTest, EndOfFileReleasesEveryoneAndHoldsThePanelOpen) {
  StartLocal(1, 2);
  Script script{99};
  PlayScripted(script, 40);
  RecordFile.Close();
  std::vector<uint8_t> file = Bytes("replays/last.kvr");
  for (size_t cut : {size_t{0}, size_t{11}}) {
    std::vector<uint8_t> part(file.begin(), file.end() - static_cast<std::ptrdiff_t>(cut ? 17 - cut : 0));
    Put("replays/end.kvr", part);
    ReplayList = {"last.kvr", "end.kvr"};
    SelectedReplay = 1;
    MenuAction(MenuPlayReplay);
    Tick(cut ? 39 : 40);
    PanelPos = 0;
    Tick(30);
    EXPECT_TRUE(Replay.Ended) << cut;
    EXPECT_EQ(Replay.CutShort, cut != 0);
    EXPECT_EQ(Replay.Frames, 39 + (cut ? 0 : 1));
    EXPECT_EQ(PanelPos, 20);
    for (int i = 1; i <= MaxSlots; ++i) {
      EXPECT_EQ(FighterInputs[i].Action, ActionNone);
      for (int b = 1; b <= 5; ++b) EXPECT_FALSE(FighterInputs[i].Buttons[b]) << i << "," << b << " cut " << cut;
    }
    EXPECT_TRUE(PlayingBack()) << "the match goes on until Escape";
  }
}

TEST_F(ReplayTest, DamagedFilesNeverCrashAndBadOnesAreNamed) {
  StartLocal(1, 1);
  Tick(3);
  RecordFile.Close();
  const std::vector<uint8_t> good = Bytes("replays/last.kvr");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool rejected;
  };
  std::vector<uint8_t> tooMany = good, shortHeader(good.begin(), good.begin() + 20), shortMap(good.begin(), good.begin() + 500);
  tooMany[1] = 10;
  std::vector<uint8_t> wild = good;
  for (size_t i = ReplayHeaderSize + MapBytes.size(); i < wild.size(); ++i) wild[i] = 250;  // buttons, aims, points out of range
  Case cases[] = {{"counts above ten", tooMany, true},
                  {"header cut short", shortHeader, true},
                  {"map cut short", shortMap, true},
                  {"bytes out of every range", wild, false}};
  for (const Case& c : cases) {
    Put("replays/bad.kvr", c.bytes);
    EXPECT_EQ(InspectReplayFails(c.bytes), c.rejected) << c.what;
    ReplayCheck r = CheckReplay(*Form1, "bad.kvr");
    EXPECT_EQ(!r.Error.empty(), c.rejected) << c.what;
    if (c.rejected) EXPECT_NE(r.Error.find("bad.kvr"), std::string::npos) << r.Error;
    else EXPECT_EQ(r.Frames, 3) << c.what;
  }
  EXPECT_FALSE(Slots[1].Alive) << "a spawn point the map does not have brings nobody in";
}

TEST_F(ReplayTest, SavingKeepsEveryFileThePlayerKept) {
  StartLocal(1, 0);
  Tick(4);
  Put("replays/kept.kvr", {1, 2, 3});
  struct {
    const char* name;
    bool saved;
    const char* file;
  } cases[] = {
      {"", false, "replays/.kvr"}, {"kept", false, nullptr}, {"../outside", false, "outside.kvr"},
      {"a/b", false, nullptr},     {"last", false, nullptr}, {"Duel", true, "replays/Duel.kvr"},
      {"Duel", false, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaveReplay(c.name), c.saved) << c.name;
    if (c.file) {
      EXPECT_EQ(FileExists(c.file), c.saved) << c.name;
    }
  }
  EXPECT_FALSE(RecordFile.IsOpen());
  EXPECT_EQ(Bytes("replays/kept.kvr"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Bytes("replays/Duel.kvr"), Bytes("replays/last.kvr"));
  EXPECT_EQ(Bytes("replays/last.kvr").size(), ReplayHeaderSize + MapBytes.size() + 4 * 5u);
}

TEST_F(ReplayTest, QuitLeavesAFileThatPlaysToItsLastFrame) {
  StartLocal(1, 2);
  Script script{4242};
  PlayScripted(script, 50);
  MenuAction(MenuQuit);
  Tick();  // the quit frame still runs, unrecorded
  ASSERT_FALSE(RecordFile.IsOpen());
  EXPECT_EQ(Bytes("replays/last.kvr").size(), ReplayHeaderSize + MapBytes.size() + 50 * 17u);
  Form1->Timer.Enabled = true;
  ReplayCheck c = CheckReplay(*Form1, "last.kvr");
  EXPECT_EQ(DescribeCheck(c), "verified: 50 frames, 3 slots");
}

TEST_F(ReplayTest, AFreshInstallShowsTheDemoAndKeepsAMatchOfItsOwn) {
  StartLocal(1, 2);
  Tick(40);
  MenuAction(MenuFrontEnd);
  std::filesystem::rename("replays/last.kvr", "replays/demo.kvr");
  const std::vector<uint8_t> demo = Bytes("replays/demo.kvr");
  SelectedReplay = 0;
  MenuAction(MenuFrontEnd);
  EXPECT_EQ(Mode, MatchMode::FrontEndReplay) << "the demo plays behind the menu";
  EXPECT_EQ(Bytes("replays/last.kvr"), demo);

  // Once the player has a match of their own, it is what the menu shows.
  StartLocal(1, 0);
  Tick(10);
  MenuAction(MenuFrontEnd);
  EXPECT_NE(Bytes("replays/last.kvr"), demo);
  EXPECT_EQ(Bytes("replays/demo.kvr"), demo);
}

namespace {
// What the viewer must reach at a frame: every state part, the stains and the picture drawn.
struct Seen {
  std::vector<uint64_t> Parts;
  std::vector<uint16_t> Background, Screen;
  bool operator==(const Seen&) const = default;
};
Seen SeenNow() { return {StateParts(), BackgroundSurface.Data(), DXDraw1.Back.Data()}; }
}  // namespace

// Seeking forward, back, across a snapshot, to the last frame and to where it already is ends
// in exactly the state straight playback reaches at that frame, the picture on screen too.
TEST_F(ReplayTest, EverySeekEndsWhereStraightPlaybackIs) {
  for (bool& w : WeaponAvailable) w = true;
  const int length = 2 * SnapshotEvery + 150;
  RecordThenWatch(2, 3, MenuStartCaptureTheFlag, 77, length);
  ASSERT_TRUE(ViewerActive());
  ASSERT_EQ(ViewerNow().Length, length);
  std::vector<Seen> straight(1);
  for (int f = 1; f <= length; ++f) {
    Tick();
    ASSERT_EQ(ViewerNow().Position, f);
    straight.push_back(SeenNow());
  }
  MenuAction(MenuPlayReplay);
  const int steps[] = {50,
                       SnapshotEvery + 30,
                       20,
                       SnapshotEvery - 1,
                       SnapshotEvery + 1,
                       SnapshotEvery,
                       length,
                       1,
                       length - SnapshotEvery,
                       2 * SnapshotEvery + 1,
                       2 * SnapshotEvery + 1,
                       3};
  for (int to : steps) {
    ViewerSeek(to);
    ASSERT_EQ(ViewerNow().Position, to);
    const Seen now = SeenNow();
    EXPECT_EQ(now.Parts, straight[static_cast<size_t>(to)].Parts)
        << "seek to " << to << ":" << PartsThatDiffer(now.Parts, straight[static_cast<size_t>(to)].Parts);
    EXPECT_TRUE(now.Background == straight[static_cast<size_t>(to)].Background) << "stains at " << to;
    EXPECT_TRUE(now.Screen == straight[static_cast<size_t>(to)].Screen) << "picture at " << to;
  }
  // Playing on after the seeks is playing on from there.
  Tick(7);
  EXPECT_TRUE(SeenNow() == straight[10]);
  EXPECT_TRUE(SoundsHeard);
}

// The step re-run from a snapshot is the frame straight playback runs: the state it reaches, and
// the picture its kept draws put down. It writes no pixel while it runs, and running it again
// after dropping its lists changes nothing, as a network match that re-simulates needs.
TEST_F(ReplayTest, SimulateFrameTwiceFromARestoredSnapshotIsStraightPlayback) {
  for (bool& w : WeaponAvailable) w = true;
  const int length = 260;
  StartLocal(2, 3, MenuStartCaptureTheFlag);
  Script script{31337};
  PlayScripted(script, length);
  MenuAction(MenuFrontEnd);
  ReplayList = {"last.kvr"};
  SelectedReplay = 0;
  MenuAction(MenuPlayReplay);
  for (int at : {40, 150, 230}) {
    while (ViewerNow().Position < at) Tick();
    Snapshot before;
    TakeSnapshot(before);
    const Seen start = SeenNow();
    Tick();
    const Seen straight = SeenNow();
    ASSERT_FALSE(straight.Parts == start.Parts) << "frame " << at + 1 << " must move the match";
    for (bool drawn : {false, true, true}) {
      RestoreSnapshot(before);
      DXDraw1.Back.Data() = start.Screen;
      FrameInputs in;
      in.Drawn = drawn;
      ReadPlayedFrame(in.Played);
      SimulateFrame(in);
      EXPECT_TRUE(DXDraw1.Back.Data() == start.Screen) << "the step drew pixels at frame " << at + 1;
      const Seen now = SeenNow();
      EXPECT_EQ(now.Parts, straight.Parts) << "frame " << at + 1 << (drawn ? " drawn" : "") << ":"
                                           << PartsThatDiffer(now.Parts, straight.Parts);
      EXPECT_TRUE(now.Background == straight.Background) << "stains at " << at + 1;
      if (!drawn) continue;
      DrawFrame();
      EXPECT_TRUE(DXDraw1.Back.Data() == straight.Screen) << "picture at " << at + 1;
    }
    // Straight playback goes on from the frame as if the step had never been run again.
    RestoreSnapshot(before);
    Tick();
    EXPECT_TRUE(SeenNow() == straight) << "frame " << at + 1 << " after the re-runs";
  }
}

// Paused nothing moves; one step is one frame; a fast speed plays several frames a tick and the
// slow ones one frame every few ticks, all of them the frames of straight playback.
TEST_F(ReplayTest, PauseStepAndSpeedsPlayTheSameFrames) {
  RecordThenWatch(1, 3, MenuStartDeathMatch, 5, 300);
  std::vector<std::vector<uint64_t>> straight(1);
  for (int f = 1; f <= 300; ++f) Tick(), straight.push_back(StateParts());
  MenuAction(MenuPlayReplay);
  Tick(10);
  ViewerSetPaused(true);
  Tick(5);
  EXPECT_EQ(ViewerNow().Position, 10);
  KeyDown[VkPeriod] = true;  // the full stop steps one frame
  Tick();
  EXPECT_EQ(ViewerNow().Position, 11);
  EXPECT_EQ(StateParts(), straight[11]);
  ViewerSetPaused(false);
  struct {
    int speed, ticks, frames;
  } cases[] = {{6, 3, 48}, {3, 2, 4}, {0, 8, 2}, {1, 4, 2}, {2, 1, 1}};
  int at = 11;
  for (const auto& c : cases) {
    ViewerSetSpeed(c.speed);
    Tick(c.ticks);
    at += c.frames;
    ASSERT_EQ(ViewerNow().Position, at) << "speed " << ViewerSpeeds[c.speed];
    EXPECT_EQ(StateParts(), straight[static_cast<size_t>(at)]) << "speed " << ViewerSpeeds[c.speed];
  }
  // Following one fighter and viewing all change only the picture.
  ViewerFollow(3);
  EXPECT_EQ(StateParts(), straight[static_cast<size_t>(at)]);
  Tick(20);
  ViewerFollow(0);
  EXPECT_EQ(StateParts(), straight[static_cast<size_t>(at + 20)]);
}

TEST_F(ReplayTest, TheReplayBehindTheMenusStartsAgainAtItsEnd) {
  StartLocal(1, 2);
  Tick(60);
  MenuAction(MenuFrontEnd);
  ReplayList = {"last.kvr"};
  SelectedReplay = 0;
  MenuAction(MenuFrontEnd);
  ASSERT_EQ(Mode, MatchMode::FrontEndReplay);
  Tick(60);
  EXPECT_EQ(Replay.Frames, 60);
  Tick();
  EXPECT_FALSE(Replay.Ended) << "started again";
  EXPECT_EQ(PanelPos, 0) << "no panel held open over the menus";
  Tick(5);
  EXPECT_EQ(Replay.Frames, 5);
}

// The archive keeps the newest matches, prunes the oldest of its own first and never touches a
// replay the player saved or any file it did not write.
TEST_F(ReplayTest, TheArchiveKeepsTheNewestAndPrunesOnlyItsOwn) {
  ArchiveMatches = true;
  KeepReplays = 2;
  Put("replays/other.kvr", {7, 7});
  std::vector<std::vector<uint8_t>> matches;
  std::vector<std::string> list;
  for (int match = 0; match < 4; ++match) {
    StartLocal(1, 1);
    Tick(5 + match);
    if (match == 0) {
      EXPECT_TRUE(SaveReplay("Duel"));
    }
    MenuAction(MenuFrontEnd);
    matches.push_back(Bytes("replays/last.kvr"));
    list.clear();
    std::ifstream in("replays/archive.txt");
    for (std::string line; std::getline(in, line);) list.push_back(line);
    ASSERT_EQ(list.size(), std::min(match + 1, 2)) << match;
    EXPECT_NE(list.back().find("_arena_dm"), std::string::npos) << list.back();
    // The newest is the match just played, whole.
    EXPECT_EQ(Bytes("replays/" + list.back()), matches.back());
  }
  // Oldest first: the last two matches are what is left.
  EXPECT_EQ(Bytes("replays/" + list[0]), matches[2]);
  EXPECT_EQ(Bytes("replays/" + list[1]), matches[3]);
  int kvr = 0;
  for (const auto& e : std::filesystem::directory_iterator("replays")) kvr += e.path().extension() == ".kvr";
  EXPECT_EQ(kvr, 5) << "last, Duel, other and two archived";
  EXPECT_TRUE(FileExists("replays/Duel.kvr")) << "a saved replay is never pruned";
  EXPECT_EQ(Bytes("replays/other.kvr"), (std::vector<uint8_t>{7, 7}));
  // A name the list holds that the player has since replaced by a file of the same name is still
  // in the list, but a list naming files outside the folder or last.kvr prunes nothing of them.
  Put("replays/archive.txt", {'l', 'a', 's', 't', '.', 'k', 'v', 'r', '\n', '.', '.', '/', 'x', '\n'});
  Put("x", {1});
  EXPECT_EQ(PruneArchive(0), std::vector<std::string>{});
  EXPECT_TRUE(FileExists("replays/last.kvr"));
  EXPECT_TRUE(FileExists("x"));

  // A folder whose list cannot be written: the match goes on, and the next one too.
  std::filesystem::remove("replays/archive.txt");
  std::filesystem::create_directory("replays/archive.txt");
  StartLocal(1, 1);
  Tick(5);
  MenuAction(MenuFrontEnd);
  StartLocal(1, 1);
  Tick(5);
  EXPECT_EQ(Replay.Frames, 5);
  MenuAction(MenuFrontEnd);
  ArchiveMatches = false;
  KeepReplays = DefaultKeepReplays;
}

TEST(ReplayArchive, NamesCarryDateTimeMapAndGame) {
  std::tm t{};
  t.tm_year = 125, t.tm_mon = 2, t.tm_mday = 1, t.tm_hour = 20, t.tm_min = 5, t.tm_sec = 7;
  EXPECT_EQ(ArchiveName(t, "foundry", GameCaptureTheFlag), "2025-03-01_20-05-07_foundry_ctf.kvr");
  EXPECT_EQ(ArchiveName(t, "my map/x", GameDeathMatch), "2025-03-01_20-05-07_my-map-x_dm.kvr");
  EXPECT_EQ(ArchiveName(t, "", GameRocketArena), "2025-03-01_20-05-07_nomap_rocket.kvr");
}

// A taken name is never replaced: the end screen offers the next free name and keeps the match
// on show; the next press saves under it.
TEST_F(ReplayTest, SaveReplayOffersTheNextFreeNameAndSaysWhyItFailed) {
  Put("replays/Duel.kvr", {1});
  Put("replays/Duel_2.kvr", {2});
  EXPECT_EQ(NextFreeReplayName("Duel"), "Duel_3");
  EXPECT_EQ(NextFreeReplayName("abcdefghijklmnopqrstuvwxyz").size(), 24u);
  EXPECT_EQ(NextFreeReplayName("a/b"), "");
  const struct {
    const char* name;
    bool saved;
    const char* free;
    bool problem;
  } cases[] = {{"Duel", false, "Duel_3", true}, {"a/b", false, "", true}, {"", false, "", true}, {"Fresh", true, "", false}};
  for (const auto& c : cases) {
    StartLocal(1, 0);
    Tick(3);
    const SaveOutcome o = TrySaveReplay(c.name);
    EXPECT_EQ(o.Saved, c.saved) << c.name;
    EXPECT_EQ(o.FreeName, c.free) << c.name;
    EXPECT_EQ(!o.Problem.empty(), c.problem) << c.name;
  }
  EXPECT_EQ(Bytes("replays/Duel.kvr"), std::vector<uint8_t>{1});

  StartLocal(1, 0);
  Tick(3);
  Match.MatchOver = true;
  ReplayName = "Duel";
  Tick();
  MouseX = 400, MouseY = 472, MouseLeft = true;
  Tick();
  EXPECT_EQ(Mode, MatchMode::Local) << "the end screen stays";
  EXPECT_EQ(ReplayName, "Duel_3");
  EXPECT_EQ(Bytes("replays/Duel_2.kvr"), std::vector<uint8_t>{2});
  MouseLeft = true;
  Tick();
  EXPECT_TRUE(InFrontEnd());
  EXPECT_EQ(Bytes("replays/Duel_3.kvr"), Bytes("replays/last.kvr"));
}

TEST(ReplayList, LinesGiveMapGameLengthFightersAndDate) {
  ReplayInfo r;
  r.Header.Humans = 1, r.Header.Computers = 7, r.Header.GameType = GameCaptureTheFlag;
  r.Map.Texts[0] = "Foundry";
  const struct {
    int64_t frames;
    const char* length;
  } lengths[] = {{0, "0:00"}, {32, "0:00"}, {33, "0:01"}, {1979, "0:59"}, {1980, "1:00"}, {6000, "3:01"}, {19800, "10:00"}};
  for (const auto& l : lengths) {
    EXPECT_EQ(MatchTime(l.frames), l.length);
    r.Frames = l.frames + 500;  // an older build's end screen after the match
    r.OwnFrames = l.frames;
    const std::string line = ReplayListLine(r, 0);
    EXPECT_EQ(line.substr(0, line.find('\n')), "Foundry  Capture the flag");
    EXPECT_EQ(line.substr(line.find('\n') + 1, line.find("  19") - line.find('\n') - 1), std::string(l.length) + "  8 fighters");
  }
}

// In the window the viewer draws its bar and maps the match ahead between ticks; neither
// changes a frame of what is played, and a seek to a part mapped ahead lands exactly.
TEST_F(ReplayTest, TheWindowsBarAndMappingAheadChangeNoFrame) {
  const int length = 3 * SnapshotEvery + 40;
  RecordThenWatch(1, 4, MenuStartTeam, 9, length);
  std::vector<std::vector<uint64_t>> straight(1);
  for (int f = 1; f <= length + 1; ++f) Tick(), straight.push_back(StateParts());
  ViewerDrawsBar = true;
  MenuAction(MenuPlayReplay);
  for (int f = 1; f <= 30; ++f) {
    Tick();
    ASSERT_EQ(StateParts(), straight[static_cast<size_t>(f)]) << "frame " << f;
  }
  ViewerSeek(length - 5);
  EXPECT_EQ(StateParts(), straight[static_cast<size_t>(length - 5)]);
  PanelPos = 0;
  Tick(10);
  // It meets the end of the file: the frame the match is over in, its score panel held open.
  EXPECT_EQ(ViewerNow().Position, length + 1) << "the window's viewer stops at the match's end";
  EXPECT_EQ(ViewerNow().End, length + 1);
  EXPECT_TRUE(ViewerNow().Paused);
  EXPECT_TRUE(Match.MatchOver);
  EXPECT_EQ(PanelPos, 20) << "the score panel is held open at the end";
  EXPECT_EQ(StateParts(), straight[static_cast<size_t>(length + 1)])
      << PartsThatDiffer(StateParts(), straight[static_cast<size_t>(length + 1)]);
  Tick(5);
  EXPECT_EQ(ViewerNow().Position, length + 1);
  // E jumps to the end from anywhere, and paused there the bar says so.
  ViewerSeek(40);
  ViewerSetPaused(false);
  KeyDown[KeyOf('E')] = true;
  Tick();
  EXPECT_EQ(ViewerNow().Position, length + 1);
  EXPECT_TRUE(ViewerNow().Paused);
  EXPECT_EQ(StateParts(), straight[static_cast<size_t>(length + 1)]);
  ViewerDrawsBar = false;
}

// Escape leaves the viewer on the tick it is pressed at every speed, also on the ticks of a slow
// speed that play no frame, and paused.
TEST_F(ReplayTest, EscapeLeavesTheViewerAtEverySpeed) {
  RecordThenWatch(1, 2, MenuStartDeathMatch, 5, 300);
  for (int speed = 0; speed < static_cast<int>(std::size(ViewerSpeeds)); ++speed)
    for (bool paused : {false, true})
      for (int tick = 0; tick < 4; ++tick) {
        MenuAction(MenuPlayReplay);
        ASSERT_TRUE(ViewerActive());
        ViewerSetSpeed(speed);
        ViewerSetPaused(paused);
        Tick(1 + tick);
        KeyDown[VkEscape] = true;
        Tick();
        EXPECT_FALSE(ViewerActive()) << "speed " << ViewerSpeeds[speed] << (paused ? " paused" : "") << ", tick " << tick;
        EXPECT_TRUE(InFrontEnd());
      }
}

// A replay holds no limits: whatever the set-up holds when it is watched, it plays its own match
// to the frame that match ended in, and the recording ends there too. A file of an older build,
// which ran on through the end screen, ends its match where that screen begins.
TEST_F(ReplayTest, AReplayEndsItsMatchWhereTheRecordingDidWhateverTheLimits) {
  for (int i = 1; i <= MaxSlots; ++i) SlotChoice[i] = i == 1 ? 1 : i <= 4 ? 7 : 0, SlotColour[i] = i;  // level 5
  Match.TimeLimit = 1;
  // The computer players' choices from a fixed seed: the same match at every run.
  LocalInputSeed = 2024;
  MenuAction(MenuStartDeathMatch);
  LocalInputSeed.reset();
  std::vector<std::vector<uint64_t>> recorded;
  int32_t over = 0;
  int32_t aims[MaxSlots + 1] = {};
  for (int f = 1; f <= FramesPerMinute + 40; ++f) {
    Tick();
    recorded.push_back(StateParts());
    if (Match.MatchOver && over == 0) {
      over = f;
      for (int i = 1; i <= MaxSlots; ++i) aims[i] = Slots[i].Aim;
    }
  }
  ASSERT_EQ(over, FramesPerMinute) << "the time limit ends the match";
  int32_t most = 0;
  for (int i = 1; i <= 4; ++i) most = std::max(most, Slots[i].Frags);
  ASSERT_GE(most, 1) << "a frag was made, so a frag limit of 1 would have ended a replay early";
  MenuAction(MenuFrontEnd);
  const ReplayInfo info = InspectReplayFile("replays/last.kvr");
  EXPECT_EQ(info.Frames, over - 1) << "the end screen is not recorded";
  EXPECT_EQ(info.OwnFrames, over - 1);

  // An older build's file: the same match and then the end screen, nobody pressing anything.
  std::vector<uint8_t> old = Bytes("replays/last.kvr");
  const std::vector<uint8_t> last(old.end() - info.FrameBytes, old.end());
  int32_t kinds[MaxSlots + 1];
  KindsFromCounts(1, 3, kinds);
  for (int f = 0; f < 40; ++f) {
    size_t at = 0;
    for (int i = 1; i <= 4; ++i) {
      SlotFrame s{};
      DecodeSlotFrame(last.data() + at, kinds[i], s);
      // The end screen holds each fighter's aim as the match's last frame left it.
      s.Control = 0, s.BotAction = ActionNone, s.Aim = static_cast<uint8_t>(aims[i]);
      uint8_t out[6];
      const size_t n = EncodeSlotFrame(s, kinds[i], out);
      old.insert(old.end(), out, out + n);
      at += n;
    }
  }
  Put("replays/old.kvr", old);
  EXPECT_EQ(InspectReplayFile("replays/old.kvr").OwnFrames, over - 1) << "listed as long as its match";
  EXPECT_EQ(InspectReplay(old, "old.kvr").OwnFrames, over - 1);

  const struct {
    const char* file;
    int32_t frags, minutes;
  } cases[] = {{"last.kvr", 0, 0},      {"last.kvr", 1, 0}, {"last.kvr", 0, 1},
               {"last.kvr", 1000, 100}, {"old.kvr", 1, 0},  {"old.kvr", 0, 0}};
  for (const auto& c : cases) {
    Match.FragLimit = c.frags, Match.TimeLimit = c.minutes;
    // The limits themselves are part of the match record: only they may differ.
    const bool sameLimits = c.frags == 0 && c.minutes == 1;
    std::string first;
    size_t f = 0;
    CheckReplay(*Form1, c.file, [&] {
      // The frame the match is over in lies past a new file's records: its computer players'
      // last turn of aim is in no file, so the comparison ends with the frame before it.
      const size_t compared = static_cast<size_t>(std::string(c.file) == "old.kvr" ? over : over - 1);
      std::string differ = f < compared ? PartsThatDiffer(StateParts(), recorded[f]) : "";
      if (!sameLimits && differ == " match") differ.clear();
      if (first.empty() && !differ.empty()) first = "frame " + std::to_string(f + 1) + ":" + differ;
      EXPECT_EQ(Match.MatchOver, f + 1 >= static_cast<size_t>(over)) << c.file << " frame " << f + 1;
      ++f;
    });
    EXPECT_EQ(first, "") << c.file << " with frag limit " << c.frags << ", time limit " << c.minutes;
    EXPECT_TRUE(Match.MatchOver) << c.file;
    EXPECT_EQ(Match.FragLimit, c.frags) << "the set-up keeps its limits for the next match";
  }
}

// Which idle tail of an older file is its end screen: a long one, or one starting on a minute
// (a time limit); a short one elsewhere is computer players waiting to come back.
TEST(ReplayFrames, AnOlderFilesEndScreenIsLongOrStartsOnAMinute) {
  const struct {
    int64_t frames, tail, own;
  } cases[] = {{6000, 0, 6000},  {6000, 1, 6000},      {6000, 59, 6000}, {6000, LongEndScreen, 6000 - LongEndScreen},
               {2019, 40, 1979}, {2019, 39, 2019},     {1981, 2, 1979},  {1981, 1, 1981},
               {500, 500, 500},  {400, 399, 400 - 399}};
  for (const auto& c : cases) EXPECT_EQ(OwnFrames(c.frames, c.tail), c.own) << c.frames << " frames, tail " << c.tail;
}

// A file cut inside a frame is an input/output error naming it, said once however often the
// menu's replay meets that end; its whole frames still play.
TEST_F(ReplayTest, ACutReplayIsReportedByNameOnce) {
  StartLocal(1, 2);
  Tick(20);
  MenuAction(MenuFrontEnd);
  std::vector<uint8_t> file = Bytes("replays/last.kvr");
  file.resize(file.size() - 5);
  Put("replays/cut.kvr", file);
  ::testing::internal::CaptureStderr();
  ReplayList = {"last.kvr", "cut.kvr"};
  SelectedReplay = 1;
  MenuAction(MenuFrontEnd);
  Tick(3 * 21);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("\"replays/cut.kvr\" is cut short"), std::string::npos) << said;
  EXPECT_EQ(said.find("cut short"), said.rfind("cut short")) << "once: " << said;
  EXPECT_EQ(Mode, MatchMode::FrontEndReplay);
}
