// Nothing the player keeps is lost: a match that cannot start leaves the last replay, a write
// that fails half-way leaves the old file, a failed copy says so, and the first frames of a
// match show and sound what is there.
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "actors/slots.h"
#include "actors/weapons.h"
#include "arena_fixture.h"
#include "file_bytes.h"
#include "core/vocabulary.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "replay/archive.h"
#include "replay/files.h"
#include "replay/frames.h"
#include "replay/inspect.h"
#include "replay/save.h"
#include "rules/flags.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/replay_check.h"
#include "shell/settings.h"
#include "world/map_format.h"
#include "world/map_list.h"
#include "world/spawn_points.h"

namespace fs = std::filesystem;

namespace {
// The disk fills `bytes` into any file this process writes: what passes it fails as on a full
// disk, and the signal such a write raises is ignored, as a full disk raises none.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Old);
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);
  }

 private:
  rlimit Old{};
  void (*OldHandler)(int) = nullptr;
};

// A floor with two spawn points and both flag bases.
MapFile FlagArena() {
  MapFile m;
  for (int x = 0; x < 64; ++x) m.Cell(x, 44) = 2;
  m.Cell(5, 42) = m.Cell(58, 42) = 40;
  m.Cell(12, 43) = 43;  // Green's base
  m.Cell(50, 43) = 44;  // Red's base
  return m;
}

class KeepingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fs::create_directories("maps");
    Put("maps/good.kvm", EncodeCurrentMap(FlagArena()));
    std::vector<uint8_t> cut = EncodeCurrentMap(FlagArena());
    cut.resize(100);
    Put("maps/damaged.kvm", cut);
    MapList = {"", "good.kvm", "damaged.kvm"};
    for (int i = 1; i <= MaxSlots; ++i) SlotChoice[i] = i == 1 ? 1 : i <= 3 ? 3 : 0;
  }
  void Record(int frames) {
    SelectedMap = 1;
    MenuAction(MenuStartDeathMatch);
    Tick(frames);
    RecordFile.Close();
  }
};
}  // namespace

