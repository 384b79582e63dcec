/*
 * Holds the fixed table of the game's pictures and turns it into a filled sprite library. The
 * table gives each picture its name, size, frame geometry and flags; the pixels come either from a
 * result kept by an earlier run or from PaintPicture. The table's contents are flattened into a
 * key, one buffer holds the pixels back to back, and the build loop copies out of that buffer or,
 * after painting, into it. Buffer offsets and library order both follow table order, so the pixel
 * count and the loop have to cover the same entries.
 */
#include "assets/catalogue.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kept_results.h"

// CatalogueSize has to equal the number of rows: an extra row fails to compile, but a missing one
// leaves a zeroed entry whose null Name would reach strlen in CatalogueKey. In rows with a pattern
// size, Frames is whole columns times whole rows: "font2" has 441 / 11 = 40 across and 45 / 15 = 3
// down, so 120 frames, with one pixel column left over.
const CatalogueEntry Catalogue[CatalogueSize] = {
    {"railfire", 3, 3, 0, 0, 1, true, true},
    {"muska", 5, 5, 0, 0, 1, true, true},
    {"w9", 30, 7, 0, 0, 1, true, true},
    {"k1", 10, 10, 0, 0, 1, true, true},
    {"k2", 10, 10, 0, 0, 1, true, true},
    {"k3", 10, 10, 0, 0, 1, true, true},
    {"k4", 10, 10, 0, 0, 1, true, true},
    {"w7", 30, 8, 0, 0, 1, true, true},
    {"rll", 10, 6, 0, 0, 1, true, true},
    {"b1", 26, 26, 0, 0, 1, true, true},
    {"b2", 26, 26, 0, 0, 1, true, true},
    {"b3", 26, 26, 0, 0, 1, true, true},
    {"b4", 26, 26, 0, 0, 1, true, true},
    {"b5", 26, 26, 0, 0, 1, true, true},
    {"b6", 26, 26, 0, 0, 1, true, true},
    {"b7", 26, 26, 0, 0, 1, true, true},
    {"w3", 36, 7, 0, 0, 1, true, true},
    {"w2", 36, 7, 0, 0, 1, true, true},
    {"w4", 30, 5, 0, 0, 1, true, true},
    {"w5", 30, 6, 0, 0, 1, true, true},
    {"w6", 30, 5, 0, 0, 1, true, true},
    {"granade", 10, 4, 0, 0, 1, false, true},
    {"e1", 39, 39, 0, 0, 1, true, true},
    {"e2", 39, 39, 0, 0, 1, true, true},
    {"e3", 39, 39, 0, 0, 1, true, true},
    {"e4", 39, 39, 0, 0, 1, true, true},
    {"e5", 39, 39, 0, 0, 1, true, true},
    {"e6", 39, 39, 0, 0, 1, true, true},
    {"w8", 30, 8, 0, 0, 1, true, true},
    {"hh", 5, 2, 0, 0, 1, false, true},
    {"i1", 14, 12, 0, 0, 1, true, true},
    {"i2", 14, 12, 0, 0, 1, true, true},
    {"i3", 14, 12, 0, 0, 1, true, true},
    {"w1", 30, 7, 0, 0, 1, true, true},
    {"w0", 30, 8, 0, 0, 1, true, true},
    {"bfg", 20, 20, 0, 0, 1, true, true},
    {"ww0", 30, 8, 0, 0, 1, true, true},
    {"ww1", 30, 7, 0, 0, 1, true, true},
    {"ww2", 36, 7, 0, 0, 1, true, true},
    {"ww3", 36, 7, 0, 0, 1, true, true},
    {"ww4", 30, 5, 0, 0, 1, true, true},
    {"ww5", 30, 6, 0, 0, 1, true, true},
    {"ww6", 30, 5, 0, 0, 1, true, true},
    {"ww7", 30, 8, 0, 0, 1, true, true},
    {"ww8", 30, 8, 0, 0, 1, true, true},
    {"ww9", 30, 7, 0, 0, 1, true, true},
    {"0", 20, 20, 0, 0, 1, true, true},
    {"1", 20, 20, 0, 0, 1, true, true},
    {"2", 20, 20, 0, 0, 1, true, true},
    {"3", 20, 20, 0, 0, 1, true, true},
    {"4", 20, 20, 0, 0, 1, true, true},
    {"5", 20, 20, 0, 0, 1, true, true},
    {"6", 20, 20, 0, 0, 1, true, true},
    {"7", 20, 20, 0, 0, 1, true, true},
    {"8", 20, 20, 0, 0, 1, true, true},
    {"9", 20, 20, 0, 0, 1, true, true},
    {"med", 18, 18, 0, 0, 1, false, true},
    {"meds10", 9, 9, 0, 0, 1, false, true},
    {"meds5", 5, 5, 0, 0, 1, false, true},
    {"meds12", 12, 12, 0, 0, 1, true, true},
    {"minus", 8, 3, 0, 0, 1, false, true},
    {"rbron", 15, 15, 0, 0, 1, true, true},
    {"ybron", 15, 15, 0, 0, 1, true, true},
    {"gbron", 15, 15, 0, 0, 1, true, true},
    {"brr", 20, 25, 0, 0, 1, true, true},
    {"brl", 20, 25, 0, 0, 1, true, true},
    {"byl", 20, 25, 0, 0, 1, true, true},
    {"byr", 20, 25, 0, 0, 1, true, true},
    {"bgr", 20, 25, 0, 0, 1, true, true},
    {"bgl", 20, 25, 0, 0, 1, true, true},
    {"br", 20, 19, 0, 0, 1, true, true},
    {"bg", 20, 19, 0, 0, 1, true, true},
    {"by", 20, 19, 0, 0, 1, true, true},
    {"rog", 10, 3, 0, 0, 1, true, true},
    {"ammo1", 15, 15, 0, 0, 1, true, true},
    {"ammo2", 15, 15, 0, 0, 1, true, true},
    {"ammo3", 15, 15, 0, 0, 1, true, true},
    {"ammo4", 15, 15, 0, 0, 1, true, true},
    {"ammo5", 15, 15, 0, 0, 1, true, true},
    {"ammo6", 15, 15, 0, 0, 1, true, true},
    {"cursor", 20, 20, 0, 0, 1, true, true},
    {"pr1", 20, 20, 0, 0, 1, true, true},
    {"pr2", 20, 20, 0, 0, 1, true, true},
    {"pg1", 20, 20, 0, 0, 1, true, true},
    {"pg2", 20, 20, 0, 0, 1, true, true},
    {"mr1", 20, 20, 0, 0, 1, true, true},
    {"mr2", 20, 20, 0, 0, 1, true, true},
    {"mg1", 20, 20, 0, 0, 1, true, true},
    {"mg2", 20, 20, 0, 0, 1, true, true},
    {"team1", 8, 4, 0, 0, 1, true, true},
    {"team2", 8, 4, 0, 0, 1, true, true},
    {"flag11", 10, 15, 0, 0, 1, true, true},
    {"flag12", 10, 15, 0, 0, 1, true, true},
    {"flag21", 10, 15, 0, 0, 1, true, true},
    {"flag22", 10, 15, 0, 0, 1, true, true},
    {"w2a", 36, 7, 0, 0, 1, true, false},
    {"ww2a", 36, 7, 0, 0, 1, true, false},
    {"ttt1", 10, 10, 0, 0, 1, true, false},
    {"ttt2", 10, 10, 0, 0, 1, true, false},
    {"tt1", 10, 10, 0, 0, 1, true, false},
    {"tt2", 10, 10, 0, 0, 1, true, false},
    {"tt3", 10, 10, 0, 0, 1, true, false},
    {"tt4", 10, 10, 0, 0, 1, true, false},
    {"tt5", 10, 10, 0, 0, 1, true, false},
    {"tt6", 10, 10, 0, 0, 1, true, false},
    {"tt7", 10, 10, 0, 0, 1, true, false},
    {"w5a", 30, 6, 0, 0, 1, true, false},
    {"ww5a", 30, 6, 0, 0, 1, true, false},
    {"panel", 640, 20, 0, 0, 1, false, false},
    {"black", 10, 10, 0, 0, 1, false, false},
    {"rogs", 10, 10, 0, 0, 1, true, false},
    {"cursor", 10, 10, 0, 0, 1, true, false},
    {"b11", 50, 15, 0, 0, 1, false, false},
    {"b12", 50, 15, 0, 0, 1, false, false},
    {"b13", 50, 15, 0, 0, 1, false, false},
    {"b21", 50, 15, 0, 0, 1, false, false},
    {"b22", 50, 15, 0, 0, 1, false, false},
    {"b23", 50, 15, 0, 0, 1, false, false},
    {"b31", 50, 15, 0, 0, 1, false, false},
    {"b32", 50, 15, 0, 0, 1, false, false},
    {"b33", 50, 15, 0, 0, 1, false, false},
    {"ww3a", 36, 7, 0, 0, 1, true, false},
    {"w3a", 36, 7, 0, 0, 1, true, false},
    {"ww4a", 30, 5, 0, 0, 1, true, false},
    {"w4a", 30, 5, 0, 0, 1, true, false},
    {"lu", 8, 8, 0, 0, 1, true, false},
    {"ru", 8, 8, 0, 0, 1, true, false},
    {"ld", 8, 8, 0, 0, 1, true, false},
    {"rd", 8, 8, 0, 0, 1, true, false},
    {"quad", 120, 15, 15, 15, 8, true, false},
    {"god", 120, 15, 15, 15, 8, true, false},
    {"ws9", 300, 7, 30, 7, 10, true, false},
    {"ws8", 300, 8, 30, 8, 10, true, false},
    {"ws4", 30, 6, 0, 0, 1, true, false},
    {"ws6", 30, 6, 0, 0, 1, true, false},
    {"blok", 10, 10, 0, 0, 1, false, false},
    {"kv_zakr", 336, 480, 28, 40, 144, true, false},
    {"kv_krut", 240, 360, 30, 30, 96, true, false},
    {"lllrrr", 240, 300, 20, 25, 144, true, false},
    {"kv_ruka", 16, 42, 8, 7, 12, true, false},
    {"block2", 160, 100, 10, 10, 160, false, false},
    {"block1", 160, 100, 10, 10, 160, false, false},
    {"doors", 110, 20, 10, 10, 22, true, false},
    {"knopki", 100, 30, 10, 10, 30, true, false},
    {"font1", 405, 45, 15, 15, 81, true, false},
    {"font2", 441, 45, 11, 15, 120, true, false},
    {"block3", 160, 100, 10, 10, 160, false, false},
    {"weaps", 264, 19, 24, 19, 11, false, false},
    {"patrons", 120, 20, 20, 20, 6, false, false},
    {"takep", 50, 30, 10, 10, 15, true, false},
    {"flags", 120, 40, 15, 20, 16, true, false},
    {"flag_nes", 40, 30, 20, 15, 4, true, false},
    {"head", 30, 15, 15, 15, 2, true, false},
    {"buttons", 750, 250, 250, 50, 15, true, false},
    {"line", 250, 1, 0, 0, 1, false, false},
    {"line2", 200, 1, 0, 0, 1, false, false},
    {"vline", 1, 125, 0, 0, 1, false, false},
    {"strelki", 60, 40, 20, 20, 6, true, false},
    {"btn", 240, 30, 30, 30, 8, false, false},
    {"no", 15, 15, 0, 0, 1, true, false},
    {"altars", 120, 40, 15, 20, 16, true, false},
    {"upr", 140, 40, 20, 20, 14, true, false},
    {"usem", 40, 20, 20, 20, 2, true, false},
    {"lll", 160, 20, 20, 20, 8, false, false},
    {"mlevel", 160, 20, 20, 20, 8, false, false},
    {"eye", 40, 40, 20, 20, 4, false, false},
    {"crosshair", 26, 13, 13, 13, 2, true, false},
};

