// The arena as the editor shows it: the tiles and objects as a match draws them (one fixed tile
// picture per cell, so nothing flickers while painting), the doors closed, the buttons on their
// walls, the grid, and the marks of the tools and the checks over it.
#include <algorithm>

#include "core/components.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "editor/palette.h"
#include "world/doors.h"
#include "world/grid.h"
#include "world/map.h"

namespace {
const MapFile* Drawn = nullptr;

uint8_t CodeAt(int x, int y) { return x >= 0 && x < MapColumns && y >= 0 && y < MapRows ? Drawn->Cell(x, y) : uint8_t{Empty}; }
bool SameWall(int x, int y) { return CodeAt(x, y) == Wall; }
bool SamePlatform(int x, int y) { return CodeAt(x, y) == Platform; }
bool SameGlass(int x, int y) { return CodeAt(x, y) == CellTranslucent; }
bool Solid(int x, int y) { return CodeAt(x, y) == Wall || CodeAt(x, y) == Platform; }

int Edges(int x, int y, bool (*same)(int, int)) {
  return (same(x - 1, y) ? 0 : 1) + (same(x, y - 1) ? 0 : 2) + (same(x + 1, y) ? 0 : 4) + (same(x, y + 1) ? 0 : 8);
}
// The tile picture of a cell: fixed by its place, as varied as the match's random ones.
int Variant(int x, int y) {
  return static_cast<int>((static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u) % 8u);
}

void Frame(Surface& s, int x, int y, int w, int h, uint16_t c) {
  s.FillRect(x, y, w, 1, c);
  s.FillRect(x, y + h - 1, w, 1, c);
  s.FillRect(x, y, 1, h, c);
  s.FillRect(x + w - 1, y, 1, h, c);
}

void DashedFrame(Surface& s, CellRect r, int phase, uint16_t a, uint16_t b) {
  const int x0 = r.Left * 10, y0 = r.Top * 10, x1 = r.Right * 10 + 9, y1 = r.Bottom * 10 + 9;
  for (int x = x0; x <= x1; ++x) {
    const uint16_t c = ((x + phase) / 4) % 2 ? a : b;
    s.SetPixel(x, y0, c), s.SetPixel(x, y1, c);
  }
  for (int y = y0; y <= y1; ++y) {
    const uint16_t c = ((y + phase) / 4) % 2 ? a : b;
    s.SetPixel(x0, y, c), s.SetPixel(x1, y, c);
  }
}
}  // namespace

void DrawEditedArena(const MapFile& m, bool grid) {
  Surface& s = DXDraw1.Back;
  Drawn = &m;
  // The arena's own dark, a shade lighter towards the floor.
  for (int y = 0; y < 480; y += 4) s.FillRect(0, y, 640, 4, Rgb565(8 + y / 40, 10 + y / 40, 18 + y / 30));
  if (grid) {
    for (int x = 0; x < 640; x += 10) s.FillRect(x, 0, 1, 480, x % 80 == 0 ? Rgb565(40, 46, 62) : Rgb565(22, 26, 36));
    for (int y = 0; y < 480; y += 10) s.FillRect(0, y, 640, 1, y % 80 == 0 ? Rgb565(40, 46, 62) : Rgb565(22, 26, 36));
    // The middle, where a team map's halves meet.
    s.FillRect(320, 0, 1, 480, Rgb565(70, 60, 40));
  }
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) {
      const uint8_t c = m.Cell(x, y);
      if (c == Wall) DXImageList1.Draw(s, "block1", x * 10, y * 10, Variant(x, y) * 16 + Edges(x, y, SameWall));
      else if (c == Platform) DXImageList1.Draw(s, "block2", x * 10, y * 10, Variant(x, y) * 16 + Edges(x, y, SamePlatform));
      else if (c == CellTranslucent)
        DXImageList1.DrawAlpha(s, "block3", Rect{x * 10, y * 10, 10, 10}, Variant(x, y) * 16 + Edges(x, y, SameGlass), 100);
    }
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) DrawCellObject(s, m.Cell(x, y), x, y);
  for (const MapRecordBytes& d : m.Doors)
    for (int k = 0; k < d[2] && d[1] + k < MapRows; ++k) DXImageList1.Draw(s, "doors", d[0] * 10, (d[1] + k) * 10, 11);
  for (const MapRecordBytes& b : m.Buttons) {
    const int edges = (Solid(b[0] - 1, b[1]) ? 1 : 0) + (Solid(b[0], b[1] - 1) ? 2 : 0) + (Solid(b[0] + 1, b[1]) ? 4 : 0) +
                      (Solid(b[0], b[1] + 1) ? 8 : 0);
    const int kind = b[3] >= ButtonRed && b[3] <= ButtonCyan ? int{b[3]} : int{ButtonRed};
    DXImageList1.Draw(s, "knopki", b[0] * 10, b[1] * 10, (kind - 1) * 10 + (MountOfEdges(edges, kind) - 1) * 2);
  }
  Drawn = nullptr;
}

void DrawEditorMarks() {
  Surface& s = DXDraw1.Back;
  const MapFile& m = Editor.Map;
  // Every button's tie to its door; the chosen door's bright.
  for (const MapRecordBytes& b : m.Buttons) {
    if (b[4] < 1 || b[4] > m.Doors.size()) continue;
    const MapRecordBytes& d = m.Doors[b[4] - 1];
    const bool lit = b[4] == Editor.ChosenDoor;
    if (!lit && Editor.ChosenDoor != 0) continue;
    s.PutLine(b[0] * 10 + 5, b[1] * 10 + 5, d[0] * 10 + 5, d[1] * 10 + d[2] * 5,
              lit ? Rgb565(255, 220, 60) : Rgb565(120, 110, 70));
  }
  if (Editor.ChosenDoor >= 1 && Editor.ChosenDoor <= static_cast<int>(m.Doors.size())) {
    const MapRecordBytes& d = m.Doors[static_cast<size_t>(Editor.ChosenDoor - 1)];
    Frame(s, d[0] * 10 - 1, d[1] * 10 - 1, 12, d[2] * 10 + 2, Rgb565(255, 220, 60));
    for (const MapRecordBytes& b : m.Buttons)
      if (b[4] == Editor.ChosenDoor) Frame(s, b[0] * 10 - 1, b[1] * 10 - 1, 12, 12, Rgb565(255, 220, 60));
  }
  if (Editor.HasSelection) DashedFrame(s, Editor.Selection, Editor.Ticks, Rgb565(255, 255, 255), Rgb565(40, 40, 40));
  // The cells of the problems: the one pointed at, or all of them, blinking.
  if (Editor.ProblemsShown && (Editor.Ticks / 8) % 3 != 0) {
    for (size_t i = 0; i < Editor.Problems.size(); ++i) {
      if (Editor.ProblemFocus >= 0 && static_cast<int>(i) != Editor.ProblemFocus) continue;
      for (CellPos p : Editor.Problems[i].Cells) Frame(s, p.X * 10 - 1, p.Y * 10 - 1, 12, 12, Rgb565(255, 60, 50));
    }
  }
  if (!PointerOnBar() && Editor.Box == BoxNone) {
    const CellPos c = EditorCell();
    Frame(s, c.X * 10 - 1, c.Y * 10 - 1, 12, 12, Rgb565(240, 240, 255));
  }
}
