// One tick of the editor: the keys, the pointer on the arena with the tool in hand, then the
// picture with the bar, the checks and an open box over it.
#include "editor/editor_screen.h"

#include <algorithm>
#include <optional>

#include "core/components.h"
#include "core/state.h"
#include "editor/editor.h"
#include "editor/editor_actions.h"
#include "editor/editor_state.h"
#include "editor/palette.h"
#include "platform/errors.h"
#include "platform/key_codes.h"
#include "shell/input.h"
#include "shell/menu_sounds.h"
#include "shell/report.h"
#include "world/doors.h"
#include "world/grid.h"

namespace {
// These are Windows virtual-key codes, used as indexes into KeyDown; the brackets are the keys
// that carry [ and ] on a US keyboard.
constexpr int32_t VkDelete = 46, VkF1 = 112, VkF5 = 116, VkBracketOpen = 219, VkBracketClose = 221;

// The cell a mouse press of this tick went down on.
std::optional<CellPos> PressCell;
// ReadPointer sets these at the start of each tick. The Now flags say that a button is held, the
// Went flags that it went down this tick.
bool LeftNow = false, LeftWent = false, RightNow = false, RightWent = false, LeftUp = false, RightUp = false;

// A key pressed this tick, taken so that nothing else acts on it.
bool Take(int32_t key) {
  // The key is cleared as it is read, so where two actions share a key the first Take in a tick
  // wins and the later ones see it as up.
  if (!KeyDown[key]) return false;
  KeyDown[key] = false;
  return true;
}

const PaletteEntry& InHand() { return Palette[Editor.Kind]; }
// Doors and buttons are records beside the cells, not cell codes, so with one of them in hand this
// gives 0, the code an erasing stroke uses too.
uint8_t PaintCode() { return InHand().Special == PaletteCell ? InHand().Code : uint8_t{0}; }

void ChooseCodeOf(CellPos c) {
  const MapFile& m = Editor.Map;
  int i = -1;
  // The button is asked first, then the door, then the bare cell beneath them. ButtonAt counts
  // from 1 with 0 for none, hence the b - 1, and byte 3 of a button's record is its kind, the same
  // 1..3 the palette holds.
  if (const int b = ButtonAt(m, c)) i = PaletteIndexOfButton(m.Buttons[static_cast<size_t>(b - 1)][3]);
  else if (DoorAt(m, c)) i = PaletteIndexOfDoor();
  else i = PaletteIndexOfCode(m.Cell(c.X, c.Y));
  // PaletteIndexOfCode gives -1 for a code the palette lacks; Kind then keeps its old value, since
  // it is used as an index without a further check.
  if (i >= 0) Editor.Kind = i;
  Editor.Tool = ToolPaint;
  EditorSay("Picked " + PaletteName(Palette[Editor.Kind]) + ".");
}

// Doors and buttons in hand: a click chooses a door, ties or frees a button, or puts a new one.
void DoorsAndButtonsPress(CellPos c, bool erase) {
  MapFile& m = Editor.Map;
  // Both numbers count from 1 and 0 means none, so they serve as conditions here and lose one
  // where a record is indexed.
  const int door = DoorAt(m, c), button = ButtonAt(m, c);
  if (erase) {
    if (!door && !button) return;
    // The undo step is taken only once something is found to erase, so a right click on an empty
    // cell adds nothing to the history. If the cell has both a button and a door, the button goes
    // first and the door needs a second click.
    EditorRemember();
    if (button) RemoveButton(m, button);
    else {
      RemoveDoor(m, door);
      // ChosenDoor is a place in the door list, and after a removal the same number could mean
      // another door or none.
      Editor.ChosenDoor = 0;
    }
    return;
  }
  if (door) {
    // A second click on the chosen door lets it go, which also lets new buttons be put down with
    // no door.
    Editor.ChosenDoor = door == Editor.ChosenDoor ? 0 : door;
    return;
  }
  if (button && Editor.ChosenDoor) {
    EditorRemember();
    ToggleButtonLink(m, button, Editor.ChosenDoor);
    // Byte 4 of a button's record is the number of the door it works. It is read after the toggle,
    // so the message tells the new state: with door 3 chosen, a 3 here means the button has just
    // been tied.
    const bool tied = m.Buttons[static_cast<size_t>(button - 1)][4] == Editor.ChosenDoor;
    EditorSay(tied ? "The button works door " + std::to_string(Editor.ChosenDoor) + "." : "The button is let go.");
    return;
  }
  if (InHand().Special == PaletteButton) {
    EditorRemember();
    if (AddButton(m, c, Editor.ChosenDoor) == 0) return EditorSay("A map holds at most 50 buttons.");
    // The new button stands last in the list, and its kind is written from the palette entry,
    // where Code is 1..3.
    m.Buttons.back()[3] = InHand().Code;
    EditorSay(Editor.ChosenDoor ? "A button for door " + std::to_string(Editor.ChosenDoor) + "."
                                : "A button for no door yet: choose a door, then click the button.");
    return;
  }
  // A new door: its length and direction come from the drag, on release.
  Editor.Pressing = true;
  Editor.Erasing = false;
  // PressAt keeps the cell where the door starts. Nothing is in the map yet: DrawPreview shows the
  // door on a copy, and ArenaPointer adds it when the button is let go.
  Editor.PressAt = c;
}

// The map as it would be if the stroke in progress ended on `c`.
void ApplyStroke(MapFile& m, CellPos c) {
  // The map is a parameter so that DrawPreview can run this on a copy and ArenaPointer on the real
  // map, and the picture during the drag matches the result. The rest of the stroke is read from
  // Editor, so Erasing and PressAt must still be set when this is called.
  const uint8_t code = Editor.Erasing ? uint8_t{0} : PaintCode();
  if (InHand().Special == PaletteDoor && !Editor.Erasing) {
    // The end keeps the column of the press and takes only the row of `c`: a drag from (10, 5) to
    // (14, 9) asks for a door from (10, 5) to (10, 9).
    AddDoorBetween(m, Editor.PressAt, CellPos{Editor.PressAt.X, c.Y});
    return;
  }
  if (Editor.Tool == ToolLine) PaintLine(m, Editor.PressAt, c, code);
  if (Editor.Tool == ToolRect) PaintRect(m, RectBetween(Editor.PressAt, c), code);
}

void MoveSelection(CellPos by) {
  // A drag that ends on its starting cell changes nothing and must not leave an undo step.
  if (by == CellPos{0, 0}) return;
  EditorRemember();
  // The cells are copied before they are cleared and pasted after, so a move by less than the
  // block's own size doesn't wipe the part where the old and the new place overlap.
  const CellBlock b = CopyBlock(Editor.Map, Editor.Selection);
  ClearRect(Editor.Map, Editor.Selection);
  CellRect& r = Editor.Selection;
  PasteBlock(Editor.Map, b, CellPos{r.Left + by.X, r.Top + by.Y});
  // `r` refers to Editor.Selection itself, so the frame follows its cells and the next move starts
  // from there. This comes after the paste, which still needs the old corner.
  r = CellRect{r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y};
}

// A block being pasted has the first claim on clicks. Otherwise a press either acts at once or
// starts a stroke by setting Pressing; later ticks carry the stroke on, and the tick that finds
// the button up finishes it.
void ArenaPointer() {
  // The place where the mouse went down counts only for the tick that starts a press. Once
  // Pressing is set, the stroke follows the cursor.
  const CellPos c = PressCell && !Editor.Pressing ? *PressCell : EditorCell();
  MapFile& m = Editor.Map;
  if (Editor.Pasting) {
    if (LeftWent) {
      EditorRemember();
      PasteBlock(m, Editor.Clipboard, c);
      // Right and Bottom are inside the rectangle, hence the - 1: a block 3 wide put down at
      // column 5 selects columns 5 to 7.
      Editor.Selection = CellRect{c.X, c.Y, c.X + Editor.Clipboard.Width - 1, c.Y + Editor.Clipboard.Height - 1};
      Editor.HasSelection = true;
      Editor.Pasting = false;
    } else if (RightWent) {
      Editor.Pasting = false;
    }
    return;
  }
  if (!Editor.Pressing && (LeftWent || RightWent)) {
    // If both buttons go down in the same tick, the right one decides and the press erases.
    const bool erase = RightWent;
    // Pick and Select work the same whatever is in hand, so they stay out of the door and button
    // handling.
    const bool doorsInHand = InHand().Special != PaletteCell && Editor.Tool != ToolPick && Editor.Tool != ToolSelect;
    if (doorsInHand) return DoorsAndButtonsPress(c, erase);
    switch (Editor.Tool) {
      case ToolPick: return ChooseCodeOf(c);
      case ToolFill:
        EditorRemember();
        FloodFill(m, c, erase ? uint8_t{0} : PaintCode());
        return;
      case ToolSelect:
        if (erase) {
          Editor.HasSelection = false;
          return;
        }
        Editor.Pressing = true;
        Editor.PressAt = c;
        // A press inside the selection moves its cells; one outside it draws a new rectangle,
        // which replaces the old on release.
        Editor.Dragging = Editor.HasSelection && Editor.Selection.Holds(c);
        Editor.DragFrom = c;
        return;
      default:
        Editor.Pressing = true;
        Editor.Erasing = erase;
        Editor.PressAt = c;
        // For freehand painting this is the one place that remembers the map, so a whole stroke is
        // undone in one step however many cells it crosses.
        EditorRemember();
        if (Editor.Tool == ToolPaint) erase ? EraseCell(m, c) : PaintCell(m, c, PaintCode());
        return;
    }
  }
  if (!Editor.Pressing) return;
  // The stroke watches the button that began it; pressing or releasing the other one doesn't end
  // it.
  const bool held = Editor.Erasing ? RightNow : LeftNow;
  if (Editor.Tool == ToolPaint && InHand().Special == PaletteCell) {
    // A fast pointer leaves no gaps: the stroke runs along the line between two ticks.
    for (CellPos p : LineCells(Editor.PressAt, c)) Editor.Erasing ? EraseCell(m, p) : PaintCell(m, p, PaintCode());
    // Freehand painting moves PressAt along so that the next tick's line starts here. Line, Rect
    // and doors keep it at the first cell, because they need both ends on release.
    Editor.PressAt = c;
  }
  if (held) return;
  Editor.Pressing = false;
  // Erasing is cleared here so that each way out leaves it false, but ApplyStroke reads it, so the
  // old value is kept and set again around that call.
  const bool erased = Editor.Erasing;
  Editor.Erasing = false;
  if (Editor.Tool == ToolSelect) {
    // The block moves by the difference between the release cell and the grabbed one: grabbed at
    // (4, 4) and let go at (7, 3), it moves by (3, -1).
    if (Editor.Dragging) MoveSelection(CellPos{c.X - Editor.DragFrom.X, c.Y - Editor.DragFrom.Y});
    else {
      Editor.Selection = RectBetween(Editor.PressAt, c);
      Editor.HasSelection = true;
    }
    Editor.Dragging = false;
    return;
  }
  if (Editor.Tool == ToolPaint && InHand().Special == PaletteCell) return;
  EditorRemember();
  // Comparing the count before and after tells whether the stroke made a door. A new one is last,
  // so its number is the new size.
  const int doorsBefore = static_cast<int>(m.Doors.size());
  Editor.Erasing = erased;
  ApplyStroke(m, c);
  if (static_cast<int>(m.Doors.size()) > doorsBefore) {
    Editor.ChosenDoor = static_cast<int>(m.Doors.size());
    EditorSay("Door " + std::to_string(Editor.ChosenDoor) + ": now click the buttons that open it, or put new ones.");
  } else if (InHand().Special == PaletteDoor && !erased && doorsBefore >= 50) {
    EditorSay("A map holds at most 50 doors.");
  }
  Editor.Erasing = false;
}

void ChosenDoorKeys() {
  // ChosenDoor is kept apart from the door list, so both ends are checked before it is used as an
  // index.
  if (Editor.ChosenDoor < 1 || Editor.ChosenDoor > static_cast<int>(Editor.Map.Doors.size())) return;
  MapRecordBytes& d = Editor.Map.Doors[static_cast<size_t>(Editor.ChosenDoor - 1)];
  // `said` is built before `f` runs, so the messages below are worked out from the old bytes. With
  // DoorStays set, the key clears it and the text is rightly that the door closes by itself.
  const auto change = [&](auto f, const std::string& said) {
    EditorRemember();
    f();
    EditorSay(said);
  };
  if (Take(KeyOf('A')))
    change([&] { d[4] ^= DoorNoApproach; },
           (d[4] & DoorNoApproach) ? "The door opens as a fighter comes." : "The door opens only by a button.");
  if (Take(KeyOf('W')))
    change([&] { d[4] ^= DoorStays; }, (d[4] & DoorStays) ? "The door closes by itself." : "The door stays open.");
  // Byte 3 is the wait in tens of frames: 4 becomes 5 and the message says 50 frames. The sum is
  // made as an int and held at 255, as a byte would wrap round to 0.
  if (Take(VkPlus) || Take(VkPadPlus))
    change([&] { d[3] = static_cast<uint8_t>(std::min(d[3] + 1, 255)); },
           "The door waits " + std::to_string(std::min(d[3] + 1, 255) * 10) + " frames.");
  if (Take(VkMinus) || Take(VkPadMinus))
    change([&] { d[3] = static_cast<uint8_t>(std::max(d[3] - 1, 0)); },
           "The door waits " + std::to_string(std::max(d[3] - 1, 0) * 10) + " frames.");
}

void Keys() {
  const bool ctrl = KeyDown[VkCtrl], shift = KeyDown[VkShift];
  if (ctrl) {
    if (Take(KeyOf('Z'))) EditorDo(shift ? ActRedo : ActUndo);
    if (Take(KeyOf('Y'))) EditorDo(ActRedo);
    if (Take(KeyOf('C'))) EditorDo(ActCopy);
    if (Take(KeyOf('X'))) EditorDo(ActCut);
    if (Take(KeyOf('V'))) EditorDo(ActPaste);
    if (Take(KeyOf('S'))) EditorDo(shift ? ActSaveAs : ActSave);
    if (Take(KeyOf('O'))) EditorDo(ActOpen);
    if (Take(KeyOf('N'))) EditorDo(ActNew);
    // Ctrl ends the handling here, so a letter with Ctrl never reaches its plain meaning: C alone
    // runs the checks, Ctrl+C copies.
    return;
  }
  ChosenDoorKeys();
  const struct {
    char Key;
    int32_t Tool;
  } tools[] = {{'P', ToolPaint}, {'L', ToolLine}, {'R', ToolRect}, {'F', ToolFill}, {'K', ToolPick}, {'S', ToolSelect}};
  for (const auto& t : tools)
    if (Take(KeyOf(t.Key))) Editor.Tool = t.Tool;
  // The tool goes to ToolPaint as well, since with Pick or Select a press would not lay the door
  // in hand; B does the same for the red button.
  if (Take(KeyOf('D'))) Editor.Kind = PaletteIndexOfDoor(), Editor.Tool = ToolPaint;
  if (Take(KeyOf('B'))) Editor.Kind = PaletteIndexOfButton(ButtonRed), Editor.Tool = ToolPaint;
  if (Take(KeyOf('M'))) EditorDo(ActMirror);
  if (Take(KeyOf('G'))) EditorDo(ActGrid);
  if (Take(KeyOf('C'))) EditorDo(ActCheck);
  if (Take(KeyOf('E'))) EditorDo(ActTexts);
  if (Take(KeyOf('T')) || Take(VkF5)) EditorDo(ActTest);
  if (Take(VkF1) || Take(KeyOf('H'))) EditorDo(ActHelp);
  if (Take(VkDelete)) EditorDo(ActDeleteSelection);
  if (Take(VkTab)) Editor.Bar = (Editor.Bar + 1) % 3;
  // Adding PaletteSize - 1 steps back by one without going below zero: from 0 it gives 34, from 5
  // it gives 39 % 35 = 4.
  if (Take(VkBracketOpen) || Take(VkPeriod - 2)) Editor.Kind = (Editor.Kind + PaletteSize - 1) % PaletteSize;
  if (Take(VkBracketClose) || Take(VkPeriod)) Editor.Kind = (Editor.Kind + 1) % PaletteSize;
  // The digits choose the palette's first ten kinds.
  for (int k = 0; k <= 9; ++k)
    if (Take(Vk0 + k)) Editor.Kind = k == 0 ? 9 : k - 1;
  // The keyboard's own cursor; with a selection, Shift and the arrows move its cells.
  const int32_t arrows[4][3] = {{VkLeft, -1, 0}, {VkRight, 1, 0}, {VkUp, 0, -1}, {VkDown, 0, 1}};
  for (const auto& a : arrows) {
    if (!Take(a[0])) continue;
    if (shift && Editor.HasSelection) {
      MoveSelection(CellPos{a[1], a[2]});
      continue;
    }
    Editor.Cursor.X = std::clamp(Editor.Cursor.X + a[1], 0, MapColumns - 1);
    Editor.Cursor.Y = std::clamp(Editor.Cursor.Y + a[2], 0, MapRows - 1);
    // The bar gives way to the cursor: it goes to the other edge of the arena.
    const int32_t top = EditorBarTop();
    // A cell covers ten pixel rows and the bar 58. With the bar's top at 422, row 42 covers 420 to
    // 429 and touches it, while row 41 ends at 419 and doesn't.
    if (Editor.Bar != BarHidden && Editor.Cursor.Y * 10 + 9 >= top && Editor.Cursor.Y * 10 < top + 58)
      Editor.Bar = Editor.Bar == BarBottom ? BarTop : BarBottom;
  }
  // One press gives up one thing, the most passing first, and leaves the editor only when none is
  // left. A line, rectangle or door in progress has not reached the map yet, so dropping Pressing
  // is enough to cancel it.
  if (Take(VkEscape)) {
    if (Editor.Pasting) Editor.Pasting = false;
    else if (Editor.Pressing) Editor.Pressing = false;
    else if (Editor.ChosenDoor) Editor.ChosenDoor = 0;
    else if (Editor.HasSelection) Editor.HasSelection = false;
    else if (Editor.ProblemsShown) Editor.ProblemsShown = false;
    else EditorDo(ActLeave);
  }
}

void ReadPointer() {
  // Space at the keyboard's cursor is the left button, Backspace the right.
  const bool space = KeyDown[VkSpace], back = KeyDown[VkBackspace];
  LeftNow = MouseLeft || space;
  RightNow = MouseRight || back;
  LeftWent = LeftNow && !Editor.WasLeft;
  RightWent = RightNow && !Editor.WasRight;
  LeftUp = !LeftNow && Editor.WasLeft;
  RightUp = !RightNow && Editor.WasRight;
  // The old state is replaced only after the edges above are worked out. This runs with a box open
  // too, so a button held down while a box closes doesn't count as a new press on the arena.
  Editor.WasLeft = LeftNow;
  Editor.WasRight = RightNow;
  // Ten pixels make a cell, so x = 57 is column 5. The clamp keeps a pointer at or past the edge
  // on a real cell.
  const auto cellOf = [](int32_t x, int32_t y) {
    return CellPos{std::clamp(x / 10, 0, MapColumns - 1), std::clamp(y / 10, 0, MapRows - 1)};
  };
  // A press of the mouse starts where it went down, however far the pointer has gone since.
  if ((MouseLeft && LeftWent) || (MouseRight && RightWent)) PressCell = cellOf(MousePressX, MousePressY);
  else PressCell = std::nullopt;
  // The cursor follows the mouse only when the mouse has moved; otherwise a resting mouse would
  // undo each step of the arrow keys.
  if (MouseX != Editor.LastMouseX || MouseY != Editor.LastMouseY) {
    Editor.LastMouseX = MouseX, Editor.LastMouseY = MouseY;
    Editor.Cursor = cellOf(MouseX, MouseY);
  }
}

// Unfinished work is shown on a copy of the map, so a cancelled stroke or paste has nothing to put
// back.
void DrawPreview() {
  const CellPos c = EditorCell();
  if (Editor.Pasting) {
    MapFile preview = Editor.Map;
    PasteBlock(preview, Editor.Clipboard, c);
    return DrawEditedArena(preview, Editor.Grid);
  }
  // Freehand painting is left out because its cells are already in the map.
  const bool strokes =
      Editor.Pressing && Editor.Tool != ToolSelect && (Editor.Tool != ToolPaint || InHand().Special == PaletteDoor);
  if (strokes) {
    MapFile preview = Editor.Map;
    ApplyStroke(preview, c);
    return DrawEditedArena(preview, Editor.Grid);
  }
  if (Editor.Pressing && Editor.Tool == ToolSelect && Editor.Dragging) {
    MapFile preview = Editor.Map;
    // These are the steps of MoveSelection, without the undo step and with the selection left in
    // place; the two must stay alike for the picture to match the drop.
    const CellBlock b = CopyBlock(preview, Editor.Selection);
    ClearRect(preview, Editor.Selection);
    PasteBlock(preview, b,
               CellPos{Editor.Selection.Left + c.X - Editor.DragFrom.X, Editor.Selection.Top + c.Y - Editor.DragFrom.Y});
    return DrawEditedArena(preview, Editor.Grid);
  }
  DrawEditedArena(Editor.Map, Editor.Grid);
  if (Editor.Pressing && Editor.Tool == ToolSelect) {
    const CellRect r = RectBetween(Editor.PressAt, c);
    // The frame runs along the outer pixels of the end cells: columns 3 to 5 give x from 30 to 59.
    DXDraw1.Back.PutLine(r.Left * 10, r.Top * 10, r.Right * 10 + 9, r.Top * 10, Rgb565(255, 255, 255));
    DXDraw1.Back.PutLine(r.Left * 10, r.Bottom * 10 + 9, r.Right * 10 + 9, r.Bottom * 10 + 9, Rgb565(255, 255, 255));
    DXDraw1.Back.PutLine(r.Left * 10, r.Top * 10, r.Left * 10, r.Bottom * 10 + 9, Rgb565(255, 255, 255));
    DXDraw1.Back.PutLine(r.Right * 10 + 9, r.Top * 10, r.Right * 10 + 9, r.Bottom * 10 + 9, Rgb565(255, 255, 255));
  }
}

void Message() {
  if (Editor.MessageTicks <= 0 || Editor.Message.empty()) return;
  --Editor.MessageTicks;
  Surface& s = DXDraw1.Back;
  const int32_t w = CanvasTextWidth(Editor.Message) + 20;
  // The line keeps clear of the bar: y is 396 above a bottom bar, 64 under a top one and 454 with
  // the bar hidden.
  const int32_t y = Editor.Bar == BarBottom ? 480 - 58 - 26 : Editor.Bar == BarTop ? 64 : 454;
  EditorPanel(320 - w / 2, y, w, 20);
  s.TextOut(330 - w / 2, y + 4, Editor.Message, 255, 235, 160);
}
}  // namespace

