/*
 * Checks a matchmaking service in three layers: the bytes on the wire, the server's table of
 * matches, and the client code that talks to it. The table tests hand datagrams to MeetTable by a
 * direct call with a clock they move themselves, so they need neither network nor waiting. What
 * they ask for runs in one order: a request with cookie 0 earns a knock carrying a cookie, and
 * that cookie, sent again from the same address, gets the request carried out. The client tests
 * play the server on loopback sockets instead and check whom the client believes and how often it
 * asks or sends.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "platform/meet_client.h"
#include "platform/meet_table.h"
#include "platform/meet_wire.h"
#include "platform/turn_wire.h"
#include "loop_socket.h"

namespace {

// The port is in host order, so it can be written as a plain number; a sockaddr_in's port has to
// go through ntohs before it is compared with one.
MeetAddress At(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
  MeetAddress m;
  m.Ip = {a, b, c, d};
  m.Port = port;
  return m;
}

// The address gets a port but no IP, as a host can't know how it is seen from outside. The host
// name has a default because ParseMeet refuses a match without one.
MeetGame Game(const std::string& name, const std::string& host = "Hoster") {
  MeetGame g;
  g.At.Port = 28470;
  g.SessionName = name;
  g.HostName = host;
  g.Setup = "map=foundry";
  return g;
}

// Cookie 0 stands for a sender that has none yet and makes the request a first knock.
std::vector<uint8_t> Register(uint64_t cookie, const MeetGame& g) {
  MeetDatagram d;
  d.What = MeetDatagram::Register;
  d.Cookie = cookie;
  d.Game = g;
  return EncodeMeet(d);
}

// EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void. After a
// failed parse the test is marked failed but runs on with what d holds. An empty answer fails here
// too, so tests that expect silence look at the bytes from Ask instead.
MeetDatagram Parsed(const std::vector<uint8_t>& bytes) {
  MeetDatagram d;
  EXPECT_TRUE(ParseMeet(bytes.data(), bytes.size(), d));
  return d;
}

// Tests that need other limits change Limits first and build their MeetTable afterwards. Two
// tables built from the same Secret accept each other's cookies, which the relay test uses.
struct MeetTableTest : ::testing::Test {
  SessionToken Secret{1, 2, 3};
  MeetLimits Limits;
  std::string Log;
  // Milliseconds, moved on by hand. While a test leaves it alone, its requests all fall in the
  // same instant.
  long long Now = 1000000;

  std::vector<uint8_t> Ask(MeetTable& t, const std::vector<uint8_t>& bytes, const MeetAddress& from) {
    return t.Answer(bytes.data(), bytes.size(), from, Now, Log);
  }
  // Knocks, sends the cookie back, and returns the server's last word.
  MeetDatagram Listing(MeetTable& t, const MeetAddress& from, const MeetGame& g) {
    // One listing takes two requests from the same address, both with the same match. The knock's
    // status is checked so that a table listing a host at once would fail here.
    const MeetDatagram knock = Parsed(Ask(t, Register(0, g), from));
    EXPECT_EQ(knock.Status, MeetDatagram::Knock);
    return Parsed(Ask(t, Register(knock.Cookie, g), from));
  }
  // Reads the list as a client would, page by page, and holds each answer to the rule that it is
  // no longer than its request. Otherwise a small request under a forged address could send a
  // larger answer to somebody else.
  std::vector<MeetGame> WholeList(MeetTable& t, const MeetAddress& from) {
    std::vector<MeetGame> all;
    // pages starts at 1 so that page 0 is asked for; the real number comes with the answer and may
    // change from one page to the next.
    for (int page = 0, pages = 1; page < pages; ++page) {
      MeetDatagram ask;
      ask.What = MeetDatagram::List;
      ask.Page = static_cast<uint8_t>(page);
      const std::vector<uint8_t> request = EncodeMeet(ask), answer = Ask(t, request, from);
      EXPECT_LE(answer.size(), request.size());
      const MeetDatagram d = Parsed(answer);
      pages = d.Pages;
      all.insert(all.end(), d.Entries.begin(), d.Entries.end());
    }
    return all;
  }
};

}  // namespace

// The three kinds carry different fields, yet the same comparisons serve them: a field that a kind
// doesn't use keeps its default on both sides.
TEST(MeetWire, EveryKindComesBackAsItWasSent) {
  MeetDatagram reg;
  reg.What = MeetDatagram::Register;
  reg.Cookie = 0x0123456789abcdefull;
  reg.Game = Game("Friday night");
  reg.Game.Full = true;
  MeetDatagram ack;
  ack.What = MeetDatagram::Ack;
  ack.Cookie = 77;
  ack.Game.At = At(203, 0, 113, 9, 40000);
  ack.Status = MeetDatagram::Refused;
  ack.Words = "this server's list is full";
  MeetDatagram games;
  games.What = MeetDatagram::Games;
  // Pages count from 0, so 1 of 3 is the middle page.
  games.Page = 1, games.Pages = 3;
  games.Entries = {Game("A"), Game("B", "Someone")};
  games.Entries[1].At = At(198, 51, 100, 2, 1);
  for (const MeetDatagram& d : {reg, ack, games}) {
    const MeetDatagram back = Parsed(EncodeMeet(d));
    EXPECT_EQ(back.What, d.What);
    EXPECT_EQ(back.Cookie, d.Cookie);
    EXPECT_EQ(back.Game.SessionName, d.Game.SessionName);
    EXPECT_EQ(back.Game.Full, d.Game.Full);
    EXPECT_EQ(back.Game.At, d.Game.At);
    EXPECT_EQ(back.Status, d.Status);
    EXPECT_EQ(back.Words, d.Words);
    // ASSERT, because the loop below would read past the end of back.Entries if entries were lost.
    ASSERT_EQ(back.Entries.size(), d.Entries.size());
    for (size_t i = 0; i < d.Entries.size(); ++i) {
      EXPECT_EQ(back.Entries[i].At, d.Entries[i].At);
      EXPECT_EQ(back.Entries[i].HostName, d.Entries[i].HostName);
    }
  }
}

TEST(MeetWire, RefusesWhatIsNotOneWholeWellFormedDatagram) {
  const std::vector<uint8_t> reg = Register(5, Game("Match"));
  // Every cut of a good datagram is refused, and so is a byte more.
  for (size_t n = 0; n < reg.size(); ++n) {
    MeetDatagram d;
    EXPECT_FALSE(ParseMeet(reg.data(), n, d)) << n;
  }
  std::vector<uint8_t> longer = reg;
  longer.push_back(0);
  MeetDatagram d;
  EXPECT_FALSE(ParseMeet(longer.data(), longer.size(), d));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // EncodeMeet writes the empty host name without complaint; the refusal is the parser's work. The
  // other cases spoil a good datagram one byte at a time, so each has a single reason to be
  // refused.
  std::vector<uint8_t> badFlag = reg, longName = reg, noHost = Register(5, Game("Match", "")), shortList;
  // The offset adds up from the front: nine bytes of magic (0 to 8), the kind at 9, the cookie's
  // eight bytes at 10 to 17, then the flag at 18.
  badFlag[18] = 2;  // the full flag after magic, kind and cookie
  // Byte 21 holds the length of the session name, not its first letter.
  longName[21] = 200;  // a session name longer than any name
  MeetDatagram ask;
  ask.What = MeetDatagram::List;
  // A list request is padded to the size of the largest answer, which is how a full page can stay
  // within the size of its request. One byte less is refused here, and one byte more further down.
  shortList = EncodeMeet(ask);
  shortList.pop_back();
  std::vector<uint8_t> oversized = EncodeMeet(ask);
  oversized.push_back(0);
  std::vector<uint8_t> otherKind = reg;
  otherKind[9] = 'Z';
  std::vector<uint8_t> otherMagic = reg;
  // The last byte of the magic tells the versions apart.
  otherMagic[8] = '2';
  MeetDatagram page;
  page.What = MeetDatagram::Games;
  // With two pages the valid numbers are 0 and 1, so 2 is the first one past the end.
  page.Page = 2, page.Pages = 2;
  for (const Case& c : std::vector<Case>{{"a flag that is neither 0 nor 1", badFlag},
                                         {"a name longer than a name may be", longName},
                                         {"a match without a host's name", noHost},
                                         {"a list request smaller than the largest answer", shortList},
                                         {"a datagram larger than any", oversized},
                                         {"a kind there is not", otherKind},
                                         {"another version", otherMagic},
                                         {"a page past the last", EncodeMeet(page)}}) {
    MeetDatagram out;
    EXPECT_FALSE(ParseMeet(c.bytes.data(), c.bytes.size(), out)) << c.what;
  }
}

TEST(MeetWire, NamesComeOutCleaned) {
  // The literal is split after \x01 because a hex escape takes in as many hex digits as follow,
  // and the b and e of "bell" are hex digits.
  MeetGame g = Game(std::string("Tab\tand\x01" "bell"), "Host");
  const MeetDatagram d = Parsed(Register(1, g));
  // Control characters are dropped, not turned into spaces, so the words close up.
  EXPECT_EQ(d.Game.SessionName, "Tabandbell");
}

TEST_F(MeetTableTest, AHostIsListedOnlyOnceItAnswersAtItsOwnAddress) {
  MeetTable t(Secret, Limits);
  // The two addresses differ in IP; further down home's IP with port 40002 is tried as well, which
  // shows that the cookie is bound to the port too.
  const MeetAddress home = At(203, 0, 113, 7, 40001), forger = At(198, 51, 100, 1, 5000);
  // The first knock lists nothing: it could come from a forged address.
  const MeetDatagram knock = Parsed(Ask(t, Register(0, Game("Match")), home));
  EXPECT_EQ(knock.Status, MeetDatagram::Knock);
  EXPECT_EQ(t.Count(), 0u);
  // The cookie is good only at the address it was given to.
  EXPECT_EQ(Parsed(Ask(t, Register(knock.Cookie, Game("Match")), forger)).Status, MeetDatagram::Knock);
  EXPECT_EQ(Parsed(Ask(t, Register(knock.Cookie, Game("Match")), At(203, 0, 113, 7, 40002))).Status, MeetDatagram::Knock);
  EXPECT_EQ(t.Count(), 0u);
  const MeetDatagram listed = Parsed(Ask(t, Register(knock.Cookie, Game("Match")), home));
  EXPECT_EQ(listed.Status, MeetDatagram::Listed);
  EXPECT_EQ(listed.Game.At, home);  // the host learns where the internet sees it
  const std::vector<MeetGame> list = WholeList(t, At(192, 0, 2, 1, 1234));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].At, home);  // listed where it was seen, not at the port it says
  EXPECT_EQ(list[0].SessionName, "Match");
  // A leave under a forged address leaves the match listed; the host's own takes it off.
  MeetDatagram leave;
  // Leaving needs the cookie and the address together. Here the forger has the right cookie and
  // still changes nothing.
  leave.What = MeetDatagram::Leave;
  leave.Cookie = knock.Cookie;
  Ask(t, EncodeMeet(leave), forger);
  EXPECT_EQ(t.Count(), 1u);
  Ask(t, EncodeMeet(leave), home);
  EXPECT_EQ(t.Count(), 0u);
}

TEST_F(MeetTableTest, OneAddressListsAtMostItsShareAndTheListHasAnEnd) {
  Limits.PerAddress = 2;
  Limits.MaxGames = 3;
  Limits.RequestsPerSecond = 1000;
  MeetTable t(Secret, Limits);
  EXPECT_EQ(Listing(t, At(10, 0, 0, 1, 1), Game("a")).Status, MeetDatagram::Listed);
  EXPECT_EQ(Listing(t, At(10, 0, 0, 1, 2), Game("b")).Status, MeetDatagram::Listed);
  const MeetDatagram third = Listing(t, At(10, 0, 0, 1, 3), Game("c"));
  EXPECT_EQ(third.Status, MeetDatagram::Refused);
  EXPECT_NE(third.Words.find("at most 2"), std::string::npos);
  // A listed host keeps its place when it says it is still there.
  EXPECT_EQ(Listing(t, At(10, 0, 0, 1, 2), Game("b")).Status, MeetDatagram::Listed);
  EXPECT_EQ(Listing(t, At(10, 0, 0, 2, 1), Game("d")).Status, MeetDatagram::Listed);
  const MeetDatagram full = Listing(t, At(10, 0, 0, 3, 1), Game("e"));
  EXPECT_EQ(full.Status, MeetDatagram::Refused);
  EXPECT_NE(full.Words.find("full"), std::string::npos);
  // The matches left are a, b and d; neither a refusal nor the renewal added an entry.
  EXPECT_EQ(t.Count(), 3u);
}

TEST_F(MeetTableTest, ASilentHostIsForgottenAndOneKeptAliveIsNot) {
  MeetTable t(Secret, Limits);
  const MeetAddress quiet = At(10, 0, 0, 1, 1), alive = At(10, 0, 0, 2, 1);
  Listing(t, quiet, Game("quiet"));
  const MeetDatagram kept = Listing(t, alive, Game("alive"));
  // Five keep-alive intervals pass. The live host renews with its first cookie just before Forget
  // runs at the same moment, so its entry is fresh at each sweep, while the quiet one's grows five
  // intervals old.
  for (int s = 0; s < 5; ++s) {
    Now += MeetKeepAliveMs;
    Ask(t, Register(kept.Cookie, Game("alive")), alive);
    t.Forget(Now);
  }
  const std::vector<MeetGame> list = WholeList(t, At(192, 0, 2, 1, 1));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].SessionName, "alive");
}

TEST_F(MeetTableTest, EveryMatchIsOnExactlyOnePageAndNoAnswerOutgrowsItsRequest) {
  Limits.PerAddress = 1;
  Limits.RequestsPerSecond = 100000;
  MeetTable t(Secret, Limits);
  std::set<std::string> names;
  for (int i = 0; i < 60; ++i) {
    const std::string name = "Match " + std::to_string(i) + std::string(20, 'x');
    // Names come back cut to PlayerNameLength, so the expected ones are cut the same way. The
    // number stands before the padding to survive the cut and keep the names apart.
    names.insert(name.substr(0, PlayerNameLength));
    MeetGame g = Game(name, std::string(32, 'h'));
    // Long host names and setups make the entries large, which puts the size check in WholeList to
    // work.
    g.Setup = std::string(120, 's');
    ASSERT_EQ(Listing(t, At(10, 1, 0, static_cast<uint8_t>(i), 9), g).Status, MeetDatagram::Listed);
  }
  const std::vector<MeetGame> list = WholeList(t, At(192, 0, 2, 1, 1));
  std::set<std::string> seen;
  for (const MeetGame& g : list) seen.insert(g.SessionName);
  // The set of names alone would hide a match that stood on two pages; the count of 60 brings it
  // out.
  EXPECT_EQ(list.size(), 60u);
  EXPECT_EQ(seen, names);
  // A knock from a forged address gets back no more bytes than it sent.
  const std::vector<uint8_t> knock = Register(0, Game("x", "y"));
  EXPECT_LE(Ask(t, knock, At(1, 2, 3, 4, 5)).size(), knock.size());
}

TEST_F(MeetTableTest, OneAddressPastItsBudgetIsDroppedUntilTheNextSecond) {
  Limits.RequestsPerSecond = 5;
  MeetTable t(Secret, Limits);
  MeetDatagram ask;
  ask.What = MeetDatagram::List;
  const std::vector<uint8_t> request = EncodeMeet(ask);
  int answered = 0;
  // A dropped request gives an empty answer and adds 0. The clock stands still, so of eight
  // requests five are answered and three dropped, the number Dropped shows at the end.
  for (int i = 0; i < 8; ++i) answered += !Ask(t, request, At(10, 0, 0, 1, 1)).empty();
  EXPECT_EQ(answered, 5);
  EXPECT_FALSE(Ask(t, request, At(10, 0, 0, 2, 1)).empty());  // another address has its own
  Now += 1000;
  EXPECT_FALSE(Ask(t, request, At(10, 0, 0, 1, 1)).empty());
  EXPECT_EQ(t.Dropped, 3u);
}

TEST_F(MeetTableTest, AJoinerIsIntroducedOnlyToAListedHostAndOnlyFromItsOwnAddress) {
  MeetTable t(Secret, Limits);
  const MeetAddress host = At(198, 51, 100, 2, 40000), joiner = At(198, 51, 100, 3, 50000);
  ASSERT_EQ(Listing(t, host, Game("Match")).Status, MeetDatagram::Listed);
  // Asks the table to introduce the sender to target. The answer goes back to the sender, while a
  // datagram for the host is left in t.Also as a pair of address and bytes, to be sent by whoever
  // runs the table.
  auto punch = [&](uint64_t cookie, const MeetAddress& target, const MeetAddress& from) {
    MeetDatagram d;
    d.What = MeetDatagram::Punch;
    d.Cookie = cookie;
    d.Peer = target;
    const std::vector<uint8_t> request = EncodeMeet(d), answer = Ask(t, request, from);
    EXPECT_LE(answer.size(), request.size());
    return Parsed(answer);
  };
  const MeetDatagram knock = punch(0, host, joiner);
  EXPECT_EQ(knock.Status, MeetDatagram::Knock);
  EXPECT_TRUE(t.Also.empty());  // a forged sender address gets no host to send anywhere
  EXPECT_EQ(punch(knock.Cookie, host, At(1, 2, 3, 4, 5)).Status, MeetDatagram::Knock);
  EXPECT_TRUE(t.Also.empty());
  // The right IP with a port one too high is refused: a host is looked up by its whole address, as
  // a datagram to another port would not reach the match.
  EXPECT_EQ(punch(knock.Cookie, At(198, 51, 100, 2, 40001), joiner).Status, MeetDatagram::Refused);
  EXPECT_TRUE(t.Also.empty());
  const MeetDatagram through = punch(knock.Cookie, host, joiner);
  EXPECT_EQ(through.Status, MeetDatagram::Listed);
  EXPECT_EQ(through.Game.At, joiner);  // the joiner learns where it is seen
  ASSERT_EQ(t.Also.size(), 1u);
  EXPECT_EQ(t.Also[0].first, host);
  // The introduction names the joiner as the server saw it, so the host can send to that address
  // and open its router for it.
  const MeetDatagram intro = Parsed(t.Also[0].second);
  EXPECT_EQ(intro.What, MeetDatagram::Introduce);
  EXPECT_EQ(intro.Peer, joiner);
}

TEST(MeetRegistration, OpensTheRouterOnlyForTheServersIntroductionsAndOnlyAFewASecond) {
  LoopSocket server, host, joiner, stranger;
  MeetRegistration reg(server.At);
  MeetDatagram intro;
  intro.What = MeetDatagram::Introduce;
  intro.Peer = MeetAddressOf(joiner.At);
  const std::vector<uint8_t> bytes = EncodeMeet(intro);
  // Not listed yet: nobody is opened to.
  EXPECT_TRUE(reg.Take(host.Fd, bytes.data(), bytes.size(), server.At));
  // Take returns true for a datagram from the server even when nothing comes of it, as with the
  // introduction above, and false for another sender, whose bytes the caller may still have to
  // handle.
  MeetDatagram listed;
  listed.What = MeetDatagram::Ack;
  listed.Cookie = 9;
  listed.Status = MeetDatagram::Listed;
  const std::vector<uint8_t> ack = EncodeMeet(listed);
  ASSERT_TRUE(reg.Take(host.Fd, ack.data(), ack.size(), server.At));
  ASSERT_TRUE(reg.Listed);
  EXPECT_EQ(joiner.Count(), 0);
  // Anyone but the server is no introducer.
  EXPECT_FALSE(reg.Take(host.Fd, bytes.data(), bytes.size(), stranger.At));
  EXPECT_EQ(joiner.Count(), 0);
  // Twelve introductions in quick succession bring the joiner eight datagrams; the rest are
  // swallowed, though Take accepts them. The limit keeps a host from being used to flood an
  // address.
  for (int i = 0; i < 12; ++i) reg.Take(host.Fd, bytes.data(), bytes.size(), server.At);
  EXPECT_EQ(joiner.Count(), 8);
}

TEST(MeetList, AsksEveryPageAgainUntilAnsweredAndBelievesOnlyTheServer) {
  LoopSocket server, stranger;
  std::vector<FoundSession> got;
  bool answered = false;
  std::string why;
  const std::string where = "127.0.0.1:" + std::to_string(ntohs(server.At.sin_port));
  // ListMeetGames blocks until it has its answer or the 5000 ms are over, so it runs beside the
  // loop that plays the server. It writes got, answered and why by reference, and they may be read
  // only after the join.
  std::thread asker([&] { got = ListMeetGames(where, 5000, answered, why); });
  // The server drops the first request of each page, answers the second; a stranger's answer
  // in between, to the asker's port, is not believed.
  int seen[2] = {};
  for (int answers = 0; answers < 2;) {
    // Eight bytes larger than a datagram may be, because recvfrom cuts what doesn't fit: an
    // oversized request would otherwise look like one of the right size.
    uint8_t buf[MeetDatagramBytes + 8];
    sockaddr_in from{};
    socklen_t fl = sizeof from;
    pollfd p{server.Fd, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 3000), 0) << "the asker stopped asking";
    const ssize_t n = ::recvfrom(server.Fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
    MeetDatagram ask;
    ASSERT_TRUE(ParseMeet(buf, static_cast<size_t>(n), ask));
    ASSERT_EQ(ask.What, MeetDatagram::List);
    // Page 0's first request makes seen[0] 1 and is passed over as if lost; its repeat makes it 2
    // and is answered. That answer tells of two pages, and page 1 then goes the same way.
    if (++seen[ask.Page] < 2) continue;
    MeetDatagram page;
    page.What = MeetDatagram::Games;
    page.Page = ask.Page, page.Pages = 2;
    MeetGame g = Game(ask.Page == 0 ? "first" : "second");
    g.At = At(203, 0, 113, static_cast<uint8_t>(ask.Page + 1), 28470);
    page.Entries = {g};
    if (ask.Page == 0) {
      // The forgery differs from the true page only in its name and sender, and it is sent first,
      // so an asker that took the first answer to arrive would end up with it.
      MeetDatagram forged = page;
      forged.Entries[0].SessionName = "forged";
      const std::vector<uint8_t> f = EncodeMeet(forged);
      ::sendto(stranger.Fd, f.data(), f.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
    }
    const std::vector<uint8_t> bytes = EncodeMeet(page);
    ::sendto(server.Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
    ++answers;
  }
  asker.join();
  EXPECT_TRUE(answered);
  // Two entries also mean that neither the repeated requests nor the forgery left an extra one
  // behind.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].SessionName, "first");
  EXPECT_EQ(got[0].Address, "203.0.113.1");
  EXPECT_TRUE(got[0].Internet);
  EXPECT_EQ(got[1].SessionName, "second");
}

TEST(MeetList, ASilentServerIsSaidPlainly) {
  LoopSocket server;
  // Starts as true so that the check below shows the call itself setting it to false.
  bool answered = true;
  std::string why;
  const std::string where = "127.0.0.1:" + std::to_string(ntohs(server.At.sin_port));
  // The socket is open but nobody reads it, so the request vanishes and the wait ends after 400
  // ms.
  EXPECT_TRUE(ListMeetGames(where, 400, answered, why).empty());
  EXPECT_FALSE(answered);
  EXPECT_NE(why.find("did not answer"), std::string::npos);
  // An address that can't be read ends like a silent server, with an empty list and no answer,
  // rather than with an exception.
  EXPECT_TRUE(ListMeetGames("no such:address:x", 400, answered, why).empty());
  EXPECT_FALSE(answered);
}

TEST_F(MeetTableTest, ARelayCredentialGoesOnlyToAProvenAddressAndExpiresAndTheSecretNeverTravels) {
  // Has the same Secret but no relay set, so a cookie from t is good here and what gets refused is
  // the relay, not the sender.
  MeetTable none(Secret, Limits);
  MeetTable t(Secret, Limits);
  const std::string secret = "north-wind-secret";
  MeetRelay relay;
  relay.At = At(198, 51, 100, 1, 3478);
  relay.Secret = secret;
  relay.LifetimeS = 600;
  t.SetRelay(relay);
  // Credentials expire by Unix time, not by the table's own clock. A fixed value lets the user
  // name be compared letter for letter.
  t.UnixSeconds = [] { return 1766150000LL; };
  const MeetAddress host = At(198, 51, 100, 2, 40000), joiner = At(198, 51, 100, 5, 50000);
  ASSERT_EQ(Listing(t, host, Game("Match")).Status, MeetDatagram::Listed);
  auto ask = [&](MeetTable& table, uint64_t cookie, const MeetAddress& from) {
    MeetDatagram d;
    d.What = MeetDatagram::AskRelay;
    d.Cookie = cookie;
    const std::vector<uint8_t> request = EncodeMeet(d), answer = table.Answer(request.data(), request.size(), from, Now, Log);
    EXPECT_LE(answer.size(), request.size());  // a forged sender gains nothing
    EXPECT_EQ(std::string(answer.begin(), answer.end()).find(secret), std::string::npos);
    return Parsed(answer);
  };
  const MeetDatagram knock = ask(t, 0, joiner);
  EXPECT_EQ(knock.What, MeetDatagram::Ack);
  EXPECT_EQ(knock.Status, MeetDatagram::Knock);
  EXPECT_EQ(ask(t, knock.Cookie, At(1, 2, 3, 4, 5)).Status, MeetDatagram::Knock);
  const MeetDatagram got = ask(t, knock.Cookie, joiner);
  ASSERT_EQ(got.What, MeetDatagram::Relay);
  EXPECT_EQ(got.Peer, relay.At);
  EXPECT_EQ(got.Lifetime, 600u);
  // The expiry is 1766150000 + 600 = 1766150600. After the colon comes the joiner's address as
  // seen by the server, with a dash before the port.
  EXPECT_EQ(got.Username, "1766150600:198.51.100.5-50000");
  // The password follows from the secret, the name and the expiry, so a relay that knows the
  // secret can work it out without asking this server.
  EXPECT_EQ(got.Password, Turn::MakeCredential(secret, "198.51.100.5-50000", 1766150600).Password);
  // A server without a relay says so.
  const MeetDatagram plain = ask(none, knock.Cookie, joiner);  // cookies are the secret's, the same for both
  EXPECT_EQ(plain.Status, MeetDatagram::Refused);
  EXPECT_EQ(plain.Words, MeetNoRelayWords);

  // A relayed address reaches the host only when it is on this server's relay, from a proven
  // joiner, for a listed host.
  auto relayed = [&](uint64_t cookie, const MeetAddress& target, const MeetAddress& on, const MeetAddress& from) {
    MeetDatagram d;
    d.What = MeetDatagram::RelayedPunch;
    d.Cookie = cookie;
    d.Peer = target;
    d.Relayed = on;
    const std::vector<uint8_t> request = EncodeMeet(d);
    // The sender gets no word back, whether its request was passed on or not; the result shows in
    // t.Also alone.
    EXPECT_TRUE(Ask(t, request, from).empty());
    return t.Also;
  };
  // The relay's IP with another port than its 3478: an allocation has a port of its own, so the
  // check must go by IP.
  const MeetAddress onRelay = At(198, 51, 100, 1, 50123);
  EXPECT_TRUE(relayed(knock.Cookie, host, At(203, 0, 113, 7, 80), joiner).empty()) << "an address off the relay";
  EXPECT_TRUE(relayed(knock.Cookie, host, onRelay, At(1, 2, 3, 4, 5)).empty()) << "a forged sender";
  EXPECT_TRUE(relayed(knock.Cookie, At(198, 51, 100, 9, 1), onRelay, joiner).empty()) << "a host not listed";
  const auto also = relayed(knock.Cookie, host, onRelay, joiner);
  ASSERT_EQ(also.size(), 1u);
  EXPECT_EQ(also[0].first, host);
  const MeetDatagram intro = Parsed(also[0].second);
  EXPECT_EQ(intro.What, MeetDatagram::IntroduceRelayed);
  EXPECT_EQ(intro.Peer, onRelay);
}

TEST(MeetWire, TheRelaysDatagramsComeBackAsSentAndRefuseOtherSizes) {
  MeetDatagram ask, answer, punch, intro;
  ask.What = MeetDatagram::AskRelay;
  ask.Cookie = 42;
  answer.What = MeetDatagram::Relay;
  answer.Peer = At(198, 51, 100, 1, 3478);
  // A day in seconds is more than 16 bits hold; a two-byte field would bring back 20864.
  answer.Lifetime = 86400;
  answer.Username = "1766150600:198.51.100.5-50000";
  answer.Password = "q0cKj1kw8H8x7Pp0iT5mXk0gK3P=";
  punch.What = MeetDatagram::RelayedPunch;
  punch.Cookie = 7;
  punch.Peer = At(198, 51, 100, 2, 40000);
  punch.Relayed = At(198, 51, 100, 1, 50123);
  intro.What = MeetDatagram::IntroduceRelayed;
  intro.Peer = punch.Relayed;
  for (const MeetDatagram& d : {ask, answer, punch, intro}) {
    const std::vector<uint8_t> bytes = EncodeMeet(d);
    const MeetDatagram back = Parsed(bytes);
    EXPECT_EQ(back.What, d.What);
    EXPECT_EQ(back.Cookie, d.Cookie);
    EXPECT_EQ(back.Peer, d.Peer);
    EXPECT_EQ(back.Relayed, d.Relayed);
    EXPECT_EQ(back.Lifetime, d.Lifetime);
    EXPECT_EQ(back.Username, d.Username);
    EXPECT_EQ(back.Password, d.Password);
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    MeetDatagram out;
    EXPECT_FALSE(ParseMeet(longer.data(), longer.size(), out)) << static_cast<char>(d.What);
    EXPECT_FALSE(ParseMeet(bytes.data(), bytes.size() - 1, out)) << static_cast<char>(d.What);
  }
  // The request has a fixed size, which must leave room for the credential, as the answer may not
  // be longer than the request.
  EXPECT_EQ(EncodeMeet(ask).size(), RelayAskBytes);
  MeetDatagram empty = answer;
  empty.Password.clear();
  const std::vector<uint8_t> bytes = EncodeMeet(empty);
  MeetDatagram out;
  EXPECT_FALSE(ParseMeet(bytes.data(), bytes.size(), out)) << "a credential without a password";
}

TEST(MeetPunch, AsksForTheRelayOnlyWhenToldBelievesOnlyTheServerAndKeepsTheCredentialItBeganWith) {
  LoopSocket server, joiner, stranger;
  MeetPunch punch(server.At, At(198, 51, 100, 2, 40000));
  // Empties the server's socket until 200 ms pass in silence and counts the relay requests; the
  // punch requests that arrive among them are read and left out. A later call therefore counts
  // just what was sent since.
  auto relayAsks = [&]() {
    int n = 0;
    uint8_t buf[1500];
    pollfd p{server.Fd, POLLIN, 0};
    while (::poll(&p, 1, 200) > 0) {
      const ssize_t got = ::recv(server.Fd, buf, sizeof buf, 0);
      MeetDatagram d;
      // got > 0 comes first because a failed recv gives -1, which would turn into a huge size.
      n += got > 0 && ParseMeet(buf, static_cast<size_t>(got), d) && d.What == MeetDatagram::AskRelay;
    }
    return n;
  };
  const long long now = 5000000;
  punch.Tick(joiner.Fd, now);
  EXPECT_EQ(relayAsks(), 0) << "a punch alone asks for no relay";
  punch.WantRelay = true;
  punch.Tick(joiner.Fd, now + 1000);
  EXPECT_EQ(relayAsks(), 1);
  MeetDatagram relay;
  relay.What = MeetDatagram::Relay;
  relay.Peer = At(198, 51, 100, 1, 3478);
  relay.Lifetime = 600;
  relay.Username = "1766150600:x";
  relay.Password = "pw";
  const std::vector<uint8_t> bytes = EncodeMeet(relay);
  // The same bytes are tried from both senders, so the sender's address alone makes the
  // difference.
  EXPECT_FALSE(punch.Take(joiner.Fd, bytes.data(), bytes.size(), stranger.At));
  EXPECT_FALSE(punch.HasRelay) << "a relay named by anyone but the server";
  ASSERT_TRUE(punch.Take(joiner.Fd, bytes.data(), bytes.size(), server.At));
  ASSERT_TRUE(punch.HasRelay);
  EXPECT_EQ(punch.Credential.Username, "1766150600:x");
  EXPECT_EQ(ntohs(punch.RelayAt.sin_port), 3478);
  // The relay keeps an allocation only under the credential it began with: no other is asked
  // for, and one that comes is not taken.
  punch.Tick(joiner.Fd, now + 2000);
  // About 399 of the credential's 600 seconds have passed, late enough for an early renewal to
  // show itself.
  punch.Tick(joiner.Fd, now + 400000);
  EXPECT_EQ(relayAsks(), 0);
  relay.Username = "1766151200:x";
  const std::vector<uint8_t> later = EncodeMeet(relay);
  // Take still returns true, as the datagram is the server's and is dealt with, but the first
  // credential stays in place.
  ASSERT_TRUE(punch.Take(joiner.Fd, later.data(), later.size(), server.At));
  EXPECT_EQ(punch.Credential.Username, "1766150600:x");
}