namespace {
// The catalogue's table itself: a kept set of pictures is taken only for this very table.
std::vector<uint8_t> CatalogueKey() {
  std::vector<uint8_t> key;
  for (const CatalogueEntry& c : Catalogue) {
    // The + 1 copies the terminating zero too, so a name's end is marked and its bytes cannot run
    // together with the numbers behind it.
    key.insert(key.end(), c.Name, c.Name + std::strlen(c.Name) + 1);
    // Each number becomes four bytes, lowest first, whatever the machine's own byte order: the
    // width 300 of "ws9" gives 44, 1, 0, 0. Seven numbers make 28 bytes, so "w9" takes 3 + 28 = 31
    // bytes of the key. A new field in CatalogueEntry has to be added to this list, or a change in
    // it would leave the key the same.
    for (int v : {c.Width, c.Height, c.PatternWidth, c.PatternHeight, c.Frames, int(c.Transparent), int(c.SystemMemory)})
      for (int i = 0; i < 4; ++i) key.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  return key;
}
}  // namespace

// Goes through the table once, making one library entry per row. A kept result is used for all the
// pictures or for none: if it can't be read, each one is painted and the full set is then stored
// under the same key.
void BuildSpriteLibrary(SpriteLibrary& lib) {
  // Starting from an empty library keeps a second call from adding the pictures twice.
  lib.Clear();
  // Drawing every picture in code costs most of a start: what an earlier run of this build drew
  // is kept, all the pictures' pixels one after another.
  size_t pixels = 0;
  // The cast comes before the multiplication, so the product and the sum are both worked out in
  // size_t.
  for (const CatalogueEntry& c : Catalogue) pixels += static_cast<size_t>(c.Width) * c.Height;
  // An empty key stands for "keep nothing": the buffer below then has no elements, and the
  // reading, the copying and the storing are all skipped.
  const std::vector<uint8_t> key = !ReadsKeptResults() ? std::vector<uint8_t>() : CatalogueKey();
  std::vector<uint16_t> kept(key.empty() ? 0 : pixels);
  // The length is in bytes, two for each 16-bit pixel. The test of the key comes first, so nothing
  // is looked up when results are not kept.
  const bool fromKept = !key.empty() && ReadKeptResult("pictures", key, kept.data(), kept.size() * sizeof(uint16_t));
  // Offset of the current picture in the buffer, in pixels: "railfire" (3 x 3) starts at 0,
  // "muska" (5 x 5) at 9 and "w9" at 34.
  size_t at = 0;
  for (int i = 0; i < CatalogueSize; ++i) {
    const CatalogueEntry& c = Catalogue[i];
    SpriteEntry e;
    e.Name = c.Name;
    e.PatternWidth = c.PatternWidth;
    e.PatternHeight = c.PatternHeight;
    e.Transparent = c.Transparent;
    // Zero is black, the same value Create fills the picture with below, so whatever the painting
    // leaves untouched is see-through in a transparent picture.
    e.TransparentColor = 0;
    e.SystemMemory = c.SystemMemory;
    e.Picture.Create(c.Width, c.Height, 0);
    // A reference to the picture's own pixels, so copying into it fills the entry directly. The
    // offsets hold only while its size is Width x Height, as counted in the sum above.
    std::vector<uint16_t>& own = e.Picture.Data();
    // Painting is given the row's position as well as the row, so reordering the table changes the
    // index PaintPicture receives.
    if (fromKept)
      std::copy(kept.begin() + static_cast<ptrdiff_t>(at), kept.begin() + static_cast<ptrdiff_t>(at + own.size()), own.begin());
    else PaintPicture(i, c, e.Picture);
    // Gathers the freshly painted pixels at the same offset a later run will read them from.
    if (!fromKept && !key.empty()) std::copy(own.begin(), own.end(), kept.begin() + static_cast<ptrdiff_t>(at));
    // Has to come before Add: the entry is moved from there, and its pixel vector may be empty
    // afterwards.
    at += own.size();
    lib.Add(std::move(e));
  }
  // Stored only once the loop is done, when the buffer holds all the pictures. A set that was just
  // read back is not written again.
  if (!fromKept && !key.empty()) KeepResult("pictures", key, kept.data(), kept.size() * sizeof(uint16_t), 4);
}
