// The game set-up screen: a game type or the replays, the players and their teams, the weapons
// of Rocket Arena, the map or replay to start, the limits, and the start itself.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "core/components.h"
#include "core/mathx.h"
#include "core/state.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "replay/files.h"
#include "replay/inspect.h"
#include "shell/bitmap_text.h"
#include "shell/menu.h"
#include "shell/menu_focus.h"
#include "shell/menu_state.h"
#include "shell/menu_sounds.h"
#include "shell/screen_api.h"
#include "shell/setup_choices.h"
#include "shell/setup_memory.h"
#include "shell/widgets.h"
#include "mapedit/map_checks.h"
#include "world/map_format.h"
#include "world/map_list.h"

using menu::In;

namespace {
struct RowCaption {
  int32_t X, Y;
  const char* Text;
};
const RowCaption Rows[7] = {{270, 100, "Replays"},    {258, 180, "DeathMatch"},       {258, 200, "Team Game"},
                            {258, 220, "Rail Arena"}, {222, 240, "Capture the flag"}, {247, 260, "Rocket Arena"},
                            {278, 280, "Points"}};

// The start effect has its own generator: a start that fails must leave the replay behind the
// menu exactly where it was.
uint32_t EffectState = 12345;
int32_t EffectRandom(int32_t n) {
  EffectState = EffectState * 1103515245u + 12345u;
  return static_cast<int32_t>((EffectState >> 16) % static_cast<uint32_t>(n));
}

void Decorations() {
  Surface& s = DXDraw1.Back;
  const int32_t slide = MenuSlide;
  DXImageList1.Draw(s, "line", 195 - 5 * slide, 51, 0);
  DXImageList1.Draw(s, "line", 195 + 5 * slide, 55, 0);
  for (int y = 83; y <= 99; y += 2) DXImageList1.Draw(s, "line2", (y - 1) % 4 == 0 ? 220 - 7 * slide : 220 + 7 * slide, y, 0);
  DXImageList1.Draw(s, "line", 245 - 5 * slide, 135, 0);
  DXImageList1.Draw(s, "line", 145 + 5 * slide, 135, 0);
  for (int y = 161; y <= 285; y += 2) {
    const int32_t d = Round(((y - 1) / 100.0 + 5) * slide);
    DXImageList1.Draw(s, "line2", (y - 1) % 4 == 0 ? 220 - d : 220 + d, y, 0);
  }
  DXImageList1.Draw(s, "line", 195, 319 + 3 * slide, 0);
}

void PanelDecorations() {
  Surface& s = DXDraw1.Back;
  for (int y = 201; y <= 401; y += 2) DXImageList1.Draw(s, "line2", -30 - Round(((y - 1) / 100.0 + 2) * MenuSubSlide), y, 0);
  DXImageList1.Draw(s, "vline", 180, 180 + 6 * MenuSubSlide, 0);
  DXImageList1.Draw(s, "vline", 178, 220 + 6 * MenuSubSlide, 0);
  DXImageList1.Draw(s, "vline", 176, 260 + 6 * MenuSubSlide, 0);
}

int32_t RowUnderMouse() {
  if (In(MouseX, 220, 420) && In(MouseY, 165, 280)) return (MouseY - 165) / 20 + 1;
  if (In(MouseX, 220, 420) && In(MouseY, 82, 98)) return 0;
  return -1;
}

void GameRows() {
  const int32_t hover = RowUnderMouse();
  for (int32_t row = 0; row <= 6; ++row) {
    if (row == 0) menu::Offer(220, 82, 420, 98);
    else menu::Offer(220, 165 + 20 * (row - 1), 420, 164 + 20 * row);
    const int32_t style = row == MenuRow ? 2 : row == hover ? 1 : 0;
    DrawText(Rows[row].X, Rows[row].Y, style, Rows[row].Text);
  }
  if (hover >= 0 && MouseLeft) {
    MouseLeft = false;
    if (MenuRow != hover) menu::ChoiceChanged();
    MenuRow = hover;
    MenuSubSlide = 60;
  }
}

// Each list on its own, so a missing "maps" folder still lets the replays show.
void ListFiles() {
  try {
    ListMaps();
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
  try {
    ListReplays();
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
}

// The list with its two arrows and its own selection (a row 50 + entry). The scroll is shared by
// both lists; a shorter list pulls it back so it never shows past its end. Returns the entry
// under the mouse, 0 for none.
int32_t FileList(const std::vector<std::string>& list, int32_t& selection, const std::vector<std::string>* details = nullptr) {
  Surface& s = DXDraw1.Back;
  const int32_t n = static_cast<int32_t>(list.size());
  ListScroll = std::clamp(ListScroll, 0, std::max(0, n - 11));
  // The bottom edge (y = 400) would name an entry below the last one on show.
  int32_t hover = 0;
  if (MouseX <= 150 && In(MouseY, 200, 399)) {
    const int32_t row = 50 + ListScroll + (MouseY - 200) / 20 + 1;
    if (row - 50 < n) hover = row;
  }
  if (hover > 0 && MouseLeft && selection != hover) {
    selection = hover;
    menu::ChoiceChanged();
  }

  const bool upOn = ListScroll > 0;
  const bool overUp = In(MouseX, 150, 170) && In(MouseY, 200, 220);
  if (upOn) menu::Offer(150, 200, 170, 220);
  DXImageList1.Draw(s, "strelki", 150, 200 - 8 * MenuSubSlide, !upOn ? 2 : overUp ? 1 : 0);
  if (upOn && overUp && MouseLeft) ListScroll -= 1;
  const bool downOn = n - 10 > ListScroll + 1;
  const bool overDown = In(MouseX, 150, 170) && In(MouseY, 380, 400);
  if (downOn) menu::Offer(150, 380, 170, 399);
  DXImageList1.Draw(s, "strelki", 150, 380 + 4 * MenuSubSlide, 3 + (!downOn ? 2 : overDown ? 1 : 0));
  if (downOn && overDown && MouseLeft) ListScroll += 1;

  const int32_t shown = std::min(n, 10);
  for (int32_t i = 1; i <= shown; ++i) {
    const int32_t entry = ListScroll + i;
    if (entry >= n) continue;
    menu::Offer(0, 200 + 20 * (i - 1), 140, 199 + 20 * i);
    const int32_t row = 50 + entry;
    const int32_t style = row == selection ? 2 : row == hover ? 1 : 0;
    // Names stop short of the arrows when a detail line follows them.
    const std::string name = DisplayName(list[static_cast<size_t>(entry)]);
    DrawText(5, 200 + 20 * i, style, details ? FitText(name, 140) : name);
    // Right of the game rows, in two short lines: what was played, then how long, by how many
    // and when.
    if (details && static_cast<size_t>(entry) < details->size()) {
      const std::string& d = (*details)[static_cast<size_t>(entry)];
      const size_t cut = d.find('\n');
      const int x = 428 + 4 * MenuSubSlide, y = 200 + 20 * i;
      if (style == 0) s.TextOut(x, y - 19, d.substr(0, cut), 235, 235, 235);
      else s.TextOut(x, y - 19, d.substr(0, cut), 255, style == 2 ? 200 : 235, 90);
      if (cut != std::string::npos) s.TextOut(x, y - 9, d.substr(cut + 1), 150, 160, 175);
    }
  }
  return hover > 0 ? hover - 50 : 0;
}

// Start needs an entry chosen in the list on show (each list keeps its own choice; a list may
// have become shorter since). A Start that cannot start says why on the bottom line while it is
// pointed at.
void StartButton(const std::vector<std::string>& list, int32_t selection) {
  const int32_t entry = selection - 50;
  const std::string why = WhyStartWaits(MenuRow, entry, static_cast<int32_t>(list.size()));
  const bool over = MouseX <= 70 && MouseY >= 466;
  menu::Offer(5, 466, 70, 479);
  DrawText(5, 478, over ? (why.empty() ? 1 : 2) : 0, "Start");
  if (over && !why.empty()) {
    DXDraw1.Back.TextOut(80, 466, why, 255, 200, 90);
    MouseLeft = false;
    return;
  }
  if (over && MouseLeft) {
    MouseLeft = false;
    menu::Clicked();
    KeepSetupChoices();
    PlayTransition(MenuRow, entry);
  }
}

void Players() {
  SlotChoice[1] = 1;
  for (int i = 1; i <= MaxSlots; ++i) {
    DXImageList1.Draw(DXDraw1.Back, "btn", 160 + 31 * i, 350 + 5 * MenuSubSlide, SlotChoice[i]);
    if (i >= 2) menu::Offer(160 + 31 * i, 350, 189 + 31 * i, 380);
  }
  if ((MouseLeft || MouseRight) && In(MouseX, 222, 500) && In(MouseY, 350, 380)) {
    const int slot = SlotOfPlayerClick(MouseX);
    MouseLeft ? NextSlotChoice(slot) : PreviousSlotChoice(slot);
    MouseLeft = MouseRight = false;
    menu::ChoiceChanged();
  }
}

// "Fill" makes every empty slot a computer player of the level beside it; a click on the level
// steps it (a right click back). Returns whether the mouse is over it (its note then takes the
// place of the map's texts).
int32_t FillLevel = 1;
bool FillControl() {
  const int32_t y = 372, x = 510 + 4 * MenuSubSlide;
  const bool overFill = In(MouseX, 505, 558) && In(MouseY, y - 16, y + 2);
  const bool overLevel = In(MouseX, 559, 600) && In(MouseY, y - 16, y + 2);
  menu::Offer(505, y - 16, 558, y + 2);
  menu::Offer(559, y - 16, 600, y + 2);
  DrawText(x, y, overFill ? 1 : 2, "Fill");
  DrawText(x + 56, y, overLevel ? 1 : 0, std::to_string(FillLevel));
  if (overFill && MouseLeft) {
    MouseLeft = false;
    FillEmptySlots(FillLevel);
    menu::ChoiceChanged();
  } else if (overLevel && (MouseLeft || MouseRight)) {
    FillLevel = MouseLeft ? FillLevel % 5 + 1 : (FillLevel + 3) % 5 + 1;
    MouseLeft = MouseRight = false;
    menu::ChoiceChanged();
  }
  if (!overFill && !overLevel) return false;
  Surface& s = DXDraw1.Back;
  s.TextOut(192, 430, "Fill puts a computer player of level " + std::to_string(FillLevel) + " in every empty slot", 235, 235,
            235);
  s.TextOut(192, 444, "Click the level to change it: 1 is the easiest, 5 the hardest", 200, 205, 215);
  s.TextOut(192, 458, "A right click on a slot steps it back", 200, 205, 215);
  return true;
}

// Returns whether the mouse is over the eye (its caption then takes the bottom line).
bool ViewAllSwitch() {
  const bool over = In(MouseX, 500, 520) && In(MouseY, 100, 120);
  menu::Offer(500, 100, 520, 120);
  DXImageList1.Draw(DXDraw1.Back, "eye", 500 + 3 * MenuSubSlide, 100, (ViewAll ? 0 : 2) + (over ? 1 : 0));
  if (over) DrawText(290, 460, 2, "View All");
  if (over && MouseLeft) {
    MouseLeft = false;
    ViewAll = !ViewAll;
    menu::ChoiceChanged();
  }
  return over;
}

void Weapons() {
  WeaponAvailable[1] = true;
  Surface& s = DXDraw1.Back;
  for (int i = 2; i <= 10; ++i) {
    const int32_t x = i <= 6 ? 425 + 25 * i : 437 + 25 * (i - 5);
    const int32_t y = i <= 6 ? 240 : 260;
    const bool over = MouseX > x && MouseX < x + 24 && MouseY > y && MouseY <= y + 20;
    menu::Offer(x + 1, y + 1, x + 23, y + 20);
    if (over) DXImageList1.StretchDraw(s, "weaps", Rect{x + 6, y + 5, 12, 9}, i);
    else DXImageList1.Draw(s, "weaps", x, y, i);
    if (over && MouseLeft) {
      MouseLeft = false;
      WeaponAvailable[i] = !WeaponAvailable[i];
      menu::ChoiceChanged();
    }
    if (!WeaponAvailable[i]) DXImageList1.Draw(s, "no", x + 4, y + 2, 0);
  }
}

void Colours() {
  ColourSlotsForRow(MenuRow);
  if (!RowHasTeams(MenuRow)) return;
  if (MouseLeft && In(MouseX, 192, 500) && In(MouseY, 380, 410)) {
    MouseLeft = false;
    int32_t& c = SlotColour[SlotOfColourClick(MouseX)];
    c = c == 1 ? 2 : 1;
    menu::ChoiceChanged();
  }
  for (int i = 1; i <= MaxSlots; ++i) menu::Offer(192 + 31 * (i - 1), 386, 221 + 31 * (i - 1), 410);
  for (int i = 1; i <= MaxSlots; ++i)
    if (SlotChoice[i] > 0)
      DXImageList1.Draw(DXDraw1.Back, "flags", 167 + 31 * i, 385 + 6 * MenuSubSlide, SlotColour[i] == 2 ? 15 : 7);
}

void Limit(int32_t y, const char* caption, int32_t& value) {
  const bool over = MouseX > 450 && MouseX <= 550 && In(MouseY, y - 15, y);
  menu::Offer(451, y - 15, 550, y, true);
  DrawText(450 + 5 * MenuSubSlide, y, over ? 1 : 0, std::string(caption) + std::to_string(value));
  if (!over) return;
  if (MouseLeft) {
    MouseLeft = false;
    value = NextLimit(value, true);
    menu::ChoiceChanged();
  } else if (MouseRight) {
    MouseRight = false;
    value = NextLimit(value, false);
    menu::ChoiceChanged();
  }
}

// The text cut at a word so that its glyphs fit `width` pixels.
std::string FitLine(const std::string& text, int32_t width) {
  int32_t pen = 0;
  size_t lastSpace = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') lastSpace = i;
    pen += (c >= 'A' && c <= 'Z') || c == ' '                                                            ? 14
           : std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '!' || c == '?' || c == '@' ? 11
                                                                                                         : 0;
    if (pen > width) return text.substr(0, lastSpace == std::string::npos ? i : lastSpace);
  }
  return text;
}

// The text cut at words into lines whose glyphs fit `width` pixels each.
std::vector<std::string> WrapLines(const std::string& text, int32_t width) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    std::string line = FitLine(text.substr(at), width);
    // A word longer than the line is cut where it runs out.
    if (line.empty()) line = std::string(FitText(text.substr(at), width));
    if (line.empty()) break;
    lines.push_back(line);
    at += line.size();
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return lines;
}

// The three texts a map carries (its title, author, a line about it), read once per map shown
// and wrapped; the last line stays where the third text always stood. Below the team flags and
// above the bottom line there is room for three lines of the large letters: texts that need more
// keep the title large and the rest in small letters.
std::string TextsOf;
std::vector<std::string> TextLines, SmallLines;
// What the editor's checks find wrong with the map, said over its texts.
std::string MapWarning;
int TitleLines = 0;

// The text cut at words into lines of the small letters that fit `width` pixels each.
std::vector<std::string> WrapSmall(const std::string& text, int32_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && CanvasTextWidth(longer) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
void MapTexts(int32_t entry) {
  if (entry < 1 || entry >= static_cast<int32_t>(MapList.size())) return;
  const std::string& name = MapList[static_cast<size_t>(entry)];
  if (name != TextsOf) {
    TextsOf = name;
    MapWarning.clear();
    TextLines.clear();
    SmallLines.clear();
    TitleLines = 0;
    try {
      MapFile m = ParseMapBytes(ReadAllBytes(MapPath(name)), name);
      const std::vector<MapProblem> problems = CheckMap(m);
      if (!problems.empty())
        MapWarning = "Warning: " + problems[0].Text +
                     (problems.size() > 1 ? " (" + std::to_string(problems.size() - 1) + " more in the editor)" : "");
      for (int i = 0; i < 3; ++i) {
        for (std::string& line : WrapLines(m.Texts[i], 440)) TextLines.push_back(line);
        if (i == 0) TitleLines = static_cast<int>(TextLines.size());
      }
      if (TextLines.size() > 3) {
        TextLines.resize(static_cast<size_t>(std::min(TitleLines, 2)));
        TitleLines = static_cast<int>(TextLines.size());
        for (int i = 1; i < 3; ++i)
          for (std::string& line : WrapSmall(m.Texts[i], 440)) SmallLines.push_back(line);
      }
    } catch (const InOutError&) {
      // A damaged map says so when it is started; the list only goes without its texts.
    }
  }
  const int n = static_cast<int>(TextLines.size());
  const int32_t top = SmallLines.empty() ? std::min(426, 458 - 16 * (n - 1)) : 426;
  for (int i = 0; i < n; ++i)
    DrawText(192 - 4 * MenuSubSlide, top + 16 * i, i < TitleLines ? 1 : 0, TextLines[static_cast<size_t>(i)]);
  if (!MapWarning.empty()) DXDraw1.Back.TextOut(192 - 4 * MenuSubSlide, top - 30, MapWarning, 255, 150, 60);
  int32_t y = top + 16 * (n - 1) + 4;
  for (const std::string& line : SmallLines) {
    if (y > 452) break;
    DXDraw1.Back.TextOut(192 - 4 * MenuSubSlide, y, line, 235, 235, 235);
    y += 12;
  }
}

void MatchPanels() {
  PanelDecorations();
  Players();
  const bool eye = ViewAllSwitch();
  const bool fill = FillControl();
  if (MenuRow == 5) Weapons();
  Colours();
  const int32_t hover = FileList(MapList, ListSelection);
  if (!eye && !fill) MapTexts(hover > 0 ? hover : ListSelection - 50);
  StartButton(MapList, ListSelection);
  Limit(190, "Frag Limit - ", Match.FragLimit);
  Limit(210, "Time Limit - ", Match.TimeLimit);
}

// One line for each replay of the list: what was played, how long, by how many, when.
std::vector<std::string> ReplayDetails;

// The list has room for the start of a name only: the replay pointed at, or else the one chosen,
// shows its whole name and what it holds below the game rows.
void ReplayNote(int32_t entry) {
  if (entry < 1 || entry >= static_cast<int32_t>(ReplayList.size())) return;
  Surface& s = DXDraw1.Back;
  const int32_t x = 192 - 4 * MenuSubSlide;
  DrawText(x, 426, 1, "Replay");
  s.TextOut(x, 432, DisplayName(ReplayList[static_cast<size_t>(entry)]), 235, 235, 235);
  if (static_cast<size_t>(entry) >= ReplayDetails.size()) return;
  std::string d = ReplayDetails[static_cast<size_t>(entry)];
  std::replace(d.begin(), d.end(), '\n', ' ');
  s.TextOut(x, 446, d, 150, 160, 175);
}

void ReplayPanel() {
  PanelDecorations();
  const int32_t hover = FileList(ReplayList, ReplayListSelection, &ReplayDetails);
  ReplayNote(hover > 0 ? hover : ReplayListSelection - 50);
  StartButton(ReplayList, ReplayListSelection);
}
}  // namespace

void ListReplays() {
  if (ReplayList.empty()) ReplayList.emplace_back(LastReplayName);
  FillFileList(ReplayList, {Folders.Replays, Folders.Data + ReplayFolder}, "*.kvr", MaxListedReplays);
  // The replay behind the menu may have gone with the old list.
  if (SelectedReplay >= static_cast<int>(ReplayList.size())) SelectedReplay = 0;
  ReplayDetails.assign(ReplayList.size(), "");
  for (size_t i = 1; i < ReplayList.size(); ++i) ReplayDetails[i] = ReplayListLine(ReplayPath(ReplayList[i]));
}

void SetupScreen() {
  DXImageList1.Draw(DXDraw1.Back, "buttons", 195, 5, 2);
  Decorations();
  GameRows();
  if (menu::BottomButton(560 + 2 * MenuSlide, 560, 640, "Cancel") || menu::EscapePressed()) {
    MouseLeft = false;
    KeepSetupChoices();
    menu::BackToMainMenu("kvdead");
    return;
  }
  if (MenuSlide == 2) {
    ListFiles();
    // A map saved by the editor since may have new texts and warnings under its old name.
    TextsOf.clear();
    RecallSetupEntry();
  }
  if (MenuSubSlide > 0) MenuSubSlide -= 2;
  if (MenuSlide != 0 || MenuRow >= 10) return;
  if (MenuRow >= 1) MatchPanels();
  else ReplayPanel();
}

void PlayTransition(int32_t row, int32_t index) {
  Surface& s = DXDraw1.Back;
  for (int x = 0; x < 640; ++x) {
    const double speed = 1 + EffectRandom(200) / 100.0;
    const int32_t y = Round(0 + speed);
    s.SetPixel(x, y, Rgb565(255, 0, 0));
    const int red = 150 + EffectRandom(100);
    s.SetPixel(x, y - 1, Rgb565(red, 0, 0));
    s.SetPixel(x, y - 2, Rgb565(red, 0, 0));
  }
  DXDraw1.Flip();
  try {
    if (row == 0) {
      SelectedReplay = index;
      MenuAction(MenuPlayReplay);
    } else {
      SelectedMap = index;
      MenuAction(MenuStartFirst + row - 1);
    }
  } catch (const InOutError& e) {
    // A file removed since the listing: say so and come back to this screen.
    ReportError(e.what());
    if (row == 0) SelectedReplay = 0;
    MenuAction(MenuFrontEnd);
  }
}
