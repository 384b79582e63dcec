#pragma once
// Keyboard and mouse into the input records of the local players, and the release of buttons
// at the end of a frame.
#include <cstdint>

#include "core/controls.h"
#include "core/fighter_input.h"

struct PlayerSlot;

// The seven keys of a set, Keys[1..7]; the settings file numbers them so.
enum KeyBinding : int32_t {
  BindLeft = 1,
  BindJump = 2,
  BindRight = 3,
  BindAimUp = 4,
  BindAimDown = 5,
  BindFire = 6,
  BindNextWeapon = 7,
};

// A set of seven keys and the mouse switch that hands aim, fire and next weapon to the mouse.
struct KeyBindingSet {
  int32_t Keys[8];  // by KeyBinding; VkNone unbound
  bool Mouse;
  int32_t Pad;  // the game controller the player uses as well, 1..MaxPads; 0 none
};
extern KeyBindingSet Oneplayer, Twoplayers1, Twoplayers2;

// A key of the sets the local players of this match use (one player's set outside a match).
bool KeyBoundByLocalPlayer(int32_t key);

// The window's key and button events. A press and its release inside one 30 ms tick would never
// be seen by the tick's sample: the release of a press no tick has seen yet waits for the end of
// the next tick.
void PressKey(int32_t key);
void ReleaseKey(int32_t key);
void PressMouse(int button);  // 0 left, 1 right
// Where the pointer was when a button last went down: a drag that starts and moves within one
// tick still starts there.
extern int32_t MousePressX, MousePressY;
void ReleaseMouse();
void ReleaseTapsAfterTick();
// A turn of the mouse wheel changes the mouse player's weapon once at the next sample.
void TurnMouseWheel(int steps);

// The key press that answers a waiting rebinding (1..7, 11..17, 21..27) replaces that key.
void RebindKey(int32_t rebindIndex, int32_t key);

// Letters of the key codes VkA..VkZ for the text entry box.
extern char LetterByKeyLower[91], LetterByKeyUpper[91];
void BuildLetterByKey();

// [Controls] aim: a mouse player aims where the pointer is, from the fighter's gun on the side it
// faces (true, the default), or by the pointer's height in the window alone.
extern bool AimAtPointer;
// The aim 0..127 whose shot goes nearest the point (x, y) from the fighter's gun; a point behind
// the fighter gives the end of the range nearer to it, the gun's own pixel the aim it has.
int32_t PointerAim(const PlayerSlot& s, double x, double y);
// Whether the latest sample of this slot aimed it with the pointer; a match start forgets.
bool AimedAtPointer(int slot);
void ForgetPointerAims();
// Tells the aiming marks which local players aim with the pointer (their crosshair is drawn
// with each picture, DrawPointerCrosshairs).
void PointAimingMarks();

// Phase 6a: slot 1 from "Oneplayer", or slots 1 and 2 from the two-player sets, into their
// input records; the frame then turns each fighter to its aim. A set's game controller adds to
// its keys: the left stick or the pad walks, A jumps, a trigger fires, a shoulder changes
// weapon, the right stick points the aim and Y and X turn it up and down.
// `into` is indexed by slot; the records the simulation reads unless told otherwise.
void ReadOneKeyboardPlayer(FighterInput* into = FighterInputs);
void ReadTwoKeyboardPlayers(FighterInput* into = FighterInputs);
void SampleKeyboardPlayer(int slot, const KeyBindingSet& set, FighterInput& in);
inline void SampleKeyboardPlayer(int slot, const KeyBindingSet& set) { SampleKeyboardPlayer(slot, set, FighterInputs[slot]); }

// Phase 33: computer players keep only fire; next weapon acts once.
void EndOfFrameRelease();
