#pragma once
// The crosshair of each local player who aims with the pointer, put down over every picture of
// the match, where the pointer is now: on the line the next shot takes from the gun, as the
// picture places the fighter.

// t: how far the picture lies between the frame before and the last (1 the frame itself).
void DrawPointerCrosshairs(double t);
