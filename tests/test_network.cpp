#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "actors/slots.h"
#include "core/controls.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "game_fixture.h"
#include "platform/clock.h"
#include "platform/dxplay.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/net_address.h"
#include "platform/session.h"

#include <enet/enet.h>
#include <algorithm>
#include <memory>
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

bool NextEvent(Session& s, SessionEvent::Kind what, SessionEvent& out, int ms = 2000) {
  return Eventually([&] { return Polled(s, what, out); }, ms);
}

bool NextMessage(Session& s, SessionEvent& out) { return NextEvent(s, SessionEvent::Message, out); }

}  // namespace

namespace {
HelloRecord HelloOf(std::vector<std::string> names) {
  HelloRecord h;
  h.Names = std::move(names);
  return h;
}
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

namespace {
// A UDP relay between one joiner and a host, on a thread of its own: it keeps every datagram it
// passes, and drops those `Pass` turns down (`up`: towards the host).
class Relay {
 public:
  std::function<bool(bool up, const uint8_t* bytes, size_t size)> Pass = [](bool, const uint8_t*, size_t) { return true; };

  explicit Relay(uint16_t hostPort) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Near = ::socket(AF_INET, SOCK_DGRAM, 0);
    Far = ::socket(AF_INET, SOCK_DGRAM, 0);
    ::bind(Near, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(Near, reinterpret_cast<sockaddr*>(&a), &len);
    Port = ntohs(a.sin_port);
    HostAt = a;
    HostAt.sin_port = htons(hostPort);
    Worker = std::thread([this] { Run(); });
  }
  ~Relay() {
    Stop = true;
    Worker.join();
    ::close(Near);
    ::close(Far);
  }
  uint16_t Port = 0;
  // Every datagram passed or dropped so far, both ways.
  std::vector<std::vector<uint8_t>> Seen() {
    std::lock_guard<std::mutex> g(Lock);
    return Kept;
  }

 private:
  void Run() {
    sockaddr_in joiner{};
    bool known = false;
    uint8_t buf[65536];
    while (!Stop) {
      pollfd p[2] = {{Near, POLLIN, 0}, {Far, POLLIN, 0}};
      if (::poll(p, 2, 5) <= 0) continue;
      for (int k = 0; k < 2; ++k) {
        if (!(p[k].revents & POLLIN)) continue;
        sockaddr_in from{};
        socklen_t fl = sizeof from;
        const ssize_t n = ::recvfrom(p[k].fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
        if (n < 0) continue;
        const bool up = k == 0;
        if (up) joiner = from, known = true;
        {
          std::lock_guard<std::mutex> g(Lock);
          Kept.emplace_back(buf, buf + n);
        }
        if (!Pass(up, buf, static_cast<size_t>(n)) || (!up && !known)) continue;
        if (up) ::sendto(Far, buf, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&HostAt), sizeof HostAt);
        else ::sendto(Near, buf, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&joiner), sizeof joiner);
      }
    }
  }
  int Near = -1, Far = -1;
  sockaddr_in HostAt{};
  std::atomic<bool> Stop{false};
  std::mutex Lock;
  std::vector<std::vector<uint8_t>> Kept;
  std::thread Worker;
};

// An ENet datagram that carries a command to be acknowledged (a reliable message or a ping):
// its header says when it was sent.
bool CarriesReliable(const uint8_t* bytes, size_t size) { return size >= 2 && (bytes[0] & 0x80) != 0; }
}  // namespace

TEST(SessionLink, FourMachinesGreetTradeMessagesInOrderAndAFifthIsTurnedAway) {
  Session host, a, b, c, late;
  host.Host(0, "Arena", "Sova", "map=pit", 3);
  a.Join("127.0.0.1", host.Port(), HelloOf({"Ёжик\x07", "Ёжик2"}));
  b.Join("127.0.0.1", host.Port(), HelloOf({"Bee"}));
  c.Join("127.0.0.1", host.Port(), HelloOf({"Cee"}));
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
    late.Join("127.0.0.1", host.Port(), HelloOf({"Late"}));
    FAIL() << "a fifth machine joined";
  } catch (const InOutError& err) {
    EXPECT_NE(std::string(err.what()).find("all its players"), std::string::npos) << err.what();
  }
  EXPECT_TRUE(Eventually([&] { return a.RoundTripMs(0) >= 0 && host.RoundTripMs(1) >= 0; }))
      << "both ends measure the round trip";
}

