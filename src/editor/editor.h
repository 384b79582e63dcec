#pragma once
// The map editor: "Editor" on the main menu and --edit NAME. The arena at its real size, a
// palette of every cell kind, tools, checks, test-play and saving into the player's maps folder.
#include <string>

// Hands the editor's entry points down to the shell (shell/editor_link.h); main does it first.
void InstallEditor();
// Opens the editor on a map: a new one for "", the player's own, or a copy of a shipped one.
void OpenEditor(const std::string& name);
// Plays the map as it stands: the set-up screen's last game type and computer players.
void StartTestPlay();
// Writes the map under its name (asking first where it would replace another file).
void SaveFromEditor(bool askOverwrite = true);
// Back to the main menu.
void LeaveEditor();
