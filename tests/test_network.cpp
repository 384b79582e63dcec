#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "actors/slots.h"
#include "core/controls.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "game_fixture.h"
#include "platform/dxplay.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/session.h"
#include "shell/menu_action.h"
#include "shell/network.h"
#include "world/map_format.h"
#include "world/map_list.h"
#include "world/spawn_points.h"

namespace {

// Polls until `ready` holds or the time passes; the sessions deliver on their own threads.
template <class F>
bool Eventually(F ready, int ms = 2000) {
  for (int i = 0; i < ms / 5; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ready();
}

// Takes events off the queue until one of the kind comes; false when the queue runs dry first.
bool Polled(Session& s, SessionEvent::Kind what, SessionEvent& out) {
  while (s.Poll(out))
    if (out.What == what) return true;
  return false;
}

bool NextEvent(Session& s, SessionEvent::Kind what, SessionEvent& out) {
  return Eventually([&] { return Polled(s, what, out); });
}

bool NextMessage(Session& s, SessionEvent& out) { return NextEvent(s, SessionEvent::Message, out); }

}  // namespace

TEST(SessionLink, TwoMachinesGreetTradeMessagesInOrderAndATurnedAwayThird) {
  Session host, client, third;
  host.Host(0, "Arena", "Sova", "map=pit.kvm");
  client.Join("127.0.0.1", host.Port(), "Ёжик\x07");
  EXPECT_EQ(client.PeerName(), "Sova");
  EXPECT_EQ(client.HostSetup(), "map=pit.kvm");
  SessionEvent e;
  ASSERT_TRUE(Eventually([&] { return host.Poll(e); }));
  EXPECT_EQ(e.What, SessionEvent::PlayerAdded);
  EXPECT_EQ(e.Name, "Ёжик") << "control characters never travel";

  for (uint8_t k = 1; k <= 3; ++k) {
    uint8_t m[8] = {0, 0, 0, 0, k, static_cast<uint8_t>(k * 10), 0, 0};
    client.Send(m);
  }
  for (uint8_t k = 1; k <= 3; ++k) {
    ASSERT_TRUE(NextMessage(host, e));
    EXPECT_EQ(e.Data[4], k);
    EXPECT_EQ(e.Data[5], k * 10);
  }
  try {
    third.Join("127.0.0.1", host.Port(), "Late");
    FAIL() << "a third player joined";
  } catch (const InOutError& err) {
    EXPECT_NE(std::string(err.what()).find("two players"), std::string::npos) << err.what();
  }
  client.Close();
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerDeleted, e));
  EXPECT_EQ(e.Name, "Ёжик");
  EXPECT_THROW(third.Join("127.0.0.1", host.Port(), "After"), InOutError) << "a match once played takes nobody new";
}

TEST(SessionLink, NamesAndAddressesAreCutToWhatCanTravel) {
  EXPECT_EQ(CleanPlayerName(std::string(40, 'a')).size(), PlayerNameLength);
  EXPECT_EQ(CleanPlayerName("ab\xD0"), "ab") << "a cut UTF-8 character is dropped";
  std::string host;
  uint16_t port = 1;
  EXPECT_TRUE(SplitAddress("10.0.0.7:28500", host, port));
  EXPECT_EQ(host, "10.0.0.7");
  EXPECT_EQ(port, 28500);
  for (const char* bad : {"", ":80", "h:", "h:0", "h:70000", "h:12a"}) EXPECT_FALSE(SplitAddress(bad, host, port)) << bad;
}

TEST(SessionLink, HostsAnswerAPaddedSearchAndIgnoreAShortOne) {
  Session host;
  host.Host(0, "Arena", "Sova", "map=pit.kvm");
  std::vector<FoundSession> found = SearchSessions(host.Port(), 1500);  // generous: a busy machine answers late
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].SessionName, "Arena");
  EXPECT_EQ(found[0].HostName, "Sova");
  EXPECT_EQ(found[0].Port, host.Port());
  EXPECT_FALSE(found[0].Full);

  // A bare question, as a forged sender would send to make us shout at someone else.
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(host.Port());
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  ::sendto(fd, "FRAGFIELD1?", 11, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 300), 0) << "no answer to an unpadded search";
  ::close(fd);
}

