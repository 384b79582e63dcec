#pragma once
// A headless game in a scratch folder: the display, the pictures and the form, ready to tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/catalogue.h"
#include "core/components.h"
#include "core/state.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "replay/files.h"
#include "shell/form.h"
#include "shell/menu_state.h"
#include "world/map_list.h"
#include "shell/menu_action.h"
#include "shell/settings.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool opened = false;
    if (!opened) {
      SetMessageBoxesEnabled(false);
      AppOptions o;
      o.Headless = true;
      AppOpen(o, AppEvents{});
      BuildSpriteLibrary(DXImageList1);
      opened = true;
    }
    Old = std::filesystem::current_path();
    Dir = std::filesystem::temp_directory_path() /
          ("fragtest-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir / "replays");
    std::filesystem::current_path(Dir);
    static TForm1 form;
    Form1 = &form;
    form.DXDraw1InitializeSurface();
    form.Timer.Enabled = true;
    form.Timer.Tag = 0;
    form.FirstAction = MenuFrontEnd;
    KeyDownClear();
    SettingsFileName = (Dir / "kvsetup.ini").string();
    form.be();
    // Tests start what they need; the first-tick start is tested on its own.
    form.Timer.Tag = 1;
  }
  void TearDown() override {
    RecordFile.Close();
    PlaybackFile.Close();
    std::filesystem::current_path(Old);
    std::filesystem::remove_all(Dir);
  }
  static void KeyDownClear() {
    for (bool& k : KeyDown) k = false;
  }
  // One tick as the timer gives it.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) Form1->TimerTimer();
  }
  std::filesystem::path Dir, Old;
};

// A game with the shipped maps in its folder and no limits, for matches played to the end of
// their frames.
class ShippedMapsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::filesystem::copy(std::string(FRAG_RUN_DIR) + "/maps", "maps");
    Match.FragLimit = Match.TimeLimit = 0;
  }
  void TearDown() override {
    // The shipped maps live in this test's folder only; later tests start from no map.
    MapList.assign(1, "");
    SelectedMap = 0;
    for (int32_t& c : SlotChoice) c = 0;
    GameTest::TearDown();
  }
};
