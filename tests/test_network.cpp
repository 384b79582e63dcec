#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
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
#include "shell/net_messages.h"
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


namespace {
HelloRecord HelloOf(std::vector<std::string> names, uint8_t tokenByte = 0) {
  HelloRecord h;
  h.Names = std::move(names);
  h.Token.fill(tokenByte);
  return h;
}
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

TEST(SessionLink, FourMachinesGreetTradeMessagesInOrderAndAFifthIsTurnedAway) {
  Session host, a, b, c, late;
  host.Host(0, "Arena", "Sova", "map=pit", 3);
  a.Join("127.0.0.1", host.Port(), HelloOf({"Ёжик\x07", "Ёжик2"}, 1));
  b.Join("127.0.0.1", host.Port(), HelloOf({"Bee"}, 2));
  c.Join("127.0.0.1", host.Port(), HelloOf({"Cee"}, 3));
  EXPECT_EQ(a.HostName(), "Sova");
  EXPECT_EQ(a.Seat(), 1);
  EXPECT_EQ(c.Seat(), 3);
  SessionEvent e;
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerAdded, e));
  EXPECT_EQ(e.Seat, 1);
  EXPECT_EQ(e.Names, (std::vector<std::string>{"Ёжик", "Ёжик2"})) << "control characters never travel";
  EXPECT_TRUE(Eventually([&] { return host.SeatsTaken() == 3; }));

  for (uint8_t k = 1; k <= 3; ++k) b.Send(0, std::vector<uint8_t>(k * 1000u, k));
  for (uint8_t k = 1; k <= 3; ++k) {
    ASSERT_TRUE(NextMessage(host, e));
    EXPECT_EQ(e.Seat, 2);
    EXPECT_EQ(e.Data, std::vector<uint8_t>(k * 1000u, k));
  }
  host.Broadcast(Bytes("all"));
  for (Session* s : {&a, &b, &c}) {
    ASSERT_TRUE(NextMessage(*s, e));
    EXPECT_EQ(e.Data, Bytes("all"));
  }
  try {
    late.Join("127.0.0.1", host.Port(), HelloOf({"Late"}, 4));
    FAIL() << "a fifth machine joined";
  } catch (const InOutError& err) {
    EXPECT_NE(std::string(err.what()).find("all its players"), std::string::npos) << err.what();
  }
  EXPECT_TRUE(Eventually([&] { return a.RoundTripMs(0) >= 0 && host.RoundTripMs(1) >= 0; })) << "both ends measure the round trip";
}

TEST(SessionLink, ALostMachineTakesItsSeatBackWithItsTokenAndNobodyElseDoes) {
  Session host, guest, thief;
  host.Host(0, "Arena", "Sova", "", 1);
  const SessionToken token = NewSessionToken();
  EXPECT_NE(token, NewSessionToken()) << "tokens come from the system's random source";
  HelloRecord hello = HelloOf({"Guest"});
  hello.Token = token;
  guest.Join("127.0.0.1", host.Port(), hello);
  SessionEvent e;
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerAdded, e));
  host.CloseSeats();
  // The guest's process dies without a word; a stranger with another token knocks.
  guest.Close();
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerLeft, e));
  try {
    thief.Join("127.0.0.1", host.Port(), HelloOf({"Thief"}, 7));
    FAIL() << "a stranger took the seat";
  } catch (const InOutError& err) {
    EXPECT_NE(std::string(err.what()).find("already started"), std::string::npos) << err.what();
  }
  Session again;
  again.Join("127.0.0.1", host.Port(), hello);
  EXPECT_EQ(again.Seat(), 1);
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerBack, e));
  EXPECT_EQ(e.Seat, 1);
  EXPECT_EQ(e.Names, std::vector<std::string>{"Guest"});
}

