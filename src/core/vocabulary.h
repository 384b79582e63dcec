#pragma once
// The game's words for the numbers every layer stores: game types, slot kinds, a slot's five
// buttons and the fighter actions. The stored fields stay int32_t (replays, the hash and the
// dump hold the numbers), so these are plain enums of that type that compare with them directly.
#include <cstdint>

// GameType. Replays store the number, so the numbering is fixed.
enum GameTypeCode : int32_t {
  GameDeathMatch = 0,
  GameRailArena = 1,
  GameRailNoItems = 2,  // Rail Arena without health, armour or quad; no menu starts it
  GameCaptureTheFlag = 3,
  GamePoints = 4,
  GameHeads = 5,  // heads of the fallen are banked at the team's altar
  GameTeam = 6,
  GameRocketArena = 7,
};
inline constexpr int32_t GameTypeCount = 8;

// One row per game type: its name on screen and in a replay's description, its short name in the
// command line (--mode) and the archive's file names, and its row among the set-up screen's
// games (0: no menu starts it).
struct GameTypeRow {
  const char* Name;
  const char* ShortName;
  int32_t MenuRow;
};
inline constexpr GameTypeRow GameTypes[GameTypeCount] = {
    {"DeathMatch", "dm", 1},        {"Rail Arena", "rail", 3},     {"Rail Arena, no items", "railonly", 0},
    {"Capture the flag", "ctf", 4}, {"Points", "points", 6},       {"Heads", "heads", 7},
    {"Team Game", "team", 2},       {"Rocket Arena", "rocket", 5},
};
inline constexpr int32_t MenuGameRows = 7;
inline bool IsGameType(int32_t type) { return type >= 0 && type < GameTypeCount; }

// A frag raises the killer's team score (not in Capture the flag or Points, whose teams score
// otherwise).
inline bool FragRaisesTeamScore(int32_t type) {
  return type == GameRailArena || type == GameRailNoItems || type == GameHeads || type == GameTeam;
}
// Every weapon pickup of the map becomes the rail gun, every ammunition pickup its slugs.
inline bool IsRailGame(int32_t type) { return type == GameRailArena || type == GameRailNoItems; }
// No teams: every fighter wears its own slot's colour.
inline bool IsFreeForAll(int32_t type) { return type == GameDeathMatch || type == GameRocketArena; }

// SlotKind.
enum SlotKindCode : int32_t {
  SlotEmpty = 0,
  SlotHuman = 1,
  SlotComputer = 2,
};

// The five buttons of a fighter's input, FighterInput::Buttons[1..5]; button k is bit k - 1 of the byte form.
enum ControlButton : int32_t {
  ControlRight = 1,
  ControlJump = 2,
  ControlLeft = 3,
  ControlFire = 4,
  ControlNextWeapon = 5,
};
inline constexpr int ControlButtons = 5;

// FighterAction codes; a FighterInput's Action holds 0 or one of the computer players' jumps.
enum FighterActionCode : int32_t {
  ActionNone = 0,
  ActionJump = 1,
  ActionJumpRight = 2,
  ActionJumpLeft = 3,
  ActionStepRight = 4,
  ActionStepLeft = 5,
  ActionSteerLeft = 6,  // in the air
  ActionSteerRight = 7,
  ActionFire = 8,
  ActionNextWeapon = 9,
  // The computer players' jumps: straight up, then right and left in turn at JumpSpeed 1..10.
  ActionBotJump = 21,
  ActionBotJumpLast = 41,
};

// Weapon numbers as `PlayerSlot::Weapon` holds them; the orb cannon is 0, the tenth in menus.
// The weapon table in actors/ gives each its row.
enum WeaponId : int32_t {
  OrbCannon = 0,
  BoltPistol = 1,  // every fighter's, never out of ammunition
  Shotgun = 2,
  DoubleShotgun = 3,
  MachineGun = 4,
  SpinningGun = 5,  // fires only while its barrel turns (Charge above 20)
  GrenadeLauncher = 6,
  RocketLauncher = 7,
  HeavyGun = 8,  // fires while its button is held
  RailGun = 9,
};
inline constexpr int32_t WeaponCount = 10;
// A hit is told by the weapon it came from; the orb's arc, which is no weapon, comes after them.
inline constexpr int32_t OrbArc = WeaponCount;

// Ammunition kinds: the index into `PlayerSlot::Ammo`.
enum AmmoId : int32_t {
  AmmoNone = 0,  // the bolt pistol's: never used up, never capped
  AmmoShells = 1,
  AmmoRounds = 2,
  AmmoGrenades = 3,
  AmmoRockets = 4,
  AmmoSlugs = 5,
  AmmoCells = 6,
};
inline constexpr int32_t AmmoKindCount = 7;

// Poses as `PlayerSlot::Pose` holds them; the drawing shows each, the movement moves between them.
enum PoseId : int32_t {
  PoseStanding = 0,
  PoseTakingOff = 1,
  PoseLanding = 2,
  PoseRolling = 3,
  PoseWalking = 4,
};

// Standing or walking: the poses that show the weapon in hand and a carried flag, and that a
// blast does not throw into a roll.
inline bool OnFeet(int32_t pose) { return pose == PoseStanding || pose == PoseWalking; }
