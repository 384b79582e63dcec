#pragma once
// The command line, then the application loop.
int RunGame(int argc, char** argv);
