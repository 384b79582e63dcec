/*
 * Runs a modal loop that leads the player from the way to connect, through hosting or joining, to
 * the details, and hands the outcome to the caller's `open`. Each pass rebuilds the rows of the
 * current page, gathers the sessions found, draws over a saved copy of the screen, then polls
 * input and applies it. The rows point into the caller's choice, so typing and clicking edit it
 * directly; only the port goes through a text of its own. Drawing and click tests work out the
 * same rectangles separately, so a change of layout belongs in both.
 */
#include "platform/connection_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <future>
#include <vector>

#include "platform/app.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/key_codes.h"
#include "platform/meet_client.h"

namespace {

// In screen pixels the box covers x 110 to 529 and y 70 to 409.
constexpr int BoxX = 110, BoxY = 70, BoxW = 420, BoxH = 340;
const uint16_t Face = Rgb565(30, 38, 62), Edge = Rgb565(120, 140, 190), TitleBar = Rgb565(52, 70, 130),
               FieldBack = Rgb565(12, 14, 24), Chosen = Rgb565(70, 100, 170);

// Next goes from Provider to Kind and from there to NewSession or Joining; Back from either of
// those returns to Kind.
enum Page { Provider, Kind, NewSession, Joining };

// X is a screen coordinate, not an offset from the box. A button's index in the table is also the
// action number the loop acts on.
struct Button {
  const char* Caption;
  int X, W;
};
// Back, Next (Join on the joining page), Cancel, and on that page Watch beside Join, Back
// giving it its place.
const Button Buttons[4] = {{"< Back", 240, 80}, {"Next >", 328, 80}, {"Cancel", 436, 80}, {"Watch", 240, 80}};
// On the joining page Back covers 152 to 231, which leaves 8 pixels before Watch at 240.
int ButtonX(int b, bool joining) { return joining && b == 0 ? 152 : Buttons[b].X; }
constexpr int ButtonY = BoxY + BoxH - 34, ButtonH = 22;

// The left and top edges count as inside, the right and bottom ones do not, so two rectangles that
// touch never both take a click.
bool Inside(int mx, int my, int x, int y, int w, int h) { return mx >= x && mx < x + w && my >= y && my < y + h; }

// The inner fill is one pixel smaller on every side, and what is left of the first fill is the
// border.
void Frame(Surface& s, int x, int y, int w, int h, uint16_t fill, uint16_t edge) {
  s.FillRect(x, y, w, h, edge);
  s.FillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

// Strings stay UTF-8 up to this point. A caller that centres a text must measure the converted
// form, as the button captions do.
void Text(Surface& s, int x, int y, const std::string& t, int r = 225, int g = 230, int b = 240) {
  s.TextOut(x, y, Utf8ToCp1251(t), r, g, b);
}

// Takes bytes off the end until one that is not a UTF-8 continuation byte (10xxxxxx) has gone. For
// a Cyrillic letter stored as D0 AF, AF goes first and the loop carries on, then D0 goes and ends
// it.
void EraseLastCharacter(std::string& s) {
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

// English unless the settings ask for the texts as the game first wrote them.
const char* Say(const char* english, const char* russian) { return ConnectionDialogRussian ? russian : english; }

struct Field {
  const char* Label;
  std::string* Value;
  int Y;  // below the box's top
  // Counted in bytes of UTF-8, so a limit of 32 holds 32 Latin letters but 16 Cyrillic ones.
  size_t Limit;
};

// A row of numbered boxes, one of which is chosen.
struct Numbers {
  const char* Label;
  int* Value;
  // Both ends are included.
  int First, Last;
  int Y;  // below the box's top
};
// A box and its gap take 34 pixels, so value v starts (v - First) * 34 to the right of the first
// box.
constexpr int FieldX = 130, NumberW = 26, NumberGap = 8;
// The joining page's list of hosts found.
constexpr int ListY = 164, ListRows = 6;

}  // namespace

bool ConnectionDialogRussian = false;

// Returns true only after `open` has come back without throwing. Escape, Cancel and closing the
// window all end in false, with the player's edits still in `choice`.
bool RunConnectionDialog(ConnectionChoice& choice, const std::function<void(const ConnectionChoice&)>& open) {
  if (AppHeadless()) return false;
  Surface& screen = DXDraw1.Back;
  // Copied back at the start of every pass, which wipes the last pass's cursor and texts, and once
  // more on the way out.
  const Surface under = screen;
  Page page = Provider;
  // The field typed into, kept by what it edits: the fields shown change with the players.
  const std::string* focused = nullptr;
  // The port is edited as text so that it may be empty or half typed; it becomes a number only
  // when the session is opened.
  std::string portText = std::to_string(choice.Port), problem;
  std::vector<FoundSession> found, local, listed;
  // An index into `found`, or -1 when no host is picked.
  int picked = -1;
  long long nextSearch = 0, nextListing = 0;
  // The meeting server's list comes in the background: a far server must not stall the page.
  std::future<std::vector<FoundSession>> listing;
  ModalInput in;
  AppTextInput(true);
  bool result = false, done = false;

  while (!done) {
    std::vector<Field> fields;
    std::vector<Numbers> numbers;
    // The zero height is filled in by the page that adds the row.
    const Field second{Say("Second player", "Второй игрок"), &choice.SecondName, 0, 32};
    const Numbers players{Say("Players here", "Игроков здесь"), &choice.Players, 1, 2, 0};
    if (page == NewSession) {
      fields = {{Say("Session name", "Название сессии"), &choice.SessionName, 64, 32},
                {Say("Player name", "Имя игрока"), &choice.PlayerName, 88, 32},
                {Say("Port", "Порт"), &portText, 112, 5}};
      // The seats left open are the machines' but for this one: the match starts without them.
      choice.OpenSeats = std::clamp(choice.OpenSeats, 0, choice.Machines - 1);
      // Open seats stop at Machines - 1, so this machine keeps its own: with 4 machines the row
      // offers 0 to 3. When Machines is lowered, the clamp above cuts the value on the next pass.
      numbers = {{Say("Machines", "Машин"), &choice.Machines, 2, MaxJoiners + 1, 144}, players,
                 {Say("Open seats", "Свободных мест"), &choice.OpenSeats, 0, choice.Machines - 1, 196}};
      numbers[1].Y = 170;
      // The second name takes the place of the open seats, which move down 26 pixels.
      if (choice.Players == 2) fields.push_back(second), fields.back().Y = 196, numbers[2].Y = 222;
    }
    if (page == Joining) {
      fields = {{Say("Player name", "Имя игрока"), &choice.PlayerName, 60, 32}};
      numbers = {players};
      numbers[0].Y = 84;
      if (choice.Players == 2) fields.push_back(second), fields.back().Y = 108;
      // Added last because Tab follows the order of the list: names first, then the address.
      fields.push_back({Say("Host address", "Адрес сервера"), &choice.Address, 134, 64});
    }
    // Falls back to the first field when the remembered one is not on the page, as when Players
    // goes from 2 back to 1 while the second name has the focus.
    int focus = 0;
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i].Value == focused) focus = static_cast<int>(i);

    if (page == Joining && !MeetServer.empty()) {
      // A wait of zero seconds only asks whether the list is there. Taking it with get() leaves
      // the future invalid, which is what lets the next request start.
      if (listing.valid() && listing.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        listed = listing.get();
        nextListing = NowMs() + 5000;
      }
      // At most one request runs at a time. The thread gets its own copy of the server's name.
      // Leaving the dialog destroys the future, and that waits for a request still under way.
      if (!listing.valid() && NowMs() >= nextListing)
        listing = std::async(std::launch::async, [server = MeetServer] {
          bool answered = false;
          std::string why;
          return ListMeetGames(server, 1500, answered, why);
        });
    }
    if (page == Joining && NowMs() >= nextSearch) {
      // Runs on the dialog's own thread, so drawing and input stand still until it returns; the 2
      // seconds count from then.
      local = SearchSessions(choice.Port, 120);
      nextSearch = NowMs() + 2000;
    }
    if (page == Joining) {
      // The games on this network first, then those across the internet.
      found = local;
      found.insert(found.end(), listed.begin(), listed.end());
      // Either list may have shrunk since the last pass, and the drawing below indexes `found`
      // with this.
      if (picked >= static_cast<int>(found.size())) picked = -1;
    }

    // Draw the page over the frozen game picture.
    screen = under;
    Frame(screen, BoxX, BoxY, BoxW, BoxH, Face, Edge);
    screen.FillRect(BoxX + 1, BoxY + 1, BoxW - 2, 18, TitleBar);
    Text(screen, BoxX + 8, BoxY + 3, Say("Network game", "Setting of communication"), 255, 255, 255);
    const int tx = BoxX + 16;
    switch (page) {
      case Provider:
        Text(screen, tx, BoxY + 30, Say("Choose how to connect", "Выберите метод соединения"));
        Frame(screen, tx, BoxY + 50, BoxW - 32, 150, FieldBack, Edge);
        screen.FillRect(tx + 2, BoxY + 53, BoxW - 36, 16, Chosen);
        Text(screen, tx + 6, BoxY + 54, "TCP/IP");
        break;
      case Kind:
        Text(screen, tx, BoxY + 30, Say("Choose what to do", "Выберите метод"));
        for (int k = 0; k < 2; ++k) {
          int y = BoxY + 60 + 26 * k;
          // Row 0 is hosting and row 1 joining: with Host false the two sides agree only for k =
          // 1.
          bool on = (k == 0) == choice.Host;
          Frame(screen, tx + 4, y + 2, 11, 11, FieldBack, Edge);
          if (on) screen.FillRect(tx + 7, y + 5, 5, 5, Rgb565(230, 220, 120));
          Text(screen, tx + 24, y,
               k == 0 ? Say("Host a game (Create)", "Сервер (Create)") : Say("Join a game (Join)", "Клиент (Join)"));
        }
        break;
      case NewSession:
        Text(screen, tx, BoxY + 30,
             Say("Name the game and its players; it starts when every machine is in.",
                 "Игра создана. Введите название игры и имя игрока."));
        break;
      case Joining: {
        Text(screen, tx, BoxY + 30,
             Say("Give the players' names and pick a host.", "Вы успешно присоеденились. Введите имя игрока и выберите сервер."));
        int ly = BoxY + ListY;
        Frame(screen, tx, ly, 240, 100, FieldBack, Edge);
        Frame(screen, tx + 248, ly, BoxW - 32 - 248, 100, FieldBack, Edge);
        if (found.empty()) Text(screen, tx + 6, ly + 4, "...", 150, 160, 190);
        // Six rows of 16 pixels fill 96 of the frame's 100. The arrows and the mouse keep to the
        // same limit, so neither picks a host that is not drawn.
        for (size_t i = 0; i < found.size() && i < ListRows; ++i) {
          int y = ly + 3 + 16 * static_cast<int>(i);
          if (static_cast<int>(i) == picked) screen.FillRect(tx + 2, y, 236, 16, Chosen);
          // A full session is greyed but can still be picked.
          Text(screen, tx + 6, y + 1, found[i].SessionName + "  (" + found[i].Address + ")", found[i].Full ? 140 : 225,
               found[i].Full ? 140 : 230, found[i].Full ? 150 : 240);
        }
        if (picked >= 0) {
          const FoundSession& f = found[static_cast<size_t>(picked)];
          Text(screen, tx + 254, ly + 4, f.HostName);
          Text(screen, tx + 254, ly + 22, f.Internet ? Say("across the internet", "через интернет") : Say("on this network", "в этой сети"),
               150, 160, 190);
          Text(screen, tx + 254, ly + 40, f.Setup.substr(0, 24), 150, 160, 190);
        }
        break;
      }
    }
    for (size_t i = 0; i < fields.size(); ++i) {
      const Field& f = fields[i];
      Text(screen, tx, BoxY + f.Y + 2, f.Label);
      Frame(screen, tx + FieldX, BoxY + f.Y, BoxW - 32 - FieldX, 18, FieldBack,
            static_cast<int>(i) == focus ? Rgb565(240, 210, 90) : Edge);
      // The underscore blinks by the clock: at 1000 ms the quotient is 2 and it is hidden, at 1300
      // ms it is 3 and it shows.
      std::string shown = *f.Value + (static_cast<int>(i) == focus && (NowMs() / 400) % 2 ? "_" : "");
      Text(screen, tx + FieldX + 5, BoxY + f.Y + 2, shown);
    }
    for (const Numbers& n : numbers) {
      Text(screen, tx, BoxY + n.Y + 2, n.Label);
      for (int v = n.First; v <= n.Last; ++v) {
        const int x = tx + FieldX + (v - n.First) * (NumberW + NumberGap);
        Frame(screen, x, BoxY + n.Y, NumberW, 18, v == *n.Value ? Chosen : FieldBack, Edge);
        const std::string digit = std::to_string(v);
        Text(screen, x + (NumberW - CanvasTextWidth(digit)) / 2, BoxY + n.Y + 2, digit);
      }
    }
    if (!problem.empty()) Text(screen, tx, ButtonY - 22, problem, 255, 150, 120);
    // Watch is last in the table, so this count leaves it out of both drawing and clicking on the
    // other pages.
    const int buttons = page == Joining ? 4 : 3;
    for (int b = 0; b < buttons; ++b) {
      // Back has nowhere to go from the first page; the action is ignored there as well.
      bool dim = b == 0 && page == Provider;
      const int x = ButtonX(b, page == Joining);
      bool over = Inside(in.MouseX, in.MouseY, x, ButtonY, Buttons[b].W, ButtonH);
      Frame(screen, x, ButtonY, Buttons[b].W, ButtonH, over && !dim ? Chosen : TitleBar, Edge);
      const char* caption = b == 1 && page == Joining ? Say("Join", "Войти") : b == 3 ? Say("Watch", "Смотреть") : Buttons[b].Caption;
      int w = CanvasTextWidth(Utf8ToCp1251(caption));
      Text(screen, x + (Buttons[b].W - w) / 2, ButtonY + 4, caption, dim ? 110 : 240, dim ? 120 : 240, dim ? 140 : 250);
    }
    // The game's own cursor is not drawn while the dialog runs: a small arrow stands in.
    for (int k = 0; k < 9; ++k) screen.FillRect(in.MouseX, in.MouseY + k, k / 2 + 1, 1, Rgb565(255, 255, 255));
    DXDraw1.Flip();

    AppModalPoll(in, 100);
    if (in.Closed) break;
    // One action a pass: a later key replaces an earlier one, and a click on a button replaces
    // both.
    int action = -1;  // 0 back, 1 next (join), 2 cancel, 3 watch
    for (int key : in.Keys) {
      if (key == VkEscape) action = 2;
      else if (key == VkEnter) action = 1;
      else if (key == VkTab && !fields.empty()) focus = (focus + 1) % static_cast<int>(fields.size());
      else if (key == VkBackspace && !fields.empty()) EraseLastCharacter(*fields[static_cast<size_t>(focus)].Value);
      else if ((key == VkUp || key == VkDown) && page == Kind) choice.Host = !choice.Host;
      // Without a mouse the arrows go from field to field and through the hosts found.
      else if ((key == VkUp || key == VkDown) && !fields.empty())
        focus = (focus + (key == VkDown ? 1 : static_cast<int>(fields.size()) - 1)) % static_cast<int>(fields.size());
      else if ((key == VkLeft || key == VkRight) && page == Joining && !found.empty()) {
        const int n = static_cast<int>(std::min<size_t>(found.size(), ListRows));
        // The first press picks the top host whichever arrow it was. After that the choice wraps:
        // with 3 hosts, Left from 0 gives (0 + 2) % 3 = 2.
        picked = picked < 0 ? 0 : (picked + (key == VkRight ? 1 : n - 1)) % n;
        choice.Address =
            JoinAddress(found[static_cast<size_t>(picked)].Address, found[static_cast<size_t>(picked)].Port);
      }
    }
    if (!in.Text.empty() && !fields.empty()) {
      Field& f = fields[static_cast<size_t>(focus)];
      // Text that would pass the limit is refused whole, not cut: with 30 bytes in a field of 32,
      // two more fit and three are dropped.
      std::string typed = CleanPlayerName(in.Text);
      if (f.Value->size() + typed.size() <= f.Limit) *f.Value += typed;
    }
    if (in.Click) {
      for (int b = 0; b < buttons; ++b)
        if (Inside(in.MouseX, in.MouseY, ButtonX(b, page == Joining), ButtonY, Buttons[b].W, ButtonH)) action = b;
      for (size_t i = 0; i < fields.size(); ++i)
        if (Inside(in.MouseX, in.MouseY, tx + FieldX, BoxY + fields[i].Y, BoxW - 32 - FieldX, 18)) focus = static_cast<int>(i);
      // Sets the value only; rows that depend on it appear or move when the next pass rebuilds
      // them.
      for (const Numbers& n : numbers)
        for (int v = n.First; v <= n.Last; ++v)
          if (Inside(in.MouseX, in.MouseY, tx + FieldX + (v - n.First) * (NumberW + NumberGap), BoxY + n.Y, NumberW, 18))
            *n.Value = v;
      // The whole strip of 200 by 20 pixels takes the click, caption included, not just the small
      // mark.
      if (page == Kind)
        for (int k = 0; k < 2; ++k)
          if (Inside(in.MouseX, in.MouseY, tx, BoxY + 58 + 26 * k, 200, 20)) choice.Host = k == 0;
      if (page == Joining)
        for (size_t i = 0; i < found.size() && i < ListRows; ++i)
          if (Inside(in.MouseX, in.MouseY, tx, BoxY + ListY + 3 + 16 * static_cast<int>(i), 240, 16)) {
            picked = static_cast<int>(i);
            choice.Address = JoinAddress(found[i].Address, found[i].Port);
          }
    }
    // Kept as a pointer because an index would name another field once the second player's row
    // comes or goes.
    if (!fields.empty()) focused = fields[static_cast<size_t>(focus)].Value;
    if (action == 2) break;
    if (action == 0 && page != Provider) {
      page = page == Kind ? Provider : Kind;
      problem.clear();
    }
    if (action == 1 || action == 3) {
      problem.clear();
      if (page == Provider) {
        page = Kind;
      } else if (page == Kind) {
        page = choice.Host ? NewSession : Joining;
        // With nothing remembered, the new page starts on its first field, and the search is due
        // at once.
        focused = nullptr;
        nextSearch = 0;
      } else {
        // Parsing and opening work on a copy, so a refused port or a failed `open` leaves the
        // player's entries as they were.
        ConnectionChoice attempt = choice;
        // A watcher follows the match without a seat: no players, no names.
        if (action == 3) attempt.Players = 0;
        // Tests the copy's player count, which is 0 for a watcher, so watching never asks for a
        // second name.
        if (attempt.Players == 2 && choice.SecondName.empty()) {
          problem = Say("Give the second player a name.", "Введите имя второго игрока.");
          continue;
        }
        if (page == NewSession) {
          // strtol stops at the first character that is not a digit, hence the separate check of
          // the whole text. Five characters at most keep the number within a long.
          long p = std::strtol(portText.c_str(), nullptr, 10);
          if (portText.empty() || portText.find_first_not_of("0123456789") != std::string::npos || p < 1 || p > 65535) {
            problem = "The port is a number from 1 to 65535.";
            continue;
          }
          attempt.Port = static_cast<uint16_t>(p);
        } else if (!SplitAddress(choice.Address, attempt.Address, attempt.Port)) {
          problem = "Type the host's address, or pick a game from the list.";
          continue;
        }
        try {
          open(attempt);
          // The dialog remembers the players of this machine for the next time, not the watching.
          if (action == 3) attempt.Players = choice.Players;
          choice = attempt;
          result = done = true;
        } catch (const InOutError& e) {
          // The page stays as it is with the message above the buttons, and the next Join or Next
          // tries again.
          problem = e.what();
        }
      }
    }
  }
  AppTextInput(false);
  // Restores the back surface only; no Flip follows here.
  screen = under;
  return result;
}
