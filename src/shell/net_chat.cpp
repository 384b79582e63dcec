/*
 * Turns key presses and typed text into one chat line, hands it to SendChatLine, and keeps the
 * lines to be drawn, all in the single ChatState C. ChatKeyDown opens, edits and closes the line,
 * while its characters arrive through ChatTick and ChatTyped. Sending adds nothing to the lines on
 * screen; ShowChat does that.
 */
#include "shell/net_chat.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/app.h"
#include "platform/clock.h"
#include "platform/dxplay.h"
#include "platform/key_codes.h"
#include "platform/net_text.h"
#include "platform/surface.h"
#include "shell/input.h"
#include "shell/net_messages.h"

std::function<void(const std::string&)> SendChatLine;

namespace {

constexpr size_t LinesShown = 5;

struct ChatLine {
  std::string Name, Text;
  long long At;
};

struct ChatState {
  bool Open = false;
  bool SkipOpener = false;  // the T that opened the line may come as text too
  std::string Typed;
  std::deque<ChatLine> Lines;
  ChatGate Gate;
  // The test's lines still to send, by frame.
  bool TestRead = false;
  std::vector<std::pair<int32_t, std::string>> TestLines;
};
ChatState C;

// T opens the line only where no player of this machine moves or shoots with it.
bool TBound() {
  // All three sets count, whichever of them the match uses.
  for (const KeyBindingSet* set : {&Oneplayer, &Twoplayers1, &Twoplayers2})
    for (int32_t k : set->Keys)
      if (k == KeyOf('t')) return true;
  return false;
}

void Send(const std::string& typed) {
  const std::string text = CleanText(typed, NetChatBytes);
  if (text.empty() || !SendChatLine) return;
  // Asked last, so an empty line or a missing sender uses up none of the allowance. A refused line
  // is dropped, not kept for later.
  if (!C.Gate.Allow(NowMs())) return;
  SendChatLine(text);
}

void Close() {
  C.Open = false;
  C.Typed.clear();
  AppTextInput(false);
}

}  // namespace

// Passed holds the times of the allowed lines, oldest first. With lines at 0 and 400 ms, one at
// 900 is refused and one at 1000 passes, because the first has then dropped out. Refused tries are
// not noted, so they do not lengthen the wait.
bool ChatGate::Allow(long long nowMs) {
  while (!Passed.empty() && nowMs - Passed.front() >= 1000) Passed.pop_front();
  if (Passed.size() >= static_cast<size_t>(ChatLinesPerSecond)) return false;
  Passed.push_back(nowMs);
  return true;
}

bool ChatKeyDown(int key) {
  if (!C.Open) {
    if (key != KeyOf('t') || TBound()) return false;
    C.Open = true;
    C.SkipOpener = true;
    C.Typed.clear();
    AppTextInput(true);
    AppTakeTypedText();  // whatever was typed before belongs to nobody
    return true;
  }
  C.SkipOpener = false;
  if (key == VkEnter) {
    // Copied first, because Close empties C.Typed.
    const std::string typed = C.Typed;
    Close();
    Send(typed);
  } else if (key == VkEscape) {
    Close();
  } else if (key == VkBackspace && !C.Typed.empty()) {
    // One whole character off the end, however many bytes it takes.
    size_t cut = C.Typed.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(C.Typed[cut]) & 0xC0) == 0x80) --cut;
    C.Typed.erase(cut);
  }
  return true;
}

void ChatTyped(const std::string& utf8) {
  if (!C.Open) return;
  // Only the first call after opening can drop the opener, and only when it comes alone.
  if (C.SkipOpener && (utf8 == "t" || utf8 == "T")) {
    C.SkipOpener = false;
    return;
  }
  C.SkipOpener = false;
  // Joined before cleaning, so the byte limit is applied to the whole line and not to each piece.
  const std::string more = CleanText(C.Typed + utf8, NetChatBytes);
  C.Typed = more;
}

bool ChatLineOpen() { return C.Open; }

void ShowChat(const std::string& name, const std::string& text) {
  C.Lines.push_back({name, text, NowMs()});
  while (C.Lines.size() > LinesShown) C.Lines.pop_front();
  std::printf("chat: %s: %s\n", name.c_str(), text.c_str());
  std::fflush(stdout);
}

void DrawChat() {
  if (!DXDraw1.CanDraw()) return;
  const long long now = NowMs();
  while (!C.Lines.empty() && now - C.Lines.front().At > ChatShownMs) C.Lines.pop_front();
  Surface& screen = DXDraw1.Back;
  int y = 300;
  for (const ChatLine& l : C.Lines) {
    screen.TextOut(8, y, Utf8ToCp1251(l.Name + ":"), 240, 210, 90);
    screen.TextOut(16 + CanvasTextWidth(Utf8ToCp1251(l.Name + ":")), y, Utf8ToCp1251(l.Text), 235, 235, 240);
    y += 16;
  }
  // The cursor shows for 400 ms and is gone for the next 400.
  if (C.Open) screen.TextOut(8, y + 4, Utf8ToCp1251("Say: " + C.Typed + ((now / 400) % 2 ? "_" : "")), 120, 230, 120);
}

void ClearChat() {
  if (C.Open) Close();
  C.Lines.clear();
  C.Gate = ChatGate{};
}

void ChatTestFrame(int32_t frame) {
  if (!C.TestRead) {
    C.TestRead = true;
    if (const char* lines = std::getenv("FRAGFIELD_TEST_CHAT")) {
      std::string s = lines;
      for (size_t at = 0; at < s.size();) {
        size_t end = s.find(';', at);
        if (end == std::string::npos) end = s.size();
        const std::string part = s.substr(at, end - at);
        const size_t colon = part.find(':');
        // "120:a:b" gives frame 120 and the text "a:b", as atoi stops at the first colon; a part
        // without a colon is skipped.
        if (colon != std::string::npos) C.TestLines.push_back({std::atoi(part.c_str()), part.substr(colon + 1)});
        at = end + 1;
      }
    }
  }
  for (auto it = C.TestLines.begin(); it != C.TestLines.end();) {
    // Not an exact match, so a line whose frame was stepped over still goes out. It is erased even
    // if the gate refuses it.
    if (frame >= it->first) {
      Send(it->second);
      it = C.TestLines.erase(it);
    } else {
      ++it;
    }
  }
}

void ChatTick() {
  if (C.Open) ChatTyped(AppTakeTypedText());
}
