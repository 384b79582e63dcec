// The map editor: its tools, history and checks on small maps, saving and opening in the
// player's maps folder, and the editor driven through key and mouse events, saved and played.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bots/navigation.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/palette.h"
#include "game_fixture.h"
#include "mapedit/edit_history.h"
#include "mapedit/edit_tools.h"
#include "mapedit/map_checks.h"
#include "mapedit/map_store.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/key_codes.h"
#include "shell/editor_link.h"
#include "shell/local_start.h"
#include "shell/menu_state.h"
#include "world/doors.h"
#include "world/grid.h"
#include "world/map_format.h"
#include "world/map_list.h"
#include "world/map_text.h"

namespace fs = std::filesystem;

namespace {
// A map from rows of characters, placed at the top left; the rest of the arena is empty.
uint8_t CodeOf(char c) {
  switch (c) {
    case '#': return Wall;
    case '=': return Platform;
    case '%': return CellTranslucent;
    case 'S': return CellSpawnPoint;
    case '{': return CellGreenBase;
    case '}': return CellRedBase;
    case 'h': return CellHealth;
    case 'Q': return CellQuad;
    default: return Empty;
  }
}

MapFile Rows(const std::vector<std::string>& rows) {
  MapFile m;
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) m.Cell(static_cast<int>(x), static_cast<int>(y)) = CodeOf(rows[y][x]);
  return m;
}

std::string Row(const MapFile& m, int y, int width) {
  std::string s;
  for (int x = 0; x < width; ++x) {
    const uint8_t c = m.Cell(x, y);
    s += c == Wall             ? '#'
         : c == Platform       ? '='
         : c == CellGreenBase  ? '{'
         : c == CellRedBase    ? '}'
         : c == CellSpawnPoint ? 'S'
         : c == Empty          ? '.'
                               : '?';
  }
  return s;
}

// A closed box with a floor, one spawn point on it.
MapFile Box() { return NewArena("Box"); }

bool Has(const std::vector<MapProblem>& ps, MapProblemKind k) {
  return std::any_of(ps.begin(), ps.end(), [k](const MapProblem& p) { return p.Kind == k; });
}
}  // namespace

TEST(MapEditorTools, PaintLineRectAndFillChangeTheCellsTheyShould) {
  MapFile m = Rows({"#####", "#...#", "#...#", "#####"});
  FloodFill(m, {2, 1}, Platform);
  EXPECT_EQ(Row(m, 1, 5), "#===#");
  EXPECT_EQ(Row(m, 2, 5), "#===#");
  EXPECT_EQ(Row(m, 0, 5), "#####") << "the fill stops at other codes";
  // Filling a cell with its own code changes nothing (and must end).
  FloodFill(m, {0, 0}, Wall);
  EXPECT_EQ(Row(m, 0, 5), "#####");

  MapFile l;
  PaintLine(l, {0, 0}, {4, 2}, Wall);
  EXPECT_EQ(LineCells({0, 0}, {4, 2}).size(), 5u);
  EXPECT_EQ(LineCells({3, 3}, {3, 3}).size(), 1u);
  EXPECT_EQ(l.Cell(0, 0), Wall);
  EXPECT_EQ(l.Cell(4, 2), Wall);
  MapFile r;
  PaintRect(r, RectBetween({3, 2}, {1, 1}), Wall);
  EXPECT_EQ(Row(r, 0, 5), ".....");
  EXPECT_EQ(Row(r, 1, 5), ".###.");
  EXPECT_EQ(Row(r, 2, 5), ".###.");
  // Off the arena's edge nothing is written.
  PaintRect(r, CellRect{60, 44, 70, 50}, Wall);
  EXPECT_EQ(r.Cell(63, 47), Wall);
}

