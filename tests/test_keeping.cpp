// Nothing the player keeps is lost: a match that cannot start leaves the last replay, a write
// that fails half-way leaves the old file, a failed copy says so, and the first frames of a
// match show and sound what is there.
#include <sys/resource.h>

#include <csignal>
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
#include "replay/save.h"
#include "rules/flags.h"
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
