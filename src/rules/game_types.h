#pragma once
// The frame passes of the game types: what each type puts on the map and when it scores, and
// the marker over human fighters.

// Phase 18: flags and bases (Capture the flag), pads (Points), altars and banked heads (Heads).
void GameTypeObjects();
// Projectile phase, after the orbs: the carried flags' sparkles and the control points.
void FlagParticlesAndControlPoints();
// Phase 25: the marker four frames behind each living human fighter's head.
void DrawHumanMarkers();