TEST(MapEditorTools, UndoAndRedoWalkBackAndForthMoreThanAHundredSteps) {
  EditHistory h;
  MapFile m;
  std::vector<MapFile> states{m};
  for (int i = 0; i < 150; ++i) {
    RememberBefore(h, m);
    PaintCell(m, {i % MapColumns, i / MapColumns}, Wall);
    states.push_back(m);
  }
  for (int i = 149; i >= 0; --i) {
    ASSERT_TRUE(UndoEdit(h, m)) << i;
    ASSERT_TRUE(SameMap(m, states[static_cast<size_t>(i)])) << i;
  }
  EXPECT_FALSE(UndoEdit(h, m));
  for (int i = 1; i <= 150; ++i) {
    ASSERT_TRUE(RedoEdit(h, m));
    ASSERT_TRUE(SameMap(m, states[static_cast<size_t>(i)])) << i;
  }
  EXPECT_FALSE(RedoEdit(h, m));
  // A new change after an undo forgets what was undone; a change that changed nothing is no step.
  UndoEdit(h, m);
  RememberBefore(h, m);
  PaintCell(m, {10, 10}, Platform);
  EXPECT_FALSE(RedoEdit(h, m));
  RememberBefore(h, m);
  ASSERT_TRUE(UndoEdit(h, m));
  EXPECT_EQ(m.Cell(10, 10), Empty);
  // The oldest steps go past the limit, never the newest.
  EditHistory l;
  MapFile n;
  for (size_t i = 0; i < UndoSteps + 20; ++i) {
    RememberBefore(l, n);
    n.Cell(static_cast<int>(i % MapColumns), static_cast<int>(i / MapColumns)) = Wall;
  }
  EXPECT_EQ(l.Past.size(), UndoSteps);
}

TEST(MapEditorTools, DoorsAreDrawnEitherWayAndButtonsTiedByClicking) {
  MapFile m;
  const int down = AddDoorBetween(m, {10, 5}, {10, 8}), up = AddDoorBetween(m, {20, 8}, {20, 5});
  ASSERT_EQ(down, 1);
  ASSERT_EQ(up, 2);
  EXPECT_EQ(m.Doors[0], (MapRecordBytes{10, 5, 4, 6, 0}));
  EXPECT_EQ(m.Doors[1], (MapRecordBytes{20, 5, 4, 6, 0})) << "drawn upwards it is the same door";
  EXPECT_EQ(DoorAt(m, {20, 7}), 2);
  EXPECT_EQ(DoorAt(m, {20, 9}), 0);
  const int b = AddButton(m, {12, 6}, 0);
  ToggleButtonLink(m, b, 2);
  EXPECT_EQ(m.Buttons[0][4], 2);
  ToggleButtonLink(m, b, 1);
  EXPECT_EQ(m.Buttons[0][4], 1) << "a click while another door is chosen ties it to that one";
  ToggleButtonLink(m, b, 1);
  EXPECT_EQ(m.Buttons[0][4], 0) << "a second click frees it";
  // Removing a door leaves its buttons working nothing and keeps the others on their doors.
  AddButton(m, {22, 6}, 2);
  ToggleButtonLink(m, b, 1);
  RemoveDoor(m, 1);
  EXPECT_EQ(m.Buttons[0][4], 0);
  EXPECT_EQ(m.Buttons[1][4], 1) << "door 2 is door 1 now";
  // Erasing the cell of a button or a door takes it away; the format's 50 are the most.
  EraseCell(m, {22, 6});
  EXPECT_EQ(m.Buttons.size(), 1u);
  for (int i = 0; i < 60; ++i) AddDoor(m, i, 30, 2);
  EXPECT_EQ(m.Doors.size(), static_cast<size_t>(MaxDoors));
}

TEST(MapEditorTools, MirroringSwapsTheTeamsAndCarriesDoorsAlong) {
  MapFile m;
  m.Cell(3, 40) = CellGreenBase;
  m.Cell(5, 20) = Wall;
  AddDoor(m, 10, 30, 3);
  AddButton(m, {11, 31}, 1);
  MirrorWestHalf(m);
  EXPECT_EQ(m.Cell(60, 40), CellRedBase);
  EXPECT_EQ(m.Cell(3, 40), CellGreenBase);
  EXPECT_EQ(m.Cell(58, 20), Wall);
  ASSERT_EQ(m.Doors.size(), 2u);
  EXPECT_EQ(DoorAt(m, {53, 31}), 2);
  ASSERT_EQ(m.Buttons.size(), 2u);
  EXPECT_EQ(m.Buttons[1][0], 52);
  EXPECT_EQ(m.Buttons[1][4], 2) << "the mirrored button works the mirrored door";
  // A block mirrored twice is itself; copy, clear and paste move a piece whole.
  const CellBlock b = CopyBlock(m, CellRect{0, 15, 20, 45});
  const CellBlock twice = MirrorBlock(MirrorBlock(b));
  EXPECT_EQ(twice.Cells, b.Cells);
  EXPECT_EQ(twice.Doors, b.Doors);
  ClearRect(m, CellRect{0, 15, 20, 45});
  EXPECT_EQ(m.Doors.size(), 1u);
  PasteBlock(m, b, {2, 15});
  EXPECT_EQ(m.Cell(5, 40), CellGreenBase);
  EXPECT_EQ(DoorAt(m, {12, 31}), 2);
}

