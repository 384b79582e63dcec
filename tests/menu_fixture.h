#pragma once
// The front end at rest on one screen, the mouse driven by hand, with maps of its own.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/components.h"
#include "core/state.h"
#include "game_fixture.h"
#include "shell/menu_state.h"
#include "world/map_format.h"

// maps/NAME.kvm, an empty arena titled TITLE.
inline void PutMap(const std::string& name, const std::string& title) {
  std::filesystem::create_directories("maps");
  MapFile m;
  m.Texts[0] = title;
  const std::vector<uint8_t> bytes = EncodeCurrentMap(m);
  std::ofstream f("maps/" + name + ".kvm", std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void PutMaps(int count) {
  for (int i = 0; i < count; ++i) {
    std::string name = "m";
    name += std::to_string(10 + i);
    PutMap(name, "Some Map");
  }
}

// The front end at rest on one screen, the mouse driven by hand.
class MenuTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MenuSlide = 0;
    MenuSubSlide = 0;
    ListSelection = ReplayListSelection = ListScroll = 0;
    RebindIndex = 0;
    EditActive = false;
    EditWhich = 0;
    EditBuffer.clear();
    ReplayNameFieldVisible = false;
    Match.FragLimit = Match.TimeLimit = 0;
    for (int i = 0; i <= MaxSlots; ++i) SlotChoice[i] = SlotColour[i] = 0;
    MouseLeft = MouseRight = false;
    MouseX = MouseY = 0;
  }
  // One tick with the button held, then released.
  void Click(int x, int y, bool right = false) {
    MouseX = x;
    MouseY = y;
    (right ? MouseRight : MouseLeft) = true;
    Tick();
    MouseLeft = MouseRight = false;
  }
  void OnSetupRow(int row) {
    MenuScreen = 12;
    MenuRow = row;
  }
  // The set-up screen on a game row, its list read from `count` maps as it comes to rest.
  void ListedMaps(int count) {
    PutMaps(count);
    OnSetupRow(1);
    MenuSlide = 4;
    Tick(2);
  }
};
