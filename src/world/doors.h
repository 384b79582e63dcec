#pragma once
// Sliding doors and wall buttons as the map gives them; entries 1..50, entry 0 never filled.
#include <cstdint>

#include "core/fields.h"

inline constexpr int MaxDoors = 50, MaxButtons = 50;

// DoorRecord::Motion.
enum DoorMotion : int32_t { DoorClosing = -1, DoorStill = 0, DoorOpening = 1 };
// The flag bits of the map file's door and button records, each a thing the part does not do.
enum DoorFlag : uint8_t { DoorStays = 1, DoorNoApproach = 2 };
enum ButtonFlag : uint8_t { ButtonNoClose = 1, ButtonNoOpen = 2 };
// ButtonRecord::Kind, the picture row. A cyan button never hangs on a wall: it stands on the
// floor or free.
enum ButtonKind : int32_t { ButtonRed = 1, ButtonGreen = 2, ButtonCyan = 3 };
// ButtonRecord::Mount: where the button sits, which picks its picture and its press zone.
enum ButtonMountCode : int32_t { MountLeftWall = 1, MountCeiling = 2, MountRightWall = 3, MountFloor = 4, MountFree = 5 };

struct DoorRecord {
  bool FullyOpen;
  int32_t Opening;  // pixels, 0 closed .. Length * 10 open
  int32_t Motion;   // DoorMotion
  uint8_t X, Y, Length;
  int32_t Hold;
  uint8_t Wait;  // tens of frames
  bool OpensOnApproach;
  bool ClosesByItself;
};

struct ButtonRecord {
  uint8_t X, Y;
  uint8_t Kind;  // ButtonKind
  uint8_t PressTimer;
  uint8_t Mount;  // ButtonMountCode
  uint8_t Door;   // 1..DoorCount; 0 means the button works no door
  bool CanOpen;
  bool CanClose;
};

template <typename V>
void Fields(V& v, DoorRecord& d) {
  v("fullyopen", d.FullyOpen), v("opening", d.Opening), v("motion", d.Motion), v("x", d.X), v("y", d.Y);
  v("length", d.Length), v("hold", d.Hold), v("wait", d.Wait), v("opensonapproach", d.OpensOnApproach);
  v("closesbyitself", d.ClosesByItself);
}
template <typename V>
void Fields(V& v, ButtonRecord& b) {
  v("x", b.X), v("y", b.Y), v("kind", b.Kind), v("presstimer", b.PressTimer), v("mount", b.Mount);
  v("door", b.Door), v("canopen", b.CanOpen), v("canclose", b.CanClose);
}

struct DoorState {
  DoorRecord DoorList[MaxDoors + 1];
  ButtonRecord ButtonList[MaxButtons + 1];
  int32_t DoorCount, ButtonCount;
};
template <typename V>
void Fields(V& v, DoorState& d) {
  v("doorcount", d.DoorCount), v("buttoncount", d.ButtonCount), v("doors", d.DoorList), v("buttons", d.ButtonList);
}
extern DoorState Doors;

// Every field of all 51 entries of both lists to 0; the counts stay (a match start without a
// map keeps the previous map's).
void ClearDoorsAndButtons();
