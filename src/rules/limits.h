#pragma once
// Ends the match on the time limit (1980-frame minutes) or on a frag count equal to the limit;
// a played-back match has none.
void CheckLimits();
