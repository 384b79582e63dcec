#include <gtest/gtest.h>

#include <string>

#include "actors/weapon_tables.h"
#include "assets/catalogue.h"
#include "built_library.h"

namespace {

SpriteLibrary& Library() { return BuiltLibrary(); }

// Share of the helmet, in percent, that the gun covers on a standing fighter with feet at
// (20, 39) aiming at `aim`.
int HelmetHidden(int weapon, int aim, int facing) {
  SpriteLibrary& lib = Library();
  const uint16_t back = Rgb565(10, 12, 20);
  Surface bare(40, 40, back), armed(40, 40, back);
  int frame = facing == 1 ? 3 : 0;
  lib.Draw(bare, "lllrrr", 10, 13, frame);
  lib.Draw(armed, "lllrrr", 10, 13, frame);
  std::string name = (facing == 1 ? "w" : "ww") + std::to_string(weapon);
  lib.DrawRotate(armed, name, 20, 22, 30, Weapons[weapon].Height, 0, 0.5, 0.5, facing == 1 ? aim - 64 : 64 - aim);
  int helmet = 0, hidden = 0;
  for (int y = 12; y <= 22; ++y)
    for (int x = 15; x <= 25; ++x) {
      double dx = x + 0.5 - 20, dy = y + 0.5 - 17;
      if (dx * dx + dy * dy > 16 || bare.GetPixel(x, y) == back) continue;
      ++helmet;
      hidden += armed.GetPixel(x, y) != bare.GetPixel(x, y);
    }
  return helmet ? 100 * hidden / helmet : 100;
}

// Aimed anywhere from well up to well down, no gun hides more than a third of the helmet: the
// head has to show whatever a fighter holds.
TEST(ArtInHand, GunsLeaveTheHelmetInSight) {
  const int aims[] = {24, 40, 64, 88, 100};
  for (int weapon = 0; weapon < WeaponCount; ++weapon)
    for (int facing : {1, -1})
      for (int aim : aims)
        EXPECT_LE(HelmetHidden(weapon, aim, facing), 33) << "weapon " << weapon << " aim " << aim << " facing " << facing;
}

}  // namespace