TEST(MapEditorChecks, EachProblemIsFoundOnASmallMapWithItsCells) {
  struct Case {
    const char* Name;
    MapFile Map;
    MapProblemKind Kind;
    CellPos Cell;  // one of the cells the problem shows
  };
  MapFile noSpawn = Box();
  noSpawn.Cell(4, MapRows - 3) = noSpawn.Cell(MapColumns - 5, MapRows - 3) = Empty;
  MapFile few = Box();
  few.Texts[1] = "DeathMatch for 2 to 6";
  MapFile lone = Box();
  lone.Cell(10, MapRows - 3) = CellRedBase;
  MapFile door = Box();
  AddDoor(door, 30, 40, 6);
  door.Doors[0][4] = DoorNoApproach;
  MapFile button = Box();
  AddButton(button, {20, 44}, 0);
  MapFile walled = Box();
  PaintRect(walled, CellRect{20, 10, 22, 12}, Wall);
  walled.Cell(21, 11) = CellHealth;
  MapFile shelf = Box();
  // A room walled round on a shelf too high to jump to: nothing leads in.
  PaintRect(shelf, CellRect{20, 2, 30, 8}, Wall);
  PaintRect(shelf, CellRect{21, 3, 29, 6}, Empty);
  shelf.Cell(25, 6) = CellHealth;
  const Case cases[] = {
      {"no spawn point", noSpawn, ProblemNoSpawnPoint, {-1, -1}},
      {"fewer than promised", few, ProblemFewSpawnPoints, {4, MapRows - 3}},
      {"a base alone", lone, ProblemLoneFlagBase, {10, MapRows - 3}},
      {"a door nothing opens", door, ProblemDoorNoButtonOpens, {30, 43}},
      {"a button without a door", button, ProblemButtonOpensNothing, {20, 44}},
      {"a pickup walled in", walled, ProblemPickupInWall, {21, 11}},
      {"out of reach", shelf, ProblemOutOfReach, {24, 6}},
  };
  for (const Case& c : cases) {
    const std::vector<MapProblem> ps = CheckMap(c.Map);
    ASSERT_TRUE(Has(ps, c.Kind)) << c.Name;
    for (const MapProblem& p : ps) {
      EXPECT_EQ(p.Kind, c.Kind) << c.Name << ": " << p.Text;
      if (c.Cell.X >= 0) {
        EXPECT_NE(std::find(p.Cells.begin(), p.Cells.end(), c.Cell), p.Cells.end()) << c.Name;
      }
    }
  }
  EXPECT_TRUE(CheckMap(Box()).empty());
  // A door that opens as fighters come needs no button; a button may only close its door.
  MapFile approach = Box();
  AddDoor(approach, 30, 40, 6);
  EXPECT_TRUE(CheckMap(approach).empty());
  const struct {
    const char* Text;
    int Fighters;
  } promises[] = {
      {"DeathMatch for 4 to 10", 10}, {"DeathMatch for 2", 2}, {"Points", 0}, {"", 0}, {"for 3 to 99999999999", 1000}};
  for (const auto& p : promises) EXPECT_EQ(PromisedFighters(p.Text), p.Fighters) << p.Text;
}

TEST(MapEditorChecks, TheReachCheckLeavesTheMatchAsItWas) {
  ClearMapGrid();
  for (int x = 0; x < MapColumns; ++x) MapGrid(x, 30) = Wall;
  BuildNavigation();
  std::vector<int32_t> grid(&MapGridStore[0][0], &MapGridStore[0][0] + GridStoreH * GridStoreW);
  std::vector<uint8_t> hops(&HopDistance[0][0], &HopDistance[0][0] + sizeof HopDistance);
  const int32_t count = PlatformCount;
  MapFile shelf = Box();
  PaintRect(shelf, CellRect{20, 2, 30, 8}, Wall);
  PaintRect(shelf, CellRect{21, 3, 29, 6}, Empty);
  EXPECT_FALSE(CellsOutOfReach(shelf).empty());
  EXPECT_TRUE(std::equal(grid.begin(), grid.end(), &MapGridStore[0][0]));
  EXPECT_EQ(std::memcmp(hops.data(), HopDistance, sizeof HopDistance), 0);
  EXPECT_EQ(PlatformCount, count);
}

