#pragma once
// The fighters: eleven slot records, 0 the scratch fighter of the route analysis, 1..10 in play.
#include <cstdint>

#include "core/state.h"

struct PlayerSlot {
  int32_t SpawnRequest;
  int32_t Skill;
  int32_t Heads;
  bool TraceVisible;
  int32_t Colour;
  int32_t HitTimer;
  int32_t HitBy;
  uint8_t Team;
  int32_t MarkerTrail[5][2];
  int32_t Ammo[7];
  bool HasWeapon[10];
  double VX;
  double VY;
  double X;
  double Y;
  bool ShotSound;
  bool InAir;
  bool Alive;
  int32_t Armour;
  int32_t Frags;
  int32_t Killer;
  int32_t Charge;
  int32_t Weapon;
  int32_t Health;
  int32_t TraceEndX, TraceEndY;
  int32_t TraceStartX, TraceStartY;
  int32_t FireDelay;
  int32_t Aim;
  int32_t Facing;
  int32_t Pose;
  int32_t Frame;
};

extern PlayerSlot Slots[MaxSlots + 1];
