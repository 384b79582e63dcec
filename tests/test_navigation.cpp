// The platform graph of the computer players on small maps: which cells are platforms and how
// they are numbered, where jumps land, walls in the way, drops, the jump counts between
// platforms, and maps that overflow the tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "actors/slots.h"
#include "bots/bots.h"
#include "core/hash.h"
#include "file_bytes.h"
#include "platform/kept_results.h"
#include "game_fixture.h"
#include "world/grid.h"
#include "world/map.h"
#include "world/map_list.h"
#include "bots/navigation.h"

namespace {
// Row r of the text is map row `top` + r ('#' wall, '-' ledge).
void Map(std::initializer_list<const char*> rows, int top) {
  ClearMapGrid();
  int r = top;
  for (const char* row : rows) {
    for (int c = 0; row[c]; ++c) MapGrid(c, r) = row[c] == '#' ? Wall : row[c] == '-' ? Platform : Empty;
    ++r;
  }
  BuildNavigation();
}

// Some jump from platform `from` lands on `to`.
bool Lands(int from, int to) {
  for (int p = 1; p <= MapColumns; ++p)
    for (int a = 0; a < BotJumps; ++a)
      if (LandingTable[from][p][a] == to) return true;
  return false;
}
}  // namespace

TEST(Navigation, StandingCellsMakePlatformsNumberedInRowOrder) {
  Map({"..........",
       "..#.......",  // a lone wall cell: a platform of its own
       ".......#..",  // ceiling one cell above the ledge below
       ".......--.",
       "##.###....",  // two runs split by one gap
       "##########"},
      40);
  EXPECT_EQ(PlatformOfCell(2, 41), 1);
  EXPECT_EQ(PlatformOfCell(7, 42), 2);
  EXPECT_EQ(PlatformOfCell(7, 43), 0) << "one free cell under a ceiling is no place to stand";
  EXPECT_EQ(PlatformOfCell(8, 43), 3);
  EXPECT_EQ(PlatformOfCell(0, 44), 4);
  EXPECT_EQ(PlatformOfCell(3, 44), 5);
  EXPECT_EQ(PositionOf[5][44], 3);
  EXPECT_EQ(PlatformStart[5].X, 3);
  EXPECT_EQ(PlatformOfCell(2, 45), 6) << "the floor under the gap";
  EXPECT_EQ(PlatformOfCell(0, 45), 0);
  // The floor's free cells at columns 6 and 9 are platforms 7 and 8.
  EXPECT_EQ(PlatformOfCell(9, 45), 8);
  EXPECT_EQ(PlatformCount, 9) << "the counter stands one past the last platform";
  // Straight up from the lone cell and back onto it.
  EXPECT_EQ(LandingTable[1][1][0], 1);
  EXPECT_TRUE(ReachSet[1].Has(1));
  EXPECT_EQ(HopDistance[1][1], 0);
}

TEST(Navigation, TheBottomRowAndTheRightEdgeOfTheLastRow) {
  ClearMapGrid();
  for (int x = 0; x < MapColumns; ++x) MapGrid(x, 47) = Wall;
  for (int x = 10; x < MapColumns; ++x) MapGrid(x, 46) = Wall;
  BuildNavigation();
  EXPECT_EQ(PlatformOfCell(5, 47), 0) << "the bottom row belongs to no platform";
  EXPECT_EQ(PlatformOfCell(63, 46), 1);
  EXPECT_EQ(PositionOf[63][46], 54);
  EXPECT_EQ(PlatformCount, 1) << "a run reaching the right edge of the last row leaves the counter on it";
}

TEST(Navigation, JumpsLandOnLedgesInReachAndNotThroughWalls) {
  const char* withWall[] = {"................................", "................................",
                            "..................------........",  // 5 rows above the low ledge
                            "................................",
                            "............#...................",  // a wall too high to jump over
                            "............#...................", "............#...................",
                            "............#.------............",  // 3 rows above the floor
                            "............#...................", "............#...................",
                            "################################"};
  Map({withWall[0], withWall[1], withWall[2], withWall[3], withWall[4], withWall[5], withWall[6], withWall[7], withWall[8],
       withWall[9], withWall[10]},
      30);
  const int high = PlatformOfCell(20, 32), low = PlatformOfCell(15, 37), left = PlatformOfCell(5, 40),
            right = PlatformOfCell(25, 40);
  ASSERT_NE(high, 0);
  ASSERT_NE(low, 0);
  ASSERT_NE(left, right);
  EXPECT_TRUE(Lands(right, low));
  EXPECT_TRUE(Lands(low, high));
  EXPECT_FALSE(Lands(left, low)) << "the wall stops every jump from its left";
  EXPECT_EQ(HopDistance[left][low], NoHops);
  // Down is one jump, up two; the drop off the high ledge to the floor is a jump too.
  EXPECT_EQ(HopDistance[right][low], 1);
  EXPECT_EQ(HopDistance[right][high], 2);
  EXPECT_EQ(HopDistance[high][right], 1);

  // Without the wall the same cells reach the ledge.
  Map({withWall[0], withWall[1], withWall[2], withWall[3], "................................", "................................",
       "................................", ".............-------............", "................................",
       "................................", withWall[10]},
      30);
  bool reached = false;
  for (int x = 8; x <= 11; ++x)
    for (int a = 0; a < BotJumps; ++a)
      reached |= LandingTable[PlatformOfCell(x, 40)][PositionOf[x][40]][a] == PlatformOfCell(15, 37);
  EXPECT_TRUE(reached);
}

