#pragma once
// The datagrams between the game and the meeting server (fragfield-meet): a host registers its
// match and keeps it alive from its own game port, so the server sees the address the internet
// sees it at; a player asks for the list one page at a time. Every request is checked whole
// before anything is believed, and no answer is larger than the request it answers, so a
// forged sender address never gets more bytes back than were sent. Wire format: docs/NETWORK.md.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint16_t DefaultMeetPort = 28471;
// The largest datagram either side takes; a list request is padded to it.
inline constexpr size_t MeetDatagramBytes = 1200;
// How often a host says it is still there, and how long the server keeps a silent one.
inline constexpr int MeetKeepAliveMs = 10000;
inline constexpr int MeetForgetAfterMs = 35000;

// An IPv4 address and port as the server saw a sender.
struct MeetAddress {
  std::array<uint8_t, 4> Ip{};
  uint16_t Port = 0;
  std::string Text() const;  // "a.b.c.d:port"
  bool operator==(const MeetAddress&) const = default;
};

// A match as listed.
struct MeetGame {
  MeetAddress At;
  bool Full = false;
  std::string SessionName, HostName, Setup;
};

struct MeetDatagram {
  enum Kind : uint8_t {
    Register = 'R',  // host: Cookie (0 the first time), Game without its address
    Ack = 'A',       // server: Cookie to send next, the host's address as seen, Status, Words
    Leave = 'U',     // host: Cookie; the match is gone
    List = 'L',      // player: Page; padded to MeetDatagramBytes
    Games = 'G',     // server: Page, Pages, Games
    Punch = 'P',     // joiner, from its game port: Cookie, Peer the listed host it wants to reach
    Introduce = 'I', // server -> host: Peer the joiner's address as seen
    Open = 'K',      // host -> joiner's address: nothing; opens the host's router to the joiner
    AskRelay = 'T',  // joiner, from its game port: Cookie; padded to RelayAskBytes
    Relay = 'Y',     // server: the relay's address (Peer), Lifetime, Username, Password
    RelayedPunch = 'V',  // joiner: Cookie, Peer the listed host, Relayed the relay's address for the joiner
    IntroduceRelayed = 'J',  // server -> host: Peer the joiner's address on the relay
  } What = List;
  MeetAddress Peer;
  uint64_t Cookie = 0;
  MeetGame Game;
  enum Standing : uint8_t { Knock = 0, Listed = 1, Refused = 2 } Status = Knock;
  std::string Words;  // why it was refused
  uint8_t Page = 0, Pages = 0;
  MeetAddress Relayed;                // RelayedPunch
  uint32_t Lifetime = 0;              // Relay: seconds the credential holds
  std::string Username, Password;     // Relay: the relay's time-limited credential
  std::vector<MeetGame> Entries;  // Games: the page's matches
};

// What a server without a relay answers a relay request.
inline constexpr char MeetNoRelayWords[] = "this server has no relay";
// A relay request is as large as the answer with the longest credential.
inline constexpr size_t RelayAskBytes = 160;

// Encodes; a list request comes out padded, a games answer holds only what fits.
std::vector<uint8_t> EncodeMeet(const MeetDatagram& d);
// False for anything that is not one whole, well-formed datagram of this version; texts come
// out cleaned.
bool ParseMeet(const uint8_t* bytes, size_t size, MeetDatagram& out);
// True when the bytes start like a meeting datagram (so the game's port can tell them apart).
bool LooksLikeMeet(const uint8_t* bytes, size_t size);
// The games that fit in one answer from `first` on; how many.
size_t GamesThatFit(const std::vector<MeetGame>& games, size_t first);