TEST(MapEditorChecks, TheShippedMapsPassEveryCheck) {
  for (const char* name :
       {"altars", "crossroads", "foundry", "glasshouse", "oldtown", "pit", "practice", "switchyard", "towers", "twinbase"}) {
    const std::string path = std::string(FRAG_RUN_DIR) + "/maps/" + name + ".kvm";
    for (const MapProblem& p : CheckMap(ParseMapBytes(ReadAllBytes(path), path))) ADD_FAILURE() << name << ": " << p.Text;
  }
}

class MapEditorFiles : public GameTest {};

TEST_F(MapEditorFiles, SavingWritesTheMapAndItsTextFormThatLoadBackCellForCell) {
  MapFile m = NewArena("Round trip");
  m.Texts[2] = "quotes \" and \\ stay";
  AddDoor(m, 30, 40, 5);
  AddButton(m, {28, 44}, 1);
  m.Buttons[0][3] = ButtonCyan;
  m.Cell(12, 45) = CellTranslucent;
  SaveEditedMap(m, "trip");
  const std::vector<uint8_t> bytes = ReadAllBytes("maps/trip.kvm");
  const MapFile back = ParseMapBytes(bytes, "trip.kvm");
  EXPECT_TRUE(SameMap(back, m));
  const std::vector<uint8_t> text = ReadAllBytes("maps/trip.txt");
  EXPECT_EQ(EncodeCurrentMap(ParseMapText(std::string(text.begin(), text.end()))), bytes) << "the text form compiles to the file";
  EXPECT_NE(FindListedMap("trip"), 0) << "listed at once";
  // Nothing pending is left beside them.
  for (const auto& e : fs::directory_iterator("maps")) EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
  EXPECT_THROW(SaveEditedMap(m, "../escape"), InOutError);
}

TEST_F(MapEditorFiles, ShippedMapsOpenAsACopyAndTheOwnAsThemselves) {
  fs::create_directories("maps");
  fs::copy_file(std::string(FRAG_RUN_DIR) + "/maps/foundry.kvm", "maps/foundry.kvm");
  const OpenedMap shipped = OpenMapForEdit("foundry");
  EXPECT_TRUE(shipped.Copy);
  EXPECT_EQ(shipped.Name, "foundry2");
  EXPECT_EQ(shipped.Map.Texts[0], "Foundry");
  SaveEditedMap(shipped.Map, shipped.Name);
  const OpenedMap own = OpenMapForEdit("foundry2");
  EXPECT_FALSE(own.Copy);
  EXPECT_EQ(own.Name, "foundry2");
  EXPECT_EQ(OpenMapForEdit("foundry").Name, "foundry3");
  const OpenedMap fresh = OpenMapForEdit("brandnew");
  EXPECT_TRUE(fresh.Fresh);
  EXPECT_FALSE(CheckMap(fresh.Map).size() > 0) << "a new arena passes the checks";
  EXPECT_THROW(OpenMapForEdit("../../etc/passwd"), InOutError);
  EXPECT_THROW(OpenMapForEdit("a b"), InOutError);
}

class MapEditorPlay : public GameTest {
 protected:
  void Click(int x, int y, int button = 0) {
    Form1->DXDraw1MouseMove(x, y);
    Tick();
    Form1->DXDraw1MouseDown(button);
    Tick();
    Form1->DXDraw1MouseUp(button);
    Tick();
  }
  void Drag(int x0, int y0, int x1, int y1) {
    Form1->DXDraw1MouseMove(x0, y0);
    Tick();
    Form1->DXDraw1MouseDown(0);
    Tick();
    Form1->DXDraw1MouseMove(x1, y1);
    Tick();
    Form1->DXDraw1MouseUp(0);
    Tick();
  }
  void Key(int key, bool ctrl = false) {
    if (ctrl) Form1->FormKeyDown(VkCtrl);
    Form1->FormKeyDown(key);
    Tick();
    Form1->FormKeyUp(key);
    if (ctrl) Form1->FormKeyUp(VkCtrl);
    Tick();
  }
  static int Palette(int special, int code) {
    for (int i = 0; i < PaletteSize; ++i)
      if (::Palette[i].Special == special && ::Palette[i].Code == code) return i;
    return -1;
  }
};