TEST(Navigation, LedgesOutOfReachHaveNoRouteAndNoJump) {
  Map({"..........------..........",  // 6 rows up: out of reach
       "..........................", "..........................", "..........................", "..........................",
       "..........................", "##########################"},
      34);
  const int high = PlatformOfCell(12, 34), floor = PlatformOfCell(5, 40);
  EXPECT_EQ(HopDistance[floor][high], NoHops);
  EXPECT_EQ(HopDistance[high][floor], 1);
  int32_t action = 0, column = 0;
  EXPECT_FALSE(NextJump(50, floor, high, action, column));
  EXPECT_FALSE(BuildRoute(1, floor, high));
  // Off the map and no platform at all: no jump either.
  EXPECT_FALSE(NextJump(50, 0, floor, action, column));
}

TEST(Navigation, NextJumpTakesTheNearestTakeOffAndRoutesListOnePlatformPerJump) {
  Map({"...................--------.", "............................", "............................",
       "............................", "............-----...........", "............................",
       "............................", "............................", "############################"},
      32);
  const int top = PlatformOfCell(20, 32), mid = PlatformOfCell(14, 36), floor = PlatformOfCell(2, 40);
  int32_t action = 0, column = 0;
  ASSERT_TRUE(NextJump(0, floor, mid, action, column));
  const int32_t fromLeft = column;
  ASSERT_TRUE(NextJump(270, floor, mid, action, column));
  EXPECT_LT(fromLeft, column) << "the take-off nearest the bot";
  EXPECT_EQ(LandingTable[floor][PositionOf[column][40]][action - 21], mid);
  ASSERT_EQ(HopDistance[floor][top], 2);
  ASSERT_TRUE(BuildRoute(1, floor, top));
  EXPECT_EQ(Slots[1].BotState.PathLength, 2);
  EXPECT_EQ(Slots[1].BotState.Path[0], mid);
  EXPECT_EQ(Slots[1].BotState.Path[1], top);
}

// Every take-off the search can give, on ledges of many lengths and heights: the nearest column
// with a jump to the goal, its first such jump, the left one of two as near (halfway between
// two columns too), and none for a goal no jump reaches or a number no platform has.
TEST(Navigation, NextJumpIsTheNearestColumnsFirstJumpEverywhere) {
  Map({"......-------.........--------....", "..................................", "...-----..........................",
       "..................................", "..........----------.....------...", "..................................",
       "....---..........................-", "..................................", "##################################"},
      32);
  auto plain = [](int32_t x, int from, int to, int32_t& action, int32_t& column) {
    bool found = false;
    int32_t best = 0;
    const CellPoint start = PlatformStart[from];
    for (int c = start.X; c < MapColumns && PlatformOf[c][start.Y] == from; ++c)
      for (int a = 0; a < BotJumps; ++a)
        if (LandingTable[from][PositionOf[c][start.Y]][a] == to && (!found || std::abs(x - 10 * c) < best))
          found = true, best = std::abs(x - 10 * c), action = ActionBotJump + a, column = c;
    return found;
  };
  int jumps = 0;
  for (int from = 1; from <= PlatformCount; ++from)
    for (int to : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 255, 256, -1})
      for (int32_t x = -40; x <= 10 * MapColumns + 40; x += 5) {
        int32_t action = -1, column = -1, wantAction = -1, wantColumn = -1;
        const bool want = from <= PlatformCount && to >= 0 && to <= 255 && plain(x, from, to, wantAction, wantColumn);
        ASSERT_EQ(NextJump(x, from, to, action, column), want) << from << " to " << to << " from x " << x;
        if (!want) continue;
        EXPECT_EQ(action, wantAction) << from << " to " << to << " from x " << x;
        EXPECT_EQ(column, wantColumn) << from << " to " << to << " from x " << x;
        ++jumps;
      }
  EXPECT_GT(jumps, 1000);
}

