#pragma once
// The fighters' physics in one place: pixels and pixels per frame, y growing downwards. Each
// constant keeps the type its expressions had when they were written out, since a double in
// place of an int (or the other way round) would change the simulation's arithmetic.
#include <cstdint>

// The grid: a cell is 10 pixels; a fighter standing on row r has its feet on y = 10 r + 1, and
// a take-off from column c starts at the cell's centre, x = 10 c + 5.
inline constexpr int CellSize = 10;
inline constexpr int FootLine = 1;
inline constexpr int CellCentre = 5;

// The arena's sides: a fighter's x is held within them.
inline constexpr int LeftmostX = 5;
inline constexpr int RightmostX = 637;

// The body: the feet that carry it reach this far in front of and behind x (by facing), the
// head cell is tested this far above the feet, the two wall tests at these heights, and the
// sides this far left and right of x.
inline constexpr int FrontFoot = 2;
inline constexpr int BackFoot = 4;
inline constexpr int HeadHeight = 25;
inline constexpr int UpperWallTest = 17;
inline constexpr int LowerWallTest = 10;
inline constexpr int HalfWidth = 5;
// Shots leave the gun this far above the feet.
inline constexpr int GunHeight = 17;
// A head under a ceiling is pushed down this far.
inline constexpr int CeilingPushDown = 1;

// Walking moves in whole steps; a fighter on the ground stands on this grid.
inline constexpr double WalkStep = 2.5;
// A wall pushes a flying fighter back this far (a walker by a whole step).
inline constexpr int WallPushBack = 1;

// Jumps: the upward speed of a take-off, the sideways speed of a jump to one side.
inline constexpr double JumpUpSpeed = 5.0;
inline constexpr double SideJumpSpeed = 1.6;
// The computer players' jumps 22..41 take off sideways at one of these, by (code - 20) / 2.
inline constexpr double JumpSpeed[11] = {0, 0.0, 0.4, 0.8, 1.1, 1.4, 1.7, 2.0, 2.4, 2.9, 3.5};

// Steering in the air adds this each frame, up to the limit either way.
inline constexpr double AirSteer = 0.25;
inline constexpr int AirSteerLimit = 5;

// Falling: gravity each frame in the air, the fall speed past which a fighter tumbles into the
// take-off pose, and the fastest fall.
inline constexpr double Gravity = 0.3;
inline constexpr int TumbleSpeed = 2;
inline constexpr int MaxFallSpeed = 5;

// Animation: frames of the standing, take-off, landing and walking cycles, and of a roll; the
// standing and take-off cycles move on every SlowAnimation-th frame of the match.
inline constexpr int SlowAnimation = 2;
inline constexpr int PoseFrames = 6;
inline constexpr int RollFrames = 8;