// What a player picks in the connection dialog opens the session: the machines a host waits
// for and the players a joiner brings.
TEST(SessionLink, TheDialogsMachinesAndPlayersReachTheSession) {
  // Stands in for the player at the dialog: makes the choice, then opens with it.
  auto answering = [](std::function<void(ConnectionChoice&)> pick) {
    return [pick](ConnectionChoice& c, const std::function<void(const ConnectionChoice&)>& open) {
      pick(c);
      open(c);
      return true;
    };
  };
  TDXPlay host, pair, single;
  host.Dialog = answering([](ConnectionChoice& c) { c.Host = true, c.PlayerName = "Sova", c.Port = 0, c.Machines = 3; });
  host.Open();
  ASSERT_TRUE(host.Opened());
  EXPECT_EQ(host.Link().SeatCount(), 2) << "three machines in all: the host waits for two more";
  EXPECT_EQ(host.Choice.Machines, 3);
  const uint16_t port = host.Port();
  auto joining = [&](int players, std::string first, std::string second) {
    return answering([=](ConnectionChoice& c) {
      c.Host = false, c.Address = "127.0.0.1", c.Port = port;
      c.Players = players, c.PlayerName = first, c.SecondName = second;
    });
  };
  pair.Dialog = joining(2, "Ann", "Bob");
  pair.Open();
  single.Dialog = joining(1, "Cee", "Left over");
  single.Open();
  EXPECT_EQ(pair.Choice.Players, 2) << "the match seats what the dialog chose";
  SessionEvent e;
  ASSERT_TRUE(NextEvent(host.Link(), SessionEvent::PlayerAdded, e));
  EXPECT_EQ(e.Seat, 1);
  EXPECT_EQ(e.Names, (std::vector<std::string>{"Ann", "Bob"}));
  ASSERT_TRUE(NextEvent(host.Link(), SessionEvent::PlayerAdded, e));
  EXPECT_EQ(e.Seat, 2) << "a joiner without a token of its own still takes a seat of its own";
  EXPECT_EQ(e.Names, std::vector<std::string>{"Cee"}) << "one player: the second name stays at home";
  EXPECT_EQ(host.Link().SeatsTaken(), host.Link().SeatCount()) << "all three machines are in";
}

TEST(SessionLink, AMachineOfAnotherVersionIsToldSoPlainly) {
  Session host;
  host.Host(0, "Arena", "Sova", "", 1);
  HelloRecord h = HelloOf({"Old"});
  h.Version = NetworkVersion + 1;
  Session other;
  try {
    other.Join("127.0.0.1", host.Port(), h);
    FAIL() << "another version joined";
  } catch (const InOutError& err) {
    EXPECT_NE(std::string(err.what()).find("version " + std::to_string(NetworkVersion)), std::string::npos) << err.what();
  }
  EXPECT_EQ(host.SeatsTaken(), 0);
}