TEST(Navigation, NoJumpStartsFromACellAWallKeepsTheFighterOutOf) {
  Map({"........#.....................", "........#.....................", "##############################"}, 38);
  const int floor = PlatformOfCell(2, 40);
  ASSERT_EQ(PlatformOfCell(7, 40), floor);
  int landings = 0;
  for (int a = 0; a < BotJumps; ++a) {
    EXPECT_EQ(LandingTable[floor][PositionOf[7][40]][a], 0) << "a fighter pushed off the centre never takes off there";
    landings += LandingTable[floor][PositionOf[6][40]][a] != 0;
  }
  EXPECT_GT(landings, 10) << "the cell beside it is a take-off like any other";
}

TEST(Navigation, CrowdedAndOpenMapsNeverWritePastTheTables) {
  // Ledge cells on every third row, every other column: far more runs than the tables hold.
  ClearMapGrid();
  for (int y = 2; y < 47; y += 3)
    for (int x = 0; x < MapColumns; x += 2) MapGrid(x, y) = Platform;
  BuildNavigation();
  EXPECT_EQ(PlatformCount, MaxPlatforms);
  int numbered = 0;
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) {
      EXPECT_LE(PlatformOf[x][y], MaxPlatforms);
      numbered += PlatformOf[x][y] != 0;
    }
  EXPECT_EQ(numbered, MaxPlatforms);
  EXPECT_EQ(HopDistance[MaxPlatforms][MaxPlatforms], 0);

  // Exactly the tables' worth, the last not at the right edge: the counter stays in the tables.
  ClearMapGrid();
  int runs = 0;
  for (int y = 2; y < 47 && runs < MaxPlatforms; y += 3)
    for (int x = 0; x < MapColumns - 2 && runs < MaxPlatforms; x += 2, ++runs) MapGrid(x, y) = Platform;
  BuildNavigation();
  EXPECT_EQ(PlatformCount, MaxPlatforms);

  // No floor at all: every jump falls out of the map and lands nowhere.
  ClearMapGrid();
  for (int x = 0; x < MapColumns; ++x) MapGrid(x, 20) = Platform;
  BuildNavigation();
  EXPECT_EQ(PositionOf[63][20], 64);
  for (int a = 0; a < BotJumps; ++a) EXPECT_EQ(LandingTable[1][64][a], 1) << "the clamp at the edge brings every jump back";
  ClearMapGrid();
  MapGrid(30, 20) = Wall;
  BuildNavigation();
  EXPECT_EQ(LandingTable[1][1][0], 1);
  EXPECT_EQ(LandingTable[1][1][20], 0) << "the fastest jump off a single cell falls out of the map";
  EXPECT_FALSE(ReachSet[1].Has(2));
}

namespace {
// Everything the graph holds, as one number.
uint64_t GraphPrint() {
  StateHash h;
  for (int x = 0; x < MapColumns; ++x) {
    h.Add(StandCells[x]);
    h.Add(PlatformOf[x]);
    h.Add(PositionOf[x]);
  }
  for (const CellPoint& p : PlatformStart) {
    h.Add(p.X);
    h.Add(p.Y);
  }
  h.Add(PlatformCount);
  for (auto& platform : LandingTable)
    for (auto& position : platform) h.Add(position);
  for (const PlatformSet& s : ReachSet) h.Add(s.Bits);
  for (auto& row : HopDistance) h.Add(row);
  return h.Value;
}

class ShippedGraphTest : public GameTest {};
}  // namespace

// The graph of every shipped map, fingerprinted from the build whose bots the reference matches
// were recorded with. A fault in the scratch flights (a field left over from the last jump, a
// step missed) moves some landing and shows here; a change of a shipped map needs new prints.
TEST_F(ShippedGraphTest, ShippedMapsKeepTheirPlatformGraphs) {
  const std::map<std::string, uint64_t> prints = {
      {"altars.kvm", 0x965f10b149d799faULL},   {"crossroads.kvm", 0xabc4502004127be7ULL},
      {"foundry.kvm", 0x7b0fe705a3dcffa3ULL},  {"glasshouse.kvm", 0x94db2065bd106a42ULL},
      {"oldtown.kvm", 0x46f9dc396f742182ULL},  {"pit.kvm", 0xd3a500fd011cb40dULL},
      {"practice.kvm", 0xc48ed61e64d0e37dULL}, {"switchyard.kvm", 0x9e440d68adc8d2ccULL},
      {"towers.kvm", 0xac70a384986ad0a5ULL},   {"twinbase.kvm", 0xcaee542ffb8b26ddULL},
  };
  std::filesystem::copy(std::string(FRAG_RUN_DIR) + "/maps", "maps");
  ListMaps();
  ASSERT_EQ(MapList.size(), prints.size() + 1);
  for (size_t i = 1; i < MapList.size(); ++i) {
    SelectedMap = static_cast<int>(i);
    LoadSelectedMap();
    BuildNavigation();
    ASSERT_TRUE(prints.count(MapList[i])) << MapList[i];
    EXPECT_EQ(GraphPrint(), prints.at(MapList[i])) << MapList[i];
  }
  // Later tests start from no map.
  MapList.assign(1, "");
  SelectedMap = 0;
}

