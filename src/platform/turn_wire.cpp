/*
 * Converts between Message and datagram bytes, and computes the digests that protect them. Walk is
 * the one parser beneath Parse, CheckIntegrity and CheckFingerprint, so all three accept the same
 * layouts. Parse settles form alone: a caller has to pass the same raw bytes to CheckIntegrity
 * before believing the contents. Numbers are put together byte by byte in network order, so
 * neither host order nor alignment matters, and no state is kept between calls.
 */
#include "platform/turn_wire.h"

#include <zlib.h>

#include <cstring>

#include "platform/digests.h"

namespace Turn {

namespace {

constexpr size_t HeaderBytes = 20;
constexpr uint32_t FingerprintXor = 0x5354554e;

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, static_cast<uint16_t>(v >> 16));
  PutU16(out, static_cast<uint16_t>(v));
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t U32(const uint8_t* p) { return static_cast<uint32_t>(U16(p)) << 16 | U16(p + 2); }
// Overwrites the length in bytes 2 and 3 of a header already written. The count leaves out the 20
// header bytes and has to fit 16 bits.
void SetLength(std::vector<uint8_t>& m, size_t bodyBytes) {
  m[2] = static_cast<uint8_t>(bodyBytes >> 8);
  m[3] = static_cast<uint8_t>(bodyBytes);
}
// Allocate (0x003) with Success (0x100) gives 0x0103. A method bit from 0x010 up moves left past
// the class bit, so 0x010 becomes 0x020; Walk shifts it back.
uint16_t TypeOf(uint16_t method, uint16_t cls) {
  // The class's two bits sit between the method's bits (RFC 5389's layout).
  return static_cast<uint16_t>((method & 0x000F) | (method & 0x0070) << 1 | (method & 0x0F80) << 2 | cls);
}
uint32_t Crc(const uint8_t* p, size_t n) { return static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), p, static_cast<uInt>(n))); }

// Where MESSAGE-INTEGRITY and FINGERPRINT start in a parsed message (0: none).
struct Places {
  size_t Integrity = 0, Fingerprint = 0;
};
// Checks the whole layout and notes where the two trailing checks start. `out` is written only on
// success, and is null when a caller wants just the places.
bool Walk(const uint8_t* bytes, size_t size, Message* out, Places& places) {
  if (size < HeaderBytes || (bytes[0] & 0xC0) != 0 || U32(bytes + 4) != MagicCookie) return false;
  const size_t length = U16(bytes + 2);
  // The stated length has to match the datagram exactly, so neither a cut message nor trailing
  // bytes pass.
  if (length % 4 != 0 || HeaderBytes + length != size) return false;
  Message m;
  const uint16_t type = U16(bytes);
  m.ClassBits = type & 0x0110;
  m.MethodBits = static_cast<uint16_t>((type & 0x000F) | (type & 0x00E0) >> 1 | (type & 0x3E00) >> 2);
  std::memcpy(m.Id.data(), bytes + 8, 12);
  for (size_t at = HeaderBytes; at < size;) {
    if (size - at < 4) return false;
    const uint16_t t = U16(bytes + at), n = U16(bytes + at + 2);
    // Values are padded to four bytes: a length of 5 takes up 8.
    const size_t padded = (n + 3u) & ~3u;
    // Compared as what is left rather than as a sum. The check above proved four bytes are there,
    // so the subtraction cannot wrap.
    if (size - at - 4 < padded) return false;
    // Only a FINGERPRINT may follow MESSAGE-INTEGRITY; nothing follows FINGERPRINT.
    if (places.Fingerprint || (places.Integrity && t != Fingerprint)) return false;
    if (t == MessageIntegrity) {
      if (n != 20) return false;
      // An attribute starts at 20 at the earliest, which leaves 0 free to mean none.
      places.Integrity = at;
    } else if (t == Fingerprint) {
      if (n != 4) return false;
      places.Fingerprint = at;
    } else {
      // Copies n bytes, not the padded size, so padding never shows up in a value.
      m.Attrs.push_back({t, std::vector<uint8_t>(bytes + at + 4, bytes + at + 4 + n)});
    }
    at += 4 + padded;
  }
  if (out) *out = std::move(m);
  return true;
}

}  // namespace

const std::vector<uint8_t>* Message::Find(uint16_t type) const {
  // The first of several equal types wins. The pointer leads into Attrs and is good only while
  // that vector stays unchanged.
  for (const Attr& a : Attrs)
    if (a.Type == type) return &a.Value;
  return nullptr;
}

std::string Message::Text(uint16_t type) const {
  const std::vector<uint8_t>* v = Find(type);
  return v ? std::string(v->begin(), v->end()) : std::string();
}

int Message::ErrorNumber() const {
  const std::vector<uint8_t>* v = Find(ErrorCode);
  if (!v || v->size() < 4) return 0;
  // The hundreds are in the low three bits of the third byte: 4 and 38 make 438.
  return ((*v)[2] & 7) * 100 + (*v)[3];
}

