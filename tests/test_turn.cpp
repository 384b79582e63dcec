/*
 * Checks the TURN message code against known bytes, and the relay client against a relay played by
 * hand on a loopback socket. The message tests parse, seal and encode datagrams in memory. In the
 * relay tests one thread plays both sides: `Next` serves the client until it sends something, the
 * test builds a reply with `Answer` and sends it with `Say`, and the client takes it in on a later
 * `Serve`. The client's clock is the millisecond number handed to `Serve`, so minutes of upkeep go
 * by without waiting. Replies must follow the requests in order, as each carries the id of the
 * request it answers.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "platform/digests.h"
#include "platform/turn_client.h"
#include "platform/turn_wire.h"
#include "loop_socket.h"

namespace {

// Characters that are not hex digits are skipped, so the samples may hold spaces and be split over
// several literals.
std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  // Only whole pairs are turned into bytes: "a99" would give the one byte 0xa9 and drop the last
  // digit.
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// RFC 5769's sample request (short-term credential: the key is the password itself).
const char SampleRequest[] =
    "00 01 00 58 21 12 a4 42 b7 e7 a7 01 bc 34 d6 86 fa 87 df ae 80 22 00 10 53 54 55 4e 20 74 65 73"
    "74 20 63 6c 69 65 6e 74 00 24 00 04 6e 00 01 ff 80 29 00 08 93 2f f9 b1 51 26 3b 36 00 06 00 09"
    "65 76 74 6a 3a 68 36 76 59 20 20 20 00 08 00 14 9a ea a7 0c bf d8 cb 56 78 1e f2 b5 b2 d3 f2 49"
    "c1 b5 71 a2 80 28 00 04 e5 7a 3b cf";
// RFC 5769's sample IPv4 response: 192.0.2.1:32853 mapped.
const char SampleResponse[] =
    "01 01 00 3c 21 12 a4 42 b7 e7 a7 01 bc 34 d6 86 fa 87 df ae 80 22 00 0b 74 65 73 74 20 76 65 63"
    "74 6f 72 20 00 20 00 08 00 01 a1 47 e1 12 a6 43 00 08 00 14 2b 91 f5 99 fd 9e 90 c3 8c 74 89 f9"
    "2a f9 ba 53 f0 6b e7 d7 80 28 00 04 c0 7d 4c 96";
// RFC 5769's sample request with the long-term credential.
const char LongTermRequest[] =
    "00 01 00 60 21 12 a4 42 78 ad 34 33 c6 ad 72 c0 29 da 41 2e 00 06 00 12 e3 83 9e e3 83 88 e3 83"
    "aa e3 83 83 e3 82 af e3 82 b9 00 00 00 15 00 1c 66 2f 2f 34 39 39 6b 39 35 34 64 36 4f 4c 33 34"
    "6f 4c 39 46 53 54 76 79 36 34 73 41 00 14 00 0b 65 78 61 6d 70 6c 65 2e 6f 72 67 00 00 08 00 14"
    "f6 70 24 65 6d d6 4a 3e 02 b8 e0 71 2e 85 c9 a2 8c a8 96 66";
const char ShortTermPassword[] = "VOgYmcXo6WrTqBz/QlBxDz";

}  // namespace

// The key column holds what the HMAC takes: the bare password bytes for the short-term samples,
// and for the long-term one the key made from name, realm and password.
TEST(TurnMessages, TheStandardsSamplesCheckAndAnyChangedByteSpoilsThem) {
  struct Case {
    const char* hex;
    std::vector<uint8_t> key;
    bool fingerprint;
  } cases[] = {{SampleRequest, Bytes(ShortTermPassword), true},
               {SampleResponse, Bytes(ShortTermPassword), true},
               {LongTermRequest,
                Turn::LongTermKey("\xe3\x83\x9e\xe3\x83\x88\xe3\x83\xaa\xe3\x83\x83\xe3\x82\xaf\xe3\x82\xb9", "example.org",
                                  "TheMatrIX"),
                false}};
  for (const Case& c : cases) {
    std::vector<uint8_t> m = Hex(c.hex);
    Turn::Message parsed;
    // Starts false, so the check after the parse shows that Parse itself set it.
    bool sealed = false;
    ASSERT_TRUE(Turn::Parse(m.data(), m.size(), parsed, &sealed)) << c.hex;
    EXPECT_TRUE(sealed);
    EXPECT_TRUE(Turn::CheckIntegrity(m.data(), m.size(), c.key)) << c.hex;
    // The long-term sample carries no fingerprint, and the check must then say false rather than
    // pass for want of one.
    EXPECT_EQ(Turn::CheckFingerprint(m.data(), m.size()), c.fingerprint) << c.hex;
    EXPECT_FALSE(Turn::CheckIntegrity(m.data(), m.size(), Bytes("wrong"))) << c.hex;
    // Encoded again from what was parsed (the samples pad with spaces, we with zeros), the
    // message is as long and checks under the same key.
    const std::vector<uint8_t> again = Turn::Encode(parsed, c.key, c.fingerprint);
    EXPECT_EQ(again.size(), m.size()) << c.hex;
    EXPECT_TRUE(Turn::CheckIntegrity(again.data(), again.size(), c.key)) << c.hex;
    EXPECT_EQ(Turn::CheckFingerprint(again.data(), again.size()), c.fingerprint) << c.hex;
    // Bytes 0 to 19 are the header and 20 to 23 the first attribute's type and length, so byte 25
    // lies inside its value. The message keeps its shape and only the HMAC can tell. This comes
    // last because it spoils `m`.
    m[25] ^= 1;
    EXPECT_FALSE(Turn::CheckIntegrity(m.data(), m.size(), c.key)) << c.hex;
  }
  const std::vector<uint8_t> r = Hex(SampleResponse);
  Turn::Message parsed;
  ASSERT_TRUE(Turn::Parse(r.data(), r.size(), parsed));
  EXPECT_EQ(parsed.MethodBits, Turn::Binding);
  EXPECT_EQ(parsed.ClassBits, Turn::Success);
  sockaddr_in mapped{};
  // The address travels XORed with the magic cookie: the port bytes a1 47 against 21 12 give 80
  // 55, which is 32853, and the first address byte e1 against 21 gives c0, which is 192.
  ASSERT_TRUE(Turn::ReadXorAddress(*parsed.Find(Turn::XorMappedAddress), mapped));
  EXPECT_EQ(ntohs(mapped.sin_port), 32853);
  char ip[INET_ADDRSTRLEN];
  EXPECT_STREQ(::inet_ntop(AF_INET, &mapped.sin_addr, ip, sizeof ip), "192.0.2.1");
  // Going back must give the attribute byte for byte, so the leading zero and the address family
  // are compared as well as port and address.
  EXPECT_EQ(Turn::XorAddress(mapped), *parsed.Find(Turn::XorMappedAddress));
}

TEST(TurnMessages, ARelaysMessagesAreRefusedWhenCutMisshapenOrPastTheirIntegrity) {
  Turn::Message m;
  m.MethodBits = Turn::ChannelBind;
  m.ClassBits = Turn::Request;
  // The channel number takes the first two bytes, 0x4000 here; the last two are reserved and stay
  // zero.
  m.Add(Turn::ChannelNumber, {0x40, 0, 0, 0});
  m.AddText(Turn::Username, "abc");  // padded to four
  const std::vector<uint8_t> key = Bytes("key");
  const std::vector<uint8_t> good = Turn::Encode(m, key, true);
  Turn::Message back;
  ASSERT_TRUE(Turn::Parse(good.data(), good.size(), back));
  EXPECT_EQ(back.MethodBits, Turn::ChannelBind);
  EXPECT_EQ(back.Text(Turn::Username), "abc");
  EXPECT_TRUE(Turn::CheckIntegrity(good.data(), good.size(), key));
  EXPECT_TRUE(Turn::CheckFingerprint(good.data(), good.size()));
  // Each bad message starts from a fresh copy of the good one and breaks one thing, so a refusal
  // can be laid to that thing alone.
  std::vector<std::vector<uint8_t>> bad;
  bad.emplace_back(good.begin(), good.end() - 1);  // cut
  std::vector<uint8_t> b = good;
  b[4] ^= 0xFF;  // no magic cookie
  bad.push_back(b);
  b = good;
  // The attributes take 8 + 8 + 24 + 8 = 48 bytes, so the length becomes 52: still a multiple of
  // four, and wrong only in that it runs past the end.
  b[3] += 4;  // a length past the end
  bad.push_back(b);
  b = good;
  b[0] |= 0x40;  // ChannelData's first bits
  bad.push_back(b);
  b = good;
  // Byte 22 is the high byte of the first attribute's length, which becomes at least 16384.
  b[22] = 0x40;  // an attribute longer than the message
  bad.push_back(b);
  for (const auto& x : bad) EXPECT_FALSE(Turn::Parse(x.data(), x.size(), back));
  // Anything after MESSAGE-INTEGRITY but FINGERPRINT is refused.
  std::vector<uint8_t> late = Turn::Encode(m, key, false);
  // An empty USERNAME, four bytes in all. The header's length is raised by four as well, so the
  // message is well formed but for the attribute's place after the integrity.
  const uint8_t extra[] = {0x00, 0x06, 0x00, 0x00};
  late.insert(late.end(), extra, extra + 4);
  late[3] += 4;
  EXPECT_FALSE(Turn::Parse(late.data(), late.size(), back));

  // Five bytes, not a multiple of four, so the length read back must be the payload's own and not
  // a padded one.
  const uint8_t payload[] = {1, 2, 3, 4, 5};
  const std::vector<uint8_t> cd = Turn::ChannelData(0x4000, payload, sizeof payload);
  uint16_t channel = 0;
  size_t at = 0, length = 0;
  ASSERT_TRUE(Turn::ReadChannelData(cd.data(), cd.size(), channel, at, length));
  EXPECT_EQ(channel, 0x4000);
  EXPECT_EQ(std::vector<uint8_t>(cd.begin() + static_cast<long>(at), cd.begin() + static_cast<long>(at + length)),
            std::vector<uint8_t>(payload, payload + 5));
  EXPECT_FALSE(Turn::ReadChannelData(cd.data(), cd.size() - 1, channel, at, length));
  // A STUN message starts with two zero bits where channel data starts with 01, which is how the
  // two are told apart on one socket.
  EXPECT_FALSE(Turn::ReadChannelData(good.data(), good.size(), channel, at, length));
}

TEST(TurnMessages, ACredentialIsTheRelaysRestFormAndTheDigestsKeepTheirStandardValues) {
  // The relay's own check: base64(HMAC-SHA1(secret, "EXPIRY:name")).
  const Turn::Credential c = Turn::MakeCredential("north", "198.51.100.3-40000", 1766150000);
  EXPECT_EQ(c.Username, "1766150000:198.51.100.3-40000");
  const Sha1Digest mac = HmacSha1(reinterpret_cast<const uint8_t*>("north"), 5,
                                  reinterpret_cast<const uint8_t*>(c.Username.data()), c.Username.size());
  // The expected password is made with the same HmacSha1 and Base64 the library offers, so this
  // proves only how they are put together; the fixed values below hold the digests themselves.
  EXPECT_EQ(c.Password, Base64(mac.data(), mac.size()));
  // Twenty bytes of digest make seven groups of three, the last one padded, and so 28 characters.
  EXPECT_EQ(c.Password.size(), 28u);
  // The standard values of the digests (RFC 3174, RFC 1321, RFC 2202, RFC 4648).
  const std::string abc = "abc";
  const Sha1Digest s = Sha1(reinterpret_cast<const uint8_t*>(abc.data()), abc.size());
  EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.end()), Hex("a9993e364706816aba3e25717850c26c9cd0d89d"));
  // Empty input comes as a null pointer with length 0, which Md5 has to accept.
  const Md5Digest m0 = Md5(nullptr, 0), m1 = Md5(reinterpret_cast<const uint8_t*>(abc.data()), abc.size());
  EXPECT_EQ(std::vector<uint8_t>(m0.begin(), m0.end()), Hex("d41d8cd98f00b204e9800998ecf8427e"));
  EXPECT_EQ(std::vector<uint8_t>(m1.begin(), m1.end()), Hex("900150983cd24fb0d6963f7d28e17f72"));
  const std::vector<uint8_t> k(20, 0x0b);
  const std::string hi = "Hi There";
  const Sha1Digest h = HmacSha1(k.data(), k.size(), reinterpret_cast<const uint8_t*>(hi.data()), hi.size());
  EXPECT_EQ(std::vector<uint8_t>(h.begin(), h.end()), Hex("b617318655057264e28bc0b6fb378c8ef146be00"));
  // Longer than SHA-1's 64-byte block, so HMAC must first hash the key down; the 20-byte key above
  // takes the other way and is padded with zeros.
  const std::vector<uint8_t> longKey(80, 0xaa);
  const std::string big = "Test Using Larger Than Block-Size Key - Hash Key First";
  const Sha1Digest hb = HmacSha1(longKey.data(), longKey.size(), reinterpret_cast<const uint8_t*>(big.data()), big.size());
  EXPECT_EQ(std::vector<uint8_t>(hb.begin(), hb.end()), Hex("aa4ae5e15272d00e95705637ce8a3b55ed402112"));
  // Lengths 0 to 3 meet every kind of padding: one byte left over gives "==", two give "=", three
  // give none.
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}})
    EXPECT_EQ(Base64(reinterpret_cast<const uint8_t*>(in.data()), in.size()), out);
}

namespace {

// A relay of the test's own on the loopback, answering by hand.
struct FakeRelay {
  // Must stay the first member: `Fd` and `At` are set from it, and members are initialised in the
  // order they are declared.
  LoopSocket Socket;
  const int Fd = Socket.Fd;
  const sockaddr_in At = Socket.At;
  // Filled in by `Next` from the sender of each datagram, so `Say` has nowhere to send until
  // `Next` has received one.
  sockaddr_in Client{};
  // The next datagram from the client, read within a generous while; empty when none came.
  std::vector<uint8_t> Next(TurnClient& client, long long& now) {
    uint8_t buf[2048];
    // Up to 500 waits of 10 ms, about five seconds in all. `now` is not moved meanwhile, so the
    // client sees no time pass.
    for (int i = 0; i < 500; ++i) {
      // The client has no thread of its own here: unless it is served before each wait, it sends
      // nothing and the poll runs out.
      client.Serve(now);
      pollfd p{Fd, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) {
        // recvfrom overwrites the length, so it is set anew for each call.
        socklen_t n = sizeof Client;
        const ssize_t got = ::recvfrom(Fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&Client), &n);
        if (got > 0) return std::vector<uint8_t>(buf, buf + got);
      }
    }
    return {};
  }
  void Say(const std::vector<uint8_t>& b) {
    ::sendto(Fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&Client), sizeof Client);
  }
};

sockaddr_in Address(const char* ip, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  ::inet_pton(AF_INET, ip, &a.sin_addr);
  return a;
}

// Method and id are copied so that the client can match the reply to its request. Attributes are
// left to the caller, and the seal to `Encode`.
Turn::Message Answer(const Turn::Message& request, uint16_t cls) {
  Turn::Message m;
  m.MethodBits = request.MethodBits;
  m.ClassBits = cls;
  m.Id = request.Id;
  return m;
}

// Serves the client until `done` or a generous while has passed.
template <typename F>
bool Until(TurnClient& c, long long now, F done) {
  // `done` is asked before each serving, so a condition that already holds costs none, and once
  // more at the end so that the last serving counts.
  for (int i = 0; i < 500 && !done(); ++i) {
    c.Serve(now);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

}  // namespace

TEST(TurnRelay, AllocatesWithTheLongTermCredentialBelievesOnlySealedAnswersAndCarriesThePeersDatagrams) {
  FakeRelay relay;
  const Turn::Credential cred = Turn::MakeCredential("secret", "joiner", 1766150600);
  const sockaddr_in peer = Address("198.51.100.2", 40000), relayed = Address("198.51.100.1", 50123);
  // Declared before the client, whose callback holds a reference to it, so it is destroyed after
  // the client.
  std::vector<std::vector<uint8_t>> heard;
  TurnClient client(relay.At, cred, peer, [&](const uint8_t* b, size_t n) { heard.emplace_back(b, b + n); });
  long long now = 1000;

  // The first Allocate carries no credential; the relay names its realm and nonce.
  std::vector<uint8_t> got = relay.Next(client, now);
  Turn::Message m;
  ASSERT_TRUE(Turn::Parse(got.data(), got.size(), m));
  EXPECT_EQ(m.MethodBits, Turn::Allocate);
  EXPECT_EQ(m.Find(Turn::Username), nullptr);
  ASSERT_NE(m.Find(Turn::RequestedTransport), nullptr);
  Turn::Message challenge = Answer(m, Turn::Error);
  // Two reserved zeros, then the hundreds and the rest of the code: 4 and 1 make 401. The reason
  // text follows.
  challenge.Add(Turn::ErrorCode, {0, 0, 4, 1, 'U', 'n', 'a', 'u', 't', 'h'});
  challenge.AddText(Turn::Realm, "fragfield.test");
  challenge.AddText(Turn::Nonce, "n0nce");
  relay.Say(Turn::Encode(challenge));

  // Again, under the credential's key.
  const std::vector<uint8_t> key = Turn::LongTermKey(cred.Username, "fragfield.test", cred.Password);
  got = relay.Next(client, now);
  ASSERT_TRUE(Turn::Parse(got.data(), got.size(), m));
  EXPECT_EQ(m.MethodBits, Turn::Allocate);
  EXPECT_EQ(m.Text(Turn::Username), cred.Username);
  EXPECT_EQ(m.Text(Turn::Nonce), "n0nce");
  EXPECT_TRUE(Turn::CheckIntegrity(got.data(), got.size(), key));
  EXPECT_TRUE(Turn::CheckFingerprint(got.data(), got.size()));

  // A success under another key, or none, is not believed.
  Turn::Message ok = Answer(m, Turn::Success);
  ok.Add(Turn::XorRelayedAddress, Turn::XorAddress(relayed));
  // 0x0258 is 600 seconds, the lifetime the upkeep further down is reckoned from.
  ok.Add(Turn::Lifetime, {0, 0, 2, 0x58});
  relay.Say(Turn::Encode(ok, {'w', 'r', 'o', 'n', 'g'}));
  relay.Say(Turn::Encode(ok));
  // About 100 ms for both false answers to arrive and be looked at; checking at once could pass
  // merely because they were still on their way.
  for (int i = 0; i < 50; ++i) client.Serve(now), std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(client.Relayed.sin_port, 0) << "an answer without the key's seal was believed";
  relay.Say(Turn::Encode(ok, key));

  // Then the permission and the channel for the peer.
  for (uint16_t method : {Turn::CreatePermission, Turn::ChannelBind}) {
    got = relay.Next(client, now);
    ASSERT_TRUE(Turn::Parse(got.data(), got.size(), m));
    ASSERT_EQ(m.MethodBits, method);
    EXPECT_TRUE(Turn::CheckIntegrity(got.data(), got.size(), key));
    sockaddr_in to{};
    ASSERT_TRUE(Turn::ReadXorAddress(*m.Find(Turn::XorPeerAddress), to));
    EXPECT_EQ(to.sin_addr.s_addr, peer.sin_addr.s_addr);
    EXPECT_EQ(to.sin_port, peer.sin_port);
    if (method == Turn::ChannelBind) {
      EXPECT_EQ(*m.Find(Turn::ChannelNumber), (std::vector<uint8_t>{0x40, 0, 0, 0}));
    }
    // Asked before each of the two answers, so the permission alone must not make the client
    // ready.
    EXPECT_FALSE(client.Ready());
    relay.Say(Turn::Encode(Answer(m, Turn::Success), key));
  }
  // The channel's answer has been sent but not yet read; the client becomes ready only once it is
  // served again.
  ASSERT_TRUE(Until(client, now, [&] { return client.Ready(); }));
  EXPECT_EQ(client.Relayed.sin_addr.s_addr, relayed.sin_addr.s_addr);
  EXPECT_EQ(client.Relayed.sin_port, relayed.sin_port);

  // The peer's datagrams in ChannelData, both ways; a Data indication from anyone else is no
  // datagram of the peer's.
  const uint8_t hello[] = {'E', 'N', 'e', 't'};
  client.Send(hello, sizeof hello);
  got = relay.Next(client, now);
  EXPECT_EQ(got, Turn::ChannelData(TurnClient::Channel, hello, sizeof hello));
  Turn::Message stranger;
  stranger.MethodBits = Turn::DataMethod;
  stranger.ClassBits = Turn::Indication;
  stranger.Add(Turn::XorPeerAddress, Turn::XorAddress(Address("203.0.113.9", 40000)));
  stranger.Add(Turn::Data, {1, 2, 3});
  // Sent ahead of the peer's datagram, so once that one is heard a wrongly accepted stranger would
  // have been heard too, and the count of one would fail.
  relay.Say(Turn::Encode(stranger));
  relay.Say(Turn::ChannelData(TurnClient::Channel, hello, 2));
  ASSERT_TRUE(Until(client, now, [&] { return !heard.empty(); }));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], (std::vector<uint8_t>{'E', 'N'}));

  // The upkeep, each under the key: the permission before its 300 s are up (renewed 240 s after
  // each answer), the allocation before half its lifetime (600 s here) is gone, the channel
  // before its 600 s.
  const long long readyAt = now;
  const std::pair<int, uint16_t> upkeep[] = {
      {241, Turn::CreatePermission}, {301, Turn::Refresh}, {481, Turn::ChannelBind}, {545, Turn::CreatePermission}};
  // An answer sent at one step is read only when the client is served at the next, with the later
  // clock. So the permission asked for at 241 s counts as renewed at 301 s and falls due again at
  // 541 s, which is why it comes at 545 s, after the channel at 481 s.
  for (const auto& [seconds, method] : upkeep) {
    now = readyAt + seconds * 1000LL;
    got = relay.Next(client, now);
    ASSERT_TRUE(Turn::Parse(got.data(), got.size(), m)) << seconds;
    EXPECT_EQ(m.MethodBits, method) << seconds;
    EXPECT_TRUE(Turn::CheckIntegrity(got.data(), got.size(), key)) << seconds;
    relay.Say(Turn::Encode(Answer(m, Turn::Success), key));
  }
  EXPECT_TRUE(client.Ready());

  // A relay that stops answering is given up after its tries, saying so.
  now += 600 * 1000;
  // Each pass moves the clock on by a full retry interval, and one pass more than `Tries` is
  // allowed so that the last try can run out too.
  for (int i = 0; i <= TurnClient::Tries && !client.Failed(); ++i) client.Serve(now += TurnClient::RetryMs);
  EXPECT_TRUE(client.Failed());
  EXPECT_EQ(client.Why, "the relay did not answer");
}

TEST(TurnRelay, ACredentialTheRelayRefusesEndsTheRelayWithItsWords) {
  FakeRelay relay;
  const Turn::Credential cred = Turn::MakeCredential("not the relay's secret", "joiner", 1766150600);
  TurnClient client(relay.At, cred, Address("198.51.100.2", 40000), [](const uint8_t*, size_t) {});
  long long now = 1000;
  // The same 401 means two things: in the first round it is the challenge that brings realm and
  // nonce, in the second, after the client has given its name, it is the refusal.
  for (int round = 0; round < 2; ++round) {
    const std::vector<uint8_t> got = relay.Next(client, now);
    Turn::Message m;
    ASSERT_TRUE(Turn::Parse(got.data(), got.size(), m));
    EXPECT_EQ(m.Find(Turn::Username) != nullptr, round == 1);
    Turn::Message no = Answer(m, Turn::Error);
    no.Add(Turn::ErrorCode, {0, 0, 4, 1, 'U', 'n', 'a', 'u', 't', 'h', 'o', 'r', 'i', 'z', 'e', 'd'});
    no.AddText(Turn::Realm, "fragfield.test");
    no.AddText(Turn::Nonce, "n0nce");
    // Neither refusal is sealed, yet the client acts on both, unlike a success, which it must not
    // believe without the key.
    relay.Say(Turn::Encode(no));
  }
  ASSERT_TRUE(Until(client, now, [&] { return client.Failed(); }));
  // The code is put together from its two bytes, 4 * 100 + 1, and followed by the relay's own
  // reason text.
  EXPECT_EQ(client.Why, "the relay refused (401 Unauthorized)");
  EXPECT_FALSE(client.Ready());
}