bool EditorClicked() { return LeftWent; }

CellPos EditorCell() { return Editor.Cursor; }

void EditorTick() {
  ++Editor.Ticks;
  ReadPointer();
  try {
    if (Editor.Box == BoxNone) {
      Keys();
      // Keys may just have left the editor or begun a test-play, so both flags are read afresh.
      // Over the bar a held stroke waits, and if the button is let go there the stroke is dropped
      // without being applied.
      if (Editor.Showing && !Editor.TestPlaying && !PointerOnBar()) ArenaPointer();
      else if (Editor.Pressing && !LeftNow && !RightNow) Editor.Pressing = false;
    }
  } catch (const InOutError& e) {
    // The stroke is given up after an error, or the next tick would carry it on from a half-done
    // state.
    Editor.Pressing = false;
    ReportError(e.what());
  }
  // A test-play that began this tick draws its own frames.
  if (!Editor.Showing || Editor.TestPlaying) return;
  if (!DXDraw1.CanDraw()) return;
  // What is drawn later covers what came before: the arena, marks, problems, bar, message, box and
  // last the pointer.
  DrawPreview();
  DrawEditorMarks();
  RunProblemList();
  try {
    RunEditorBar();
    Message();
    RunEditorBox();
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
  // The bar or a box may have closed the editor or begun a test-play while it was drawn, so the
  // frame is shown only if the editor still owns the screen.
  if (Editor.Showing && !Editor.TestPlaying) {
    DXImageList1.Draw(DXDraw1.Back, "cursor", MouseX, MouseY, 0);
    menu::EndOfMenuTick();
    DXDraw1.Flip();
  }
}
