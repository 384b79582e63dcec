#pragma once
// The computer players: each frame a bot picks its weapon, aims and fires at enemies it can
// see, chooses something worth going to, and walks and jumps there over the platform graph.
// It acts only through its fighter's input record (buttons, aim, jump) and its facing, and every
// choice it makes by chance draws from InputRandom: a replay records the inputs and plays them
// back.
#include <cstdint>

inline constexpr int MaxCandidates = 500;
// Routes longer than this are not worth planning.
inline constexpr int MaxRouteHops = 20;

struct GoalCandidate {
  double X, Y;
  int32_t Score;
  int32_t Index;
  char Kind;
};

// Phase 6a: one frame of the computer player in `slot`, into its input record.
void RunBot(int slot);

int32_t BestWeapon(int slot);
// Turns the fighter towards an enemy in sight above or below it; true when there is one.
bool TurnTowardsFoes(int slot);
// Aims at the nearest enemy in sight, fires by level, and picks the weapon for the range.
void BotCombat(int slot);
// A projectile is coming and the bot's level jumps away from it this frame.
bool BotDodges(int slot);
void ChooseGoal(int slot);
// The jump from platform `from` that lands on `to` whose take-off cell lies nearest to pixel
// column x; false when no jump of `from` reaches `to`.
bool NextJump(int32_t x, int from, int to, int32_t& action, int32_t& column);
// Fills the slot's route with one platform per jump, ending with `to`; false when `to` is out
// of reach.
bool BuildRoute(int slot, int from, int to);
// arctan(dy / dx) in 256-step angle units, from plain arithmetic so every machine agrees.
double AtanSteps(double dy, double dx);

// The candidate list of the last ChooseGoal, for tests and the state dump.
extern GoalCandidate Candidates[MaxCandidates];
extern int32_t CandidateCount;
