/*
 * Holds, resets and places the power-ups.
 */
#include "world/powerups.h"

PowerUpState PowerUps = {};

void ClearPowerUps() { PowerUps = PowerUpState{}; }

void PlacePowerUp(PowerUp& p, int col, int row) {
  // Column 3 gives 35, mid-cell.
  p.X = col * 10 + 5;
  p.Y = row * 10;
  p.Present = true;
  p.Taken = false;
}
