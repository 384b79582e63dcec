#pragma once
// A session of up to four machines over TCP: one hosts, up to three join, and game messages of
// any length reach the other side once and in order. A background thread does the socket work
// and answers the keep-alive pings (so the round trip it measures is the network's, not the
// frames'); the game takes what arrived with Poll between two frames. A seat is held only by a
// complete, correct hello; a machine that drops may take its seat back with the token of its
// hello. Hosts on the local network answer a broadcast search. Wire format: docs/NETWORK.md.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

inline constexpr uint16_t DefaultSessionPort = 28470;
inline constexpr size_t PlayerNameLength = 32;
// The version of the messages; machines of different versions do not play together.
inline constexpr uint16_t NetworkVersion = 2;
inline constexpr int MaxJoiners = 3;
inline constexpr int MaxMachinePlayers = 2;  // local players of one machine
inline constexpr size_t TokenLength = 16;
using SessionToken = std::array<uint8_t, TokenLength>;

// What a joining machine says first: its version, the token that lets it take its seat back,
// and its players' names.
struct HelloRecord {
  uint16_t Version = NetworkVersion;
  SessionToken Token{};
  std::vector<std::string> Names;  // 1..MaxMachinePlayers
};
std::vector<uint8_t> EncodeHello(const HelloRecord& h);
// False with a reason for bytes that are not a hello of any version; a hello of another version
// parses (Version says which) so it can be told so. Names come out cleaned.
bool ParseHello(const uint8_t* bytes, size_t size, HelloRecord& out, std::string& why);

// Every frame on the stream: kind, payload length (little-endian), payload.
inline constexpr size_t FrameHeadSize = 5;
struct FrameHead {
  uint8_t Kind;
  uint32_t Length;
};
FrameHead ReadFrameHead(const uint8_t* bytes);  // FrameHeadSize bytes
// The longest payload a greeted peer may send (a whole match state with its recording) and the
// longest before it is greeted.
inline constexpr uint32_t MaxMessageBytes = 48u << 20;
inline constexpr uint32_t MaxHelloBytes = 1024;

struct SessionEvent {
  enum Kind {
    PlayerAdded,  // a new machine took a seat (host)
    PlayerLost,   // the link to a seat (host) or to the host (joiner) broke
    PlayerBack,   // ... and is whole again; the state must follow
    PlayerLeft,   // the other side said goodbye, or turned a rejoin away (Data: its words)
    Message,
  } What;
  int Seat = 0;  // on the host the joiner's seat 1..3; on a joiner 0, the host
  std::vector<std::string> Names;
  std::vector<uint8_t> Data;
};

// A host found on the local network.
struct FoundSession {
  std::string Address, SessionName, HostName, Setup;
  uint16_t Port = DefaultSessionPort;
  bool Full = false;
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
  int SeatCount() const { return SeatLimit; }
  // The match has started: from now on a seat is taken only back, by its token.
  void CloseSeats() { SeatsClosed = true; }

  // To one seat (host) or to the host (joiner); without a link it goes nowhere.
  void Send(int seat, const std::vector<uint8_t>& data);
  void Broadcast(const std::vector<uint8_t>& data);
  // The next event in arrival order; false when none waits.
  bool Poll(SessionEvent& e);
  // The slowest of the last few round trips to a seat (joiner: to the host) in ms, -1 unknown;
  // and the latest one.
  int RoundTripMs(int seat) const;
  int LastRoundTripMs(int seat) const;

  // A peer silent this long is taken as lost.
  int LostAfterMs = 5000;
  // A newcomer has this long from its connection to say its whole hello.
  int GreetWithinMs = 2000;
  // A peer that takes nothing in for this long is dropped rather than stalling the frame.
  int SendTimeoutMs = 2000;
  // More unread events than this are a flood, not a game: the peer is dropped.
  static constexpr size_t MaxQueuedEvents = 4096;
  // Connections waiting for their hello; a newer one pushes out the oldest.
  static constexpr size_t MaxWaiting = 16;

 private:
  struct Link {
    std::atomic<int> Fd{-1};
    std::vector<uint8_t> In;
    long long Since = 0, Heard = 0, Sent = 0;
    std::deque<int> Trips;  // recent round trips, ms
    int LastTrip = -1;
    bool Greeted = false;
    bool SaidBye = false;  // the other side took its leave: the link is gone, not lost
  };
  struct SeatInfo {
    bool Taken = false, Lost = false;
    SessionToken Token{};
    std::vector<std::string> Names;
  };

  void Run();
  void Accept();
  bool ReadLink(Link& l, int seat);
  bool Greet(Link& waiting, const HelloRecord& h);
  bool OnFrame(Link& l, int seat, uint8_t kind, const std::vector<uint8_t>& payload);
  void AnswerSearch();
  void Push(SessionEvent e);
  void DropLink(int seat, bool lost);
  void TryRejoin();
  bool SendFrame(Link& l, uint8_t kind, const uint8_t* payload, size_t n);
  Link& LinkOf(int seat) { return Links[Hosting ? seat : 0]; }

  bool Open = false, Hosting = false;
  std::atomic<bool> SeatsClosed{false};
  int SeatLimit = 1;
  uint16_t BoundPort = 0;
  int ListenFd = -1, SearchFd = -1;
  std::string Name, SessionName, Setup;
  // Joining side: where the host is and what to say again after a loss.
  std::string HostAddress;
  uint16_t HostPort = 0;
  HelloRecord MyHello;
  int MySeat = 0;
  std::string Host_;
  bool Rejoining = false;
  long long LastTry = 0;

  Link Links[MaxJoiners + 1];  // host: seats 1..3; joiner: 0, the host
  SeatInfo Seats[MaxJoiners + 1];
  std::list<Link> Waiting;  // host: connected, not yet greeted

  mutable std::mutex Lock;  // Seats, Host_, Events, Trips
  std::mutex SendLock;      // whole frames on the sockets
  std::deque<SessionEvent> Events;
  std::atomic<bool> Stop{false};
  std::thread Worker;
};

// Asks the local network for hosts for about `ms` milliseconds.
std::vector<FoundSession> SearchSessions(uint16_t port, int ms);

// A name as it may travel and be shown: at most PlayerNameLength bytes of whole UTF-8
// characters, without control characters, each byte that is not UTF-8 a question mark; never
// empty ("Player").
std::string CleanPlayerName(const std::string& name);
// The same for any text from the network, at most `limit` bytes.
std::string CleanText(const std::string& text, size_t limit);
// Sixteen bytes from the system's random source (never the clock alone).
SessionToken NewSessionToken();
