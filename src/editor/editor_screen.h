#pragma once
// The editor's screen, one tick at a time: the keys and the pointer, then the picture.
#include <cstdint>
#include <string>

#include "mapedit/edit_tools.h"
#include "world/map_format.h"

void EditorTick();

// Drawing (editor_draw.cpp).
void DrawEditedArena(const MapFile& m, bool grid);
void DrawEditorMarks();
// The bar's and the boxes' rows (editor_bar.cpp, editor_boxes.cpp); true while the pointer is
// over the bar.
int32_t EditorBarTop();
bool PointerOnBar();
void RunEditorBar();
void RunEditorBox();
void RunProblemList();
// The arena cell under the pointer (or the keyboard's cursor).
CellPos EditorCell();
// A panel of the editor's look: a dark box with a light rim.
void EditorPanel(int32_t x, int32_t y, int32_t w, int32_t h);
// A caption that can be clicked; true on the press.
bool EditorButton(int32_t x, int32_t y, const std::string& caption, bool lit, bool pressed);
// The pointer went down this tick (the left button, or Space at the keyboard's cursor).
bool EditorClicked();
