// Results kept between runs in the cache folder: taken only whole, of this build and this key;
// anything else is worked out afresh and kept anew, and a folder that cannot be written keeps
// nothing. The pictures and the arena's texture come out the same either way, pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "core/components.h"
#include "core/random.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "file_bytes.h"
#include "game_fixture.h"
#include "platform/kept_results.h"
#include "world/background.h"
#include "world/map.h"
#include "world/map_list.h"
#include "world/spawn_points.h"

namespace fs = std::filesystem;

namespace {
const std::vector<uint8_t> Key = {1, 2, 3};
const std::vector<uint8_t> Result = [] {
  std::vector<uint8_t> r(1000);
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(i * 7 + 3);
  return r;
}();

// Ways a kept file goes wrong, each worked on the bytes of a good one.
const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> Damage = {
    {"cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
    {"half of it", [](std::vector<uint8_t>& b) { b.erase(b.begin() + static_cast<ptrdiff_t>(b.size() / 2), b.end()); }},
    {"a byte more", [](std::vector<uint8_t>& b) { b.push_back(0); }},
    {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
    {"a result byte changed", [](std::vector<uint8_t>& b) { b[b.size() - 20] ^= 0x10; }},
    {"the checksum changed", [](std::vector<uint8_t>& b) { b.back() ^= 1; }},
    {"another build's", [](std::vector<uint8_t>& b) { b[8 + 8 + 4 + 8 + 2] ^= 0xFF; }},  // in the build id
    {"another magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
};

class KeptResults : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("fragtest-kept-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    KeptResultsFolder = (Dir / "cache/").string();
  }
  void TearDown() override {
    KeptResultsFolder.clear();
    ShippedResultsFolder.clear();
    fs::remove_all(Dir);
  }
  fs::path Dir;
};
}  // namespace

TEST_F(KeptResults, AResultIsTakenBackWholeAndOnlyForItsOwnKind) {
  ASSERT_FALSE(BuildIdentity().empty()) << "the build carries its id";
  std::vector<uint8_t> out(Result.size());
  EXPECT_FALSE(ReadKeptResult("test", Key, out.data(), out.size())) << "nothing kept yet";
  KeepResult("test", Key, Result.data(), Result.size());
  ASSERT_TRUE(ReadKeptResult("test", Key, out.data(), out.size()));
  EXPECT_EQ(out, Result);
  EXPECT_FALSE(ReadKeptResult("test", {1, 2, 4}, out.data(), out.size())) << "another key";
  EXPECT_FALSE(ReadKeptResult("other", Key, out.data(), out.size())) << "another kind";
  EXPECT_FALSE(ReadKeptResult("test", Key, out.data(), out.size() + 1)) << "another size";
  // The file of one key laid in the place of another's.
  KeepResult("test", {9}, Result.data(), Result.size());
  fs::copy_file(KeptResultPath("test", {9}), KeptResultPath("test", {1, 2, 4}));
  EXPECT_FALSE(ReadKeptResult("test", {1, 2, 4}, out.data(), out.size())) << "a file of another key";
}

TEST_F(KeptResults, ADamagedFileIsNeverTakenAndIsKeptAnewOverIt) {
  KeepResult("test", Key, Result.data(), Result.size());
  const std::string path = KeptResultPath("test", Key);
  const std::vector<uint8_t> good = Bytes(path);
  for (const auto& [what, harm] : Damage) {
    std::vector<uint8_t> b = good;
    harm(b);
    Put(path, b);
    std::vector<uint8_t> out(Result.size());
    EXPECT_FALSE(ReadKeptResult("test", Key, out.data(), out.size())) << what;
    KeepResult("test", Key, Result.data(), Result.size());
    EXPECT_EQ(Bytes(path), good) << what;
  }
  fs::remove(path);
  fs::create_directory(path);
  std::vector<uint8_t> out(Result.size());
  EXPECT_FALSE(ReadKeptResult("test", Key, out.data(), out.size())) << "a folder of that name";
}

// The install's shipped results stand behind the player's cache: taken when the cache has none
// or a bad one, never over a good one of the cache, and refused under the same checks.
TEST_F(KeptResults, TheShippedResultsStandBehindTheCache) {
  const std::string cache = KeptResultsFolder, shipped = (Dir / "shipped/").string();
  KeptResultsFolder = shipped;
  KeepResult("test", Key, Result.data(), Result.size());
  const std::string shippedPath = KeptResultPath("test", Key);
  KeptResultsFolder = cache;
  ShippedResultsFolder = shipped;
  std::vector<uint8_t> out(Result.size());
  EXPECT_TRUE(ReadKeptResult("test", Key, out.data(), out.size())) << "the cache has none";
  EXPECT_EQ(out, Result);
  EXPECT_FALSE(fs::exists(KeptResultPath("test", Key))) << "a shipped result taken is not copied into the cache";

  std::vector<uint8_t> own = Result;
  own[5] ^= 1;
  KeepResult("test", Key, own.data(), own.size());
  ASSERT_TRUE(ReadKeptResult("test", Key, out.data(), out.size()));
  EXPECT_EQ(out, own) << "the cache's own comes first";
  Put(KeptResultPath("test", Key), {1, 2, 3});
  ASSERT_TRUE(ReadKeptResult("test", Key, out.data(), out.size())) << "a bad file in the cache";
  EXPECT_EQ(out, Result);

  const std::vector<uint8_t> good = Bytes(shippedPath);
  for (const auto& [what, harm] : Damage) {
    std::vector<uint8_t> b = good;
    harm(b);
    Put(shippedPath, b);
    EXPECT_FALSE(ReadKeptResult("test", Key, out.data(), out.size())) << what;
  }
  KeptResultsFolder.clear();
  Put(shippedPath, good);
  EXPECT_TRUE(ReadsKeptResults()) << "shipped results alone are read";
  EXPECT_TRUE(ReadKeptResult("test", Key, out.data(), out.size())) << "without a cache folder";
  ShippedResultsFolder.clear();
  EXPECT_FALSE(ReadsKeptResults());
}

TEST_F(KeptResults, AFolderThatCannotBeWrittenOrNoFolderKeepsNothing) {
  std::vector<uint8_t> out(Result.size());
  for (const std::string& folder : {std::string("/dev/null/fragfield/"), std::string()}) {
    KeptResultsFolder = folder;
    KeepResult("test", Key, Result.data(), Result.size());
    EXPECT_FALSE(ReadKeptResult("test", Key, out.data(), out.size())) << folder;
  }
}

TEST_F(KeptResults, OnlyTheNewestOfAKindStay) {
  for (uint8_t k = 0; k < 5; ++k) {
    KeepResult("test", {k}, Result.data(), Result.size(), 3);
    // The file times must differ for the oldest to be known.
    fs::last_write_time(KeptResultPath("test", {k}), fs::file_time_type::clock::now() - std::chrono::hours(10 - k));
  }
  KeepResult("other", Key, Result.data(), Result.size(), 3);
  std::vector<uint8_t> out(Result.size());
  for (uint8_t k = 0; k < 5; ++k) EXPECT_EQ(ReadKeptResult("test", {k}, out.data(), out.size()), k >= 2) << int(k);
  EXPECT_TRUE(ReadKeptResult("other", Key, out.data(), out.size())) << "another kind keeps its own";
}

namespace {
class KeptPictures : public GameTest {
 protected:
  void TearDown() override {
    KeptResultsFolder.clear();
    BuildSpriteLibrary(DXImageList1);
    GameTest::TearDown();
  }
  static std::vector<std::vector<uint16_t>> Pictures() {
    std::vector<std::vector<uint16_t>> all;
    for (int i = 0; i < DXImageList1.Count(); ++i) all.push_back(DXImageList1.Item(i).Picture.Data());
    return all;
  }
};
}  // namespace

// Every picture of the catalogue is the one drawn in code: taken from a kept file, or after that
// file was damaged (and then kept anew).
TEST_F(KeptPictures, ThePicturesAreThoseDrawnInCode) {
  BuildSpriteLibrary(DXImageList1);
  const auto drawn = Pictures();
  KeptResultsFolder = (Dir / "cache/").string();
  BuildSpriteLibrary(DXImageList1);
  EXPECT_EQ(Pictures(), drawn) << "drawn and kept";
  std::string path;
  for (const auto& e : fs::directory_iterator(Dir / "cache")) path = e.path().string();
  ASSERT_NE(path.find("pictures-"), std::string::npos);
  const std::vector<uint8_t> good = Bytes(path);
  BuildSpriteLibrary(DXImageList1);
  EXPECT_EQ(Pictures(), drawn) << "taken from the kept file";
  for (const auto& [what, harm] : Damage) {
    std::vector<uint8_t> b = good;
    harm(b);
    Put(path, b);
    BuildSpriteLibrary(DXImageList1);
    EXPECT_EQ(Pictures(), drawn) << what;
    EXPECT_EQ(Bytes(path), good) << what << " is kept anew";
  }
}

namespace {
class KeptTexture : public GameTest {
 protected:
  void TearDown() override {
    KeptResultsFolder.clear();
    MapList.assign(1, "");
    SelectedMap = 0;
    GameTest::TearDown();
  }
  struct Built {
    std::vector<uint16_t> Pixels;
    uint64_t After;  // the generator once the background is drawn
    int32_t Spawns;
    bool operator==(const Built&) const = default;
  };
  static Built Build() {
    LoadSelectedMap();
    BuildBackground();
    return Built{BackgroundSurface.Data(), RandState(), SpawnPointCount};
  }
};
}  // namespace

// The arena's picture and the generator after it are the same drawn afresh, taken from a kept
// texture, after the kept file was damaged, and with another stamp picture (a picture the player
// laid in gfx/) drawn with that picture, never the kept one.
TEST_F(KeptTexture, TheBackgroundIsTheOneDrawnAfresh) {
  fs::copy(std::string(FRAG_RUN_DIR) + "/maps", "maps");
  ListMaps();
  Mode = MatchMode::Local;
  for (const char* map : {"pit", "towers"})
    for (int32_t type : {GameDeathMatch, GameCaptureTheFlag}) {
      SCOPED_TRACE(std::string(map) + " " + std::to_string(type));
      SelectedMap = FindListedMap(map);
      ASSERT_NE(SelectedMap, 0);
      Match.GameType = type;
      KeptResultsFolder.clear();
      const Built fresh = Build();
      fs::remove_all(Dir / "cache");
      KeptResultsFolder = (Dir / "cache/").string();
      EXPECT_TRUE(Build() == fresh) << "drawn and kept";
      std::string path;
      for (const auto& e : fs::directory_iterator(Dir / "cache"))
        if (e.path().filename().string().rfind("texture-", 0) == 0) path = e.path().string();
      ASSERT_FALSE(path.empty());
      const std::vector<uint8_t> good = Bytes(path);
      EXPECT_TRUE(Build() == fresh) << "taken from the kept file";
      for (const auto& [what, harm] : Damage) {
        std::vector<uint8_t> b = good;
        harm(b);
        Put(path, b);
        EXPECT_TRUE(Build() == fresh) << what;
        EXPECT_EQ(Bytes(path), good) << what << " is kept anew";
      }
    }
  // Another stamp picture: the texture kept from the first is not taken for it.
  SpriteEntry& lll = DXImageList1.Find("lll");
  const std::vector<uint16_t> was = lll.Picture.Data();
  for (uint16_t& p : lll.Picture.Data()) p = static_cast<uint16_t>(~p);
  DXImageList1.PicturesChanged();
  KeptResultsFolder.clear();
  const Built other = Build();
  KeptResultsFolder = (Dir / "cache/").string();
  EXPECT_TRUE(Build() == other) << "the other picture's texture";
  lll.Picture.Data() = was;
  DXImageList1.PicturesChanged();
}
