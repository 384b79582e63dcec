#pragma once
// A match standing still. The Pause key (or P), the end-of-match question and a window in the
// background hold a local match; a network match pauses for nobody, it only asks, and a replay
// being watched pauses in the viewer.
// While the match stands no input is sampled and no frame runs, so nothing enters the recording.
#include <cstdint>

struct PauseState {
  bool ByKey;        // the Pause key or P
  bool ByFocus;      // the window is in the background
  bool EndQuestion;  // "End the match?" waits for its answer
};
extern PauseState Pause;

// Every match starts running.
void ClearPause();
// This machine may hold its match: a local match not yet over.
bool MayPause();
// Nothing of the match moves this tick.
bool MatchStandsStill();
// A match that moves again takes its still picture afresh at its next pause.
void ForgetStillPicture();
// A key press while the question waits: any key but Escape resumes and is taken (true).
bool AnswerEndQuestion(int32_t key);
// The match's last picture with what holds it, flipped; the picture is kept from the frame
// that ran before the pause.
void DrawStillFrame();
// The question over a running network match, before the frame flips.
void DrawEndQuestion();
