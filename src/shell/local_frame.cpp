#include "shell/local_frame.h"

#include "core/fighter_input.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "replay/frames.h"
#include "shell/crosshair.h"
#include "shell/input.h"
#include "shell/pause.h"
#include "shell/simulate.h"

void PlayLocalFrame(bool seen) {
  NetHold = 1;
  FrameInputs in;
  in.Drawn = seen;
  // A front end without a replay to show has no player: sampling would eat the menu's
  // right clicks.
  if (!Match.MatchOver && !PlayingBack() && !InFrontEnd() && Match.SlotKind[1] == SlotHuman) {
    in.Humans = Match.SlotKind[2] == SlotHuman ? 2 : 1;
    for (int i = 1; i <= in.Humans; ++i) in.Human[i] = FighterInputs[i];
    if (in.Humans == 2) ReadTwoKeyboardPlayers(in.Human);
    else ReadOneKeyboardPlayer(in.Human);
  }
  ReadPlayedFrame(in.Played);
  // 7..33.
  SimulateFrame(in);
  WriteFrameRecord();
  // A frame nobody sees drops its picture and its sounds.
  if (!seen) return;
  PlayFrameSounds();
  // With smooth motion the pictures between the ticks show the frame.
  if (PicturesBetweenTicks) return;
  DrawFrame();
  DrawPointerCrosshairs(1);
  DrawEndQuestion();
}