TEST_F(MapEditorPlay, EditedWithKeysAndMouseSavedTestPlayedAndPlayedFromTheList) {
  InstallEditor();
  fs::create_directories("maps");
  EditorStartName = "handmade";
  MenuAction(MenuOpenEditor);
  ASSERT_TRUE(Editor.Showing);
  Tick();
  // Tab moves the bar to the top, then hides it: the floor rows are the arena's again.
  Key(VkTab);
  EXPECT_EQ(Editor.Bar, BarTop);
  Key(VkTab);
  EXPECT_EQ(Editor.Bar, BarHidden);
  // Paint a wall, take it back and bring it again.
  Editor.Kind = Palette(PaletteCell, Wall);
  Click(205, 205);
  EXPECT_EQ(Editor.Map.Cell(20, 20), Wall);
  Key(KeyOf('Z'), true);
  EXPECT_EQ(Editor.Map.Cell(20, 20), Empty);
  Key(KeyOf('Y'), true);
  EXPECT_EQ(Editor.Map.Cell(20, 20), Wall);
  // Right erases.
  Click(205, 205, 1);
  EXPECT_EQ(Editor.Map.Cell(20, 20), Empty);
  // A door dragged upwards from row 44 to row 41, then a button tied to it by clicking.
  Key(KeyOf('D'));
  Drag(305, 445, 305, 415);
  ASSERT_EQ(Editor.Map.Doors.size(), 1u);
  EXPECT_EQ(Editor.Map.Doors[0], (MapRecordBytes{30, 41, 4, 6, 0}));
  EXPECT_EQ(Editor.ChosenDoor, 1);
  Editor.Kind = Palette(PaletteButton, ButtonGreen);
  Editor.ChosenDoor = 0;
  Click(285, 445);
  ASSERT_EQ(Editor.Map.Buttons.size(), 1u);
  EXPECT_EQ(Editor.Map.Buttons[0][4], 0);
  Click(305, 425);  // the door: chosen
  EXPECT_EQ(Editor.ChosenDoor, 1);
  Click(285, 445);  // the button: tied to it
  EXPECT_EQ(Editor.Map.Buttons[0][4], 1);
  EXPECT_EQ(Editor.Map.Buttons[0][3], ButtonGreen);
  // The keyboard alone: the cursor to a cell and Space paints it.
  Editor.Kind = Palette(PaletteCell, Platform);
  Editor.Tool = ToolPaint;
  Editor.Cursor = {40, 30};
  Form1->FormKeyDown(VkRight);
  Tick();
  Form1->FormKeyUp(VkRight);
  Key(VkSpace);
  EXPECT_EQ(Editor.Map.Cell(41, 30), Platform);
  // Saved: the file and its text form, listed at once.
  Key(KeyOf('S'), true);
  ASSERT_TRUE(fs::exists("maps/handmade.kvm"));
  ASSERT_TRUE(fs::exists("maps/handmade.txt"));
  EXPECT_TRUE(SameMap(ParseMapBytes(ReadAllBytes("maps/handmade.kvm"), "handmade"), Editor.Map));
  EXPECT_NE(FindListedMap("handmade"), 0);
  const MapFile saved = Editor.Map;
  // Test-play with one key, a few frames, then Escape: the editor where it was, undo kept.
  Key(KeyOf('T'));
  ASSERT_EQ(Mode, MatchMode::Local);
  EXPECT_FALSE(Editor.Showing);
  Tick(30);
  EXPECT_EQ(MapGrid(41, 30), Platform) << "the match runs on the map as it stands";
  Key(VkEscape);
  EXPECT_TRUE(Editor.Showing);
  EXPECT_EQ(Mode, MatchMode::FrontEnd);
  EXPECT_TRUE(SameMap(Editor.Map, saved));
  Key(KeyOf('Z'), true);
  EXPECT_EQ(Editor.Map.Cell(41, 30), Empty) << "the history outlives the test";
  // Escape lets the chosen door go first; then leaving asks about the unsaved undo.
  Key(VkEscape);
  EXPECT_EQ(Editor.ChosenDoor, 0);
  Key(VkEscape);
  EXPECT_EQ(Editor.Box, BoxLeave);
  Editor.Box = BoxNone;
  LeaveEditor();
  EXPECT_FALSE(Editor.Showing);
  // The saved map plays like any other, picked from the list by its name.
  PrepareLocalStart("dm", "handmade");
  PlaceLocalPlayers(1, 1, 1);
  MenuAction(MenuStartDeathMatch);
  Tick(10);
  EXPECT_EQ(MapGrid(41, 30), Platform);
  EXPECT_EQ(Doors.DoorCount, 1);
  EXPECT_EQ(Doors.ButtonList[1].Door, 1);
}

