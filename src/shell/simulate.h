#pragma once
// One simulated frame as a step of its own: from the frame's inputs and the match state to the
// next state, every phase in its order, and nothing else (no sampling, no present, no sound
// device, no file). What the frame draws and plays is kept in lists on the way; drawing and
// sound are their own calls after it, and a frame run again simply drops its lists, so the step
// may run any number of times in a row.
#include "core/fighter_input.h"
#include "core/state.h"
#include "replay/frames.h"

struct FrameInputs {
  // Slots 1..Humans take the buttons and aim of Human[]: this machine's players, sampled, or a
  // network frame's set.
  int Humans = 0;
  FighterInput Human[MaxSlots + 1] = {};
  // Phase 6a and 33 run: the humans' input, the computer players' choices and the release after
  // the frame (a network match playing on under its end takes none).
  bool TakesInputs = true;
  // A played-back replay's record of the frame (ReadPlayedFrame).
  PlayedFrame Played;
  // The frame's draws and sounds are kept for DrawFrame and PlayFrameSounds; without, every
  // draw still happens (its random numbers are the match's) but leaves out its pixels.
  bool Drawn = true;
};

// Phases 6a..33 of one frame.
void SimulateFrame(const FrameInputs& in);
// The last simulated frame's picture onto the back surface: its draws in their order, the
// screens' buttons and fields in their places.
void DrawFrame();
// The same with every moving thing put back towards where the frame before had it: all the way
// at t = 0, not at all at t = 1.
void DrawFrameBetween(double t);
// The same for a window's pictures one after another: the picture before is drawn again only
// where something moved since, with the same pixels; `over` is what the caller draws over this
// picture after it, which the next one puts back.
void DrawFrameBetweenAgain(double t, const DrawList& over);
// How many of the frame's draws the last DrawFrameBetweenAgain put down.
size_t DrawsOfLastPicture();
// The tick leaves the pictures of its frames to the pictures between ticks (smooth motion, which
// the tick decides): a frame then only simulates, records and plays its sounds.
extern bool PicturesBetweenTicks;
// Where mover `id` stands in a picture t of the way from the frame before to the last one (as
// DrawFrameBetween puts it); false when the last frame did not draw it.
bool MoverPlaceBetween(int32_t id, double t, double& x, double& y);
// The last simulated frame kept its picture (it was drawn).
bool FrameHasPicture();
// The last simulated frame's sounds into the mixer.
void PlayFrameSounds();
// The last simulated frame's record into the recording (phase 10's file write).
void WriteFrameRecord();
// The last simulated frame's record, for a network match, which writes a frame only once every
// input of it is confirmed.
const RecordedFrame& LastFrameRecord();
