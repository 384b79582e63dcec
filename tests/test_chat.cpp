#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "shell/input.h"
#include "shell/net_chat.h"
#include "shell/net_messages.h"

namespace {

// The chat's keys as a player presses them, with what they send.
struct ChatKeys : ::testing::Test {
  std::vector<std::string> Sent;
  KeyBindingSet Saved[3] = {Oneplayer, Twoplayers1, Twoplayers2};
  void SetUp() override {
    ClearChat();
    SendChatLine = [this](const std::string& t) { Sent.push_back(t); };
  }
  void TearDown() override {
    ClearChat();
    SendChatLine = nullptr;
    Oneplayer = Saved[0], Twoplayers1 = Saved[1], Twoplayers2 = Saved[2];
  }
  void Say(const std::string& typed, int last = VkEnter) {
    EXPECT_TRUE(ChatKeyDown(KeyOf('t')));
    ChatTyped(typed);
    EXPECT_TRUE(ChatKeyDown(last));
  }
};

}  // namespace

TEST(ChatGate, PassesAtMostTwoLinesInAnySecond) {
  struct Case {
    long long At;
    bool Passes;
  };
  ChatGate g;
  for (const Case& c : std::vector<Case>{{0, true}, {10, true}, {20, false}, {999, false}, {1000, true},
                                         {1005, false}, {1010, true}, {1500, false}, {2010, true}})
    EXPECT_EQ(g.Allow(c.At), c.Passes) << c.At;
}

TEST(ChatMessage, TravelsCleanedAndRefusesWhatIsNotALine) {
  NetChatRecord r;
  const std::vector<uint8_t> bytes = EncodeChat({"Ann", std::string("bell\a and\ttab")});
  ASSERT_TRUE(DecodeChat(bytes.data(), bytes.size(), r));
  EXPECT_EQ(r.Name, "Ann");
  EXPECT_EQ(r.Text, "bell andtab");
  // A line longer than a line may be goes cut to the limit, whole characters only.
  const std::vector<uint8_t> longer = EncodeChat({"", std::string(119, 'a') + "\xd0\xaf"});
  ASSERT_TRUE(DecodeChat(longer.data(), longer.size(), r));
  EXPECT_EQ(r.Text, std::string(119, 'a'));
  std::vector<uint8_t> past = {NetChat, 0, static_cast<uint8_t>(NetChatBytes + 1)};
  past.resize(past.size() + NetChatBytes + 1, 'a');
  const std::vector<uint8_t> empty = EncodeChat({"Ann", "\x01\x02"}), trailing = [&] {
    std::vector<uint8_t> b = bytes;
    b.push_back(0);
    return b;
  }();
  for (const std::vector<uint8_t>& bad : {past, empty, trailing, std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)})
    EXPECT_FALSE(DecodeChat(bad.data(), bad.size(), r));
}

TEST_F(ChatKeys, EnterSendsEscapeGivesUpAndTheOpenLineTakesEveryKey) {
  Say("gg");
  Say("never mind", VkEscape);
  EXPECT_EQ(Sent, std::vector<std::string>{"gg"});
  EXPECT_FALSE(ChatLineOpen());
  // The match sees no key while the line is open, and the line nothing once it is shut.
  ASSERT_TRUE(ChatKeyDown(KeyOf('t')));
  EXPECT_TRUE(ChatKeyDown(KeyOf('w')));
  EXPECT_TRUE(ChatKeyDown(VkSpace));
  EXPECT_TRUE(ChatKeyDown(VkEscape));
  EXPECT_FALSE(ChatKeyDown(KeyOf('w')));
  ChatTyped("lost");
  EXPECT_FALSE(ChatLineOpen());
}

TEST_F(ChatKeys, ALineIsAtMostItsLimitAndBackspaceTakesAWholeCharacter) {
  ChatKeyDown(KeyOf('t'));
  ChatTyped(std::string(200, 'x'));
  ChatKeyDown(VkEnter);
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_EQ(Sent[0].size(), NetChatBytes);
  ChatKeyDown(KeyOf('t'));
  ChatTyped("ok \xd0\xaf");  // a two-byte letter last
  ChatKeyDown(VkBackspace);
  ChatKeyDown(VkEnter);
  EXPECT_EQ(Sent.back(), "ok ");
  // An empty line sends nothing.
  Say("");
  EXPECT_EQ(Sent.size(), 2u);
}

TEST_F(ChatKeys, TheTThatOpensTheLineIsNotTypedIntoItButALaterOneIs) {
  ChatKeyDown(KeyOf('t'));
  ChatTyped("t");  // the opening key, as the window also sends it as text
  ChatTyped("ea");
  ChatKeyDown(KeyOf('t'));
  ChatTyped("t");
  ChatKeyDown(VkEnter);
  EXPECT_EQ(Sent, std::vector<std::string>{"eat"});
}

TEST_F(ChatKeys, TIsThePlayersWhereTheyBindIt) {
  Twoplayers2.Keys[0] = KeyOf('t');
  EXPECT_FALSE(ChatKeyDown(KeyOf('t')));
  EXPECT_FALSE(ChatLineOpen());
}