TEST_F(MapEditorPlay, AMapOfThatNameIsReplacedOnlyAfterAQuestion) {
  InstallEditor();
  fs::create_directories("maps");
  WriteAllBytes("maps/taken.kvm", EncodeCurrentMap(NewArena("Someone else's")));
  EditorStartName = "fresh";
  MenuAction(MenuOpenEditor);
  Editor.Name = "taken";  // as Save As would give it
  Editor.OnDisk = false;
  Key(KeyOf('S'), true);
  EXPECT_EQ(Editor.Box, BoxOverwrite);
  EXPECT_EQ(ParseMapBytes(ReadAllBytes("maps/taken.kvm"), "taken").Texts[0], "Someone else's");
  Key(KeyOf('N'));
  EXPECT_EQ(Editor.Box, BoxSaveName) << "another name is asked for";
  Key(VkEscape);
  EXPECT_EQ(Editor.Box, BoxNone);
  EXPECT_FALSE(fs::exists("maps/taken.txt"));
  Key(KeyOf('S'), true);
  Key(KeyOf('Y'));
  EXPECT_EQ(ParseMapBytes(ReadAllBytes("maps/taken.kvm"), "taken").Texts[0], "fresh");
  // Once it is this session's own file, saving again asks nothing.
  PaintCell(Editor.Map, {5, 5}, Wall);
  Key(KeyOf('S'), true);
  EXPECT_EQ(Editor.Box, BoxNone);
  EXPECT_EQ(ParseMapBytes(ReadAllBytes("maps/taken.kvm"), "taken").Cell(5, 5), Wall);
}

TEST_F(MapEditorPlay, ATestOfAMapWithProblemsAsksFirstAndTheEndScreenComesBack) {
  InstallEditor();
  EditorStartName = "lonely";
  MenuAction(MenuOpenEditor);
  Editor.Bar = BarHidden;
  Editor.Kind = Palette(PaletteCell, CellGreenBase);
  Click(105, 445);
  Key(KeyOf('T'));
  EXPECT_TRUE(Editor.Showing) << "the first press shows the problems";
  EXPECT_TRUE(Editor.ProblemsShown);
  ASSERT_FALSE(Editor.Problems.empty());
  EXPECT_EQ(Editor.Problems[0].Kind, ProblemLoneFlagBase);
  Key(KeyOf('T'));
  ASSERT_EQ(Mode, MatchMode::Local);
  Tick(5);
  // What the end screen's Ok does.
  MenuAction(MenuFrontEnd);
  EXPECT_TRUE(Editor.Showing);
  EXPECT_EQ(Editor.Map.Cell(10, 44), CellGreenBase);
  EXPECT_TRUE(fs::exists("replays/last.kvr")) << "the test is recorded as any match";
}

