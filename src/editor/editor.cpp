#include "editor/editor.h"

#include <cstdio>

#include "core/state.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "mapedit/map_store.h"
#include "platform/files.h"
#include "replay/archive.h"
#include "shell/editor_link.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/pause.h"
#include "shell/report.h"
#include "shell/setup_memory.h"
#include "world/map_list.h"

EditorSession Editor;

namespace {
bool Showing() { return Editor.Showing; }

// A closed window asks nothing: the work is kept under a name nothing else has, never over a file.
void Quitting() {
  if ((!Editor.Showing && !Editor.TestPlaying) || SameMap(Editor.Map, Editor.Saved)) return;
  const std::string name = FreeMapName(Editor.Name);
  SaveEditedMap(Editor.Map, name);
  Editor.Saved = Editor.Map;
  std::fprintf(stderr, "fragfield: the editor's unsaved map is kept as %s\n", EditedMapFile(name).c_str());
}

// The test-play's map file: beside nothing the player keeps, named as the map so the replay
// archive names it so.
std::string TestMapFolder;

bool TakeBack() {
  if (!Editor.TestPlaying) return false;
  // The test match ends here: its recording is the last replay, as any match's.
  CloseReplayFiles();
  ClearPause();
  Match.MatchOver = false;
  ReplayNameFieldVisible = false;
  Mode = MatchMode::FrontEnd;
  Editor.TestPlaying = false;
  Editor.Showing = true;
  Editor.WasLeft = Editor.WasRight = true;  // the click that ended it paints nothing
  EditorSay("Back from the test. Undo goes on where it was.");
  return true;
}
}  // namespace

void InstallEditor() {
  EditorLink.Open = OpenEditor;
  EditorLink.Showing = Showing;
  EditorLink.Tick = EditorTick;
  EditorLink.TakeBack = TakeBack;
  EditorLink.Quitting = Quitting;
}

void EditorSay(const std::string& text) {
  Editor.Message = text;
  Editor.MessageTicks = 130;
}

void EditorRemember() {
  RememberBefore(Editor.History, Editor.Map);
  Editor.TestAsked = false;
}

bool EditorUnsaved() { return !SameMap(Editor.Map, Editor.Saved) || !Editor.OnDisk; }

void EditorRunChecks() {
  Editor.Problems = CheckMap(Editor.Map);
  Editor.ProblemsShown = true;
  Editor.ProblemFocus = -1;
  if (Editor.Problems.empty()) EditorSay("The checks find nothing wrong.");
}

void OpenEditor(const std::string& name) {
  const OpenedMap o = OpenMapForEdit(name.empty() ? FreeMapName("mymap") : name);
  EditorSession fresh;
  fresh.Grid = Editor.Grid;
  fresh.Bar = Editor.Bar;
  Editor = fresh;
  Editor.Map = o.Map;
  Editor.Saved = o.Map;
  Editor.Name = o.Name;
  Editor.OnDisk = !o.Fresh && !o.Copy;
  if (o.Copy) Editor.CopyOf = name;
  Editor.Showing = true;
  Editor.WasLeft = Editor.WasRight = true;
  // Nothing plays behind the editor; the menu starts its replay again on the way out.
  CloseReplayFiles();
  ClearPause();
  Mode = MatchMode::FrontEnd;
  Match.MatchOver = false;
  EditorSay(o.Copy    ? "A copy of " + name + ": it is saved as " + o.Name + ", the shipped map stays as it is."
            : o.Fresh ? "A new map, " + o.Name + ". F1 shows the keys."
                      : "Editing " + o.Name + ". F1 shows the keys.");
}

void StartTestPlay() {
  Editor.Problems = CheckMap(Editor.Map);
  Editor.ProblemsShown = !Editor.Problems.empty();
  // The problems are said first; the second press plays the map as it is.
  if (!Editor.Problems.empty() && !Editor.TestAsked) {
    Editor.TestAsked = true;
    EditorSay("The checks found something: T again plays the map as it is.");
    return;
  }
  Editor.TestAsked = false;
  if (TestMapFolder.empty()) TestMapFolder = MakeTempFolder("fragfield-test") + "/";
  const std::string path = TestMapFolder + Editor.Name + ".kvm";
  WriteAllBytes(path, EncodeCurrentMap(Editor.Map));
  // The set-up screen's last game and players; the local player always plays.
  RecallSetupChoices();
  const int32_t row = MenuRow >= 1 && MenuRow <= 6 ? MenuRow : 1;
  if (SlotChoice[1] < 1 || SlotChoice[1] > 2) SlotChoice[1] = 1;
  try {
    ListMaps();
  } catch (const InOutError&) {
    // No maps folder: the test's map, by its path, is the only one the match needs.
  }
  MapList.push_back(path);
  SelectedMap = static_cast<int>(MapList.size()) - 1;
  Editor.TestPlaying = true;
  Editor.Showing = false;
  try {
    MenuAction(MenuStartFirst + row - 1);
  } catch (const InOutError&) {
    Editor.TestPlaying = false;
    Editor.Showing = true;
    Mode = MatchMode::FrontEnd;
    throw;
  }
}

void SaveFromEditor(bool askOverwrite) {
  if (askOverwrite && !Editor.OnDisk && FileExists(EditedMapFile(Editor.Name))) {
    Editor.Box = BoxOverwrite;
    return;
  }
  Editor.Problems = CheckMap(Editor.Map);
  Editor.ProblemsShown = !Editor.Problems.empty();
  SaveEditedMap(Editor.Map, Editor.Name);
  Editor.Saved = Editor.Map;
  Editor.OnDisk = true;
  const std::string where = EditedMapFile(Editor.Name);
  EditorSay(Editor.Problems.empty() ? "Saved as " + where + "."
                                    : "Saved as " + where + ", with " + std::to_string(Editor.Problems.size()) + " warning" +
                                          (Editor.Problems.size() == 1 ? "." : "s."));
}

void LeaveEditor() {
  Editor.Showing = false;
  Editor.Box = BoxNone;
  MenuScreen = ScreenMainMenu;
  MenuSlide = 90;
  MenuAction(MenuFrontEnd);
}
