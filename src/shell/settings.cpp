#include "shell/settings.h"

#include <algorithm>

#include "core/state.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/key_codes.h"
#include "replay/archive.h"
#include "shell/input.h"

namespace {

struct BindingSection {
  const char* Name;
  KeyBindingSet* Set;
};
const BindingSection Sections[] = {{"Oneplayer", &Oneplayer}, {"Twoplayers1", &Twoplayers1}, {"Twoplayers2", &Twoplayers2}};

std::string KeyName(int n) { return "key" + std::to_string(n); }
std::string NameKey(int n) { return "Name" + std::to_string(n); }

}  // namespace

std::string SettingsPath() { return ProgramFolder() + "kvsetup.ini"; }

void ReadSettings(const std::string& path) {
  TIniFile ini(path);
  for (const BindingSection& s : Sections) {
    s.Set->Mouse = ini.ReadBool(s.Name, "usemouse", false);
    for (int k = BindLeft; k <= BindNextWeapon; ++k) {
      int code = ini.ReadInteger(s.Name, KeyName(k), VkNone);
      // Key state is a table of 256; a code past it cannot be pressed, so it stays unbound.
      s.Set->Keys[k] = code >= 0 && code <= 255 ? code : VkNone;
    }
  }
  LocalNames[1] = ini.ReadString("Players", NameKey(1), "Player1");
  LocalNames[2] = ini.ReadString("Players", NameKey(2), "Player2");
  // A hand-edited level outside the options screen's range is taken as its nearest end.
  MeatLevel = std::clamp(ini.ReadInteger("Graphic", "meatlevel", 1), 1, 6);
  AppSetVSync(ini.ReadBool("Graphic", "vsync", false));
  KeepReplays = std::clamp(ini.ReadInteger("Replays", "keepreplays", DefaultKeepReplays), 0, 10000);
}

void ReadSettings() { ReadSettings(SettingsPath()); }

void WriteSettings(const std::string& path) {
  TIniFile ini(path);
  for (const BindingSection& s : Sections) {
    ini.WriteBool(s.Name, "usemouse", s.Set->Mouse);
    for (int k = BindLeft; k <= BindNextWeapon; ++k) ini.WriteInteger(s.Name, KeyName(k), s.Set->Keys[k]);
  }
  ini.WriteString("Players", NameKey(1), LocalNames[1]);
  ini.WriteString("Players", NameKey(2), LocalNames[2]);
  ini.WriteInteger("Graphic", "meatlevel", MeatLevel);
  ini.WriteInteger("Replays", "keepreplays", KeepReplays);
  ini.UpdateFile();
}

void WriteSettings() { WriteSettings(SettingsPath()); }
