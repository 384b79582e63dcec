/*
 * Holds the door and button state; CommitMap clears the lists here, then sets both counts.
 */
#include "world/doors.h"

#include <cstring>

DoorState Doors = {};

void ClearDoorsAndButtons() {
  std::memset(Doors.DoorList, 0, sizeof Doors.DoorList);
  std::memset(Doors.ButtonList, 0, sizeof Doors.ButtonList);
}
