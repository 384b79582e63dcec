// What the bar's buttons and the keys do, and the boxes some of them open: the map's texts, the
// name to save as, the question before a file is replaced or work is left unsaved, the maps to
// open, and the keys.
#include <algorithm>
#include <string>

#include "core/components.h"
#include "core/state.h"
#include "editor/editor.h"
#include "editor/editor_actions.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "mapedit/map_store.h"
#include "platform/app.h"
#include "platform/key_codes.h"
#include "shell/bitmap_text.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/menu_state.h"
#include "world/map_list.h"

namespace {
// Carries out the editor's actions and runs the boxes that some of them open. EditorDo either
// changes Editor.Map at once or sets Editor.Box; RunEditorBox then draws that box and reads its
// clicks and keys, pass after pass, until the box sets BoxNone or another box. Saving can go
// through several: SaveNameBox calls SaveFromEditor, which may open OverwriteBox, which may lead
// back to the name. An edit calls EditorRemember before it touches the map, since undo returns to
// what was remembered.
const char* const TextLabels[3] = {"Name", "Game and players", "About"};

// Clears the key as it reads it, so a later test in the same pass does not act on the same press.
bool Take(int32_t key) {
  if (!KeyDown[key]) return false;
  KeyDown[key] = false;
  return true;
}

// The map's texts take any printable character the keyboard gives; the file holds 255 bytes.
// In a window the characters come as typed, in order; headless (the tests) from the keys.
void TypeInto(std::string& text) {
  // Read without Take, so Shift stays down for the other keys of this pass.
  const bool shift = KeyDown[VkShift];
  auto add = [&](char c) {
    // Characters beyond 120 are dropped without a word.
    if (text.size() < 120) text += c;
  };
  if (!AppHeadless()) {
    for (char c : AppTakeTypedText())
      if (c >= 32 && c < 127) add(c);
    // The keys that typed them act on nothing else.
    for (int k = VkA; k <= VkZ; ++k) KeyDown[k] = false;
    for (int k = Vk0; k <= Vk9; ++k) KeyDown[k] = false;
    for (int k : {int{VkSpace}, 186, 187, 188, 189, 190, 191, 222}) KeyDown[k] = false;
    // Comes after the typed characters, so with both in one pass it removes the newest.
    if (Take(VkBackspace) && !text.empty()) text.pop_back();
    return;
  }
  for (int k = VkA; k <= VkZ; ++k)
    if (Take(k)) add(shift ? LetterByKeyUpper[k] : LetterByKeyLower[k]);
  // Indexed by the digit: Shift+2 gives shifted[2], '@'. Without Shift the key code itself is used
  // as the character, which relies on digit keys having the codes of '0' to '9'.
  const char* const shifted = ")!@#$%^&*(";
  for (int k = Vk0; k <= Vk9; ++k)
    if (Take(k)) add(shift ? shifted[k - Vk0] : static_cast<char>(k));
  const struct {
    int32_t Key;
    char Plain, Shifted;
  } marks[] = {{VkSpace, ' ', ' '}, {188, ',', '<'},  {VkPeriod, '.', '>'}, {VkMinus, '-', '_'},
               {186, ';', ':'},     {222, '\'', '"'}, {191, '/', '?'},      {VkPlus, '=', '+'}};
  for (const auto& m : marks)
    if (Take(m.Key)) add(shift ? m.Shifted : m.Plain);
  if (Take(VkBackspace) && !text.empty()) text.pop_back();
}

bool Over(int32_t x, int32_t y, int32_t w, int32_t h) { return MouseX >= x && MouseX < x + w && MouseY >= y && MouseY < y + h; }

// The text being edited lives in Editor.Typed and reaches the map only when the field changes or
// Ok is given. TypeInto runs after the drawing, so a new character shows on the next pass.
void TextsBox() {
  Surface& s = DXDraw1.Back;
  EditorPanel(110, 150, 420, 170);
  DrawText(130, 178, 2, "Texts");
  s.TextOut(230, 166, "The set-up screen shows them with the map.", 170, 180, 200);
  for (int i = 0; i < 3; ++i) {
    const int32_t y = 190 + 34 * i;
    const bool chosen = i == Editor.TextField;
    s.TextOut(130, y, TextLabels[i], chosen ? 255 : 170, chosen ? 220 : 180, chosen ? 120 : 200);
    s.FillRect(130, y + 14, 380, 16, chosen ? Rgb565(40, 48, 80) : Rgb565(28, 32, 50));
    const std::string& t = i == Editor.TextField ? Editor.Typed : Editor.Map.Texts[i];
    s.TextOut(134, y + 15, t, 235, 235, 240);
    // The cursor is lit for 12 ticks of every 20.
    if (chosen && Editor.Ticks % 20 < 12) s.FillRect(135 + CanvasTextWidth(t), y + 16, 2, 12, Rgb565(230, 230, 240));
    if (EditorClicked() && Over(130, y + 14, 380, 16) && !chosen) {
      // Store first, then move: once TextField has changed, Typed would land in the wrong text.
      Editor.Map.Texts[Editor.TextField] = Editor.Typed;
      Editor.TextField = i;
      Editor.Typed = Editor.Map.Texts[i];
    }
  }
  s.TextOut(130, 296, "Tab: next text   Enter: keep   Escape: as before", 150, 160, 180);
  TypeInto(Editor.Typed);
  if (Take(VkTab)) {
    Editor.Map.Texts[Editor.TextField] = Editor.Typed;
    // Wraps round, from text 2 back to 0.
    Editor.TextField = (Editor.TextField + 1) % 3;
    Editor.Typed = Editor.Map.Texts[Editor.TextField];
  }
  // The button is called before the key is tested because the call also draws it; the other way
  // round it would vanish on the pass that takes the key.
  const bool ok = EditorButton(420, 292, "Ok", false, EditorClicked()) || Take(VkEnter);
  if (ok) {
    Editor.Map.Texts[Editor.TextField] = Editor.Typed;
    Editor.Box = BoxNone;
  }
  if (EditorButton(456, 292, "Cancel", false, EditorClicked()) || Take(VkEscape)) {
    // What was typed goes; the texts are as they were when the box opened.
    if (!Editor.History.Past.empty()) {
      MapFile before = Editor.History.Past.back();
      for (int i = 0; i < 3; ++i) Editor.Map.Texts[i] = before.Texts[i];
    }
    Editor.Box = BoxNone;
  }
}

void SaveNameBox() {
  // An empty result means the entry is still going on, so the box stays open; "-" is the answer
  // that ends it without saving.
  const std::string name = TextEntryBox(220, 230, "Save the map as", "-");
  if (name.empty()) return;
  Editor.Box = BoxNone;
  if (name == "-") return;
  if (!IsMapName(name)) return EditorSay("A map's name is letters and digits only.");
  // A new name clears OnDisk, which makes SaveFromEditor ask if a file of that name exists. Saving
  // again under the name already on disk goes straight through.
  const bool other = name != Editor.Name || !Editor.OnDisk;
  Editor.Name = name;
  if (other) Editor.OnDisk = false;
  SaveFromEditor(true);
}

void OverwriteBox() {
  Surface& s = DXDraw1.Back;
  EditorPanel(120, 190, 400, 96);
  DrawText(140, 218, 2, "Replace");
  const std::string q = EditedMapFile(Editor.Name) + " is already saved.";
  s.TextOut(140, 226, q, 235, 235, 240);
  s.TextOut(140, 240, "Replace it with this map, or save this one under another name?", 235, 235, 240);
  const bool click = EditorClicked();
  if (EditorButton(140, 262, "Replace (Y)", false, click) || Take(KeyOf('Y'))) {
    Editor.Box = BoxNone;
    // The answer has been given, so the save runs with the question turned off.
    Editor.OnDisk = true;
    SaveFromEditor(false);
  } else if (EditorButton(240, 262, "Another name (N)", false, click) || Take(KeyOf('N'))) {
    // Offers a free name as the starting text; SaveNameBox takes over on the next pass.
    OpenTextEntry(FreeMapName(Editor.Name));
    Editor.Box = BoxSaveName;
  } else if (EditorButton(380, 262, "Cancel", false, click) || Take(VkEscape)) {
    // The map keeps the name it was given and still counts as unsaved.
    Editor.Box = BoxNone;
  }
}

void OpenBox() {
  Surface& s = DXDraw1.Back;
  const int32_t rows = 16;
  EditorPanel(170, 60, 300, 300);
  DrawText(190, 88, 2, "Open");
  if (EditorUnsaved()) s.TextOut(290, 76, "The changes here are not saved.", 255, 120, 100);
  // Entry 0 of MapList is not offered, hence the + 1 below. With 21 entries count is 20, the
  // scroll stops at 4, and the last row reads entry 4 + 15 + 1 = 20. An empty list gives -1 and
  // draws no rows.
  const int32_t count = static_cast<int32_t>(MapList.size()) - 1;
  Editor.OpenScroll = std::clamp(Editor.OpenScroll, 0, std::max(0, count - rows));
  const bool click = EditorClicked();
  for (int32_t i = 0; i < rows && Editor.OpenScroll + i < count; ++i) {
    const std::string name = DisplayName(MapList[static_cast<size_t>(Editor.OpenScroll + i + 1)]);
    const int32_t y = 100 + 15 * i;
    const bool over = Over(190, y, 260, 15);
    if (over) s.FillRect(190, y, 260, 15, Rgb565(50, 58, 86));
    s.TextOut(196, y + 1, name, 235, 235, 240);
    if (over && click) {
      Editor.Box = BoxNone;
      // OpenEditor replaces the whole session, unsaved changes included, so nothing more of this
      // box may run.
      OpenEditor(name);
      return;
    }
  }
  // May step one past either end; the clamp above brings it back on the next pass before it is
  // used.
  if (Take(VkUp)) --Editor.OpenScroll;
  if (Take(VkDown)) ++Editor.OpenScroll;
  if (EditorButton(190, 340, "New map", false, click)) {
    Editor.Box = BoxNone;
    OpenEditor("");
    return;
  }
  if (EditorButton(400, 340, "Cancel", false, click) || Take(VkEscape)) Editor.Box = BoxNone;
}

// Drawn 15 pixels apart from y 150, so the eleventh line starts at 300, just above the Close
// button at 322.
const char* const HelpLines[] = {
    "Left button paints, right button erases; Space and Backspace at the arrow keys' cursor",
    "P paint   L line   R rectangle   F flood fill   K pick a cell's kind   S select",
    "[ ] or 1..0 the kind in hand   D door   B button",
    "Door: drag up or down for its length; click a door to choose it, then click buttons",
    "   to tie or free them.  A opens as a fighter comes or not,  W stays open,  + - its wait",
    "Select: drag a rectangle; drag inside it to move it, Shift+arrows one cell",
    "Ctrl+C copy   Ctrl+X cut   Ctrl+V paste   Delete clears   M mirror it (no selection:",
    "   the west half onto the east, the bases swapping teams)",
    "Ctrl+Z undo   Ctrl+Y redo   G grid   Tab the bar: bottom, top, hidden",
    "C checks   E texts   T or F5 test-play (Escape comes back)   Ctrl+S save",
    "Ctrl+Shift+S save as   Ctrl+O open   Ctrl+N new   Escape leave",
};

void HelpBox() {
  Surface& s = DXDraw1.Back;
  EditorPanel(60, 110, 520, 240);
  DrawText(80, 138, 2, "Editor Keys");
  int32_t y = 150;
  for (const char* line : HelpLines) {
    s.TextOut(80, y, line, 230, 230, 240);
    y += 15;
  }
  if (EditorButton(500, 322, "Close", false, EditorClicked()) || Take(VkEscape) || Take(VkEnter) || Take(112))
    Editor.Box = BoxNone;
}

void LeaveBox() {
  Surface& s = DXDraw1.Back;
  EditorPanel(140, 190, 360, 90);
  DrawText(160, 218, 2, "Leave");
  s.TextOut(160, 228, "The changes to " + Editor.Name + " are not saved.", 235, 235, 240);
  const bool click = EditorClicked();
  if (EditorButton(160, 254, "Save and leave", false, click)) {
    Editor.Box = BoxNone;
    SaveFromEditor(true);
    // The save may have opened the overwrite question instead. The box was cleared beforehand, so
    // BoxNone here means the map was written and the editor can close.
    if (Editor.Box == BoxNone) LeaveEditor();
  } else if (EditorButton(280, 254, "Leave unsaved", false, click)) {
    LeaveEditor();
  } else if (EditorButton(400, 254, "Stay", false, click) || Take(VkEscape)) {
    Editor.Box = BoxNone;
  }
}
}  // namespace

