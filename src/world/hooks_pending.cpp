// World operations whose owners come later; each moves to its own file when it is built.
#include "world/map_objects.h"
#include "world/pickups.h"

void ClearMapObjects() {
  ClearPickupLists();
  ClearRulesMapObjects();
}
void FinishMapObjects() { FinishPickupCells(); }