TEST_F(MapEditorPlay, ASelectionIsMovedByDraggingAndCopiedWithTheKeys) {
  InstallEditor();
  EditorStartName = "blocks";
  MenuAction(MenuOpenEditor);
  Editor.Bar = BarHidden;
  PaintRect(Editor.Map, CellRect{10, 10, 12, 11}, Platform);
  Key(KeyOf('S'));
  Drag(105, 105, 125, 115);
  ASSERT_TRUE(Editor.HasSelection);
  EXPECT_EQ(Editor.Selection.Width(), 3);
  // Dragged from inside: the cells go five to the right.
  Drag(115, 105, 165, 105);
  EXPECT_EQ(Editor.Map.Cell(10, 10), Empty);
  EXPECT_EQ(Editor.Map.Cell(15, 10), Platform);
  EXPECT_EQ(Editor.Map.Cell(17, 11), Platform);
  Key(KeyOf('C'), true);
  Key(KeyOf('V'), true);
  ASSERT_TRUE(Editor.Pasting);
  Click(305, 205);
  EXPECT_EQ(Editor.Map.Cell(30, 20), Platform);
  EXPECT_EQ(Editor.Map.Cell(32, 21), Platform);
  Key(KeyOf('Z'), true);
  EXPECT_EQ(Editor.Map.Cell(30, 20), Empty);
  // A drag that goes down and moves on within one tick starts where it went down.
  Key(KeyOf('R'));
  Editor.Kind = Palette(PaletteCell, Wall);
  Form1->DXDraw1MouseMove(405, 305);
  Tick();
  Form1->DXDraw1MouseDown(0);
  Form1->DXDraw1MouseMove(505, 325);
  Tick();
  Form1->DXDraw1MouseUp(0);
  Tick();
  EXPECT_EQ(Editor.Map.Cell(40, 30), Wall);
  EXPECT_EQ(Editor.Map.Cell(45, 31), Wall);
  EXPECT_EQ(Editor.Map.Cell(50, 32), Wall);
  // The keyboard's cursor under the bar sends the bar to the other edge.
  Editor.Bar = BarBottom;
  Editor.Cursor = {20, 41};
  Key(VkDown);
  EXPECT_EQ(Editor.Bar, BarTop);
}

TEST_F(MapEditorFiles, AnInstalledGameSavesIntoThePlayersDataFolderAndKeepsTheShippedMaps) {
  const GameFolders before = Folders;
  fs::create_directories(Dir / "share/maps");
  fs::create_directories(Dir / "home/maps");
  fs::copy_file(std::string(FRAG_RUN_DIR) + "/maps/pit.kvm", Dir / "share/maps/pit.kvm");
  Folders.Data = (Dir / "share").string() + "/";
  Folders.UserMaps = (Dir / "home/maps").string() + "/";
  Folders.Beside = false;
  const OpenedMap pit = OpenMapForEdit("pit");
  EXPECT_TRUE(pit.Copy) << "a shipped map is never edited in place";
  SaveEditedMap(pit.Map, pit.Name);
  EXPECT_TRUE(fs::exists(Dir / "home/maps/pit2.kvm"));
  EXPECT_TRUE(fs::exists(Dir / "home/maps/pit2.txt"));
  EXPECT_FALSE(fs::exists(Dir / "share/maps/pit2.kvm"));
  EXPECT_NE(FindListedMap("pit2"), 0);
  // The player's own map in his folder opens as itself, with or without its text form.
  fs::remove(Dir / "home/maps/pit2.txt");
  EXPECT_FALSE(OpenMapForEdit("pit2").Copy);
  Folders = before;
}

TEST_F(MapEditorPlay, QuittingWithUnsavedWorkKeepsItUnderAFreeName) {
  InstallEditor();
  fs::create_directories("maps");
  EditorStartName = "kept";
  MenuAction(MenuOpenEditor);
  SaveFromEditor();
  PaintCell(Editor.Map, {7, 7}, Wall);
  // What the quit path asks of the editor (the whole path would end this test program's loop).
  EditorLink.Quitting();
  ASSERT_TRUE(fs::exists("maps/kept2.kvm"));
  EXPECT_EQ(ParseMapBytes(ReadAllBytes("maps/kept2.kvm"), "kept2").Cell(7, 7), Wall);
  EXPECT_EQ(ParseMapBytes(ReadAllBytes("maps/kept.kvm"), "kept").Cell(7, 7), Empty) << "the saved file stays as it was";
  // Nothing changed since: nothing more is written.
  EditorLink.Quitting();
  EXPECT_FALSE(fs::exists("maps/kept3.kvm"));
  Editor.Showing = false;
}

TEST_F(MapEditorPlay, EditorOnTheMainMenuOpensANewMapAndLeavingComesBackToIt) {
  InstallEditor();
  MenuAction(MenuFrontEnd);
  MenuScreen = ScreenMainMenu;
  MenuSlide = 0;
  Click(490, 415);
  ASSERT_TRUE(Editor.Showing);
  EXPECT_EQ(Editor.Name, "mymap");
  EXPECT_TRUE(CheckMap(Editor.Map).empty()) << "a new map is a playable arena";
  // An untouched new map leaves without a question.
  Key(VkEscape);
  EXPECT_FALSE(Editor.Showing);
  EXPECT_EQ(MenuScreen, ScreenMainMenu);
  EXPECT_TRUE(InFrontEnd());
}
