/*
 * Holds the storage of the team scores, zero at start.
 */
#include "rules/scores.h"

int32_t TeamScore[3] = {};
