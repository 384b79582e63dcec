// The bar: a status line, the palette and the tools; at the bottom, at the top or hidden (Tab).
// And the list of the checks' problems, each pointing at its cells.
#include <algorithm>
#include <string>

#include "core/components.h"
#include "core/state.h"
#include "editor/editor_actions.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "editor/palette.h"
#include "shell/menu_sounds.h"
#include "world/doors.h"

namespace {
// Draws the editor's bar and the checks' list and reads the mouse in the same pass, so a button is
// hit-tested where it is drawn. RunEditorBar lays out status, palette and tool rows from
// EditorBarTop; a click there sets the kind or tool in Editor, or goes to EditorDo. RunProblemList
// takes the edge away from the bar and leaves the pointed row in Editor.ProblemFocus, which the
// arena's marks read. EditorPanel and EditorButton also serve the editor's boxes.
constexpr int32_t BarHeight = 58, Box = 18;

// A Tool of 0 or more makes the button choose that tool, and its Action is then ignored.
struct BarButton {
  const char* Caption;
  int32_t Tool;    // a tool, or -1
  int32_t Action;  // when no tool
  const char* Key;
};
const BarButton Buttons[] = {
    {"Paint", ToolPaint, 0, "P"},    {"Line", ToolLine, 0, "L"},      {"Rect", ToolRect, 0, "R"},
    {"Fill", ToolFill, 0, "F"},      {"Pick", ToolPick, 0, "K"},      {"Select", ToolSelect, 0, "S"},
    {"Undo", -1, ActUndo, "Ctrl+Z"}, {"Redo", -1, ActRedo, "Ctrl+Y"}, {"Mirror", -1, ActMirror, "M"},
    {"Grid", -1, ActGrid, "G"},      {"Check", -1, ActCheck, "C"},    {"Texts", -1, ActTexts, "E"},
    {"Test", -1, ActTest, "T"},      {"Save", -1, ActSave, "Ctrl+S"}, {"Open", -1, ActOpen, "Ctrl+O"},
    {"Help", -1, ActHelp, "F1"},     {"Leave", -1, ActLeave, "Esc"},
};
// Indexed by Editor.Tool, so the order has to follow the tool numbers.
const char* const ToolNames[ToolCount] = {"Paint", "Line", "Rectangle", "Fill", "Pick", "Select"};

// The right and bottom edges are left out, so two areas that touch never both claim the pointer.
bool Over(int32_t x, int32_t y, int32_t w, int32_t h) { return MouseX >= x && MouseX < x + w && MouseY >= y && MouseY < y + h; }
}  // namespace

// A hidden bar gets the bottom position here, so callers test for BarHidden first.
int32_t EditorBarTop() { return Editor.Bar == BarTop ? 0 : 480 - BarHeight; }

bool PointerOnBar() {
  if (Editor.Bar == BarHidden) return false;
  const int32_t top = EditorBarTop();
  return MouseY >= top && MouseY < top + BarHeight && Editor.LastMouseX >= 0;
}

// The one-pixel border is what the second, smaller fill leaves showing of the first.
void EditorPanel(int32_t x, int32_t y, int32_t w, int32_t h) {
  Surface& s = DXDraw1.Back;
  s.FillRect(x, y, w, h, Rgb565(150, 156, 170));
  s.FillRect(x + 1, y + 1, w - 2, h - 2, Rgb565(18, 22, 36));
}

// The caller passes the click in, so a button still draws and lights up under the pointer when
// clicks are held back. The hover number is built from the position: x 420, y 292 gives 1000 + 420
// + 186880 = 188300.
bool EditorButton(int32_t x, int32_t y, const std::string& caption, bool lit, bool pressed) {
  Surface& s = DXDraw1.Back;
  const int32_t w = CanvasTextWidth(caption) + 10;
  const bool over = Over(x, y, w, 16);
  if (over) menu::Hovered(1000 + x + 640 * y);
  s.FillRect(x, y, w, 16, lit ? Rgb565(60, 110, 60) : over ? Rgb565(50, 58, 86) : Rgb565(32, 38, 58));
  s.TextOut(x + 5, y + 2, caption, lit ? 255 : 225, lit ? 255 : 225, lit ? 200 : 235);
  return over && pressed;
}

