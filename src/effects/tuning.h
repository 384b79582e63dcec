#pragma once
// The projectiles' physics in one place: pixels, pixels per frame and frames, y growing
// downwards. As in actors/tuning.h each constant keeps the type its expressions had when they
// were written out, since a double in place of an int (or the other way round) would change
// the simulation's arithmetic.
#include <cstdint>

// Every projectile leaves this far above the firer's feet.
inline constexpr int MuzzleHeight = 17;

// Bullets and bolts fly at this many pixels per step along the aim; a bullet takes two steps a
// frame, and its impact shows for this many frames.
inline constexpr int BulletSpeed = 4;
inline constexpr int BulletStepsPerFrame = 2;
inline constexpr int BulletImpactFrames = 8;
inline constexpr int BoltSpeed = 4;

// An orb charges at the muzzle this many frames, then flies at this speed; its arc strikes every
// fighter within this squared distance in the open.
inline constexpr int OrbChargeFrames = 30;
inline constexpr int OrbSpeed = 2;
inline constexpr int OrbArcReachSquared = 10000;

// The body a bullet, bolt or orb hits: this far either side of x and this high above the feet.
inline constexpr int BulletBoxHalfWidth = 5;
inline constexpr int BulletBoxHeight = 23;
// The larger body a rocket or grenade hits, reaching a little below the feet too.
inline constexpr int RocketBoxHalfWidth = 7;
inline constexpr int RocketBoxHeight = 26;
inline constexpr int RocketBoxBelow = 2;

// Launch speeds along the aim.
inline constexpr double RocketSpeed = 5.5;
inline constexpr int GrenadeSpeed = 6;

// A grenade falls faster by this much a frame up to this speed, loses this factor of its speed
// at a bounce and rests below this speed; it bursts on a fighter only while faster than the
// hit speed, and by itself after the fuse's frames.
inline constexpr double GrenadeGravity = 0.25;
inline constexpr int GrenadeFallLimit = 5;
inline constexpr double GrenadeBounceLoss = 1.5;
inline constexpr double GrenadeRestSpeed = 1.7;
inline constexpr double GrenadeHitSpeed = 2.5;
inline constexpr int GrenadeFuse = 120;

// A blast's splash reaches fighters within this squared distance; its strength is that less
// the squared distance.
inline constexpr int SplashReachSquared = 400;
