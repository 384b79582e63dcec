#include "world/doors.h"

#include <cstring>

DoorState Doors = {};

void ClearDoorsAndButtons() {
  std::memset(DoorList, 0, sizeof DoorList);
  std::memset(ButtonList, 0, sizeof ButtonList);
}
