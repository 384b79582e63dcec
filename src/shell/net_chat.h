#pragma once
// The chat of a network match: T (where no player of this machine binds it) opens a line, Enter
// sends it, Escape gives it up; every machine shows each line with its sender's name for 10 s.
// Chat is no part of the match: it is neither simulated nor recorded.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

inline constexpr int ChatShownMs = 10000;
inline constexpr int ChatLinesPerSecond = 2;

// At most ChatLinesPerSecond lines in any second, from one machine.
class ChatGate {
 public:
  bool Allow(long long nowMs);

 private:
  std::deque<long long> Passed;
};

// Sends a line this machine's player typed (the network sets it up).
extern std::function<void(const std::string& utf8)> SendChatLine;

// A key pressed during a network match; true when the chat took it (the line is open, or T
// opened it), so the match does not see it.
bool ChatKeyDown(int key);
// Characters typed while the line is open.
void ChatTyped(const std::string& utf8);
// Takes what the window typed into the open line, each tick.
void ChatTick();
bool ChatLineOpen();
// A line heard: shown for ChatShownMs and printed as "chat: NAME: TEXT".
void ShowChat(const std::string& name, const std::string& text);
// The lines still shown and the open line, over the frame.
void DrawChat();
// A new match starts with no lines and the line closed.
void ClearChat();
// FRAGFIELD_TEST_CHAT="FRAME:TEXT;FRAME:TEXT..." sends each line as if typed once this machine
// reaches its frame, for the tests.
void ChatTestFrame(int32_t frame);