TEST_F(KeepingTest, AMatchThatCannotStartLeavesTheLastReplayAsItWas) {
  Record(5);
  const std::vector<uint8_t> kept = Bytes("replays/last.kvr");
  ASSERT_GT(kept.size(), 43u);

  // From the menus: the start fails with the map's name and nothing else changes.
  SelectedMap = 2;
  try {
    MenuAction(MenuStartDeathMatch);
    ADD_FAILURE() << "a damaged map starts no match";
  } catch (const InOutError& e) {
    EXPECT_NE(std::string(e.what()).find("damaged.kvm"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Bytes("replays/last.kvr"), kept);
  EXPECT_FALSE(fs::exists(PendingName("replays/last.kvr")));

  // From the command line: said once, then the program ends with a failure.
  MenuAction(MenuFrontEnd);
  Form1->FirstAction = MenuStartDeathMatch;
  Form1->StartFailed = false;
  Form1->Timer.Tag = 0;
  ::testing::internal::CaptureStderr();
  Tick(5);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("damaged.kvm"), said.rfind("damaged.kvm")) << said;
  EXPECT_NE(said.find("damaged.kvm"), std::string::npos) << said;
  EXPECT_TRUE(Form1->StartFailed);
  EXPECT_TRUE(AppTerminated());
  EXPECT_EQ(Bytes("replays/last.kvr"), kept);
  Form1->StartFailed = false;
}

TEST_F(KeepingTest, WritesThatFailHalfWayLeaveTheOldFileWhole) {
  WriteSettings("kvsetup.ini");
  const std::vector<uint8_t> settings = Bytes("kvsetup.ini");
  Record(40);
  const std::string oldName = LocalNames[1];
  LocalNames[1] = std::string(3000, 'n');
  {
    FullDisk full(settings.size() / 2);
    EXPECT_THROW(WriteSettings("kvsetup.ini"), InOutError);
    const SaveOutcome saved = TrySaveReplay("Duel");
    EXPECT_FALSE(saved.Saved) << "a copy onto a full disk fails";
    EXPECT_NE(saved.Problem.find("Duel.kvr"), std::string::npos) << saved.Problem;
  }
  LocalNames[1] = oldName;
  EXPECT_EQ(Bytes("kvsetup.ini"), settings);
  EXPECT_FALSE(fs::exists(PendingName("kvsetup.ini")));
  EXPECT_FALSE(fs::exists("replays/Duel.kvr")) << "no half replay under the player's name";
  EXPECT_FALSE(fs::exists(PendingName("replays/Duel.kvr")));
  EXPECT_TRUE(SaveReplay("Duel")) << "with room again the copy is made";
  EXPECT_EQ(Bytes("replays/Duel.kvr"), Bytes("replays/last.kvr"));
}

TEST_F(KeepingTest, AReplayWithoutFightersDoesNotVerify) {
  Record(5);
  std::vector<uint8_t> file = Bytes("replays/last.kvr");
  file[0] = file[1] = 0;  // no human, no computer
  Put("replays/empty.kvr", file);
  const ReplayCheck c = CheckReplay(*Form1, "empty.kvr");
  EXPECT_FALSE(c.Ok());
  EXPECT_NE(DescribeCheck(c).find("no fighters"), std::string::npos) << DescribeCheck(c);
}

TEST_F(KeepingTest, FlagsStandOnTheirBasesInTheFirstFrame) {
  // Where a previous match left them.
  for (FlagRecord& f : Flags) f.Column = f.Row = 3;
  std::vector<DrawRecord> draws;
  DXImageList1.Trace = &draws;
  SelectedMap = 1;
  for (int i = 1; i <= MaxSlots; ++i) SlotColour[i] = 1 + i % 2;
  MenuAction(MenuStartCaptureTheFlag);
  Tick();
  DXImageList1.Trace = nullptr;
  int homeFlags = 0;
  for (const DrawRecord& d : draws) {
    if (d.Name != "flags") continue;
    ++homeFlags;
    const FlagRecord& f = Flags[d.Frame < 8 ? 1 : 2];
    EXPECT_EQ(d.X, 10 * f.BaseColumn + 3) << "flag frame " << d.Frame;
    EXPECT_EQ(d.Y, 10 * f.BaseRow - 13) << "flag frame " << d.Frame;
  }
  EXPECT_EQ(homeFlags, 2);
}

TEST_F(ArenaTest, AShotFiredInTheFrameOfDeathIsNotHeardAtTheNextSpawn) {
  ASSERT_TRUE(AudioOpen(true));
  DXWaveList1.Assign({Wave{Weapons[BoltPistol].ShotSound, 22050, std::vector<int16_t>(20000, 1000)}});
  Mode = MatchMode::Local;
  SpawnPointCount = 1;
  SpawnPoints[1].X = 300;
  SpawnPoints[1].Y = 200;
  PlayerSlot& s = Fighter(1, 100, 200);
  s.ShotSound = true;  // fired in this frame ...
  FighterDeath(1);     // ... and killed in it
  WeaponSoundsAndDelays();
  ASSERT_TRUE(Respawn(1, 1));
  WeaponSoundsAndDelays();
  EXPECT_EQ(AudioVoicesPlaying(), 0) << "nothing was fired at the spawn point";
  EXPECT_FALSE(s.ShotSound) << "the shot is used up at the spawn as before";
  s.ShotSound = true;  // the next shot is heard
  WeaponSoundsAndDelays();
  EXPECT_EQ(AudioVoicesPlaying(), 1);
  DXWaveList1.Assign({});
  AudioClose();
  Mode = MatchMode::FrontEnd;
}

// A write the disk refuses is said once and tried again at every frame: once there is room
// the recording holds every frame of the match, whole, and plays back as it was played.
TEST_F(KeepingTest, ARefusedWriteIsTriedAgainAndTheRecordingStaysWhole) {
  SelectedMap = 1;
  MenuAction(MenuStartDeathMatch);
  Tick(20);
  const std::string pending = PendingName("replays/last.kvr");
  ::testing::internal::CaptureStderr();
  {
    FullDisk full(static_cast<rlim_t>(fs::file_size(pending)) + 7);  // part of one more frame
    Tick(30);
  }
  Tick(20);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("tries again"), std::string::npos) << said;
  EXPECT_EQ(said.find("tries again"), said.rfind("tries again")) << "said once: " << said;
  MenuAction(MenuFrontEnd);
  const ReplayCheck c = CheckReplay(*Form1, "last.kvr");
  EXPECT_EQ(c.Frames, 70) << "every frame, the refused ones too";
  EXPECT_FALSE(c.CutShort);
  EXPECT_EQ(c.MismatchFrame, 0) << DescribeCheck(c);
}

// A match closed before its first frame leaves the last replay as it was and no file behind;
// a frameless last replay an older build left is skipped for the demo, not rebuilt every tick.
TEST_F(KeepingTest, AMatchWithoutFramesKeepsNothingAndIsNeverShown) {
  Record(5);
  const std::vector<uint8_t> kept = Bytes("replays/last.kvr");
  SelectedMap = 1;
  MenuAction(MenuStartDeathMatch);
  MenuAction(MenuFrontEnd);
  EXPECT_EQ(Bytes("replays/last.kvr"), kept);
  EXPECT_FALSE(fs::exists(PendingName("replays/last.kvr")));

  std::vector<uint8_t> frameless(kept.begin(), kept.end() - 5 * 15);  // one human, two computers
  ASSERT_EQ(InspectReplay(frameless, "x").Frames, 0);
  Put("replays/last.kvr", frameless);
  Put("replays/demo.kvr", kept);
  ReplayList = {"last.kvr"};
  SelectedReplay = 0;
  MenuAction(MenuFrontEnd);
  ASSERT_EQ(Mode, MatchMode::FrontEndReplay);
  Tick(5);
  EXPECT_EQ(Replay.Frames, 5) << "the demo plays, frame after frame";
  EXPECT_EQ(Bytes("replays/last.kvr"), kept) << "the demo stands in for the empty one";
  fs::remove("replays/demo.kvr");
  Put("replays/last.kvr", frameless);
  MenuAction(MenuFrontEnd);
  EXPECT_EQ(Mode, MatchMode::FrontEnd) << "no replay to show: the empty arena";
}

