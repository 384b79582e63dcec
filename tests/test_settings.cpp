/*
 * Runs the ini reader and the settings code against real files in a temporary folder that is empty
 * when a test begins. A typical test writes a text there, calls ReadSettings or WriteSettings on
 * its path, then compares the settings globals or the text on disk. Those globals are shared by
 * the whole process and outlive a test, so a test plants its own values before a read that has to
 * change them. The last two tests start from the file in the source tree, one by reading it and
 * one by running the cmake script that installs it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <cstdlib>

#include "core/state.h"
#include "shell/passes.h"
#include "shell/smooth.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/key_codes.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/settings.h"

namespace fs = std::filesystem;

namespace {

// The process id in the folder name keeps test processes that run at the same time out of each
// other's files.
struct SettingsFile : ::testing::Test {
  // Dir has to stay declared before Path: members are initialized in that order and Path is built
  // from Dir.
  fs::path Dir = fs::temp_directory_path() / ("fragini-" + std::to_string(::getpid()));
  std::string Path = (Dir / "kvsetup.ini").string();
  void SetUp() override {
    // An earlier run that broke off can leave a folder under a process id that comes round again.
    // Removing a folder that is not there is no error.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  // Binary mode keeps the line ends exactly as the test spells them. The temporary stream closes
  // at the end of the statement, so the text is on disk before the next read.
  void Write(const std::string& text) { std::ofstream(Path, std::ios::binary) << text; }
  std::string Text() {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

TEST_F(SettingsFile, ReadsSectionsAndKeysWithoutCaseAndSkipsBadValues) {
  Write(
      "; players' own\r\n[ONEPLAYER]\r\nUseMouse = 0\r\nkey6=32\r\nkey7= 81 \r\n[Players]\r\nname1=Ёжик\r\n"
      "[Graphic]\r\nmeatlevel=many\r\n");
  TIniFile ini(Path);
  EXPECT_FALSE(ini.ReadBool("Oneplayer", "usemouse", true));
  EXPECT_EQ(ini.ReadInteger("oneplayer", "KEY6", 0), 32);
  EXPECT_EQ(ini.ReadInteger("Oneplayer", "key7", 0), 81);
  // The section is there but key5 is not, so the caller's default comes back, even a negative one.
  EXPECT_EQ(ini.ReadInteger("Oneplayer", "key5", -3), -3);
  EXPECT_EQ(ini.ReadString("Players", "Name1", ""), "Ёжик");
  EXPECT_EQ(ini.ReadInteger("Graphic", "meatlevel", 1), 1) << "not a number reads as the default";
  EXPECT_TRUE(TIniFile(Path).ReadBool("Twoplayers1", "usemouse", true)) << "missing key";
  EXPECT_EQ(TIniFile((Dir / "none.ini").string()).ReadString("Players", "Name1", "Player1"), "Player1");
}

TEST_F(SettingsFile, WithoutAFileEverySettingHasItsDefault) {
  // Each value planted here differs from its default, so the checks below pass only if
  // ReadSettings assigns the defaults itself.
  Oneplayer.Keys[BindFire] = 99;
  Twoplayers2.Keys[BindLeft] = 99;
  Twoplayers1.Mouse = true;
  LocalNames[1] = "x";
  MeatLevel = 4;
  AimAtPointer = false;
  NameTags = false;
  SmoothRate = 0;
  ReadSettings(Path);
  EXPECT_FALSE(fs::exists(Path)) << "reading never creates the file";
  EXPECT_TRUE(AimAtPointer) << "the mouse aims where the pointer is";
  EXPECT_TRUE(NameTags);
  EXPECT_EQ(SmoothRate, 1) << "pictures at the display's rate";
  // One player starts on A, W, D and the mouse; the first of two on the mouse alone.
  const int32_t starting[3][8] = {{0, KeyOf('A'), KeyOf('W'), KeyOf('D')}, {}, {}};
  // Same order as the rows of starting. The two empty rows stand for sets whose seven keys are all
  // unbound, code 0; slot 0 is not compared.
  const KeyBindingSet* sets[3] = {&Oneplayer, &Twoplayers1, &Twoplayers2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sets[i]->Mouse, i < 2);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(sets[i]->Keys[k], starting[i][k]) << i << " " << k;
  }
  EXPECT_EQ(Volumes.Master, 100);
  EXPECT_FALSE(Volumes.Mute);
  EXPECT_EQ(LocalNames[1], "Player1");
  EXPECT_EQ(LocalNames[2], "Player2");
  EXPECT_EQ(MeatLevel, 1);
}

TEST_F(SettingsFile, SaveWritesEveryKeyKeepsForeignLinesAndReadsBack) {
  // One known key with an old value, plus a section and a key the settings do not know, which have
  // to survive the save.
  Write("[Sound]\r\nvolume=7\r\n\r\n[Oneplayer]\r\nkey1=10\r\nextra=yes\r\n");
  ReadSettings(Path);
  Oneplayer.Keys[BindLeft] = 65;  // as start-up forces it
  // The first number fills slot 0, so 37 is the value of key1 and 16 that of key7.
  Twoplayers2 = KeyBindingSet{{0, 37, 38, 39, 40, 45, 13, 16}, true, 0};
  LocalNames[2] = "Sova\nkey1=5";  // a typed name can never add a line of its own
  MeatLevel = 6;
  AimAtPointer = false;
  NameTags = false;
  SmoothRate = 0;
  WriteSettings(Path);
  std::string text = Text();
  EXPECT_NE(text.find("[Controls]\r\naim=height"), std::string::npos);
  EXPECT_NE(text.find("names=0"), std::string::npos);
  EXPECT_NE(text.find("smooth=0"), std::string::npos);
  EXPECT_NE(text.find("[Sound]\r\nvolume=7\r\n"), std::string::npos);
  EXPECT_NE(text.find("extra=yes"), std::string::npos);
  EXPECT_EQ(text.find("key1=10"), std::string::npos) << "the old value is replaced in place";
  // This also proves that key1=65 is there: find gives npos, the largest value, for a missing
  // text, and the comparison would fail.
  EXPECT_LT(text.find("key1=65"), text.find("extra=yes"));

  // Everything saved is changed in memory first, so what the checks see after ReadSettings must
  // have come from the file.
  Twoplayers2 = {};
  LocalNames[2].clear();
  MeatLevel = 1;
  AimAtPointer = true;
  NameTags = true;
  SmoothRate = 1;
  ReadSettings(Path);
  EXPECT_FALSE(AimAtPointer);
  EXPECT_FALSE(NameTags);
  EXPECT_EQ(SmoothRate, 0);
  // Puts the defaults back for the tests that follow in this process.
  AimAtPointer = NameTags = true;
  SmoothRate = 1;
  EXPECT_TRUE(Twoplayers2.Mouse);
  EXPECT_EQ(Twoplayers2.Keys[BindLeft], 37);
  EXPECT_EQ(Twoplayers2.Keys[BindNextWeapon], 16);
  EXPECT_EQ(Oneplayer.Keys[BindLeft], 65);
  // The line break is dropped and the rest of the name is kept on the one line.
  EXPECT_EQ(LocalNames[2], "Sovakey1=5");
  EXPECT_EQ(MeatLevel, 6);
}

// Two rules apply: meatlevel 40 is held to the nearest bound, 6, while a key code outside the
// range, -4 or 300, becomes 0, unbound. 192 is a valid code and stays.
TEST_F(SettingsFile, OutOfRangeValuesAreKeptInRange) {
  Write("[Graphic]\nmeatlevel=40\n[Twoplayers1]\nkey2=-4\nkey3=300\nkey4=192\n");
  ReadSettings(Path);
  EXPECT_EQ(MeatLevel, 6);
  EXPECT_EQ(Twoplayers1.Keys[BindJump], 0);
  EXPECT_EQ(Twoplayers1.Keys[BindRight], 0);
  EXPECT_EQ(Twoplayers1.Keys[BindAimUp], 192);
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenIsReportedByName) {
  // Opening a folder for writing fails for every user, while file permissions would not stop a
  // test run as root.
  fs::create_directories(Path);  // a folder where the file should be
  try {
    WriteSettings(Path);
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_NE(std::string(e.what()).find("kvsetup.ini"), std::string::npos);
  }
}

// The file a fresh install starts with: both keyboard players can play at once, neither holds a
// key the other needs or one the game keeps for itself.
TEST_F(SettingsFile, TheStartingFileLetsTwoPlayersShareTheKeyboard) {
  ReadSettings(std::string(FRAG_SOURCE_DIR) + "/data/kvsetup.ini");
  EXPECT_TRUE(Twoplayers1.Mouse);
  EXPECT_FALSE(Twoplayers2.Mouse) << "one mouse, one player on it";
  std::set<int> first, second;
  for (int k = 1; k <= 7; ++k) {
    for (const KeyBindingSet* set : {&Oneplayer, &Twoplayers1, &Twoplayers2}) {
      EXPECT_NE(set->Keys[k], 0) << "key " << k;
      for (int reserved : {27, 32, 192}) EXPECT_NE(set->Keys[k], reserved) << "Escape, Space and the score key";
      // rfind with position 0 looks only at the start of the name: it gives 0 when the name begins
      // with "Key " and npos otherwise.
      EXPECT_NE(KeyName(set->Keys[k]).rfind("Key ", 0), 0u) << "a key without a name: " << set->Keys[k];
    }
    // With the mouse on, the first player's keys 4..7 lie idle.
    if (k <= 3) first.insert(Twoplayers1.Keys[k]);
    second.insert(Twoplayers2.Keys[k]);
  }
  // A set drops duplicates, so seven entries after seven inserts mean that no key was repeated.
  EXPECT_EQ(second.size(), 7u) << "the second player's keys are all different";
  for (int key : second) EXPECT_FALSE(first.count(key)) << KeyName(key) << " is bound for both players";
  EXPECT_EQ(MeatLevel, 4);
}

TEST_F(SettingsFile, ABuildPutsTheStartingFileInPlaceButNeverOverAPlayersOwn) {
  const std::string script = std::string(FRAG_SOURCE_DIR) + "/tools/install_settings.cmake";
  const std::string src = std::string(FRAG_SOURCE_DIR) + "/data/kvsetup.ini";
  // cmake needs the -D definitions before -P, or the script does not see them.
  const std::string run = "cmake -DSRC=" + src + " -DDEST=" + Path + " -P " + script;
  ASSERT_EQ(std::system(run.c_str()), 0);
  EXPECT_NE(Text().find("[Twoplayers2]"), std::string::npos);
  // The second run meets a file that is already there: it has to succeed and leave every byte
  // alone.
  Write("[Players]\nName1=Mine\n");
  ASSERT_EQ(std::system(run.c_str()), 0);
  EXPECT_EQ(Text(), "[Players]\nName1=Mine\n");
}
