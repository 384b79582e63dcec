#include "world/doors.h"

#include <cstring>

DoorRecord DoorList[MaxDoors + 1] = {};
ButtonRecord ButtonList[MaxButtons + 1] = {};
int32_t DoorCount = 0, ButtonCount = 0;

void ClearDoorsAndButtons() {
  std::memset(DoorList, 0, sizeof DoorList);
  std::memset(ButtonList, 0, sizeof ButtonList);
}
