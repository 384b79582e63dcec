#pragma once
// STUN and TURN messages over UDP, as a relay such as coturn speaks them: the few methods a
// client needs (Allocate, Refresh, CreatePermission, ChannelBind), their attributes, the
// message integrity of the long-term credential mechanism, and ChannelData framing. Also the
// time-limited credentials a relay with a shared secret takes (coturn's REST form).
#include <netinet/in.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Turn {

enum Method : uint16_t { Binding = 0x001, Allocate = 0x003, Refresh = 0x004, CreatePermission = 0x008, ChannelBind = 0x009,
                         SendMethod = 0x006, DataMethod = 0x007 };
enum Class : uint16_t { Request = 0x000, Indication = 0x010, Success = 0x100, Error = 0x110 };
enum Attribute : uint16_t {
  MappedAddress = 0x0001, Username = 0x0006, MessageIntegrity = 0x0008, ErrorCode = 0x0009, ChannelNumber = 0x000C,
  Lifetime = 0x000D, XorPeerAddress = 0x0012, Data = 0x0013, Realm = 0x0014, Nonce = 0x0015, XorRelayedAddress = 0x0016,
  RequestedTransport = 0x0019, XorMappedAddress = 0x0020, Software = 0x8022, Fingerprint = 0x8028,
};
inline constexpr uint32_t MagicCookie = 0x2112A442;
using TransactionId = std::array<uint8_t, 12>;

struct Message {
  uint16_t MethodBits = 0;  // a Method
  uint16_t ClassBits = 0;   // a Class
  TransactionId Id{};
  struct Attr {
    uint16_t Type;
    std::vector<uint8_t> Value;
  };
  std::vector<Attr> Attrs;  // in order, without MESSAGE-INTEGRITY and FINGERPRINT

  void Add(uint16_t type, const std::vector<uint8_t>& value) { Attrs.push_back({type, value}); }
  void AddText(uint16_t type, const std::string& text) { Add(type, std::vector<uint8_t>(text.begin(), text.end())); }
  const std::vector<uint8_t>* Find(uint16_t type) const;
  std::string Text(uint16_t type) const;
  // ERROR-CODE as class*100+number, 0 without one.
  int ErrorNumber() const;
};

// The message's bytes; with a key, MESSAGE-INTEGRITY (HMAC-SHA1 under the key) ends them, then
// FINGERPRINT when asked.
std::vector<uint8_t> Encode(const Message& m, const std::vector<uint8_t>& key = {}, bool fingerprint = false);
// False for anything that is not one whole, well-formed STUN message. `integrity` tells whether
// it carried MESSAGE-INTEGRITY; CheckIntegrity says whether it is right under a key.
bool Parse(const uint8_t* bytes, size_t size, Message& out, bool* integrity = nullptr);
bool CheckIntegrity(const uint8_t* bytes, size_t size, const std::vector<uint8_t>& key);
// True when FINGERPRINT is there and right.
bool CheckFingerprint(const uint8_t* bytes, size_t size);

// The long-term credential's key: MD5 of "username:realm:password".
std::vector<uint8_t> LongTermKey(const std::string& username, const std::string& realm, const std::string& password);

// An XOR-...-ADDRESS value for an IPv4 address, and back (false for anything else).
std::vector<uint8_t> XorAddress(const sockaddr_in& a);
bool ReadXorAddress(const std::vector<uint8_t>& value, sockaddr_in& out);

// ChannelData: the channel (0x4000..0x7FFF), the length, the bytes. ReadChannelData gives the
// channel and the payload's place in `bytes`; false for what is not ChannelData.
std::vector<uint8_t> ChannelData(uint16_t channel, const uint8_t* bytes, size_t size);
bool ReadChannelData(const uint8_t* bytes, size_t size, uint16_t& channel, size_t& at, size_t& length);

// A relay's time-limited credential under its shared secret: the user name "EXPIRY:name" (EXPIRY
// in seconds since 1970) and the password base64(HMAC-SHA1(secret, user name)).
struct Credential {
  std::string Username, Password;
};
Credential MakeCredential(const std::string& secret, const std::string& name, long long expiresAt);

}  // namespace Turn