void RunEditorBar() {
  if (Editor.Bar == BarHidden) return;
  Surface& s = DXDraw1.Back;
  const int32_t top = EditorBarTop();
  // While a box is open the bar is still drawn, but its buttons and palette do not act.
  const bool click = EditorClicked() && Editor.Box == BoxNone;
  EditorPanel(0, top, 640, BarHeight);
  // The status: what is in hand, the map, the cell pointed at, the last word.
  const PaletteEntry& kind = Palette[Editor.Kind];
  std::string status = std::string(ToolNames[Editor.Tool]) + ": " + PaletteName(kind);
  // ChosenDoor counts from 1 and 0 means none, so door 1 is Doors[0]. The stored wait is shown
  // times ten: 3 reads as 30.
  if (Editor.ChosenDoor > 0 && Editor.ChosenDoor <= static_cast<int32_t>(Editor.Map.Doors.size())) {
    // What the chosen door does, and the keys that change it.
    const MapRecordBytes& d = Editor.Map.Doors[static_cast<size_t>(Editor.ChosenDoor - 1)];
    status = "Door " + std::to_string(Editor.ChosenDoor) + ": " + ((d[4] & DoorNoApproach) ? "by button" : "opens as one comes") +
             " (A), " + ((d[4] & DoorStays) ? "stays open" : "closes") + " (W), waits " + std::to_string(d[3] * 10) + " (+ -)";
  }
  s.TextOut(6, top + 3, status, 255, 230, 140);
  const std::string title =
      Editor.Name + (EditorUnsaved() ? " *" : "") + (Editor.CopyOf.empty() ? "" : " (copy of " + Editor.CopyOf + ")");
  const CellPos c = EditorCell();
  const std::string where = std::to_string(c.X) + ", " + std::to_string(c.Y);
  // The bar's own corner sends it to the other edge, for the rows it covers.
  const std::string away = Editor.Bar == BarBottom ? "Bar to the top" : "Bar to the bottom";
  // A button is its text plus 10 wide, so this one ends at x 634; the cell and the title are then
  // placed leftwards from it.
  const int32_t awayX = 634 - CanvasTextWidth(away) - 10;
  if (EditorButton(awayX, top + 1, away, false, click)) {
    // The rest of this pass still uses the old top; the bar moves on the next one.
    Editor.Bar = Editor.Bar == BarBottom ? BarTop : BarBottom;
    menu::Clicked();
  }
  s.TextOut(awayX - 12 - CanvasTextWidth(where), top + 3, where, 150, 160, 180);
  s.TextOut(awayX - 12 - CanvasTextWidth(where) - 16 - CanvasTextWidth(title), top + 3, title, 200, 210, 255);
  // The palette, a box a kind; the kind pointed at names itself on the status line's place.
  int32_t hover = -1;
  for (int i = 0; i < PaletteSize; ++i) {
    const int32_t x = 5 + i * Box, y = top + 18;
    const bool chosen = i == Editor.Kind;
    s.FillRect(x, y, Box - 1, Box, chosen ? Rgb565(200, 170, 60) : Rgb565(40, 46, 66));
    s.FillRect(x + 1, y + 1, Box - 3, Box - 2, Rgb565(12, 14, 22));
    DrawPaletteIcon(s, Palette[i], x, y + 1, Box - 2);
    if (Over(x, y, Box - 1, Box)) {
      hover = i;
      menu::Hovered(2000 + i);
      if (click) {
        Editor.Kind = i;
        // Pick and Select do not put a kind down, so choosing one goes over to Paint; the other
        // tools stay in hand.
        if (Editor.Tool == ToolPick || Editor.Tool == ToolSelect) Editor.Tool = ToolPaint;
        menu::ChoiceChanged();
      }
    }
  }
  if (hover >= 0) {
    const std::string name = PaletteName(Palette[hover]) + "  -  " + Palette[hover].Group;
    // The status is already drawn, so a strip of the panel's colour as wide as it wipes it before
    // the name goes on.
    s.FillRect(5, top + 2, CanvasTextWidth(status) + 4, 14, Rgb565(18, 22, 36));
    s.TextOut(6, top + 3, name, 255, 255, 255);
  }
  int32_t x = 5;
  for (const BarButton& b : Buttons) {
    // Of the actions only the grid has a lasting state to light up.
    const bool lit = b.Tool >= 0 ? Editor.Tool == b.Tool : b.Action == ActGrid && Editor.Grid;
    if (EditorButton(x, top + 39, b.Caption, lit, click)) {
      if (b.Tool >= 0) Editor.Tool = b.Tool;
      else EditorDo(b.Action);
      menu::Clicked();
    }
    // Two more than the button's own width, which leaves a gap of two pixels.
    x += CanvasTextWidth(b.Caption) + 12;
  }
}

void RunProblemList() {
  if (!Editor.ProblemsShown || Editor.Problems.empty()) return;
  Surface& s = DXDraw1.Back;
  const int32_t rows = static_cast<int32_t>(Editor.Problems.size());
  int32_t w = CanvasTextWidth("Checks: click one to see its cells, C again to hide") + 20;
  for (const MapProblem& p : Editor.Problems) w = std::max(w, CanvasTextWidth(p.Text) + 26);
  const int32_t h = 24 + 14 * rows;
  // With the bar at the top the list goes to the bottom: three rows make h 66 and y 410.
  const int32_t y = Editor.Bar == BarTop ? 480 - h - 4 : 4;
  const int32_t x = 320 - w / 2;
  EditorPanel(x, y, w, h);
  s.TextOut(x + 8, y + 4, "Checks: click one to see its cells, C again to hide", 255, 200, 90);
  // Cleared on each pass and set again only by the row under the pointer; at -1 the marks show the
  // cells of all problems.
  Editor.ProblemFocus = -1;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t ry = y + 19 + 14 * i;
    const bool over = Over(x, ry, w, 14);
    if (over) Editor.ProblemFocus = i;
    s.FillRect(x + 8, ry + 4, 5, 5, Rgb565(255, 60, 50));
    s.TextOut(x + 18, ry, Editor.Problems[static_cast<size_t>(i)].Text, over ? 255 : 230, over ? 255 : 230, over ? 255 : 235);
  }
}
