#pragma once
// A two-machine session over TCP: one machine hosts, one joins, and 8-byte game messages reach
// the other side once and in order. A background thread does the socket work; the game takes
// what arrived with Poll between two frames. Hosts on the local network answer a broadcast
// search so a joining player can pick one from a list. Wire format: docs/FILES.md.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

inline constexpr uint16_t DefaultSessionPort = 28470;
inline constexpr size_t PlayerNameLength = 32;

struct SessionEvent {
  enum Kind { PlayerAdded, PlayerDeleted, Message } What;
  std::string Name;   // the player, for PlayerAdded and PlayerDeleted
  uint8_t Data[8]{};  // Message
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

  // Listens on `port` (0: any free port). The first machine that joins is the peer and is
  // handed `setup`; any later one is turned away. Throws InOutError.
  void Host(uint16_t port, const std::string& sessionName, const std::string& playerName, const std::string& setup);
  // Connects and waits for the host's welcome. Throws InOutError naming the address.
  void Join(const std::string& address, uint16_t port, const std::string& playerName, int timeoutMs = 5000);
  void Close();

  bool IsOpen() const { return Open; }
  bool IsHost() const { return Hosting; }
  uint16_t Port() const { return BoundPort; }
  const std::string& LocalName() const { return Name; }
  // The other machine's player, empty while nobody is there.
  std::string PeerName() const;
  // What the host handed over (joining side only).
  const std::string& HostSetup() const { return Setup; }

  // Sends an 8-byte game message to the peer; without a peer it goes nowhere.
  void Send(const uint8_t (&data)[8]);
  // The next event in arrival order; false when none waits.
  bool Poll(SessionEvent& e);

  // A peer silent this long is taken as gone.
  int LostAfterMs = 6000;
  // A newcomer has this long from its connection to say hello, however it dribbles its bytes.
  int GreetWithinMs = 3000;
  // A peer that takes nothing in for this long is dropped rather than stalling the frame.
  int SendTimeoutMs = 2000;
  // More unread events than this are a flood, not a game: the peer is dropped.
  static constexpr size_t MaxQueuedEvents = 4096;

 private:
  void Run();
  void Accept();
  bool ReadPeer();
  void AnswerSearch();
  void Push(SessionEvent e);
  void DropPeer();
  bool SendFrame(uint8_t kind, const std::string& payload);

  bool Open = false, Hosting = false;
  uint16_t BoundPort = 0;
  int ListenFd = -1, SearchFd = -1;
  std::atomic<int> PeerFd{-1};
  std::string Name, SessionName, Setup;
  std::string Peer;
  std::atomic<bool> PeerGreeted{false};
  bool HadPeer = false;  // a match was played: a newcomer would find it half over
  std::vector<uint8_t> Inbox;
  std::atomic<long long> LastHeard{0}, LastSent{0};
  long long AcceptedAt = 0;

  mutable std::mutex Lock;     // Peer, Events
  std::mutex SendLock;         // whole frames on the socket
  std::deque<SessionEvent> Events;
  std::atomic<bool> Stop{false};
  std::thread Worker;
};

// Asks the local network for hosts for about `ms` milliseconds.
std::vector<FoundSession> SearchSessions(uint16_t port, int ms);

// A name as it may travel and be shown: at most PlayerNameLength bytes of whole UTF-8
// characters, without control characters.
std::string CleanPlayerName(const std::string& name);
