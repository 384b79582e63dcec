#include "shell/settings.h"

#include <algorithm>

#include "core/state.h"
#include "platform/app.h"
#include "platform/connection_dialog.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/gamepad.h"
#include "platform/ini_file.h"
#include "platform/meet_client.h"
#include "platform/port_mapping.h"
#include "platform/key_codes.h"
#include "shell/network.h"
#include "platform/sound.h"
#include "replay/archive.h"
#include "shell/input.h"
#include "shell/passes.h"
#include "shell/smooth.h"

namespace {

struct BindingSection {
  const char* Name;
  KeyBindingSet* Set;
  int32_t StartingKeys[4];  // left, jump, right; VkNone for none
  bool StartingMouse;
};
const BindingSection Sections[] = {
    {"Oneplayer", &Oneplayer, {VkNone, KeyOf('A'), KeyOf('W'), KeyOf('D')}, true},
    {"Twoplayers1", &Twoplayers1, {}, true},
    {"Twoplayers2", &Twoplayers2, {}, false},
};

std::string KeyName(int n) { return "key" + std::to_string(n); }
std::string NameKey(int n) { return "Name" + std::to_string(n); }

}  // namespace

std::string SettingsFileName;
std::string SettingsPath() {
  if (!SettingsFileName.empty()) return SettingsFileName;
  return (Folders.Settings.empty() ? ProgramFolder() : Folders.Settings) + "kvsetup.ini";
}

namespace {
// An installed game starts from the bindings it ships until the player saves settings of his own.
std::string ShippedSettings() { return Folders.Beside ? std::string() : Folders.Data + "kvsetup.ini"; }
}  // namespace

VolumeSettings Volumes;
bool ScaleToFit = false;

void ApplyVolumes() {
  SetVolumes(Volumes.Mute ? 0 : Volumes.Master, Volumes.Effects);
  SetMusicVolume(Volumes.Music);
}

void ReadSettings(const std::string& path) {
  TIniFile ini(path);
  for (const BindingSection& s : Sections) {
    s.Set->Mouse = ini.ReadBool(s.Name, "usemouse", s.StartingMouse);
    for (int k = BindLeft; k <= BindNextWeapon; ++k) {
      int code = ini.ReadInteger(s.Name, KeyName(k), VkNone);
      // Key state is a table of 256; a code past it cannot be pressed, so it stays unbound.
      s.Set->Keys[k] = code >= 0 && code <= 255 ? code : VkNone;
      if (s.Set->Keys[k] == VkNone && k <= BindRight) s.Set->Keys[k] = s.StartingKeys[k];
    }
    const int pad = ini.ReadInteger(s.Name, "gamepad", 0);
    s.Set->Pad = pad >= 0 && pad <= MaxPads ? pad : 0;
  }
  AimAtPointer = ini.ReadString("Controls", "aim", "pointer") != "height";
  Volumes.Master = std::clamp(ini.ReadInteger("Sound", "volume", 100), 0, 100);
  Volumes.Effects = std::clamp(ini.ReadInteger("Sound", "effects", 100), 0, 100);
  Volumes.Music = std::clamp(ini.ReadInteger("Sound", "music", VolumeSettings{}.Music), 0, 100);
  Volumes.Mute = ini.ReadBool("Sound", "mute", false);
  ApplyVolumes();
  ScaleToFit = ini.ReadString("Graphic", "scaling", "whole") == "fit";
  AppSetScaling(ScaleToFit);
  LocalNames[1] = ini.ReadString("Players", NameKey(1), "Player1");
  LocalNames[2] = ini.ReadString("Players", NameKey(2), "Player2");
  // A hand-edited level outside the options screen's range is taken as its nearest end.
  MeatLevel = std::clamp(ini.ReadInteger("Graphic", "meatlevel", 1), 1, 6);
  AppSetVSync(ini.ReadBool("Graphic", "vsync", false));
  NameTags = ini.ReadBool("Graphic", "names", true);
  SmoothRate = std::clamp(ini.ReadInteger("Graphic", "smooth", 1), 0, 1000);
  ApplySmoothRate();
  // The network dialog and notices speak English unless [Network] language=ru asks otherwise.
  NetTextsRussian = ini.ReadString("Network", "language", "en") == "ru";
  ConnectionDialogRussian = NetTextsRussian;
  // Frames a network match holds this machine's input back, for players who like fewer corrections.
  NetInputDelay = std::clamp(ini.ReadInteger("Network", "inputdelay", 0), 0, 10);
  // Where hosts are listed for players across the internet: [Network] meet=host:port.
  MeetServer = ini.ReadString("Network", "meet", "");
  // A host listed across the internet asks its router to forward its port unless portmap=off.
  PortMappingWanted = ini.ReadString("Network", "portmap", "on") != "off";
  // A host's computer player takes the fighter of a machine that leaves, unless takeover=off.
  NetTakeover = ini.ReadString("Network", "takeover", "on") != "off";
  KeepReplays = std::clamp(ini.ReadInteger("Replays", "keepreplays", DefaultKeepReplays), 0, 10000);
}

void ReadSettings() {
  const std::string own = SettingsPath(), shipped = ShippedSettings();
  ReadSettings(!FileExists(own) && !shipped.empty() && FileExists(shipped) ? shipped : own);
}

void WriteSettings(const std::string& path) {
  TIniFile ini(path);
  for (const BindingSection& s : Sections) {
    ini.WriteBool(s.Name, "usemouse", s.Set->Mouse);
    for (int k = BindLeft; k <= BindNextWeapon; ++k) ini.WriteInteger(s.Name, KeyName(k), s.Set->Keys[k]);
    ini.WriteInteger(s.Name, "gamepad", s.Set->Pad);
  }
  ini.WriteString("Controls", "aim", AimAtPointer ? "pointer" : "height");
  ini.WriteString("Players", NameKey(1), LocalNames[1]);
  ini.WriteString("Players", NameKey(2), LocalNames[2]);
  ini.WriteInteger("Graphic", "meatlevel", MeatLevel);
  ini.WriteString("Graphic", "scaling", ScaleToFit ? "fit" : "whole");
  ini.WriteBool("Graphic", "names", NameTags);
  ini.WriteInteger("Graphic", "smooth", SmoothRate);
  ini.WriteInteger("Sound", "volume", Volumes.Master);
  ini.WriteInteger("Sound", "effects", Volumes.Effects);
  ini.WriteInteger("Sound", "music", Volumes.Music);
  ini.WriteBool("Sound", "mute", Volumes.Mute);
  ini.WriteInteger("Replays", "keepreplays", KeepReplays);
  ini.UpdateFile();
}

void WriteSettings() {
  const std::string own = SettingsPath(), shipped = ShippedSettings();
  // What the shipped file holds beyond the options screen's settings stays in the player's copy.
  if (!FileExists(own) && !shipped.empty() && FileExists(shipped)) {
    try {
      CopyFileNoOverwrite(shipped, own);
    } catch (const InOutError&) {
    }
  }
  WriteSettings(own);
}
