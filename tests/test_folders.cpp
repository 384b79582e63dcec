// Where the game keeps its files: beside itself when its own folder holds its data and can be
// written, otherwise its data read-only and everything it writes in the player's folders; and a
// recording that cannot be written costs the recording, never the match.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "game_fixture.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "replay/frames.h"
#include "replay/save.h"
#include "shell/menu.h"
#include "shell/menu_state.h"
#include "shell/settings.h"
#include "world/grid.h"
#include "world/map_format.h"
#include "world/map_list.h"

namespace fs = std::filesystem;

namespace {
using Env = std::map<std::string, std::string>;

GameFolders Find(const std::string& program, const Env& env) {
  return FindGameFolders(program, "../share/games/fragfield", [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

std::string Text(const std::string& path) {
  std::vector<uint8_t> b = Bytes(path);
  return {b.begin(), b.end()};
}

MapFile Floor(int row) {
  MapFile m;
  for (int x = 0; x < 64; ++x) m.Cell(x, row) = 2;
  m.Cell(5, row - 2) = m.Cell(58, row - 2) = 40;
  return m;
}
}  // namespace

TEST(GameFolders, ACopyWithItsMapsInAWritableFolderKeepsEverythingBesideItself) {
  const fs::path dir = MakeTempFolder("fragtest-beside");
  fs::create_directories(dir / "maps");
  const GameFolders f = Find(dir.string(), {{"HOME", "/home/player"}, {"XDG_DATA_HOME", "/xdg/data"}});
  const std::string own = dir.string() + "/";
  EXPECT_TRUE(f.Beside);
  EXPECT_EQ(f.Data, own);
  EXPECT_EQ(f.Settings, own);
  EXPECT_EQ(f.Replays, own + "replays/");
  EXPECT_EQ(f.State, own);
  EXPECT_EQ(f.Cache, own + "cache/");
  EXPECT_EQ(f.UserMaps, "");
  fs::remove_all(dir);
}

TEST(GameFolders, AnInstalledGameReadsItsSharedDataAndWritesToThePlayersFolders) {
  struct Case {
    const char* why;
    Env env;
    std::string settings, replays, maps, state, cache;
  } cases[] = {
      {"HOME alone",
       {{"HOME", "/home/p"}},
       "/home/p/.config/fragfield/",
       "/home/p/.local/share/fragfield/replays/",
       "/home/p/.local/share/fragfield/maps/",
       "/home/p/.local/state/fragfield/",
       "/home/p/.cache/fragfield/"},
      {"the XDG folders given",
       {{"HOME", "/home/p"},
        {"XDG_CONFIG_HOME", "/c"},
        {"XDG_DATA_HOME", "/d/"},
        {"XDG_STATE_HOME", "/s"},
        {"XDG_CACHE_HOME", "/k"}},
       "/c/fragfield/",
       "/d/fragfield/replays/",
       "/d/fragfield/maps/",
       "/s/fragfield/",
       "/k/fragfield/"},
      {"relative XDG folders are not taken",
       {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", ""}, {"XDG_CACHE_HOME", "cache"}},
       "/home/p/.config/fragfield/",
       "/home/p/.local/share/fragfield/replays/",
       "/home/p/.local/share/fragfield/maps/",
       "/home/p/.local/state/fragfield/",
       "/home/p/.cache/fragfield/"},
  };
  for (const Case& c : cases) {
    // The programs' folder of an install holds no maps: the data is in share/.
    const GameFolders f = Find("/opt/ff/games", c.env);
    EXPECT_FALSE(f.Beside) << c.why;
    EXPECT_EQ(f.Data, "/opt/ff/share/games/fragfield/") << c.why;
    EXPECT_EQ(f.Settings, c.settings) << c.why;
    EXPECT_EQ(f.Replays, c.replays) << c.why;
    EXPECT_EQ(f.UserMaps, c.maps) << c.why;
    EXPECT_EQ(f.State, c.state) << c.why;
    EXPECT_EQ(f.Cache, c.cache) << c.why;
  }
}

// The data folder made the current one, as the launcher leaves it, and the player's folders
// beside it in the scratch folder.
class InstalledGame : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Saved = Folders;
    SavedSettings = SettingsFileName;
    SettingsFileName.clear();
    for (const char* d : {"maps", "replays"}) fs::create_directories(d);
    Folders = GameFolders{"",
                          (Dir / "config/").string(),
                          (Dir / "data/replays/").string(),
                          (Dir / "data/maps/").string(),
                          (Dir / "state/").string(),
                          false,
                          (Dir / "cache/").string()};
    MakeWritableFolders(Folders);
  }
  void TearDown() override {
    Folders = Saved;
    SettingsFileName = SavedSettings;
    GameTest::TearDown();
  }
  GameFolders Saved;
  std::string SavedSettings;
};

TEST_F(InstalledGame, ThePlayersOwnMapsAreListedWithTheShippedOnesAndTakeTheirPlace) {
  Put("maps/arena.kvm", EncodeCurrentMap(Floor(44)));
  Put("maps/both.kvm", EncodeCurrentMap(Floor(44)));
  Put(Folders.UserMaps + "both.kvm", EncodeCurrentMap(Floor(30)));
  Put(Folders.UserMaps + "mine.kvm", EncodeCurrentMap(Floor(30)));
  ListMaps();
  EXPECT_EQ(MapList, (std::vector<std::string>{"", "arena.kvm", "both.kvm", "mine.kvm"}));
  EXPECT_EQ(MapPath("arena.kvm"), "maps/arena.kvm");
  EXPECT_EQ(MapPath("both.kvm"), Folders.UserMaps + "both.kvm");

  // A match on the player's map plays his grid, not the shipped one of the same name.
  SelectedMap = FindListedMap("both");
  for (int i = 1; i <= MaxSlots; ++i) SlotChoice[i] = i == 1 ? 1 : 0;
  MenuAction(MenuStartDeathMatch);
  EXPECT_EQ(MapGrid(10, 30), 2);
  EXPECT_EQ(MapGrid(10, 44), 0);
  // The recording is the player's too, once it closes with its frames.
  Tick(5);
  RecordFile.Close();
  EXPECT_TRUE(fs::exists(Folders.Replays + "last.kvr"));
  EXPECT_FALSE(fs::exists("replays/last.kvr"));
}

TEST_F(InstalledGame, TheShippedDemoPlaysBehindTheMenuUntilThePlayerHasAMatch) {
  const std::vector<uint8_t> demo = Bytes(std::string(FRAG_RUN_DIR) + "/replays/demo.kvr");
  ASSERT_FALSE(demo.empty());
  Put("replays/demo.kvr", demo);
  fs::copy_file(std::string(FRAG_RUN_DIR) + "/maps/foundry.kvm", "maps/foundry.kvm");
  EXPECT_EQ(ReplayPath("demo.kvr"), "replays/demo.kvr");
  EXPECT_EQ(ReplayPath("last.kvr"), Folders.Replays + "last.kvr");
  ListReplays();
  EXPECT_NE(std::find(ReplayList.begin(), ReplayList.end(), "demo.kvr"), ReplayList.end());

  SelectedReplay = 0;
  MenuAction(MenuFrontEnd);
  EXPECT_EQ(Mode, MatchMode::FrontEndReplay);
  // Copied into the player's folder: the shipped folder is never written.
  EXPECT_EQ(Bytes(Folders.Replays + "last.kvr"), demo);
  EXPECT_FALSE(fs::exists("replays/last.kvr"));
  Tick(30);
  EXPECT_GT(Replay.Frames, 0);
}

TEST_F(InstalledGame, SettingsStartFromTheShippedFileAndAreSavedInThePlayersFolder) {
  const std::string shipped = "[Players]\nName1=Shipped\n[Network]\nlanguage=ru\n";
  Put("kvsetup.ini", std::vector<uint8_t>(shipped.begin(), shipped.end()));
  ReadSettings();
  EXPECT_EQ(LocalNames[1], "Shipped");
  LocalNames[1] = "Mine";
  WriteSettings();
  EXPECT_EQ(SettingsPath(), Folders.Settings + "kvsetup.ini");
  const std::string saved = Text(SettingsPath());
  EXPECT_NE(saved.find("Name1=Mine"), std::string::npos) << saved;
  EXPECT_NE(saved.find("language=ru"), std::string::npos) << "the shipped file's other lines stay: " << saved;
  EXPECT_EQ(Text("kvsetup.ini"), shipped);
  LocalNames[1] = "Other";
  ReadSettings();
  EXPECT_EQ(LocalNames[1], "Mine");
}

// A last.kvr that cannot be written, whatever the reason (here its pending name is taken by a
// folder, which no permission lets a file replace).
TEST_F(GameTest, AMatchWhoseRecordingCannotBeWrittenSaysSoOnceAndPlaysOn) {
  fs::create_directories("maps");
  Put("maps/floor.kvm", EncodeCurrentMap(Floor(44)));
  MapList = {"", "floor.kvm"};
  SelectedMap = 1;
  for (int i = 1; i <= MaxSlots; ++i) SlotChoice[i] = i == 1 ? 1 : i <= 3 ? 3 : 0;
  fs::create_directories(PendingName("replays/last.kvr") + "/blocked");
  ::testing::internal::CaptureStderr();
  EXPECT_NO_THROW(MenuAction(MenuStartDeathMatch));
  Tick(60);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Mode, MatchMode::Local);
  EXPECT_GT(Match.FrameCounter, 30);
  EXPECT_TRUE(Replay.RecordingLost);
  EXPECT_NE(said.find("unrecorded"), std::string::npos) << said;
  EXPECT_EQ(said.find("unrecorded"), said.rfind("unrecorded")) << "said once: " << said;
  EXPECT_FALSE(fs::exists("replays/last.kvr"));
  // Keeping it would keep an older match's file.
  EXPECT_FALSE(TrySaveReplay("kept").Saved);

  // The command line's match plays its ticks and ends without a failure.
  MenuAction(MenuFrontEnd);
  Form1->FirstAction = MenuStartDeathMatch;
  Form1->StartFailed = false;
  Form1->Timer.Tag = 0;
  ::testing::internal::CaptureStderr();
  Tick(5);
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(Form1->StartFailed);
  EXPECT_EQ(Mode, MatchMode::Local);
}
