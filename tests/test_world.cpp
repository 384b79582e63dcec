/*
 * Follows a map from its bytes on disk to the live grid, doors, buttons, spawn points and drawn
 * background. Tests build a map from text rows or raw bytes, write it to the maps folder and
 * select it, and LoadSelectedMap reads it into shared tables. BuildBackground must come after the
 * load; it draws the tiles, collects the spawn points and takes object codes out of the grid, so
 * stored codes are checked before it runs. Drawing is checked through a trace of the image calls
 * instead of through pixels, except in the suit colour test. The remaining tests cover the text
 * form of maps and the maps shipped with the game.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "assets/suits.h"
#include "core/random.h"
#include "core/vocabulary.h"
#include "game_fixture.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "world/background.h"
#include "world/doors.h"
#include "world/dump_map.h"
#include "world/grid.h"
#include "world/map.h"
#include "world/map_list.h"
#include "world/map_text.h"
#include "world/spawn_points.h"

namespace {
// Both | and * stand for code 0, like the dot, so a drawing can mark a place for the reader
// without putting anything in the grid.
const char* const Legend =
    "fragfield-map 1\n"
    "legend . 0\nlegend = 1\nlegend # 2\nlegend % 3\nlegend S 40\nlegend h 30\nlegend x 27\n"
    "legend 7 17\nlegend e 24\nlegend Q 41\nlegend | 0\nlegend * 0\n";

// A map from a few rows drawn at the top-left corner; the rest of the grid is empty.
MapFile MapFromRows(std::initializer_list<const char*> rows, const std::string& tail = "") {
  std::string text = Legend;
  text += "grid\n";
  auto it = rows.begin();
  for (int y = 0; y < 48; ++y) {
    // A row may have at most 64 characters: the padding count is unsigned and would wrap to a huge
    // number for a longer one.
    std::string row = it != rows.end() ? *it++ : "";
    text += row + std::string(64 - row.size(), '.') + "\n";
  }
  return ParseMapText(text + tail);
}

// Binary mode keeps the file size exact, and the size decides which format the loader assumes.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Select only writes the file and points the menu's choice at it, while Load also reads it. They
// are apart so that a test can catch what the load throws.
class WorldTest : public GameTest {
 protected:
  void Select(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFile("maps/" + name, bytes);
    // Index 0 of MapList is the blank entry, so the first real map is number 1.
    MapList = {"", name};
    SelectedMap = 1;
  }
  void Load(const std::string& name, const std::vector<uint8_t>& bytes) {
    Select(name, bytes);
    LoadSelectedMap();
  }
  std::vector<DrawRecord> TraceOf(void (*build)()) {
    std::vector<DrawRecord> trace;
    DXImageList1.Trace = &trace;
    build();
    // The trace pointer refers to a local vector, so it has to be unhooked before the function
    // returns.
    DXImageList1.Trace = nullptr;
    return trace;
  }
};

// An old file is exactly 3076 bytes: 64 columns of 48 cells make 3072, with four more after them
// that stay zero here.
std::vector<uint8_t> OldFile(std::initializer_list<std::pair<int, uint8_t>> cells) {
  std::vector<uint8_t> b(3076, 0);
  for (auto [offset, value] : cells) b[static_cast<size_t>(offset)] = value;
  return b;
}
}  // namespace

TEST_F(WorldTest, OldFormatRemapsEveryByteAndCurrentFormatStartsAt3077Bytes) {
  // Offsets are x * 48 + y: (0,0), (0,1), (1,0), (2,0), (3,0).
  Load("old.kvm", OldFile({{0, 31}, {1, 27}, {48, 30}, {96, 200}, {144, 15}}));
  EXPECT_EQ(MapGrid(0, 0), Wall);
  EXPECT_EQ(TranslucentMark[0][0], 1);
  EXPECT_EQ(MapGrid(0, 1), 60);
  EXPECT_EQ(MapGrid(1, 0), 63);
  EXPECT_EQ(MapGrid(2, 0), Empty) << "bytes past the table are empty cells";
  EXPECT_EQ(MapGrid(3, 0), 12);
  // Loading keeps the remapped codes 60 and 63 in the grid; only building the background replaces
  // them with empty cells.
  BuildBackground();
  EXPECT_EQ(MapGrid(0, 1), Empty) << "codes without meaning are gone once the match has started";
  EXPECT_EQ(MapGrid(1, 0), Empty);

  std::vector<uint8_t> current(3077, 0);
  // The three empty texts take one byte each, then the grid runs down each column: 3 + 5 * 48 + 7
  // is the cell at column 5, row 7. The door and button counts end the file, giving 3 + 3072 + 2 =
  // 3077 bytes.
  current[3 + 5 * 48 + 7] = 2;
  Load("current.kvm", current);
  EXPECT_EQ(MapGrid(5, 7), Wall) << "3077 bytes: three empty texts, the grid, no doors or buttons";
  EXPECT_EQ(Doors.DoorCount, 0);
}

TEST_F(WorldTest, ShortFileIsAnErrorNamingItAndKeepsThePreviousMap) {
  Load("good.kvm", EncodeCurrentMap(MapFromRows({"###", "#S#"}, "door 4 4 2 0 -\n")));
  // This map differs from the good one in its first cell and in its door, so anything taken over
  // from a failed load would show in the checks below.
  std::vector<uint8_t> bad = EncodeCurrentMap(MapFromRows({"==="}, "door 9 9 2 0 -\n"));
  // The cuts fall at the very start, among the texts, inside the grid and one byte before the end,
  // where nearly everything has already been read.
  for (size_t cut : {size_t{0}, size_t{2}, size_t{1000}, bad.size() - 1}) {
    std::vector<uint8_t> part(bad.begin(), bad.begin() + static_cast<std::ptrdiff_t>(cut));
    Select("cut.kvm", part);
    try {
      LoadSelectedMap();
      // Reached only if the load returned without throwing.
      ADD_FAILURE() << cut;
    } catch (const InOutError& e) {
      EXPECT_NE(std::string(e.what()).find("cut.kvm"), std::string::npos) << e.what();
    }
    EXPECT_EQ(MapGrid(0, 0), Wall) << cut;
    EXPECT_EQ(Doors.DoorCount, 1);
    EXPECT_EQ(Doors.DoorList[1].X, 4);
  }
}

TEST_F(WorldTest, ButtonMountsFollowTheirNeighbours) {
  // Columns of three rows each: the button in the middle row, walls around it as drawn.
  MapFile m = MapFromRows({
      "..............###.........",
      "#*..*#.*..#*#.#*#.#*#.%*#.",
      "...........#..###.........",
  });
  // The buttons all refer to door 1, so the map needs a door for them to name.
  m.Doors.push_back({40, 10, 2, 0, 0});
  // Mount 1 is a wall on the left, 3 on the right, 4 the floor and 5 free. One side wall alone
  // takes the button, and a floor wins over two side walls. Walls on both sides without a floor,
  // or on all four sides, leave it free. Kind 3 ignores side walls and asks only for a floor.
  struct Case {
    int x, kind, mount;
    const char* why;
  } cases[] = {
      {1, 1, 1, "wall on its left"},
      {4, 1, 3, "wall on its right"},
      {7, 1, 5, "free"},
      {11, 2, 4, "left, right, below"},
      {15, 1, 5, "all four sides"},
      {19, 1, 5, "left and right only"},
      {23, 1, 3, "translucent wall on the left does not count"},
      {1, 3, 5, "kind 3 without floor"},
      {11, 3, 4, "kind 3 on a floor"},
  };
  for (const Case& c : cases) m.Buttons.push_back({static_cast<uint8_t>(c.x), 1, 0, static_cast<uint8_t>(c.kind), 1});
  Load("buttons.kvm", EncodeCurrentMap(m));
  ASSERT_EQ(Doors.ButtonCount, static_cast<int>(std::size(cases)));
  // ButtonList counts from 1, so case i is found at i + 1.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Doors.ButtonList[i + 1].Mount, cases[i].mount) << cases[i].why;
}

TEST_F(WorldTest, RecordsAreKeptInsideTheirTablesAndTheStoredGrid) {
  MapFile m = MapFromRows({"#"});
  // Sixty doors are more than the table holds. The flags run through 0 to 3, so each combination
  // of the two bits occurs.
  for (int i = 0; i < 60; ++i) m.Doors.push_back({static_cast<uint8_t>(i), 5, 3, 4, static_cast<uint8_t>(i % 4)});
  m.Doors[0] = {10, 50, 9, 0, 0};  // reaches past the bottom margin
  m.Doors[1] = {200, 5, 3, 0, 0};  // beyond the stored columns
  for (int d : {0, 1, 50, 51, 255}) m.Buttons.push_back({3, 3, 5, 9, static_cast<uint8_t>(d)});
  Load("many.kvm", EncodeCurrentMap(m));
  EXPECT_EQ(Doors.DoorCount, MaxDoors);
  // The door starts at row 50 and asks for 9 cells, but only those up to GridMaxY are kept.
  EXPECT_EQ(Doors.DoorList[1].Length, GridMaxY - 50 + 1);
  // A door at column 200 keeps its place in the table with no length, so the numbers of the doors
  // after it do not shift.
  EXPECT_EQ(Doors.DoorList[2].Length, 0);
  // Door 6 comes from index 5 with flags 1, and bit 0 keeps it from closing by itself. Door 7 has
  // flags 2, and bit 1 keeps it from opening on approach.
  EXPECT_FALSE(Doors.DoorList[6].ClosesByItself);
  EXPECT_TRUE(Doors.DoorList[6].OpensOnApproach);
  EXPECT_TRUE(Doors.DoorList[7].ClosesByItself);
  EXPECT_FALSE(Doors.DoorList[7].OpensOnApproach);
  // Door numbers 51 and 255 lie past the table and become 0, no door, while 50 is the last one
  // accepted.
  const int doors[] = {0, 1, 50, 0, 0};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Doors.ButtonList[i].Door, doors[i - 1]) << i;
    EXPECT_EQ(Doors.ButtonList[i].Kind, 1) << "a kind past the picture rows";
    // The flags are 5, bits 0 and 2. Bit 0 forbids closing, bit 1 is clear so opening is allowed,
    // and bit 2 is ignored.
    EXPECT_TRUE(Doors.ButtonList[i].CanOpen) << "only flag bits 0 and 1 count";
    EXPECT_FALSE(Doors.ButtonList[i].CanClose);
  }
  // An old map after it: no doors, no buttons, and the margin still reads empty.
  Load("old.kvm", OldFile({}));
  EXPECT_EQ(Doors.DoorCount, 0);
  EXPECT_EQ(Doors.ButtonCount, 0);
  // The records are emptied as well as the counts, so no length from the previous map lingers in
  // the table.
  EXPECT_EQ(Doors.DoorList[1].Length, 0);
  for (auto [x, y] : {std::pair{-1, 0}, {64, 47}, {0, -10}, {68, 52}, {-10, 48}}) EXPECT_EQ(MapCell(x, y, 99), Empty);
  // Column 69 is past the margin, where MapCell answers with the fallback value it was given.
  EXPECT_EQ(MapCell(69, 0, 99), 99);
}

TEST_F(WorldTest, MissingMapKeepsTheGridAndClearsTheMarks) {
  Load("glass.kvm", EncodeCurrentMap(MapFromRows({"%#"})));
  EXPECT_EQ(TranslucentMark[0][0], 1);
  MapList = {"", "gone.kvm"};
  // A file that is not there does not throw, unlike one that is cut short: the grid stays, but the
  // translucent marks are cleared all the same.
  LoadSelectedMap();
  EXPECT_EQ(MapGrid(0, 0), Wall);
  EXPECT_EQ(TranslucentMark[0][0], 0);
}

TEST_F(WorldTest, RecordedMapPlaysBackTheSame) {
  SlotChoice[1] = 1;
  for (int i = 2; i <= 10; ++i) SlotChoice[i] = 0;
  MapFile current =
      MapFromRows({"%#=", "S.h", "###"}, "text \"Name\"\ndoor 1 1 1 3 stays\nbutton 2 1 noclose 2 1\nextra 01 02\n");
  std::vector<uint8_t> old = OldFile({{0, 31}, {1, 24}, {48, 9}});
  // The null pointer stands for the current format, so the same steps run once for each kind of
  // file.
  for (const std::vector<uint8_t>* bytes : std::vector<const std::vector<uint8_t>*>{&old, nullptr}) {
    Select("m.kvm", bytes ? *bytes : EncodeCurrentMap(current));
    MenuAction(MenuStartDeathMatch);
    // The dump is taken once the match has begun, when the background has already changed the
    // grid, and playback has to arrive at that same state.
    std::string recorded = DumpMapJson();
    // A recording takes the last replay's place once it holds a frame.
    Form1->TimerTimer();
    ReplayList = {"last.kvr"};
    SelectedReplay = 0;
    MenuAction(MenuPlayReplay);
    EXPECT_EQ(DumpMapJson(), recorded) << (bytes ? "old" : "current");
  }
}

TEST_F(WorldTest, TilePassDrawsEdgesByKind) {
  Load("tiles.kvm", EncodeCurrentMap(MapFromRows({"#...", "..#%", "....", ".=="})));
  // Row 47 is the last one, so this wall is set straight into the grid instead of drawing 48 rows.
  MapGrid(10, 47) = Wall;
  Mode = MatchMode::FrontEnd;
  std::vector<DrawRecord> trace = TraceOf([] { BuildBackground(); });
  // A frame number is the variant times 16 plus the edges, so the remainder gives the edges. The
  // answer is -1 if no such tile was drawn at that cell.
  auto edgeAt = [&](const char* name, int x, int y) {
    for (const DrawRecord& r : trace)
      if (r.Name == name && r.X == x * 10 && r.Y == y * 10) return r.Frame % 16;
    return -1;
  };
  // Bit 1 is the left edge and 4 the right; 2 and 8 are the edges above and below. A set bit means
  // the neighbour differs: a platform with another on its right has 1, 2 and 8 but not 4.
  struct Case {
    const char* name;
    int x, y, edge;
    const char* why;
  } cases[] = {
      {"block1", 0, 0, 15, "column 0 and row 0 count as different"},
      {"block1", 2, 1, 1 | 2 | 8, "the translucent wall on its right counts as wall"},
      {"block3", 3, 1, 1 | 2 | 4 | 8, "a translucent tile treats the solid wall as different"},
      {"block2", 1, 3, 1 | 2 | 8, "platform with a platform on its right"},
      {"block2", 2, 3, 2 | 4 | 8, "platform with a platform on its left"},
      {"block1", 10, 47, 1 | 2 | 4 | 8, "row 47 always has its bottom edge"},
  };
  for (const Case& c : cases) EXPECT_EQ(edgeAt(c.name, c.x, c.y), c.edge) << c.why;
  // One bit is set per variant seen, so staying within 255 means that only variants 0 to 7
  // occurred.
  int variantsSeen = 0;
  for (const DrawRecord& r : trace) variantsSeen |= 1 << (r.Frame / 16);
  EXPECT_LE(variantsSeen, 255) << "rows 8 and 9 of a tile sheet are never drawn";
  for (const DrawRecord& r : trace) EXPECT_NE(r.Name, "lll") << "no texture behind the menu";
  for (const DrawRecord& r : trace) EXPECT_NE(r.Name, "panel");
}

TEST_F(WorldTest, TextureStampsThenTilesDrawTheGeneratorInOrder) {
  Load("order.kvm", EncodeCurrentMap(MapFromRows({"#=", "S.", "#"})));
  Mode = MatchMode::Local;
  RandSeed(1234);
  std::vector<DrawRecord> trace = TraceOf([] { DrawMapBackground(); });
  // Seeding again lets the test make the same draws itself. Its calls to Random have to follow the
  // order of the drawing code exactly, so a draw added or moved there breaks the comparison from
  // that point on.
  RandSeed(1234);
  const int texture = Random(8);
  size_t i = 0;
  // The stamps cover 65 columns by 49 rows, 3185 in all, and share the one texture drawn at the
  // start.
  for (int x = 0; x <= 64; ++x)
    for (int y = 0; y <= 48; ++y, ++i) {
      ASSERT_LT(i, trace.size());
      const DrawRecord& r = trace[i];
      EXPECT_EQ(r.Name, "lll");
      EXPECT_EQ(r.Frame, texture);
      EXPECT_EQ(r.X, x * 10 + 10);
      EXPECT_EQ(r.Y, y * 10 + 10);
      EXPECT_EQ(r.W, 35);
      EXPECT_EQ(r.Angle, Random(256)) << "angle before opacity";
      EXPECT_EQ(r.Alpha, Random(26));
    }
  // Then the tiles in column order, each with its own variant, the pad, and the panel last.
  const char* names[] = {"block1", "rog", "block1", "block2", "panel"};
  ASSERT_EQ(trace.size(), i + std::size(names));
  for (size_t k = 0; k < std::size(names); ++k) EXPECT_EQ(trace[i + k].Name, names[k]);
  EXPECT_EQ(trace[i].Frame / 16, Random(8));
  EXPECT_EQ(trace[i + 1].Y, 17) << "the pad sits at the foot of the spawn cell";
  // The pad used no random number, so the next draw belongs to the wall below it.
  EXPECT_EQ(trace[i + 2].Frame / 16, Random(8));
  EXPECT_EQ(trace[i + 3].Frame / 16, Random(8));
  EXPECT_EQ(trace[i + 4].Y, 460);
}

TEST_F(WorldTest, SpawnPointsAndObjectCodesLeaveTheGrid) {
  Load("spawns.kvm", EncodeCurrentMap(MapFromRows({"S..S", "7e.Q", ".S.h"})));
  Match.GameType = GameRocketArena;  // Rocket Arena: no weapon or ammunition pickups
  BuildBackground();
  ASSERT_EQ(SpawnPointCount, 3);
  // Points are cell centres, column by column: the S at column 1, row 2 gives 15, 25 and comes
  // before the one at column 3.
  const SpawnPoint want[] = {{5, 5}, {15, 25}, {35, 5}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(SpawnPoints[i + 1].X, want[i].X) << i;
    EXPECT_EQ(SpawnPoints[i + 1].Y, want[i].Y) << i;
  }
  // The map has no walls or platforms, so each cell must be empty once the spawn points and
  // objects are taken out.
  for (int x = 0; x <= 64; ++x)
    for (int y = 0; y <= 48; ++y) EXPECT_EQ(MapGrid(x, y), Empty) << x << "," << y;
}

TEST(MapText, RoundTripsEveryByteOfACurrentFile) {
  MapFile m;
  // Every seventh cell holds its index modulo 256. As 7 shares no factor with 256, all 256 values
  // turn up in the 3072 cells.
  for (int i = 0; i < MapGridBytes; ++i) m.Grid[i] = static_cast<uint8_t>(i % 7 == 0 ? i % 256 : 2);
  // A quote, a backslash, a control byte and a byte above ASCII must all survive the printed text.
  m.Texts[0] = "quote \" back \\ and \x01\xff";
  // Flags of 255 include bits without a name, and the text form has to carry them too.
  m.Doors = {{1, 2, 3, 4, 255}, {0, 0, 0, 0, 3}};
  m.Buttons = {{5, 6, 9, 3, 1}};
  m.Extra = {0, 7};
  std::vector<uint8_t> bytes = EncodeCurrentMap(m);
  EXPECT_EQ(EncodeCurrentMap(ParseMapText(PrintMapText(m))), bytes) << "more codes than characters: a hex grid";
  MapFile few = MapFromRows({"#|.*", "=S%."}, "door 1 0 1 0 stays+noapproach\nbutton 3 0 noopen 1 1\n");
  // The bytes are compared, not the text: several characters mean code 0 here, so the printed
  // drawing need not look like the one typed in.
  EXPECT_EQ(EncodeCurrentMap(ParseMapText(PrintMapText(few))), EncodeCurrentMap(few));
}

TEST(MapText, ErrorsNameTheLineAndColumn) {
  std::string grid = "grid\n";
  for (int y = 0; y < 48; ++y) grid += std::string(64, '.') + "\n";
  std::string badRow = grid;
  badRow[5 + 65 * 3 + 10] = '?';
  struct Case {
    std::string text;
    int line, column;
  } cases[] = {
      {"legend . 0\n", 1, 1},
      {"fragfield-map 1\nlegend . 0\n" + badRow, 7, 11},
      {"fragfield-map 1\nlegend . 0\nlegend . 2\n", 3, 8},
      {"fragfield-map 1\nlegend . 256\n", 2, 10},
      {"fragfield-map 1\nlegend . 0\n" + grid + "door 1 2 3 4\n", 52, 1},
      {"fragfield-map 1\nlegend . 0\n" + grid + "button 1 2 open 1 1\n", 52, 12},
      {"fragfield-map 1\nlegend . 0\n" + grid + "text \"a\\q\"\n", 52, 8},
      {"fragfield-map 1\nlegend . 0\ngrid\n....\n", 3, 0},
  };
  for (const Case& c : cases) {
    try {
      ParseMapText(c.text);
      ADD_FAILURE() << c.text.substr(0, 40);
    } catch (const MapTextError& e) {
      EXPECT_EQ(e.Line, c.line) << e.what();
      EXPECT_EQ(e.Column, c.column) << e.what();
    }
  }
}

TEST_F(WorldTest, ShippedMapsAreClosedAndHoldWhatTheGamesNeed) {
  std::filesystem::copy(std::string(FRAG_RUN_DIR) + "/maps", "maps");
  ListMaps();
  // The blank first entry counts too, so this asks for at least eight maps.
  ASSERT_GE(MapList.size(), 9u);
  std::set<int32_t> codes;
  int old = 0;
  for (size_t i = 1; i < MapList.size(); ++i) {
    const bool oldFormat = FileSize("maps/" + MapList[i]) == OldMapFileSize;
    old += oldFormat;
    SelectedMap = static_cast<int>(i);
    LoadSelectedMap();
    for (int x = 0; x < MapColumns; ++x) {
      EXPECT_EQ(MapGrid(x, 0), Wall) << MapList[i] << " roof at column " << x;
      // The floor is row 45, not the last row: it ends at y 459, and the panel is drawn from 460
      // down.
      EXPECT_EQ(MapGrid(x, 45), Wall) << MapList[i] << " floor at column " << x;
    }
    for (int y = 0; y < MapRows; ++y) {
      EXPECT_EQ(MapGrid(0, y), Wall) << MapList[i] << " west wall at row " << y;
      EXPECT_EQ(MapGrid(63, y), Wall) << MapList[i] << " east wall at row " << y;
    }
    std::map<int32_t, int> count;
    for (int x = 0; x < MapColumns; ++x)
      for (int y = 0; y < MapRows; ++y) ++count[MapGrid(x, y)];
    // The codes are gathered before the lookups below, because asking count for a code that is
    // missing adds it with 0, and before BuildBackground removes objects from the grid.
    for (const auto& [code, n] : count) codes.insert(code);
    // The set-up screen offers flags and points on every map; the old format has no byte for them.
    if (!oldFormat) {
      EXPECT_EQ(count[43], 1) << MapList[i] << " Green bases";
      EXPECT_EQ(count[44], 1) << MapList[i] << " Red bases";
      EXPECT_GE(count[45], 3) << MapList[i] << " control points";
    }
    Match.GameType = GameDeathMatch;
    BuildBackground();
    EXPECT_GE(SpawnPointCount, 8) << MapList[i];
  }
  EXPECT_EQ(old, 1);
  // A code needs to be on just one map, so removing or editing a map can fail here even if that
  // map is sound.
  for (int32_t c : {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35, 41, 42, 43, 44, 45})
    EXPECT_TRUE(codes.count(c)) << "no shipped map holds code " << c;
}

// Every suit of a free-for-all game stands out on every shipped map: next to no pixel of a map's
// picture (stone, moss, timber, glass) comes near a suit's colour, and no two suits come near
// each other.
TEST_F(WorldTest, EverySuitStandsOutOnEveryShippedMap) {
  // Straight-line distance in red, green and blue, from 0 for the same colour to about 441 between
  // black and white.
  auto distance = [](int r, int g, int b, const SuitColour& s) {
    return std::sqrt(double((r - s.R) * (r - s.R) + (g - s.G) * (g - s.G) + (b - s.B) * (b - s.B)));
  };
  // Each pair is compared once. Suits must be more than 90 apart, a wider gap than the 70 used
  // against the maps.
  for (int a = 0; a < SuitCount; ++a)
    for (int b = a + 1; b < SuitCount; ++b)
      EXPECT_GT(distance(Suits[a].R, Suits[a].G, Suits[a].B, Suits[b]), 90) << "suits " << a << " and " << b;
  std::filesystem::copy(std::string(FRAG_RUN_DIR) + "/maps", "maps");
  ListMaps();
  ASSERT_GE(MapList.size(), 9u);
  for (size_t i = 1; i < MapList.size(); ++i) {
    SelectedMap = static_cast<int>(i);
    LoadSelectedMap();
    Match.GameType = GameDeathMatch;
    BuildBackground();
    const Surface& bg = BackgroundSurface;
    for (int k = 0; k < SuitCount; ++k) {
      int near = 0;
      for (int y = 0; y < bg.Height(); ++y)
        for (int x = 0; x < bg.Width(); ++x) {
          const uint16_t p = bg.GetPixel(x, y);
          near += distance(R565(p), G565(p), B565(p), Suits[k]) < 70;
        }
      // Up to half a percent of the picture may come close to a suit: fewer than 1536 pixels in a
      // picture of 640 by 480.
      EXPECT_LT(near, bg.Width() * bg.Height() / 200) << MapList[i] << " suit " << k << ": " << near;
    }
  }
  // The map list is global, so it goes back to its blank entry alone, and no later test sees the
  // shipped names.
  MapList.assign(1, "");
  SelectedMap = 0;
}