// A start takes the jumps kept by an earlier one only when they are whole and of this grid: the
// graph of every shipped map is the same worked out afresh, taken from the kept file, and after
// that file was cut short, damaged or written with landings on platforms the map lacks.
TEST_F(ShippedGraphTest, KeptJumpsGiveTheGraphWorkedOutAfresh) {
  std::filesystem::copy(std::string(FRAG_RUN_DIR) + "/maps", "maps");
  ListMaps();
  KeptResultsFolder = (Dir / "cache/").string();
  auto build = [] {
    BuildPlatformsForPlayback();  // forgets the graph in hand: the next start builds it
    BuildNavigation();
    return GraphPrint();
  };
  auto keyOfGrid = [] {
    const auto* b = reinterpret_cast<const uint8_t*>(MapGridStore);
    return std::vector<uint8_t>(b, b + sizeof MapGridStore);
  };
  for (size_t i = 1; i < MapList.size(); ++i) {
    SelectedMap = static_cast<int>(i);
    LoadSelectedMap();
    const std::string& map = MapList[i];
    const std::string kept = KeptResultPath("jumps", keyOfGrid());
    std::filesystem::remove(kept);
    const uint64_t fresh = build();
    ASSERT_TRUE(std::filesystem::exists(kept)) << map;
    EXPECT_EQ(build(), fresh) << map << ": taken from the kept file";
    const std::vector<uint8_t> whole = Bytes(kept);
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> damage = {
        {"cut short", [](std::vector<uint8_t>& b) { b.erase(b.begin() + static_cast<ptrdiff_t>(b.size() / 2), b.end()); }},
        {"a byte more", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"a landing changed", [](std::vector<uint8_t>& b) { b[b.size() - 9] ^= 1; }},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    for (const auto& [what, harm] : damage) {
      std::vector<uint8_t> b = whole;
      harm(b);
      Put(kept, b);
      EXPECT_EQ(build(), fresh) << map << ": " << what;
      EXPECT_EQ(Bytes(kept), whole) << map << ": " << what << " is mended";
    }
    // Whole and summed right, but landing on a platform past the map's last: never indexed.
    const size_t landings = [&] {
      size_t n = 0;
      for (const auto& column : StandCells)
        for (uint8_t c : column) n += c;
      return n * BotJumps;
    }();
    KeepResult("jumps", keyOfGrid(), std::vector<uint8_t>(landings, 255).data(), landings);
    EXPECT_EQ(build(), fresh) << map << ": landings on no platform";
    EXPECT_EQ(Bytes(kept), whole) << map << ": mended";
  }
  KeptResultsFolder.clear();
  MapList.assign(1, "");
  SelectedMap = 0;
}

// The graph is kept for a match on the same arena and built again for any other, also after
// the passes ran on their own or a playback built its platforms alone.
TEST(Navigation, TheGraphIsBuiltAgainOnlyForAnotherArena) {
  auto tables = [] { return std::vector<uint8_t>(&LandingTable[0][0][0], &LandingTable[0][0][0] + sizeof LandingTable); };
  Map({"          ----      ", "                    ", "                    ", "####################"}, 37);
  const std::vector<uint8_t> first = tables();
  ASSERT_TRUE(Lands(PlatformOfCell(5, 40), PlatformOfCell(12, 37))) << "the floor reaches the ledge";
  BuildNavigation();
  EXPECT_EQ(tables(), first) << "the same arena keeps its graph";
  MapGrid(12, 37) = Empty, MapGrid(13, 37) = Empty;
  BuildNavigation();
  EXPECT_NE(tables(), first) << "another arena gets its own";
  MapGrid(12, 37) = Platform, MapGrid(13, 37) = Platform;
  BuildPlatformsForPlayback();
  EXPECT_FALSE(Lands(PlatformOfCell(5, 40), PlatformOfCell(12, 37))) << "a playback simulates no jump";
  BuildNavigation();
  EXPECT_EQ(tables(), first) << "and the next match builds them whole";
}