TEST(SessionLink, ALostMachineTakesItsSeatBackByProvingItsTokenAndNobodyElseDoes) {
  Session host, guest, thief;
  host.Host(0, "Arena", "Sova", "", 1);
  EXPECT_NE(NewSessionToken(), NewSessionToken()) << "challenges come from the system's random source";
  // The new seat's token comes of a key exchange, so it never travels: not on its first hand-out
  // either, as anyone on the way would read it.
  SessionToken token{};
  SessionEvent e;
  {
    auto relay = std::make_unique<Relay>(host.Port());
    guest.Join("127.0.0.1", relay->Port, HelloOf({"Guest"}));
    token = guest.SeatToken();
    EXPECT_NE(token, SessionToken{}) << "the joiner knows its seat's token";
    ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerAdded, e));
    host.CloseSeats();
    guest.Close();
    for (const std::vector<uint8_t>& d : relay->Seen())
      EXPECT_EQ(std::search(d.begin(), d.end(), token.begin(), token.end()), d.end()) << "the token travelled";
  }
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerLeft, e));
  // A stranger, new or claiming to come back with a token of its own, takes nothing.
  for (bool back : {false, true}) {
    HelloRecord other = HelloOf({"Thief"});
    other.Back = back;
    other.Token = NewSessionToken();
    try {
      // The refusal comes at once; the long bound only spares a starved machine a false alarm.
      thief.Join("127.0.0.1", host.Port(), other, 20000);
      FAIL() << "a stranger took the seat";
    } catch (const InOutError& err) {
      EXPECT_NE(std::string(err.what()).find("already started"), std::string::npos) << err.what();
    }
  }
  // The proof answers one challenge only: one seen on the wire is worth nothing the next time.
  SessionChallenge c1{}, c2{};
  c2[0] = 1;
  EXPECT_NE(KeyedHash(token, c1), KeyedHash(token, c2));
  SessionToken near = token;
  near[15] ^= 1;
  EXPECT_NE(KeyedHash(token, c1), KeyedHash(near, c1));
  // The hello of a machine coming back carries the proof, never the token.
  HelloRecord hello = HelloOf({"Guest"});
  hello.Back = true;
  hello.Token = token;
  hello.Proof = KeyedHash(token, c1);
  const std::vector<uint8_t> wire = EncodeHello(hello);
  EXPECT_EQ(std::search(wire.begin(), wire.end(), token.begin(), token.end()), wire.end()) << "the token travelled";
  Session again;
  again.Join("127.0.0.1", host.Port(), hello);
  EXPECT_EQ(again.Seat(), 1);
  EXPECT_EQ(again.SeatToken(), token) << "it keeps the token it came back with";
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerBack, e));
  EXPECT_EQ(e.Seat, 1);
  EXPECT_EQ(e.Names, std::vector<std::string>{"Guest"});
  EXPECT_FALSE(e.Data.empty()) << "a new connection: the state must follow";
}

// A seat whose machine left is held by the host's computer player: a new machine of as many
// players takes it, but only once the host offers it, and the machine that left takes it back
// with its proof until then.
TEST(SessionLink, ASeatAComputerPlayerHoldsGoesToItsOwnMachineOrToANewOneOfAsManyPlayers) {
  Session host;
  host.Host(0, "Arena", "Sova", "", 1);
  SessionEvent e;
  SessionToken token{};
  {
    Session guest;
    guest.Join("127.0.0.1", host.Port(), HelloOf({"Guest"}));
    token = guest.SeatToken();
    ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerAdded, e, 20000));
    host.CloseSeats();
  }
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerLeft, e, 20000));
  auto refused = [&](const std::vector<std::string>& names, bool back, const std::string& words) {
    Session other;
    HelloRecord h = HelloOf(names);
    h.Back = back;
    h.Token = token;
    try {
      // The refusal comes at once; the long bound only spares a starved machine a false alarm.
      other.Join("127.0.0.1", host.Port(), h, 20000);
      return false;
    } catch (const InOutError& err) {
      const bool said = std::string(err.what()).find(words) != std::string::npos;
      if (!said) ADD_FAILURE() << err.what();
      return said;
    }
  };
  EXPECT_TRUE(refused({"New"}, false, "already started")) << "a seat not offered takes nobody new";
  host.OfferSeat(1, true);
  EXPECT_TRUE(refused({"One", "Two"}, false, "already started")) << "a machine of two players took a seat of one";
  {
    // The machine that left comes back first: the seat is its own again, and offered no more.
    Session again;
    HelloRecord h = HelloOf({"Guest"});
    h.Back = true;
    h.Token = token;
    again.Join("127.0.0.1", host.Port(), h, 20000);
    ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerBack, e, 20000));
    EXPECT_EQ(e.Seat, 1);
    EXPECT_TRUE(refused({"New"}, false, "already started")) << "a seat taken back was still offered";
  }
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerLeft, e, 20000));
  host.OfferSeat(1, true);
  Session newcomer;
  newcomer.Join("127.0.0.1", host.Port(), HelloOf({"New"}), 20000);
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerAdded, e, 20000));
  EXPECT_EQ(e.Seat, 1);
  EXPECT_EQ(host.SeatNames(1), std::vector<std::string>{"New"});
  // Its proof is refused, and so is the new seat it then asks for.
  EXPECT_TRUE(refused({"Guest"}, true, "already started")) << "the old machine's proof still took the seat";
}

