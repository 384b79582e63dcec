#pragma once
// The player's own settings in "kvsetup.ini" beside the program: key bindings, mouse switches and
// game controllers, the two local names, the meat level, the volumes and the window's scaling.
#include <cstdint>
#include <string>

// The volumes in percent, 0..100; [Sound] volume, effects, music and mute.
struct VolumeSettings {
  int32_t Master = 100;
  int32_t Effects = 100;  // the match's sounds, on top of the master volume
  bool Mute = false;
  int32_t Music = 80;  // the music, on top of the master volume
};
extern VolumeSettings Volumes;
// Hands the volumes to the sound library.
void ApplyVolumes();

// [Graphic] scaling: "whole" (the default) scales the picture by whole factors only, "fit" fills
// the window as far as the 4:3 shape allows.
extern bool ScaleToFit;

// The settings file: "kvsetup.ini" beside the program, unless SettingsFileName names another
// (the tests keep theirs in a scratch folder).
extern std::string SettingsFileName;
std::string SettingsPath();
// Reads the file at `path` into the bindings, names, meat level, volumes and scaling; what is
// missing keeps its default. A key the file binds nothing to gets its starting key (one player
// walks on A, W, D and aims with the mouse), so a player's own binding is never overwritten. The
// plain forms use the file beside the program.
void ReadSettings(const std::string& path);
void ReadSettings();
// Writes every setting, leaving other lines of the file as they were. Throws InOutError.
void WriteSettings(const std::string& path);
void WriteSettings();
