#pragma once
// The ids of the things a picture between two frames moves (platform/surface.h, Mover): a
// kind and the thing's number, fighters by slot, shots and gibs by their pool record.
#include <cstdint>

enum MoverKind : int32_t {
  MoverFighter = 1,
  MoverBullet = 2,
  MoverRocket = 3,
  MoverGrenade = 4,
  MoverGib = 5,
  MoverHead = 6,
  MoverCasing = 7,
  MoverNameTag = 8,
};
inline constexpr int32_t MoverId(MoverKind kind, int32_t index) { return kind * 65536 + index; }