TEST(SessionLink, BothEndsOfAKeyExchangeAgreeOnATokenNobodyElseHas) {
  const SeatKeys joiner, host, stranger;
  SessionToken a{}, b{}, c{};
  ASSERT_TRUE(joiner.Token(true, host.Public, a));
  ASSERT_TRUE(host.Token(false, joiner.Public, b));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, SessionToken{});
  // Another joiner with the same host key, or the same pair taking the wrong sides, differ.
  ASSERT_TRUE(stranger.Token(true, host.Public, c));
  EXPECT_NE(a, c);
  ASSERT_TRUE(joiner.Token(false, host.Public, c));
  EXPECT_NE(a, c);
  // A key of nothing gives no secret at all, and is refused.
  EXPECT_FALSE(host.Token(false, PublicKey{}, c));
}

// On a slow lossy link the welcome may come seconds after the host seated the machine: the
// joiner waits for it rather than knock again and find its own seat taken.
TEST(SessionLink, AWelcomeLateOnASlowLinkStillSeatsTheMachineOnce) {
  Session host, guest;
  host.Host(0, "Arena", "Sova", "", 1);
  Relay relay(host.Port());
  const std::string magic = "FRAGFIELD";
  std::atomic<long long> holdUntil{0};
  relay.Pass = [&](bool up, const uint8_t* b, size_t n) {
    const long long now = NowMs();
    if (up && holdUntil == 0 && std::search(b, b + n, magic.begin(), magic.end()) != b + n) holdUntil = now + 2500;
    return up || now >= holdUntil;  // nothing comes back for 2.5 s after the hello
  };
  ASSERT_NO_THROW(guest.Join("127.0.0.1", relay.Port, HelloOf({"Guest"})));
  EXPECT_EQ(guest.Seat(), 1);
  EXPECT_GE(NowMs(), holdUntil.load()) << "the welcome came through the hold";
  SessionEvent e;
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerAdded, e));
  EXPECT_FALSE(NextEvent(host, SessionEvent::PlayerAdded, e, 300)) << "seated twice";
  EXPECT_EQ(host.SeatsTaken(), 1);
}

TEST(SessionLink, ALobbySeatLeftIsFreeAgain) {
  Session host, first, second;
  host.Host(0, "Arena", "Sova", "", 1);
  first.Join("127.0.0.1", host.Port(), HelloOf({"First"}));
  SessionEvent e;
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerAdded, e));
  first.Close();
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerLeft, e));
  EXPECT_EQ(host.SeatsTaken(), 0) << "no ghost seat";
  EXPECT_NO_THROW(second.Join("127.0.0.1", host.Port(), HelloOf({"Second"})));
  EXPECT_EQ(second.Seat(), 1);
}

