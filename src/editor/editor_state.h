#pragma once
// The map editor's one session: the map as it stands, its history, the tool and kind in hand,
// the selection and what was copied, the problems found and the open box, if any.
#include <cstdint>
#include <string>
#include <vector>

#include "mapedit/edit_history.h"
#include "mapedit/edit_tools.h"
#include "mapedit/map_checks.h"
#include "world/map_format.h"

enum EditorTool : int32_t { ToolPaint, ToolLine, ToolRect, ToolFill, ToolPick, ToolSelect, ToolCount };
// The bar of tools and the palette: at the bottom, at the top, or hidden (Tab cycles).
enum EditorBarPlace : int32_t { BarBottom, BarTop, BarHidden };
enum EditorBox : int32_t { BoxNone, BoxTexts, BoxSaveName, BoxOverwrite, BoxOpen, BoxHelp, BoxLeave };

struct EditorSession {
  bool Showing = false, TestPlaying = false;
  MapFile Map;
  std::string Name;     // saved as maps/NAME.kvm
  std::string CopyOf;   // the shipped map this one started from, or ""
  MapFile Saved;        // as last written (or opened); a difference is unsaved work
  bool OnDisk = false;  // NAME.kvm is this session's own file
  EditHistory History;

  int32_t Tool = ToolPaint;
  int32_t Kind = 1;  // palette index
  bool Grid = true;
  int32_t Bar = BarBottom;

  // A stroke of the mouse (or of Space at the keyboard cursor): where it began, the cell it is on.
  bool Pressing = false, Erasing = false;
  CellPos PressAt, Cursor;
  int32_t LastMouseX = -1, LastMouseY = -1;
  bool WasLeft = false, WasRight = false;

  bool HasSelection = false;
  CellRect Selection;
  bool Dragging = false;  // moving the selection's cells with the pointer
  CellPos DragFrom;
  CellBlock Clipboard;
  bool Pasting = false;  // the copied block follows the pointer until a click puts it down

  int32_t ChosenDoor = 0;  // its buttons are shown; a click on a button ties or frees it

  std::vector<MapProblem> Problems;
  bool ProblemsShown = false;
  int32_t ProblemFocus = -1;
  std::string Message;
  int32_t MessageTicks = 0;

  int32_t Box = BoxNone;
  int32_t TextField = 0;  // which of the three texts is typed into
  std::string Typed;
  std::vector<std::string> OpenList;
  int32_t OpenScroll = 0;
  bool TestAsked = false;  // the checks found problems; T again tests anyway
  int32_t Ticks = 0;
};
extern EditorSession Editor;

// Says something on the status line for a few seconds.
void EditorSay(const std::string& text);
// Before a change: remembered for undo.
void EditorRemember();
bool EditorUnsaved();
// The checks of the map as it stands, shown on screen.
void EditorRunChecks();