std::vector<uint8_t> Encode(const Message& m, const std::vector<uint8_t>& key, bool fingerprint) {
  std::vector<uint8_t> out;
  PutU16(out, TypeOf(m.MethodBits, m.ClassBits));
  // Holds the place of the length, which is known only once the attributes are written.
  PutU16(out, 0);
  PutU32(out, MagicCookie);
  out.insert(out.end(), m.Id.begin(), m.Id.end());
  for (const Message::Attr& a : m.Attrs) {
    PutU16(out, a.Type);
    PutU16(out, static_cast<uint16_t>(a.Value.size()));
    out.insert(out.end(), a.Value.begin(), a.Value.end());
    while (out.size() % 4) out.push_back(0);
  }
  if (!key.empty()) {
    // The length counts the integrity attribute itself, not what follows it.
    SetLength(out, out.size() - HeaderBytes + 24);
    // The 24 set above is a 4-byte attribute header and a 20-byte digest. With 40 bytes of
    // attributes the digest is taken over a header that says 64, though the final length is 72
    // when a fingerprint follows.
    const Sha1Digest mac = HmacSha1(key.data(), key.size(), out.data(), out.size());
    PutU16(out, MessageIntegrity);
    PutU16(out, 20);
    out.insert(out.end(), mac.begin(), mac.end());
  }
  // Set before the CRC is taken, because the CRC covers the header as it will be sent.
  SetLength(out, out.size() - HeaderBytes + (fingerprint ? 8 : 0));
  if (fingerprint) {
    const uint32_t crc = Crc(out.data(), out.size()) ^ FingerprintXor;
    PutU16(out, Fingerprint);
    PutU16(out, 4);
    PutU32(out, crc);
  }
  return out;
}

bool Parse(const uint8_t* bytes, size_t size, Message& out, bool* integrity) {
  Places places;
  if (!Walk(bytes, size, &out, places)) return false;
  if (integrity) *integrity = places.Integrity != 0;
  return true;
}

bool CheckIntegrity(const uint8_t* bytes, size_t size, const std::vector<uint8_t>& key) {
  Places places;
  if (!Walk(bytes, size, nullptr, places) || !places.Integrity) return false;
  // A copy, because the length has to be put back to what the sender hashed. With integrity at
  // offset 60 it becomes 64, even if the received header says 72 for a fingerprint after it.
  std::vector<uint8_t> head(bytes, bytes + places.Integrity);
  SetLength(head, places.Integrity + 24 - HeaderBytes);
  const Sha1Digest mac = HmacSha1(key.data(), key.size(), head.data(), head.size());
  uint8_t d = 0;  // every byte compared, so the time taken tells nothing
  for (size_t i = 0; i < mac.size(); ++i) d |= mac[i] ^ bytes[places.Integrity + 4 + i];
  return d == 0;
}

bool CheckFingerprint(const uint8_t* bytes, size_t size) {
  Places places;
  if (!Walk(bytes, size, nullptr, places) || !places.Fingerprint) return false;
  // The received length is used as it stands, since it already counted the fingerprint when the
  // CRC was made.
  return (Crc(bytes, places.Fingerprint) ^ FingerprintXor) == U32(bytes + places.Fingerprint + 4);
}

std::vector<uint8_t> LongTermKey(const std::string& username, const std::string& realm, const std::string& password) {
  const std::string all = username + ":" + realm + ":" + password;
  const Md5Digest d = Md5(reinterpret_cast<const uint8_t*>(all.data()), all.size());
  return std::vector<uint8_t>(d.begin(), d.end());
}

std::vector<uint8_t> XorAddress(const sockaddr_in& a) {
  std::vector<uint8_t> v{0, 1};
  // The port is XORed with the cookie's upper half, 0x2112: port 3478 (0x0D96) goes out as 0x2C84.
  // The address takes the whole cookie.
  PutU16(v, static_cast<uint16_t>(ntohs(a.sin_port) ^ (MagicCookie >> 16)));
  PutU32(v, ntohl(a.sin_addr.s_addr) ^ MagicCookie);
  return v;
}

bool ReadXorAddress(const std::vector<uint8_t>& v, sockaddr_in& out) {
  // Family 1 is IPv4, with 8 bytes in all; an IPv6 value is longer and is refused.
  if (v.size() != 8 || v[1] != 1) return false;
  out = sockaddr_in{};
  out.sin_family = AF_INET;
  out.sin_port = htons(static_cast<uint16_t>(U16(v.data() + 2) ^ (MagicCookie >> 16)));
  out.sin_addr.s_addr = htonl(U32(v.data() + 4) ^ MagicCookie);
  return true;
}

// Adds no padding, as each datagram carries one frame. The size has to fit the 16-bit length
// field.
std::vector<uint8_t> ChannelData(uint16_t channel, const uint8_t* bytes, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(4 + size);
  PutU16(out, channel);
  PutU16(out, static_cast<uint16_t>(size));
  out.insert(out.end(), bytes, bytes + size);
  return out;
}

bool ReadChannelData(const uint8_t* bytes, size_t size, uint16_t& channel, size_t& at, size_t& length) {
  if (size < 4 || (bytes[0] & 0xC0) != 0x40) return false;
  channel = U16(bytes);
  length = U16(bytes + 2);
  at = 4;
  // The outputs are already set when this is false, so they mean something only after true.
  return length <= size - 4;  // a relay may pad it to four bytes
}

Credential MakeCredential(const std::string& secret, const std::string& name, long long expiresAt) {
  Credential c;
  c.Username = std::to_string(expiresAt) + ":" + name;
  // The digest covers the expiry as well as the name, so a user name with another expiry no longer
  // fits the password.
  const Sha1Digest mac = HmacSha1(reinterpret_cast<const uint8_t*>(secret.data()), secret.size(),
                                  reinterpret_cast<const uint8_t*>(c.Username.data()), c.Username.size());
  c.Password = Base64(mac.data(), mac.size());
  return c;
}

}  // namespace Turn