// A watcher names no player: it takes none of the seats a match waits for, comes after the
// start as well, is counted, and the ninth is turned away; a watcher that leaves frees its place
// at once, even in a match under way.
TEST(SessionLink, WatchersTakeNoSeatComeAfterTheStartAndAreHeldToEight) {
  Session host, player;
  host.Host(0, "Arena", "Sova", "", 1);
  std::vector<std::unique_ptr<Session>> watchers;
  auto watch = [&] {
    watchers.push_back(std::make_unique<Session>());
    watchers.back()->Join("127.0.0.1", host.Port(), HelloOf({}));
    return watchers.back()->Seat();
  };
  EXPECT_EQ(watch(), MaxJoiners + 1);
  EXPECT_EQ(host.SeatsTaken(), 0) << "a watcher is not a machine the match waits for";
  player.Join("127.0.0.1", host.Port(), HelloOf({"Player"}));
  EXPECT_EQ(player.Seat(), 1) << "the player still takes the first seat";
  host.CloseSeats();
  for (int k = 2; k <= MaxWatchers; ++k) EXPECT_EQ(watch(), MaxJoiners + k) << "watchers come after the start";
  EXPECT_TRUE(Eventually([&] { return host.Watchers() == MaxWatchers; }));
  Session ninth;
  try {
    ninth.Join("127.0.0.1", host.Port(), HelloOf({}));
    FAIL() << "a ninth watcher came in";
  } catch (const InOutError& err) {
    EXPECT_NE(std::string(err.what()).find("8 watchers already"), std::string::npos) << err.what();
  }
  host.Broadcast(Bytes("all"));
  SessionEvent e;
  for (auto& w : watchers) {
    ASSERT_TRUE(NextMessage(*w, e));
    EXPECT_EQ(e.Data, Bytes("all")) << "a watcher hears what every machine hears";
  }
  watchers[2]->Close();
  EXPECT_TRUE(Eventually([&] { return host.Watchers() == MaxWatchers - 1; })) << "its place is free at once";
  Session again;
  EXPECT_NO_THROW(again.Join("127.0.0.1", host.Port(), HelloOf({})));
  EXPECT_EQ(again.Seat(), MaxJoiners + 3);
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
  // The same version of another build: its simulation differs, so it is refused at its hello.
  host.Fingerprint = 0x1234;
  HelloRecord built = HelloOf({"Other"});
  built.Fingerprint = 0x4321;
  try {
    other.Join("127.0.0.1", host.Port(), built);
    FAIL() << "another build joined";
  } catch (const InOutError& err) {
    EXPECT_NE(std::string(err.what()).find("another build"), std::string::npos) << err.what();
  }
  EXPECT_EQ(host.SeatsTaken(), 0);
}

TEST(SessionLink, NamesAndAddressesAreCutToWhatCanTravel) {
  EXPECT_EQ(CleanPlayerName(std::string(40, 'a')).size(), PlayerNameLength);
  // Bytes that are not UTF-8 become question marks and the rest is kept; a name is never empty,
  // or its slot would show a computer player's name.
  const struct {
    std::string in, out;
  } names[] = {{"ab\xD0", "ab?"},
               {"\xff\xfe"
                "Bob",
                "??Bob"},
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
  for (const char* bad : {"", ":80", "h:", "h:0", "h:70000", "h:12a", "[::1", "[::1]:", "[::1]x", "[]:80", "[h]:80", "[::1]:0"})
    EXPECT_FALSE(SplitAddress(bad, host, port)) << bad;
  // IPv6 in brackets with or without a port, and bare (no port: the default stays).
  struct { const char* text; const char* host; uint16_t port; } six[] = {
      {"[::1]:28500", "::1", 28500}, {"[2001:db8::5]:9", "2001:db8::5", 9}, {"[fe80::1%eth0]", "fe80::1%eth0", 7},
      {"2001:db8::5", "2001:db8::5", 7}};
  for (const auto& c : six) {
    port = 7;
    EXPECT_TRUE(SplitAddress(c.text, host, port)) << c.text;
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(port, c.port) << c.text;
    EXPECT_TRUE(SplitAddress(JoinAddress(host, port), host, port)) << JoinAddress(host, port);
    EXPECT_EQ(host, c.host);
  }
  EXPECT_EQ(JoinAddress("::1", 80), "[::1]:80");
  EXPECT_EQ(JoinAddress("10.0.0.7", 80), "10.0.0.7:80");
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
  ::sendto(fd, "FRAGFIELD5?", 11, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 300), 0) << "no answer to an unpadded search";
  ::close(fd);
}

