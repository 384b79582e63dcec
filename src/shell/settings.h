#pragma once
// The player's own settings in "kvsetup.ini" beside the program: key bindings, mouse switches,
// the two local names and the meat level.
#include <string>

std::string SettingsPath();
// Reads the file at `path` into the bindings, names and meat level; what is missing keeps its
// default. The plain forms use the file beside the program.
void ReadSettings(const std::string& path);
void ReadSettings();
// Writes every setting, leaving other lines of the file as they were. Throws InOutError.
void WriteSettings(const std::string& path);
void WriteSettings();
