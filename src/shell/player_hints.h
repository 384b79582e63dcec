#pragma once
// What the screen tells a local player: "Fire to enter the arena" while the fighter waits, and
// in Practice the next thing to try. Drawing only: it reads the match and changes nothing of it.
#include <string>

// True from the start of a Practice match until another match or the front end takes over.
extern bool PracticeRunning;
// A fresh list of lessons for a new Practice match.
void BeginPracticeHints();
// Phase 30, after the text overlay.
void DrawPlayerHints();

// The lesson a Practice player is on, 0..LessonCount (all done), as the hints see it; for tests.
int PracticeLesson();
inline constexpr int LessonCount = 8;
// The lesson's text, with the keys as bound.
std::string LessonText(int lesson);