TEST(SessionLink, AHostAnswersEverySenderOverIPv6FromItsGamePort) {
  const int fd = ::socket(AF_INET6, SOCK_DGRAM, 0);
  sockaddr_in6 six{};
  six.sin6_family = AF_INET6;
  six.sin6_addr = in6addr_loopback;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&six), sizeof six) != 0) {
    if (fd >= 0) ::close(fd);
    GTEST_SKIP() << "this machine has no IPv6 loopback";
  }
  Session host;
  host.Host(0, "Arena", "Sova", "map=pit");
  six.sin6_port = htons(host.Port());
  std::string ask = "FRAGFIELD5?";
  ask.resize(256, '\0');
  // Two senders of one machine are two peers, each answered at its own address.
  const int other = ::socket(AF_INET6, SOCK_DGRAM, 0);
  for (int s : {fd, other}) ::sendto(s, ask.data(), ask.size(), 0, reinterpret_cast<sockaddr*>(&six), sizeof six);
  for (int s : {fd, other}) {
    pollfd p{s, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1) << "the host answers a search over IPv6";  // generous: a busy machine
    char buf[512];
    sockaddr_in6 from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(s, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    ASSERT_GT(n, 11);
    EXPECT_EQ(std::string(buf, 11), "FRAGFIELD5!");
    EXPECT_NE(std::string(buf, static_cast<size_t>(n)).find("Sova"), std::string::npos);
    EXPECT_EQ(from.sin6_port, six.sin6_port) << "the answer comes from the game's port";
  }
  ::close(fd);
  ::close(other);
  // The search of the machine itself finds the host once, asked both ways.
  std::vector<FoundSession> found = SearchSessions(host.Port(), 1500);
  EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const FoundSession& f) { return f.HostName == "Sova"; }), 1);
}

namespace {
// A machine that speaks ENet by hand, to misbehave in ways the game never does.
struct RawPeer {
  ENetHost* Net = enet_host_create(nullptr, 1, 2, 0, 0);
  ENetPeer* Peer = nullptr;
  explicit RawPeer(uint16_t port) {
    ENetAddress a{};
    enet_address_set_host(&a, "127.0.0.1");
    a.port = port;
    Peer = enet_host_connect(Net, &a, 2, 0);
  }
  ~RawPeer() { enet_host_destroy(Net); }
  // Services the link for `ms`; true when the other side ended it.
  bool Serve(int ms) {
    ENetEvent ev;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      if (enet_host_service(Net, &ev, 5) <= 0) continue;
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) return true;
    }
    return false;
  }
  void Send(const std::vector<uint8_t>& bytes) {
    enet_peer_send(Peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }
};
std::vector<uint8_t> RawHello(const std::string& name) {
  HelloRecord hello = HelloOf({name});
  hello.Key = SeatKeys().Public;
  std::vector<uint8_t> h = EncodeHello(hello);
  h.insert(h.begin(), 'H');
  return h;
}
}  // namespace


// ENet alone counts a link alive only by the acknowledgements of its reliable commands, which
// in a match are its pings: a ping lost twice on a slow link waits out doubled retransmissions
// and the link seemed lost for 2 s while the inputs poured in. Whatever comes counts.
TEST(SessionLink, ALinkWhoseInputsComeIsAliveWhateverBecomesOfItsPingsAndASilentOneIsLost) {
  Session host, guest;
  host.Host(0, "Arena", "Sova", "", 1);
  Relay relay(host.Port());
  guest.Join("127.0.0.1", relay.Port, HelloOf({"Guest"}));
  SessionEvent e;
  ASSERT_TRUE(NextEvent(host, SessionEvent::PlayerAdded, e));
  std::atomic<bool> reliableLost{true};
  relay.Pass = [&](bool, const uint8_t* b, size_t n) { return !(reliableLost && CarriesReliable(b, n)); };
  auto lostOn = [](Session& s) {
    SessionEvent ev;
    while (s.Poll(ev))
      if (ev.What == SessionEvent::PlayerLost) return true;
    return false;
  };
  // Nothing reliable gets through for 3 s, the inputs do.
  bool lost = false;
  for (int i = 0; i < 100; ++i) {
    host.SendFast(1, {'I'});
    guest.SendFast(0, {'I'});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    lost |= lostOn(host) || lostOn(guest);
  }
  EXPECT_FALSE(lost) << "a link was lost while its inputs came";
  // Without the inputs nothing is heard: both ends see it lost.
  bool hostSaw = false, guestSaw = false;
  for (int i = 0; i < 100 && !(hostSaw && guestSaw); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    hostSaw |= lostOn(host);
    guestSaw |= lostOn(guest);
  }
  EXPECT_TRUE(hostSaw && guestSaw) << "a silent link went unseen";
  reliableLost = false;
  EXPECT_TRUE(NextEvent(host, SessionEvent::PlayerBack, e, 3000)) << "the link came back";
}

