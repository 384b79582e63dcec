#pragma once
// What the bar's buttons and the keys ask of the editor; both go through here.
#include <cstdint>

enum EditorAction : int32_t {
  ActUndo,
  ActRedo,
  ActCopy,
  ActCut,
  ActPaste,
  ActDeleteSelection,
  ActMirror,
  ActGrid,
  ActCheck,
  ActTexts,
  ActTest,
  ActSave,
  ActSaveAs,
  ActOpen,
  ActNew,
  ActHelp,
  ActLeave,
};
void EditorDo(int32_t action);
