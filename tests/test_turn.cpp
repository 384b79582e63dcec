#include <gtest/gtest.h>
#include <arpa/inet.h>

#include <string>
#include <vector>

#include "platform/digests.h"
#include "platform/turn_wire.h"

namespace {

std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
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
const char ShortTermPassword[] = "VOkJxbRl1RmTxUk/WvJxBt";

}  // namespace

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
    bool sealed = false;
    ASSERT_TRUE(Turn::Parse(m.data(), m.size(), parsed, &sealed)) << c.hex;
    EXPECT_TRUE(sealed);
    EXPECT_TRUE(Turn::CheckIntegrity(m.data(), m.size(), c.key)) << c.hex;
    EXPECT_EQ(Turn::CheckFingerprint(m.data(), m.size()), c.fingerprint) << c.hex;
    EXPECT_FALSE(Turn::CheckIntegrity(m.data(), m.size(), Bytes("wrong"))) << c.hex;
    // Encoded again from what was parsed (the samples pad with spaces, we with zeros), the
    // message is as long and checks under the same key.
    const std::vector<uint8_t> again = Turn::Encode(parsed, c.key, c.fingerprint);
    EXPECT_EQ(again.size(), m.size()) << c.hex;
    EXPECT_TRUE(Turn::CheckIntegrity(again.data(), again.size(), c.key)) << c.hex;
    EXPECT_EQ(Turn::CheckFingerprint(again.data(), again.size()), c.fingerprint) << c.hex;
    m[25] ^= 1;
    EXPECT_FALSE(Turn::CheckIntegrity(m.data(), m.size(), c.key)) << c.hex;
  }
  const std::vector<uint8_t> r = Hex(SampleResponse);
  Turn::Message parsed;
  ASSERT_TRUE(Turn::Parse(r.data(), r.size(), parsed));
  EXPECT_EQ(parsed.MethodBits, Turn::Binding);
  EXPECT_EQ(parsed.ClassBits, Turn::Success);
  sockaddr_in mapped{};
  ASSERT_TRUE(Turn::ReadXorAddress(*parsed.Find(Turn::XorMappedAddress), mapped));
  EXPECT_EQ(ntohs(mapped.sin_port), 32853);
  char ip[INET_ADDRSTRLEN];
  EXPECT_STREQ(::inet_ntop(AF_INET, &mapped.sin_addr, ip, sizeof ip), "192.0.2.1");
  EXPECT_EQ(Turn::XorAddress(mapped), *parsed.Find(Turn::XorMappedAddress));
}

TEST(TurnMessages, ARelaysMessagesAreRefusedWhenCutMisshapenOrPastTheirIntegrity) {
  Turn::Message m;
  m.MethodBits = Turn::ChannelBind;
  m.ClassBits = Turn::Request;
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
  std::vector<std::vector<uint8_t>> bad;
  bad.emplace_back(good.begin(), good.end() - 1);  // cut
  std::vector<uint8_t> b = good;
  b[4] ^= 0xFF;  // no magic cookie
  bad.push_back(b);
  b = good;
  b[3] += 4;  // a length past the end
  bad.push_back(b);
  b = good;
  b[0] |= 0x40;  // ChannelData's first bits
  bad.push_back(b);
  b = good;
  b[22] = 0x40;  // an attribute longer than the message
  bad.push_back(b);
  for (const auto& x : bad) EXPECT_FALSE(Turn::Parse(x.data(), x.size(), back));
  // Anything after MESSAGE-INTEGRITY but FINGERPRINT is refused.
  std::vector<uint8_t> late = Turn::Encode(m, key, false);
  const uint8_t extra[] = {0x00, 0x06, 0x00, 0x00};
  late.insert(late.end(), extra, extra + 4);
  late[3] += 4;
  EXPECT_FALSE(Turn::Parse(late.data(), late.size(), back));

  const uint8_t payload[] = {1, 2, 3, 4, 5};
  const std::vector<uint8_t> cd = Turn::ChannelData(0x4000, payload, sizeof payload);
  uint16_t channel = 0;
  size_t at = 0, length = 0;
  ASSERT_TRUE(Turn::ReadChannelData(cd.data(), cd.size(), channel, at, length));
  EXPECT_EQ(channel, 0x4000);
  EXPECT_EQ(std::vector<uint8_t>(cd.begin() + static_cast<long>(at), cd.begin() + static_cast<long>(at + length)),
            std::vector<uint8_t>(payload, payload + 5));
  EXPECT_FALSE(Turn::ReadChannelData(cd.data(), cd.size() - 1, channel, at, length));
  EXPECT_FALSE(Turn::ReadChannelData(good.data(), good.size(), channel, at, length));
}

TEST(TurnMessages, ACredentialIsTheRelaysRestFormAndTheDigestsKeepTheirStandardValues) {
  // The relay's own check: base64(HMAC-SHA1(secret, "EXPIRY:name")).
  const Turn::Credential c = Turn::MakeCredential("north", "198.51.100.3-40000", 1766150000);
  EXPECT_EQ(c.Username, "1766150000:198.51.100.3-40000");
  const Sha1Digest mac = HmacSha1(reinterpret_cast<const uint8_t*>("north"), 5,
                                  reinterpret_cast<const uint8_t*>(c.Username.data()), c.Username.size());
  EXPECT_EQ(c.Password, Base64(mac.data(), mac.size()));
  EXPECT_EQ(c.Password.size(), 28u);
  // The standard values of the digests (RFC 3174, RFC 1321, RFC 2202, RFC 4648).
  const std::string abc = "abc";
  const Sha1Digest s = Sha1(reinterpret_cast<const uint8_t*>(abc.data()), abc.size());
  EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.end()), Hex("a9993e364706816aba3e25717850c26c9cd0d89d"));
  const Md5Digest m0 = Md5(nullptr, 0), m1 = Md5(reinterpret_cast<const uint8_t*>(abc.data()), abc.size());
  EXPECT_EQ(std::vector<uint8_t>(m0.begin(), m0.end()), Hex("d41d8cd98f00b204e9800998ecf8427e"));
  EXPECT_EQ(std::vector<uint8_t>(m1.begin(), m1.end()), Hex("900150983cd24fb0d6963f7d28e17f72"));
  const std::vector<uint8_t> k(20, 0x0b);
  const std::string hi = "Hi There";
  const Sha1Digest h = HmacSha1(k.data(), k.size(), reinterpret_cast<const uint8_t*>(hi.data()), hi.size());
  EXPECT_EQ(std::vector<uint8_t>(h.begin(), h.end()), Hex("b617318655057264e28bc0b6fb378c8ef146be00"));
  const std::vector<uint8_t> longKey(80, 0xaa);
  const std::string big = "Test Using Larger Than Block-Size Key - Hash Key First";
  const Sha1Digest hb = HmacSha1(longKey.data(), longKey.size(), reinterpret_cast<const uint8_t*>(big.data()), big.size());
  EXPECT_EQ(std::vector<uint8_t>(hb.begin(), hb.end()), Hex("aa4ae5e15272d00e95705637ce8a3b55ed402112"));
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}})
    EXPECT_EQ(Base64(reinterpret_cast<const uint8_t*>(in.data()), in.size()), out);
}
