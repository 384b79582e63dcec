#pragma once
// A session of up to four machines over UDP with ENet: one hosts, up to three join. Each link
// has two channels on one port: a reliable, ordered one for messages that must arrive whole
// (set-up, state, leaving, out of step) and an unreliable one for the inputs, which carry their
// own redundancy. A background thread owns the ENet host, so the round trip it measures is the
// network's, not the frames'; the game takes what arrived with Poll between two frames. A seat
// is held only by a complete, correct hello of this very build. The seat's token never travels:
// both ends derive it from a key exchange (libsodium's crypto_kx: the host's key comes with its
// challenge, the joiner's with its hello), and a machine that drops takes its seat back by
// answering a new challenge with a keyed hash of the token, so a replayed hello takes nothing. Hosts on the local network answer a
// broadcast search on the same port. Wire format: docs/NETWORK.md.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net_text.h"

inline constexpr uint16_t DefaultSessionPort = 28470;
// The version of the messages; machines of different versions do not play together.
inline constexpr uint16_t NetworkVersion = 6;
inline constexpr int MaxJoiners = 3;
// Machines that follow a match without a seat: seats MaxJoiners+1.. on the host, never waited for.
inline constexpr int MaxWatchers = 8;
inline constexpr int MaxSeats = MaxJoiners + MaxWatchers;
inline bool IsWatcherSeat(int seat) { return seat > MaxJoiners && seat <= MaxSeats; }
inline constexpr int MaxMachinePlayers = 2;  // local players of one machine
inline constexpr size_t TokenLength = 16;
using SessionToken = std::array<uint8_t, TokenLength>;
inline constexpr size_t ChallengeLength = 16;
using SessionChallenge = std::array<uint8_t, ChallengeLength>;
inline constexpr size_t PublicKeyLength = 32;
using PublicKey = std::array<uint8_t, PublicKeyLength>;

// What a joining machine says first: its version, the fingerprint of its simulation, and either
// its half of the key exchange for a new seat or the proof of an old one, then its players' names.
struct HelloRecord {
  uint16_t Version = NetworkVersion;
  uint64_t Fingerprint = 0;
  bool Back = false;               // comes back to a seat it held: Proof travels, not Key
  PublicKey Key{};                 // a new seat: this machine's public key for this connection
  uint64_t Proof = 0;              // KeyedHash(token, the host's challenge)
  std::vector<std::string> Names;  // 1..MaxMachinePlayers; none: a watcher, who takes no seat of play
  SessionToken Token{};            // never on the wire: the seat's token a Back hello proves
};
std::vector<uint8_t> EncodeHello(const HelloRecord& h);
// False with a reason for bytes that are not a hello of any version; a hello of another version
// parses (Version says which) so it can be told so. Names come out cleaned.
bool ParseHello(const uint8_t* bytes, size_t size, HelloRecord& out, std::string& why);
// SipHash-2-4 of the challenge keyed with the token.
uint64_t KeyedHash(const SessionToken& key, const SessionChallenge& challenge);

// One end of the key exchange that gives a new seat its token: a key pair for one connection.
// Both ends come to the same token from their own secret key and the other's public key, and
// whoever sees only the public keys cannot.
struct SeatKeys {
  SeatKeys();  // a fresh pair; throws InOutError if the crypto library does not start
  ~SeatKeys();
  PublicKey Public{};
  // The seat's token as the joiner (`joiner`) or the host sees it, given the other's public
  // key; false for a key that gives no safe secret.
  bool Token(bool joiner, const PublicKey& theirs, SessionToken& out) const;

 private:
  std::array<uint8_t, 32> Secret{};
};

// The longest message a greeted peer may send (a whole compressed state with its recording)
// and the longest before it is greeted.
inline constexpr uint32_t MaxMessageBytes = 4u << 20;
inline constexpr uint32_t MaxHelloBytes = 1024;

struct SessionEvent {
  enum Kind {
    PlayerAdded,  // a new machine took a seat (host)
    PlayerLost,   // nothing heard from a seat (host) or from the host (joiner) for a while
    PlayerBack,   // ... heard again; on a new connection (Data non-empty: "new") the state must follow
    PlayerLeft,   // the other side said goodbye, or turned a rejoin away (Data: its words)
    PlayerGone,   // the link timed out for good or broke without a goodbye (a crash)
    Message,
  } What;
  int Seat = 0;  // on the host the joiner's seat 1..3 (a watcher's 4..11); on a joiner 0, the host
  std::vector<std::string> Names;
  std::vector<uint8_t> Data;
  bool Fast = false;  // a Message that came on the unreliable channel
};

// A host found on the local network, or listed by the meeting server (Internet).
struct FoundSession {
  std::string Address, SessionName, HostName, Setup;
  uint16_t Port = DefaultSessionPort;
  bool Full = false;
  bool Internet = false;
};

