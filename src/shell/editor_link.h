#pragma once
// The map editor lies above the shell (src/editor/); it hands its entry points down before the
// program starts (InstallEditor), so the main menu, the command line, the tick and the end of a
// test-play reach it without calling upwards.
#include <string>

struct EditorEntryPoints {
  void (*Open)(const std::string& name) = nullptr;  // "" opens a new map
  bool (*Showing)() = nullptr;                      // the editor holds the screen
  void (*Tick)() = nullptr;                         // one tick of it, in place of a frame
  // A match ends (Escape, the end screen): true when it was the editor's test-play and the
  // editor has the screen again.
  bool (*TakeBack)() = nullptr;
  // The game is quitting (the window closed, a stop signal): the editor keeps unsaved work.
  void (*Quitting)() = nullptr;
};
extern EditorEntryPoints EditorLink;
// The map --edit names, for the first tick.
extern std::string EditorStartName;

inline bool EditorShowing() { return EditorLink.Showing && EditorLink.Showing(); }