// The names of a match travel beside its replay; the replay file is as every reader knows it,
// and the names go back when the playback ends.
TEST_F(KeepingTest, NamesTravelBesideTheReplay) {
  const std::string own = LocalNames[1];
  LocalNames[1] = "Alice";
  Record(5);
  MenuAction(MenuFrontEnd);
  EXPECT_EQ(Bytes("replays/last.kvr.names"),
            (std::vector<uint8_t>{'A', 'l', 'i', 'c', 'e', '\n', 'C', 'o', 'm',  'p',  'u',  't',  'e',  'r',  '1',  '\n', 'C',
                                  'o', 'm', 'p', 'u', 't', 'e',  'r', '2', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'}));
  LocalNames[1] = "Viewer";
  ReplayList = {"last.kvr"};
  SelectedReplay = 0;
  MenuAction(MenuPlayReplay);
  EXPECT_EQ(PlayerNames[1], "Alice") << "the player who played, not the one who watches";
  SelectedMap = 1;
  MenuAction(MenuStartDeathMatch);
  EXPECT_EQ(PlayerNames[1], "Viewer");
  Tick(3);
  Match.MatchOver = true;
  EXPECT_TRUE(SaveReplay("Duel"));
  EXPECT_EQ(Bytes("replays/Duel.kvr.names")[0], 'V');
  LocalNames[1] = own;
}

// Files kept without replacing another are kept so also where the folder has no hard links
// (FAT, exFAT on a USB stick).
TEST_F(KeepingTest, KeepingWithoutReplacingNeedsNoHardLinks) {
  Record(5);
  LinkFile = [](const char*, const char*) {
    errno = EPERM;
    return -1;
  };
  EXPECT_TRUE(SaveReplay("Stick"));
  EXPECT_EQ(Bytes("replays/Stick.kvr"), Bytes("replays/last.kvr"));
  Put("replays/Taken.kvr", {9});
  EXPECT_THROW(CopyFileNoOverwrite("replays/last.kvr", "replays/Taken.kvr"), InOutError);
  EXPECT_EQ(Bytes("replays/Taken.kvr"), std::vector<uint8_t>{9}) << "never replaced";
  LinkFile = ::link;
  for (const auto& e : fs::directory_iterator("replays"))
    EXPECT_EQ(e.path().extension(), e.path().extension() == ".part" ? ".none" : e.path().extension()) << e.path();
}

// What a killed game left: its recording, whole frames only, is kept in the archive and listed
// there; other files a dead game left half-written go; a running game's are left alone.
TEST_F(KeepingTest, ARecordingLeftByAKilledGameIsKeptAtTheNextStart) {
  Record(12);
  std::vector<uint8_t> left = Bytes("replays/last.kvr");
  left.resize(left.size() - 4);  // killed inside its last frame
  long dead = 4194000;
  while (ProcessRunning(dead)) ++dead;
  const std::string mine = "replays/last.kvr." + std::to_string(dead) + ".part";
  Put(mine, left);
  Put("replays/last.kvr.part", left);  // an older build's name
  Put("replays/Duel.kvr." + std::to_string(dead) + ".part", {1, 2});
  Put("replays/last.kvr." + std::to_string(::getppid()) + ".part", {3});  // a game still running
  const std::vector<std::string> kept = RecoverLeftRecordings();
  ASSERT_EQ(kept.size(), 2u);
  for (const std::string& name : kept) {
    const ReplayInfo info = InspectReplayFile("replays/" + name);
    EXPECT_EQ(info.Frames, 11) << name;
    EXPECT_EQ(info.TailBytes, 0u) << "whole frames only";
    const ReplayCheck c = CheckReplay(*Form1, name);
    EXPECT_EQ(c.MismatchFrame, 0) << DescribeCheck(c);
    EXPECT_EQ(c.Frames, 11);
  }
  std::ifstream list("replays/archive.txt");
  std::vector<std::string> listed;
  for (std::string line; std::getline(list, line);) listed.push_back(line);
  EXPECT_EQ(listed, kept) << "the archive prunes them in their turn";
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_FALSE(fs::exists("replays/last.kvr.part"));
  EXPECT_FALSE(fs::exists("replays/Duel.kvr." + std::to_string(dead) + ".part"));
  EXPECT_TRUE(fs::exists("replays/last.kvr." + std::to_string(::getppid()) + ".part"));
}
