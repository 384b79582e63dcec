#pragma once
// The fighters: eleven slot records, 1..10 in play (0 is unused, kept for the records' layout),
// with the field list that hashes, dumps and checks them.
#include <cstdint>

#include "core/fields.h"
#include "core/state.h"
#include "core/vocabulary.h"

// What a computer player goes for, as `BotWork::GoalKind` holds it (the dump shows the letter).
enum BotGoalKind : char {
  GoalNone = 0,
  GoalArmour = 'b',
  GoalWeapon = 'w',
  GoalHealth = 'm',
  GoalQuad = 'q',
  GoalEnemy = 'a',
  GoalFlag = 'f',
  GoalStayPut = 'j',  // nothing worth going to: look again next frame
  GoalButton = 'o',   // a button that opens the closed door in the way
  GoalRoam = 'r',     // a spawn pad away from here, to look elsewhere
  GoalControlPoint = 't',
};

// Working fields of a computer player; the bots fill them, spawning and the reset clear them.
struct BotWork {
  int32_t PauseTimer;
  uint8_t Path[20];
  char GoalKind;  // a BotGoalKind
  int32_t GoalIndex;
  uint8_t PathLength;
  uint8_t Following;
  double GoalX;
  double GoalY;
  // The enemy it fights, for how many frames it has seen it, and its aim's wander.
  int32_t Target, Known, SightFrames, AimOffset, AimTimer;
  // Frames it has stood to shoot up or down in a row; frames since a step of its walk last moved it.
  int32_t PausedFor, Blocked;
  int32_t WalkDir;  // the way its walk went this frame: -1, 0, 1
  int32_t Unseen;   // frames since it last had an enemy in sight
};

struct PlayerSlot {
  int32_t Skill;
  int32_t Heads;
  bool TraceVisible;
  int32_t Colour;
  int32_t HitTimer;
  int32_t HitBy;
  uint8_t Team;
  int32_t MarkerTrail[5][2];
  BotWork BotState;
  int32_t Ammo[AmmoKindCount];
  bool HasWeapon[WeaponCount];
  double VX;
  double VY;
  double X;
  double Y;  // the foot line, growing downwards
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
  int32_t Pose;  // 0 standing, 1 take-off, 2 landing, 3 rolling, 4 walking
  int32_t Frame;
  // What the end screen and the tournament tool count; read by nothing that plays.
  int32_t Kills, Deaths, Suicides, TeamKills, Captures, FlagPickups;
  int32_t Shots, Hits, BlindShots;
  int32_t LivingTime, LongestLife, LifeFrames;  // frames alive: all, the longest life, this one
  int32_t StuckTime;                            // frames alive in stretches of more than 3 s without moving
  int32_t StillFrames;                          // the current stretch
  int32_t LastHitFrame;                         // a shot's pellets, or a frame's hits, count as one hit
  int32_t KillsBy[WeaponCount];
};

template <typename V>
void Fields(V& v, BotWork& b) {
  v("pausetimer", b.PauseTimer), v("path", b.Path), v("goalkind", b.GoalKind), v("goalindex", b.GoalIndex);
  v("pathlength", b.PathLength), v("following", b.Following), v("goalx", b.GoalX), v("goaly", b.GoalY);
  v("target", b.Target), v("known", b.Known), v("sightframes", b.SightFrames), v("aimoffset", b.AimOffset),
      v("aimtimer", b.AimTimer);
  v("pausedfor", b.PausedFor), v("blocked", b.Blocked), v("walkdir", b.WalkDir), v("unseen", b.Unseen);
}
// The trace view flag is a picture, and the working fields a computer player's own mind, which
// draws on InputRandom and reaches the match only through the recorded inputs: neither is
// simulated. The spawn request is the fighter's input (core/fighter_input.h).
template <typename V>
void Fields(V& v, PlayerSlot& s) {
  v("skill", s.Skill), v("heads", s.Heads), v("colour", s.Colour), v("hittimer", s.HitTimer);
  v("hitby", s.HitBy), v("team", s.Team), v("markertrail", s.MarkerTrail), v("ammo", s.Ammo);
  v("hasweapon", s.HasWeapon), v("vx", s.VX), v("vy", s.VY), v("x", s.X), v("y", s.Y);
  v("shotsound", s.ShotSound), v("inair", s.InAir), v("alive", s.Alive), v("armour", s.Armour);
  v("frags", s.Frags), v("killer", s.Killer), v("charge", s.Charge), v("weapon", s.Weapon);
  v("health", s.Health), v("traceendx", s.TraceEndX), v("traceendy", s.TraceEndY);
  v("tracestartx", s.TraceStartX), v("tracestarty", s.TraceStartY), v("firedelay", s.FireDelay);
  v("aim", s.Aim), v("facing", s.Facing), v("pose", s.Pose), v("frame", s.Frame);
  v.Drawn("tracevisible", s.TraceVisible);
  v.Plan("bot", s.BotState);
  v.Tally("kills", s.Kills), v.Tally("deaths", s.Deaths), v.Tally("suicides", s.Suicides);
  v.Tally("teamkills", s.TeamKills), v.Tally("captures", s.Captures), v.Tally("flagpickups", s.FlagPickups);
  v.Tally("shots", s.Shots), v.Tally("hits", s.Hits), v.Tally("blindshots", s.BlindShots);
  v.Tally("livingtime", s.LivingTime), v.Tally("longestlife", s.LongestLife), v.Tally("lifeframes", s.LifeFrames);
  v.Tally("stucktime", s.StuckTime), v.Tally("stillframes", s.StillFrames);
  v.Tally("lasthitframe", s.LastHitFrame), v.Tally("killsby", s.KillsBy);
}

extern PlayerSlot Slots[MaxSlots + 1];

// A slot number that names a fighter of the match.
inline bool IsFighterSlot(int32_t slot) { return slot >= 1 && slot <= MaxSlots; }