// The box is chosen once per call, so one opened from inside another first runs on the next call.
void RunEditorBox() {
  switch (Editor.Box) {
    case BoxTexts: return TextsBox();
    case BoxSaveName: return SaveNameBox();
    case BoxOverwrite: return OverwriteBox();
    case BoxOpen: return OpenBox();
    case BoxHelp: return HelpBox();
    case BoxLeave: return LeaveBox();
    default: return;
  }
}

void EditorDo(int32_t action) {
  MapFile& m = Editor.Map;
  switch (action) {
    case ActUndo:
      Editor.Pasting = false;
      if (!UndoEdit(Editor.History, m)) EditorSay("Nothing to undo.");
      // Undo can leave fewer doors than the chosen number: 4 chosen with 3 left becomes 3, and
      // with none left 0, no door. Redo does the same.
      Editor.ChosenDoor = std::min<int32_t>(Editor.ChosenDoor, static_cast<int32_t>(m.Doors.size()));
      break;
    case ActRedo:
      if (!RedoEdit(Editor.History, m)) EditorSay("Nothing to redo.");
      Editor.ChosenDoor = std::min<int32_t>(Editor.ChosenDoor, static_cast<int32_t>(m.Doors.size()));
      break;
    case ActCopy:
    case ActCut:
      if (!Editor.HasSelection) return EditorSay("Select a rectangle first (S, then drag).");
      // The copy has to be taken before a cut clears the cells. Only the cut changes the map, so
      // only it is remembered for undo.
      Editor.Clipboard = CopyBlock(m, Editor.Selection);
      if (action == ActCut) {
        EditorRemember();
        ClearRect(m, Editor.Selection);
      }
      EditorSay("Copied " + std::to_string(Editor.Clipboard.Width) + " x " + std::to_string(Editor.Clipboard.Height) +
                " cells: Ctrl+V puts them down.");
      break;
    case ActPaste:
      if (Editor.Clipboard.Width == 0) return EditorSay("Nothing copied yet.");
      // Only starts the pasting; the map is not changed here.
      Editor.Pasting = true;
      break;
    case ActDeleteSelection:
      if (!Editor.HasSelection) return;
      EditorRemember();
      ClearRect(m, Editor.Selection);
      break;
    case ActMirror:
      EditorRemember();
      if (Editor.HasSelection) {
        // The block is copied out and mirrored before it is written back over the same corner.
        const CellBlock b = MirrorBlock(CopyBlock(m, Editor.Selection));
        PasteBlock(m, b, CellPos{Editor.Selection.Left, Editor.Selection.Top});
        EditorSay("The selection is mirrored left to right.");
      } else {
        MirrorWestHalf(m);
        EditorSay("The east half is now the west half mirrored, Green's bases Red's.");
      }
      // Door numbers from before the mirroring are not carried over to the changed map.
      Editor.ChosenDoor = 0;
      break;
    case ActGrid: Editor.Grid = !Editor.Grid; break;
    case ActCheck:
      if (Editor.ProblemsShown) Editor.ProblemsShown = false;
      else EditorRunChecks();
      break;
    case ActTexts:
      // This is also what Cancel in the box takes the old texts from.
      EditorRemember();
      // The result is dropped on purpose: characters already waiting, such as the "e" that opened
      // the box, must not land in the text.
      AppTakeTypedText();
      Editor.Box = BoxTexts;
      Editor.TextField = 0;
      Editor.Typed = m.Texts[0];
      break;
    case ActTest: StartTestPlay(); break;
    case ActSave: SaveFromEditor(true); break;
    case ActSaveAs:
      OpenTextEntry(Editor.Name);
      Editor.Box = BoxSaveName;
      break;
    case ActOpen:
      ListMaps();
      Editor.Box = BoxOpen;
      break;
    case ActNew:
      // With unsaved work the Open box comes up instead, which shows the warning and has its own
      // New map button.
      if (EditorUnsaved()) {
        Editor.Box = BoxOpen;
        ListMaps();
      } else {
        OpenEditor("");
      }
      break;
    case ActHelp: Editor.Box = BoxHelp; break;
    case ActLeave:
      // A new map counts as unsaved because it is not on disk. One still equal to a fresh arena of
      // the same name holds no work, so leaving asks nothing.
      if (EditorUnsaved() && !SameMap(m, NewArena(m.Texts[0]))) Editor.Box = BoxLeave;
      else LeaveEditor();
      break;
    default: break;
  }
}