TEST(SessionLink, AHostilePeerIsDroppedAndNeverHoldsTheGame) {
  {
    // Connections that never say hello keep nobody else out, and hold no seat when their time
    // is up.
    Session host;
    host.GreetWithinMs = 300;
    host.Host(0, "Arena", "Sova", "", 1);
    std::vector<std::unique_ptr<RawPeer>> squatters;
    for (size_t i = 0; i < Session::MaxWaiting + 4; ++i) squatters.push_back(std::make_unique<RawPeer>(host.Port()));
    for (auto& q : squatters) q->Serve(10);
    Session guest;
    EXPECT_NO_THROW(guest.Join("127.0.0.1", host.Port(), HelloOf({"Guest"})));
    EXPECT_EQ(guest.Seat(), 1);
    EXPECT_TRUE(squatters.back()->Serve(3000)) << "a silent newcomer is hung up on";
  }
  {
    // A hello longer than any hello, and one with three players, end at once.
    Session host;
    host.Host(0, "Arena", "Sova", "", 1);
    std::vector<uint8_t> three = RawHello("Three");
    three[three.size() - 7] = 3;  // the player count
    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>(MaxHelloBytes + 10, 'H'), three}) {
      RawPeer p(host.Port());
      p.Serve(100);
      p.Send(bad);
      EXPECT_TRUE(p.Serve(3000)) << "hung up on";
    }
    EXPECT_EQ(host.SeatsTaken(), 0);
  }
  {
    // A flood of game messages is not queued without end.
    Session host;
    host.Host(0, "Arena", "Sova", "", 1);
    RawPeer flood(host.Port());
    flood.Serve(100);
    flood.Send(RawHello("Flood"));
    flood.Serve(200);
    for (size_t i = 0; i < 2 * Session::MaxQueuedEvents; ++i) flood.Send({'M', 1, 1, 1});
    EXPECT_TRUE(flood.Serve(10000));
    SessionEvent e;
    EXPECT_TRUE(NextEvent(host, SessionEvent::PlayerGone, e));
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
  NetInputsRecord input;
  input.Frame = 77;
  input.Restored = 12;
  input.HashFrame = 76;
  input.Hash = 0xdeadbeefULL;
  input.AckCount = 2;
  input.Acks[0] = {1, 70};
  input.Acks[1] = {3, 75};
  input.RunCount = 1;
  input.Runs[0].Slot = 2;
  input.Runs[0].First = 71;
  input.Runs[0].Count = 3;
  input.Runs[0].Buttons[2] = 31;
  input.Runs[0].Aim[2] = 127;
  NetStateRecord state{9, std::vector<uint8_t>(5000, 7), {4, 5}};

  NetSetupRecord s2;
  NetInputsRecord i2;
  NetStateRecord t2;
  NetEndRecord e2;
  int32_t frame = 0;
  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
    std::function<bool(const uint8_t*, size_t)> Decode;
  } cases[] = {
      {"set-up", EncodeSetup(setup), [&](const uint8_t* p, size_t n) { return DecodeSetup(p, n, s2); }},
      {"inputs", EncodeInputs(input), [&](const uint8_t* p, size_t n) { return DecodeInputs(p, n, i2); }},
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
  ASSERT_TRUE(DecodeInputs(cases[1].Bytes.data(), cases[1].Bytes.size(), i2));
  EXPECT_EQ(i2.Runs[0].Buttons[2], 31);
  EXPECT_EQ(i2.Runs[0].First, 71);
  EXPECT_EQ(i2.Acks[1].Have, 75);
  EXPECT_EQ(i2.Hash, input.Hash);
  ASSERT_TRUE(DecodeState(cases[2].Bytes.data(), cases[2].Bytes.size(), t2));
  EXPECT_EQ(t2.Snapshot, state.Snapshot);
  EXPECT_LT(cases[2].Bytes.size(), 200u) << "the state travels compressed";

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
  // Counts that would read past what the message holds, a slot past the table, a run too long.
  for (auto [at, value] : std::initializer_list<std::pair<size_t, uint8_t>>{{21, 200}, {22, 11}, {22, 0}, {33, 200}, {32, 0}}) {
    std::vector<uint8_t> lying = EncodeInputs(input);
    lying[at] = value;
    EXPECT_FALSE(DecodeInputs(lying.data(), lying.size(), i2)) << "byte " << at << " = " << int(value);
  }
  // A state that says it unpacks to more than any state, or to another size than it does.
  for (uint8_t v : {0xff, 0x10}) {
    std::vector<uint8_t> state3 = EncodeState(state);
    state3[7] = v;  // the snapshot's unpacked size, high byte
    EXPECT_FALSE(DecodeState(state3.data(), state3.size(), t2));
  }
}