class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() { Close(); }

  // Listens on `port` (0: any free port) for up to `seats` joiners; `setup` is what a search
  // is told. Throws InOutError.
  void Host(uint16_t port, const std::string& sessionName, const std::string& playerName, const std::string& setup,
            int seats = 1);
  // Connects, says hello and waits for the welcome. Throws InOutError naming the address, with
  // the host's own words when it turns this machine away.
  void Join(const std::string& address, uint16_t port, const HelloRecord& hello, int timeoutMs = 5000);
  void Close();
  // The last Join failed because the host answered and turned this machine away.
  bool LastJoinRefused = false;
  // Joining side: the token of the seat the host gave, which a machine started again proves
  // to take it back.
  SessionToken SeatToken() const;
  // The simulation's fingerprint; a host turns away a hello with another one.
  uint64_t Fingerprint = 0;

  bool IsOpen() const { return Open; }
  bool IsHost() const { return Hosting; }
  uint16_t Port() const { return BoundPort; }
  const std::string& LocalName() const { return Name; }
  // Joining side: the seat the host gave and its player's name.
  int Seat() const { return MySeat; }
  std::string HostName() const;
  // Host: the names of a seat's players, empty while the seat is free.
  std::vector<std::string> SeatNames(int seat) const;
  int SeatsTaken() const;
  // Host: the watchers following the match.
  int Watchers() const;
  int SeatCount() const { return SeatLimit; }
  // The meeting server ("host[:port]"), set before Host or Join; empty: none. A host is listed
  // by it; a joiner asks it to introduce it to the host, so both routers open to each other.
  std::string MeetServerAddress;
  // This machine's address as the internet sees it, once the meeting server lists it (host) or
  // introduced it (joiner); and the server's words (or the reason it cannot be reached) while
  // it does not list a host.
  std::string MeetSeenAt() const;
  std::string MeetRefusal() const;
  // Host: "ADDRESS:PORT (NAT-PMP)" or "(UPnP)" once its router forwards its port, else empty.
  std::string PortMapped() const;
  // A link of this machine goes through the meeting server's relay (a joiner's own, or a
  // joiner's the host was introduced to at the relay's address).
  bool ThroughRelay() const { return RelayedLink; }
  // The match has started: from now on a seat is taken only back, by its proof.
  void CloseSeats() { SeatsClosed = true; }
  // After the start a seat left free (an open seat) still takes a new machine of one player.
  std::atomic<bool> LateSeats{false};
  // Host: a computer player holds this seat for a machine that left the match. The machine may
  // still come back to it with its proof; until then a new machine of as many players takes it
  // when no free seat is left.
  void OfferSeat(int seat, bool offered);

  // Reliable and ordered, to one seat (host) or to the host (joiner); without a link it goes nowhere.
  void Send(int seat, const std::vector<uint8_t>& data);
  void Broadcast(const std::vector<uint8_t>& data);
  // Unreliable and unordered: may be lost, late, doubled.
  void SendFast(int seat, const std::vector<uint8_t>& data);
  // The next event in arrival order; false when none waits.
  bool Poll(SessionEvent& e);
  // The slowest of the last few round trips to a seat (joiner: to the host) in ms, -1 unknown;
  // and the latest one.
  int RoundTripMs(int seat) const;
  int LastRoundTripMs(int seat) const;

  // A peer silent this long is reported lost (the link itself waits on).
  int LostAfterMs = 2000;
  // A link silent this long is given up.
  int GoneAfterMs = 60000;
  // A newcomer has this long from its connection to say its whole hello.
  int GreetWithinMs = 2000;
  // More unread events than this are a flood, not a game: the peer is dropped.
  static constexpr size_t MaxQueuedEvents = 4096;
  // Connections waiting for their hello; a newer one pushes out the oldest.
  static constexpr size_t MaxWaiting = 16;

  struct Impl;

 private:
  struct Outgoing {
    int Seat;
    bool Reliable;
    uint8_t Kind;
    std::vector<uint8_t> Data;
  };
  struct SeatInfo {
    bool Taken = false, Lost = false;
    bool Offered = false;  // a computer player holds it for whoever comes (see OfferSeat)
    SessionToken Token{};
    std::vector<std::string> Names;
    std::deque<int> Trips;
    int LastTrip = -1;
  };

  void Run();
  // Lock held: a new machine would be seated now.
  bool SeatForNewcomer() const;
  void Push(SessionEvent e);
  bool ConnectAndGreet(const std::string& address, uint16_t port, HelloRecord hello, int timeoutMs, std::string& why);

  bool Open = false, Hosting = false;
  std::atomic<bool> SeatsClosed{false};
  std::atomic<bool> RelayedLink{false};
  int SeatLimit = 1;
  uint16_t BoundPort = 0;
  std::string Name, SessionName, Setup;
  std::string HostAddress;
  uint16_t HostPort = 0;
  HelloRecord MyHello;
  int MySeat = 0;
  std::string Host_;
  std::string MeetSeen, MeetWhy;
  Impl* I = nullptr;

  SeatInfo Seats[MaxSeats + 1];    // host: seats 1..3, watchers after; joiner: 0, the host (its trips)
  mutable std::mutex Lock;         // Seats, Host_, Meet..., Events, Out, MyHello once the worker runs
  std::deque<SessionEvent> Events;
  std::deque<Outgoing> Out;
  std::atomic<bool> Stop{false};
  std::thread Worker;
};

// Asks the local network for hosts for about `ms` milliseconds.
std::vector<FoundSession> SearchSessions(uint16_t port, int ms);

// Sixteen bytes from the system's random source (never the clock alone).
SessionToken NewSessionToken();
