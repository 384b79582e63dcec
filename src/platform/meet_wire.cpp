/*
 * Turns a MeetDatagram into bytes and back. Each datagram is the magic, one byte for its kind and
 * then that kind's fields, numbers low byte first and texts behind a length byte. EncodeMeet cuts
 * texts that are too long, while ParseMeet refuses them, along with fields that run past the end
 * and bytes left over. The two switches must keep the same fields in the same order, and GameBytes
 * must agree with PutGame, or pages of the list overflow or are cut in the wrong place.
 */
#include "platform/meet_wire.h"

#include <cstring>

#include "platform/net_text.h"

namespace {

const char MeetMagic[] = "FRAGMEET1";
// Leaves out the closing zero: nine bytes go on the wire.
constexpr size_t MeetMagicLength = sizeof(MeetMagic) - 1;
// Every text limit must stay at 255 or less, since PutText writes the length as one byte.
constexpr size_t SetupLength = 120, WordsLength = 200;
// Must hold the longer of the two kinds padded to it: a relayed punch takes 9 magic, 1 kind, 8
// cookie and two addresses of 6, 30 in all. Past 40, the resize would cut fields off.
constexpr size_t PunchBytes = 40;
constexpr size_t CredentialLength = 64;

// The limit counts bytes, not characters.
void PutText(std::vector<uint8_t>& out, const std::string& s, size_t limit) {
  const std::string t = s.substr(0, limit);
  out.push_back(static_cast<uint8_t>(t.size()));
  out.insert(out.end(), t.begin(), t.end());
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutAddress(std::vector<uint8_t>& out, const MeetAddress& a) {
  out.insert(out.end(), a.Ip.begin(), a.Ip.end());
  PutU16(out, a.Port);
}
void PutGame(std::vector<uint8_t>& out, const MeetGame& g) {
  PutAddress(out, g.At);
  out.push_back(g.Full ? 1 : 0);
  PutText(out, g.SessionName, PlayerNameLength);
  PutText(out, g.HostName, PlayerNameLength);
  PutText(out, g.Setup, SetupLength);
}

// Reads forward through one datagram; any read past its end spoils it for good.
struct Reader {
  const uint8_t* P;
  size_t Left;
  bool Ok = true;
  // Only checks that n bytes are there; the caller moves P and Left itself.
  bool Take(size_t n) {
    if (!Ok || Left < n) return Ok = false;
    return true;
  }
  // Gives 0 once spoiled, so callers can read on without checking each field, as long as Ok is
  // tested before the values are used.
  uint8_t U8() {
    if (!Take(1)) return 0;
    --Left;
    return *P++;
  }
  uint16_t U16() {
    // The low byte is read in a statement of its own because the operands of | may be evaluated in
    // either order. Bytes 0x39 0x30 give 0x3039, 12345.
    const uint16_t lo = U8();
    return static_cast<uint16_t>(lo | U8() << 8);
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(U8()) << (8 * i);
    return v;
  }
  std::string Text(size_t limit) {
    const size_t n = U8();
    // A length over the limit spoils the datagram even when the bytes are there; EncodeMeet never
    // writes one.
    if (n > limit) Ok = false;
    if (!Take(n)) return {};
    std::string s(reinterpret_cast<const char*>(P), n);
    P += n, Left -= n;
    return CleanText(s, limit);
  }
  MeetAddress Address() {
    MeetAddress a;
    for (uint8_t& b : a.Ip) b = U8();
    a.Port = U16();
    return a;
  }
  bool Flag() {
    const uint8_t f = U8();
    // Only 0 and 1 are flags; another value spoils the datagram instead of counting as true.
    if (f > 1) Ok = false;
    return f == 1;
  }
  MeetGame Game() {
    MeetGame g;
    g.At = Address();
    g.Full = Flag();
    g.SessionName = Text(PlayerNameLength);
    g.HostName = Text(PlayerNameLength);
    g.Setup = Text(SetupLength);
    return g;
  }
};

// The size PutGame will write: 6 for the address, 1 for the flag, 3 length bytes and the texts
// after cutting. Names of 5 and 4 bytes with a setup of 10 make 29.
size_t GameBytes(const MeetGame& g) {
  return 6 + 1 + 3 + std::min(g.SessionName.size(), PlayerNameLength) + std::min(g.HostName.size(), PlayerNameLength) +
         std::min(g.Setup.size(), SetupLength);
}
// Magic, kind, then page, pages and count: 13 bytes before the first game.
constexpr size_t GamesHead = MeetMagicLength + 1 + 3;

}  // namespace

std::string MeetAddress::Text() const {
  return std::to_string(Ip[0]) + "." + std::to_string(Ip[1]) + "." + std::to_string(Ip[2]) + "." + std::to_string(Ip[3]) +
         ":" + std::to_string(Port);
}

// Counts how many games from `first` on fit in one datagram, at most 255 because the count is one
// byte. The game that overflows is not counted, so the result is 0 when not even one fits or
// `first` is past the end; a caller stepping through pages must still move on then.
size_t GamesThatFit(const std::vector<MeetGame>& games, size_t first) {
  size_t bytes = GamesHead, n = 0;
  for (size_t i = first; i < games.size() && n < 255; ++i, ++n) {
    bytes += GameBytes(games[i]);
    if (bytes > MeetDatagramBytes) break;
  }
  return n;
}

std::vector<uint8_t> EncodeMeet(const MeetDatagram& d) {
  std::vector<uint8_t> out(MeetMagic, MeetMagic + MeetMagicLength);
  out.push_back(d.What);
  switch (d.What) {
    case MeetDatagram::Register:
      PutU64(out, d.Cookie);
      out.push_back(d.Game.Full ? 1 : 0);
      PutU16(out, d.Game.At.Port);
      PutText(out, d.Game.SessionName, PlayerNameLength);
      PutText(out, d.Game.HostName, PlayerNameLength);
      PutText(out, d.Game.Setup, SetupLength);
      break;
    case MeetDatagram::Ack:
      PutU64(out, d.Cookie);
      PutAddress(out, d.Game.At);
      out.push_back(d.Status);
      PutText(out, d.Words, WordsLength);
      break;
    case MeetDatagram::Leave: PutU64(out, d.Cookie); break;
    case MeetDatagram::Punch:
      PutU64(out, d.Cookie);
      PutAddress(out, d.Peer);
      // As large as the server's answer to it, so a forged sender gains nothing.
      out.resize(PunchBytes, 0);
      break;
    case MeetDatagram::Introduce:
    case MeetDatagram::IntroduceRelayed: PutAddress(out, d.Peer); break;
    case MeetDatagram::Open: break;
    case MeetDatagram::AskRelay:
      PutU64(out, d.Cookie);
      out.resize(RelayAskBytes, 0);
      break;
    case MeetDatagram::Relay:
      PutAddress(out, d.Peer);
      // The 32-bit lifetime goes as two halves, low one first: 600 is sent as 0x58 0x02 0 0.
      PutU16(out, static_cast<uint16_t>(d.Lifetime));
      PutU16(out, static_cast<uint16_t>(d.Lifetime >> 16));
      PutText(out, d.Username, CredentialLength);
      PutText(out, d.Password, CredentialLength);
      break;
    case MeetDatagram::RelayedPunch:
      PutU64(out, d.Cookie);
      PutAddress(out, d.Peer);
      PutAddress(out, d.Relayed);
      out.resize(PunchBytes, 0);
      break;
    case MeetDatagram::List:
      out.push_back(d.Page);
      out.resize(MeetDatagramBytes, 0);
      break;
    case MeetDatagram::Games: {
      // Entries may hold more than one page: the table passes everything from the page's first
      // game to the end of its list. The same count cut the pages there, so this one stops where
      // the next begins.
      const size_t n = GamesThatFit(d.Entries, 0);
      out.push_back(d.Page);
      out.push_back(d.Pages);
      out.push_back(static_cast<uint8_t>(n));
      for (size_t i = 0; i < n; ++i) PutGame(out, d.Entries[i]);
      break;
    }
  }
  return out;
}

bool LooksLikeMeet(const uint8_t* bytes, size_t size) {
  // Strictly longer than the magic, so the kind byte is there to read.
  return size > MeetMagicLength && std::memcmp(bytes, MeetMagic, MeetMagicLength) == 0;
}

bool ParseMeet(const uint8_t* bytes, size_t size, MeetDatagram& out) {
  if (size > MeetDatagramBytes || !LooksLikeMeet(bytes, size)) return false;
  Reader r{bytes + MeetMagicLength, size - MeetMagicLength};
  // Filled apart from `out`, which stays untouched unless the whole datagram is accepted.
  MeetDatagram d;
  d.What = static_cast<MeetDatagram::Kind>(r.U8());
  switch (d.What) {
    case MeetDatagram::Register:
      d.Cookie = r.U64();
      d.Game.Full = r.Flag();
      d.Game.At.Port = r.U16();
      d.Game.SessionName = r.Text(PlayerNameLength);
      d.Game.HostName = r.Text(PlayerNameLength);
      d.Game.Setup = r.Text(SetupLength);
      break;
    case MeetDatagram::Ack: {
      d.Cookie = r.U64();
      d.Game.At = r.Address();
      const uint8_t s = r.U8();
      // Checked before the cast, so Status never holds a number above Refused.
      if (s > MeetDatagram::Refused) return false;
      d.Status = static_cast<MeetDatagram::Standing>(s);
      d.Words = r.Text(WordsLength);
      break;
    }
    case MeetDatagram::Leave: d.Cookie = r.U64(); break;
    case MeetDatagram::Punch:
      if (size != PunchBytes) return false;
      d.Cookie = r.U64();
      d.Peer = r.Address();
      // Skips the padding unread, so that the check for leftover bytes passes. A field that ran
      // out still fails, as Ok stays false.
      r.Left = 0;
      break;
    case MeetDatagram::Introduce:
    case MeetDatagram::IntroduceRelayed: d.Peer = r.Address(); break;
    case MeetDatagram::Open: break;
    case MeetDatagram::AskRelay:
      if (size != RelayAskBytes) return false;
      d.Cookie = r.U64();
      r.Left = 0;
      break;
    case MeetDatagram::Relay: {
      d.Peer = r.Address();
      // Read on its own so that the low half surely comes first.
      const uint32_t lo = r.U16();
      d.Lifetime = lo | static_cast<uint32_t>(r.U16()) << 16;
      d.Username = r.Text(CredentialLength);
      d.Password = r.Text(CredentialLength);
      if (d.Username.empty() || d.Password.empty()) return false;
      break;
    }
    case MeetDatagram::RelayedPunch:
      if (size != PunchBytes) return false;
      d.Cookie = r.U64();
      d.Peer = r.Address();
      d.Relayed = r.Address();
      r.Left = 0;
      break;
    case MeetDatagram::List:
      // Only a request as large as the largest answer is answered.
      if (size != MeetDatagramBytes) return false;
      d.Page = r.U8();
      r.Left = 0;
      break;
    case MeetDatagram::Games: {
      d.Page = r.U8();
      d.Pages = r.U8();
      const uint8_t n = r.U8();
      // An empty list is sent as page 0 of 0, so 0 pages must pass here.
      if (d.Page >= d.Pages && d.Pages != 0) return false;
      // Stops at the first game that runs out, so a count larger than the data costs one failed
      // read; the half-read game is thrown away with d.
      for (uint8_t i = 0; i < n && r.Ok; ++i) d.Entries.push_back(r.Game());
      break;
    }
    default: return false;
  }
  // Leftover bytes are refused too, so a field added to an unpadded kind makes it unreadable to
  // programs that do not know the field.
  if (!r.Ok || r.Left != 0) return false;
  // Tested after CleanText, so a name that cleaning leaves empty is refused as well.
  if (d.What == MeetDatagram::Register && (d.Game.SessionName.empty() || d.Game.HostName.empty())) return false;
  out = std::move(d);
  return true;
}