namespace {
// A machine that speaks our protocol by hand, to misbehave in ways the game never does.
int RawConnect(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return fd;
}
void RawSend(int fd, const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
std::string RawFrame(char kind, const std::string& payload) {
  return std::string(1, kind) + static_cast<char>(payload.size()) + payload;
}
}  // namespace

TEST(SessionLink, AHostilePeerIsDroppedAndNeverHoldsTheGame) {
  {
    // One byte now and then of a hello that never ends keeps nobody else out for long.
    Session host;
    host.GreetWithinMs = 300;
    host.Host(0, "Arena", "Sova", "");
    int loris = RawConnect(host.Port());
    RawSend(loris, std::string(1, 'H') + static_cast<char>(200));
    for (int i = 0; i < 8; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      RawSend(loris, "F");
    }
    Session guest;
    EXPECT_NO_THROW(guest.Join("127.0.0.1", host.Port(), "Guest"));
    ::close(loris);
  }
  {
    // A flood of game messages is not queued without end.
    Session host;
    host.Host(0, "Arena", "Sova", "");
    int flood = RawConnect(host.Port());
    RawSend(flood, RawFrame('H', "FRAGFIELD1Flood"));
    std::string burst;
    for (size_t i = 0; i < 2 * Session::MaxQueuedEvents; ++i) burst += RawFrame('M', std::string(8, '\1'));
    RawSend(flood, burst);
    // Nothing is taken off the queue until the host has hung up.
    pollfd p{flood, POLLIN, 0};
    char buf[256];
    bool hungUp = false;
    while (!hungUp && ::poll(&p, 1, 20000) == 1) hungUp = ::recv(flood, buf, sizeof buf, 0) <= 0;
    EXPECT_TRUE(hungUp);
    SessionEvent e;
    EXPECT_TRUE(NextEvent(host, SessionEvent::PlayerDeleted, e));
    ::close(flood);
  }
  {
    // A peer that takes nothing in cannot stall the machine sending to it.
    Session host;
    host.SendTimeoutMs = 200;
    host.Host(0, "Arena", "Sova", "");
    int deaf = RawConnect(host.Port());
    int small = 4096;
    ::setsockopt(deaf, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    RawSend(deaf, RawFrame('H', "FRAGFIELD1Deaf"));
    std::atomic<bool> stop{false};
    std::thread sender([&] {
      uint8_t m[8] = {};
      while (!stop) host.Send(m);
    });
    bool left = Eventually([&] {
      // Keep it heard, so only the sending can end it.
      RawSend(deaf, RawFrame('K', ""));
      SessionEvent e;
      return Polled(host, SessionEvent::PlayerDeleted, e);
    }, 20000);  // filling the loopback's buffers takes long on a busy machine
    ::shutdown(deaf, SHUT_RDWR);  // frees a sender stuck for good
    stop = true;
    sender.join();
    ::close(deaf);
    EXPECT_TRUE(left);
  }
}

class NetworkMatch : public GameTest {
 protected:
  Session Peer;
  void SetUp() override {
    GameTest::SetUp();
    // A floor with three spawn points.
    MapFile m;
    for (int x = 0; x < 64; ++x) m.Cell(x, 44) = 2;
    for (int x : {10, 30, 50}) m.Cell(x, 42) = 40;
    std::filesystem::create_directories("maps");
    WriteAllBytes("maps/flat.kvm", EncodeCurrentMap(m));
    MapList = {"", "flat.kvm"};
    SelectedMap = 1;
    Match.GameType = GameDeathMatch;
    Match.FragLimit = Match.TimeLimit = 0;
  }
  void TearDown() override {
    Peer.Close();
    DXPlay1.Close();
    DXPlay1.Preset.reset();
    Mode = MatchMode::FrontEnd;
    GameTest::TearDown();
  }
  void Pump() { DXPlay1.Pump(); }
  // The test process hosts; the test drives the joining machine by hand.
  void HostAMatch() {
    ConnectionChoice c;
    c.Host = true;
    c.Port = 0;
    c.PlayerName = "Host";
    DXPlay1.Preset = c;
    MenuAction(MenuNetworkMatch);
    ASSERT_TRUE(OverNetwork());
    ASSERT_EQ(LocalSlot, 1);
    Peer.Join("127.0.0.1", DXPlay1.Port(), "Guest");
  }
  // The test process joins; the test plays the host by hand.
  void JoinAMatch(Session& host) {
    ConnectionChoice c;
    c.Host = false;
    c.Address = "127.0.0.1";
    c.Port = host.Port();
    c.PlayerName = "Guest";
    DXPlay1.Preset = c;
    MenuAction(MenuNetworkMatch);
    ASSERT_TRUE(OverNetwork());
  }
  void ClientSends(uint8_t buttons, uint8_t aim) {
    uint8_t m[8] = {0, 0, 0, 0, buttons, aim, 0, 0};
    Peer.Send(m);
    // An earlier message not yet applied leaves NetReceived set, so wait for this one's own bytes.
    ASSERT_TRUE(Eventually([&] {
      Pump();
      return NetReceived && NetIn[0] == aim && NetIn[1] == buttons;
    }));
  }
};

TEST_F(NetworkMatch, EachAppliedSetDrivesFourFramesThenBothWait) {
  HostAMatch();
  Tick(3);
  EXPECT_EQ(Match.FrameCounter, 0) << "nothing runs before the other machine speaks";
  ClientSends(0, 40);
  Tick(10);
  EXPECT_EQ(Match.FrameCounter, 4);
  SessionEvent e;
  ASSERT_TRUE(NextMessage(Peer, e));
  EXPECT_EQ(e.Data[7], 40) << "the host echoes the client's aim as it applies it";
}

TEST_F(NetworkMatch, OnlyTheLaterOfTwoMessagesCounts) {
  HostAMatch();
  uint8_t first[8] = {0, 0, 0, 0, 1, 20, 0, 0}, second[8] = {0, 0, 0, 0, 4, 90, 0, 0};
  Peer.Send(first);
  Peer.Send(second);
  ASSERT_TRUE(Eventually([&] {
    Pump();
    return NetIn[0] == 90;
  }));
  Tick();
  EXPECT_EQ(Slots[2].Aim, 90);
  EXPECT_EQ(NetApply[1], 4);
}

TEST_F(NetworkMatch, TheHostPicksTheSpawnPointOfADeadClientForBothMachines) {
  HostAMatch();
  ASSERT_GT(SpawnPointCount, 0);
  ASSERT_FALSE(Slots[2].Alive);
  ClientSends(8, 33);  // fire held while dead
  Tick();
  SessionEvent e;
  ASSERT_TRUE(NextMessage(Peer, e));
  const int choice = e.Data[7];
  EXPECT_GT(choice, 200);
  EXPECT_LE(254 - choice, SpawnPointCount - 1);
  Tick(4);
  ASSERT_TRUE(Slots[2].Alive);
  const int point = 255 - choice;
  EXPECT_EQ(Slots[2].X, SpawnPoints[point].X);
}

// A client message that comes in while the host still runs the last set must not make the host
// send a set it never applies: the client would apply the one it has, the host another.
TEST_F(NetworkMatch, EverySetTheHostSendsIsTheSetItApplies) {
  HostAMatch();
  std::vector<std::pair<int, int>> sent, applied;
  auto collect = [&] {
    SessionEvent e;
    while (Peer.Poll(e))
      if (e.What == SessionEvent::Message) sent.push_back({e.Data[5], e.Data[7]});
  };
  int lastFrame = 0;
  auto tick = [&] {
    Tick();
    if (Match.FrameCounter != lastFrame && Match.FrameCounter % 4 == 1) applied.push_back({PackControls(FighterInputs[2].Buttons), Slots[2].Aim});
    lastFrame = Match.FrameCounter;
  };
  ClientSends(0, 10);
  tick();
  ClientSends(1, 20);  // mid-hold
  tick();
  ClientSends(4, 30);  // mid-hold again
  for (int i = 0; i < 8; ++i) tick();
  Eventually([&] {
    collect();
    return sent.size() >= applied.size();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // room for a stray extra set to show
  collect();
  EXPECT_EQ(Match.FrameCounter, 8) << "then the host waits for an answer to the set of frame 5";
  EXPECT_EQ(sent, applied);
  EXPECT_EQ(applied.back(), std::make_pair(4, 30)) << "the newest client input is the one used";
}

// The joining side takes the host's sets one after another, never skipping one that came in
// while the one before still waited.
TEST_F(NetworkMatch, TheJoiningMachineAppliesEveryHostSetInTurn) {
  Session host;
  host.Host(0, "Arena", "Sova", "");
  ASSERT_NO_FATAL_FAILURE(JoinAMatch(host));
  Tick();  // the opening message
  auto hostSends = [&](uint8_t hostAim) {
    uint8_t m[8] = {0, 0, 0, 0, 0, 0, hostAim, 12};
    host.Send(m);
    ASSERT_TRUE(Eventually([&] {
      Pump();
      return NetReceived;
    }));
  };
  hostSends(11);
  Tick();
  ASSERT_EQ(Match.FrameCounter, 1);
  EXPECT_EQ(Slots[1].Aim, 11);
  hostSends(21);
  Tick();
  hostSends(31);  // arrives while the set of aim 21 still waits
  Tick(3);
  EXPECT_EQ(Match.FrameCounter, 5);
  EXPECT_EQ(Slots[1].Aim, 21);
  Tick(4);
  EXPECT_EQ(Match.FrameCounter, 9);
  EXPECT_EQ(Slots[1].Aim, 31);
}

TEST_F(NetworkMatch, TheJoiningMachineOpensTheExchangeWithNoButtonsAndAimTen) {
  Session host;
  host.Host(0, "Arena", "Sova", "");
  ASSERT_NO_FATAL_FAILURE(JoinAMatch(host));
  EXPECT_EQ(LocalSlot, 2);
  Tick();
  SessionEvent e;
  ASSERT_TRUE(NextMessage(host, e));
  EXPECT_EQ(e.Data[4], 0);
  EXPECT_EQ(e.Data[5], 10);
  Pump();
  EXPECT_NE(NetMessage.find("Sova"), std::string::npos) << "the host's name is announced";
}

TEST_F(NetworkMatch, AHostWithoutAChosenMapPlaysTheFirstOneNotAnEmptyArena) {
  SelectedMap = 0;
  HostAMatch();
  EXPECT_EQ(SelectedMap, 1);
  EXPECT_GT(SpawnPointCount, 0);
}