TEST(SessionLink, NamesAndAddressesAreCutToWhatCanTravel) {
  EXPECT_EQ(CleanPlayerName(std::string(40, 'a')).size(), PlayerNameLength);
  // Bytes that are not UTF-8 become question marks and the rest is kept; a name is never empty,
  // or its slot would show a computer player's name.
  const struct { std::string in, out; } names[] = {{"ab\xD0", "ab?"},
                                                  {"\xff\xfe" "Bob", "??Bob"},
                                                  {"\xC3(x", "?(x"},
                                                  {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"},
                                                  {"", "Player"},
                                                  {"\x01\x7f", "Player"},
                                                  {std::string(40, '\xff'), std::string(PlayerNameLength, '?')}};
  for (const auto& n : names) EXPECT_EQ(CleanPlayerName(n.in), n.out) << n.in;
  std::string host;
  uint16_t port = 1;
  EXPECT_TRUE(SplitAddress("10.0.0.7:28500", host, port));
  EXPECT_EQ(host, "10.0.0.7");
  EXPECT_EQ(port, 28500);
  for (const char* bad : {"", ":80", "h:", "h:0", "h:70000", "h:12a"}) EXPECT_FALSE(SplitAddress(bad, host, port)) << bad;
}

TEST(SessionLink, HostsAnswerAPaddedSearchAndIgnoreAShortOne) {
  Session host;
  host.Host(0, "Arena", "Sova", "map=pit");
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
  ::sendto(fd, "FRAGFIELD2?", 11, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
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
  const uint32_t n = static_cast<uint32_t>(payload.size());
  return std::string(1, kind) + static_cast<char>(n) + static_cast<char>(n >> 8) + static_cast<char>(n >> 16) +
         static_cast<char>(n >> 24) + payload;
}
std::string RawHello(const std::string& name) {
  std::vector<uint8_t> h = EncodeHello(HelloOf({name}, static_cast<uint8_t>(name.size())));
  return RawFrame('H', std::string(h.begin(), h.end()));
}
}  // namespace

TEST(SessionLink, AHostilePeerIsDroppedAndNeverHoldsTheGame) {
  {
    // Half-open connections and a hello dribbled a byte at a time keep nobody else out, and
    // hold no seat when their time is up.
    Session host;
    host.GreetWithinMs = 300;
    host.Host(0, "Arena", "Sova", "", 1);
    std::vector<int> squatters;
    for (size_t i = 0; i < Session::MaxWaiting + 4; ++i) squatters.push_back(RawConnect(host.Port()));
    int loris = RawConnect(host.Port());
    RawSend(loris, std::string(1, 'H') + static_cast<char>(200));
    for (int i = 0; i < 4; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      RawSend(loris, "F");
    }
    Session guest;
    EXPECT_NO_THROW(guest.Join("127.0.0.1", host.Port(), HelloOf({"Guest"})));
    EXPECT_EQ(guest.Seat(), 1);
    ::close(loris);
    for (int fd : squatters) ::close(fd);
  }
  {
    // A hello that says it is longer than any hello, and one with three players, end at once.
    Session host;
    host.Host(0, "Arena", "Sova", "", 1);
    for (const std::string& bad : {std::string("H\xff\xff\xff\x0f"), RawFrame('H', std::string("FRAGFIELD\x02\x00", 11) + std::string(16, 'x') + "\x03")}) {
      int fd = RawConnect(host.Port());
      RawSend(fd, bad);
      pollfd p{fd, POLLIN, 0};
      char buf[64];
      EXPECT_EQ(::poll(&p, 1, 5000), 1);
      EXPECT_LE(::recv(fd, buf, sizeof buf, 0), 0) << "hung up on";
      ::close(fd);
    }
    EXPECT_EQ(host.SeatsTaken(), 0);
  }
  {
    // A flood of game messages is not queued without end.
    Session host;
    host.Host(0, "Arena", "Sova", "", 1);
    int flood = RawConnect(host.Port());
    RawSend(flood, RawHello("Flood"));
    std::string burst;
    for (size_t i = 0; i < 2 * Session::MaxQueuedEvents; ++i) burst += RawFrame('M', std::string(8, '\1'));
    RawSend(flood, burst);
    pollfd p{flood, POLLIN, 0};
    char buf[256];
    bool hungUp = false;
    while (!hungUp && ::poll(&p, 1, 20000) == 1) hungUp = ::recv(flood, buf, sizeof buf, 0) <= 0;
    EXPECT_TRUE(hungUp);
    SessionEvent e;
    EXPECT_TRUE(NextEvent(host, SessionEvent::PlayerLost, e));
    ::close(flood);
  }
  {
    // A peer that takes nothing in cannot stall the machine sending to it.
    Session host;
    host.SendTimeoutMs = 200;
    host.Host(0, "Arena", "Sova", "", 1);
    int deaf = RawConnect(host.Port());
    int small = 4096;
    ::setsockopt(deaf, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    RawSend(deaf, RawHello("Deaf"));
    std::atomic<bool> stop{false};
    std::thread sender([&] {
      const std::vector<uint8_t> m(4096, 0);
      while (!stop) host.Send(1, m);
    });
    bool left = Eventually([&] {
      SessionEvent e;
      return Polled(host, SessionEvent::PlayerLost, e);
    }, 20000);  // filling the loopback's buffers takes long on a busy machine
    ::shutdown(deaf, SHUT_RDWR);  // frees a sender stuck for good
    stop = true;
    sender.join();
    ::close(deaf);
    EXPECT_TRUE(left);
  }
}

TEST(NetworkMessages, EveryMessageComesBackWholeAndAnyCutOrLieIsRefused) {
  NetSetupRecord setup;
  setup.Seed = 0x1122334455667788ULL;
  setup.GameType = GameRocketArena;
  setup.FragLimit = 20;
  setup.TimeLimit = 5;
  setup.ArenaWeapons[3] = 1;
  setup.Humans = 3;
  setup.Computers = 2;
  for (int i = 1; i <= MaxSlots; ++i) {
    setup.Slots[i] = {static_cast<uint8_t>(i % 2 + 1), static_cast<uint8_t>(i % 2), 3,
                      static_cast<uint8_t>(i <= 3 ? i - 1 : NetNoMachine), "P" + std::to_string(i)};
  }
  setup.Map = {1, 2, 3, 4};
  setup.MapName = "pit";
  NetFrameInput input;
  input.Frame = 77;
  input.Count = 3;
  input.Buttons[2] = 31;
  input.Aim[2] = 127;
  input.HashFrame = 76;
  input.Hash = 0xdeadbeefULL;
  NetStateRecord state{9, {1, 2, 3}, {4, 5}};

  NetSetupRecord s2;
  NetFrameInput i2;
  NetStateRecord t2;
  NetEndRecord e2;
  int32_t frame = 0;
  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
    std::function<bool(const uint8_t*, size_t)> Decode;
  } cases[] = {
      {"set-up", EncodeSetup(setup), [&](const uint8_t* p, size_t n) { return DecodeSetup(p, n, s2); }},
      {"input", EncodeFrameInput(NetInput, input), [&](const uint8_t* p, size_t n) { return DecodeFrameInput(p, n, i2); }},
      {"state", EncodeState(state), [&](const uint8_t* p, size_t n) { return DecodeState(p, n, t2); }},
      {"end", EncodeEnd({12, "Sova"}), [&](const uint8_t* p, size_t n) { return DecodeEnd(p, n, e2); }},
      {"out of step", EncodeOutOfStep(5), [&](const uint8_t* p, size_t n) { return DecodeOutOfStep(p, n, frame); }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.Decode(c.Bytes.data(), c.Bytes.size())) << c.What;
    for (size_t cut = 0; cut < c.Bytes.size(); ++cut) EXPECT_FALSE(c.Decode(c.Bytes.data(), cut)) << c.What << " cut at " << cut;
    std::vector<uint8_t> longer = c.Bytes;
    longer.push_back(0);
    EXPECT_FALSE(c.Decode(longer.data(), longer.size())) << c.What << " with a byte too many";
  }
  ASSERT_TRUE(DecodeSetup(cases[0].Bytes.data(), cases[0].Bytes.size(), s2));
  EXPECT_EQ(s2.Seed, setup.Seed);
  EXPECT_EQ(s2.Slots[3].Name, "P3");
  EXPECT_EQ(s2.Slots[5].Machine, NetNoMachine);
  EXPECT_EQ(s2.Map, setup.Map);
  ASSERT_TRUE(DecodeFrameInput(cases[1].Bytes.data(), cases[1].Bytes.size(), i2));
  EXPECT_EQ(i2.Buttons[2], 31);
  EXPECT_EQ(i2.Hash, input.Hash);

  // A set-up that no match could start from: more fighters than slots, a computer played by a
  // machine, a human played by nobody.
  for (auto spoil : std::initializer_list<std::function<void(NetSetupRecord&)>>{
           [](NetSetupRecord& r) { r.Computers = 8; },
           [](NetSetupRecord& r) { r.Slots[4].Machine = 1; },
           [](NetSetupRecord& r) { r.Slots[2].Machine = NetNoMachine; },
           [](NetSetupRecord& r) { r.GameType = 9; },
       }) {
    NetSetupRecord bad = setup;
    spoil(bad);
    std::vector<uint8_t> b = EncodeSetup(bad);
    EXPECT_FALSE(DecodeSetup(b.data(), b.size(), s2));
  }
  // A count that would read past the inputs the message holds.
  std::vector<uint8_t> lying = EncodeFrameInput(NetFrameSet, input);
  lying[5] = 200;
  EXPECT_FALSE(DecodeFrameInput(lying.data(), lying.size(), i2));
  std::vector<uint8_t> state3 = EncodeState(state);
  state3[5] = 0xff;  // the snapshot's length
  EXPECT_FALSE(DecodeState(state3.data(), state3.size(), t2));
}
