/*
 * Installs the editor before the game runs, whose result becomes the exit code.
 */
#include "editor/editor.h"
#include "shell/launcher.h"

int main(int argc, char** argv) {
  InstallEditor();
  return RunGame(argc, argv);
}
