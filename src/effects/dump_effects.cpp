/*
 * Writes the projectile state as JSON text through its Fields overloads.
 */
#include "effects/dump_effects.h"

#include "effects/projectiles.h"

std::string DumpProjectilesJson() { return FieldsJson(Projectiles); }
