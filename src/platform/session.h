#pragma once
// The session of a two-machine match over TCP: one machine hosts, the other joins, each knows
// the other's name, and 8-byte game messages arrive once and in order. A background thread
// reads the connection and keeps it alive; the game takes what arrived with Poll between frames.
// Wire format: docs/FILES.md, "Network session".
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

inline constexpr uint16_t DefaultSessionPort = 28470;
inline constexpr int SessionNameLength = 32;
inline constexpr int SessionSetupLength = 160;

enum class SessionEventKind : uint8_t { PlayerAdded, PlayerDeleted, Message };

struct SessionEvent {
  SessionEventKind Kind;
  uint8_t Data[8];
};

class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  // Listens on `port` (0: any free port, see Port). The first machine that joins gets `setup`
  // in its welcome; later ones are turned away. Throws InOutError.
  void Host(uint16_t port, const std::string& name, const std::string& setup);
  // Connects and waits up to `timeoutMs` for the host's welcome. Throws InOutError.
  void Join(const std::string& address, uint16_t port, const std::string& name, int timeoutMs = 5000);
  // Says goodbye and lets the connection drain in the background; the peer sees the player leave.
  void Close();

  bool IsOpen() const { return Open; }
  bool IsHost() const { return Hosting; }
  uint16_t Port() const { return BoundPort; }
  // The other machine's player; empty until one is there.
  std::string PeerName() const;
  bool HasPeer() const { return Connected.load(); }
  // What the host handed the joiner (Join only).
  const std::string& HostSetup() const { return Setup; }
  // Milliseconds since the peer last sent anything; 0 without a peer.
  int SilentMs() const;

  // Queues an 8-byte game message for the peer; without a peer it is dropped.
  void Send(const uint8_t (&data)[8]);
  // The next event that arrived, in order; false when none is waiting.
  bool Poll(SessionEvent& e);
  // Blocks until an event waits or `ms` pass.
  void Wait(int ms);

  // A peer silent this long is dropped as lost (tests shorten it).
  int LostAfterMs = 5000;
  int KeepAliveMs = 250;

 private:
  void Run();
  bool Serve();
  bool ReadFrom(int fd);
  bool Handle(uint8_t kind, const uint8_t* payload, int length);
  void Push(const SessionEvent& e);
  void Drop();
  bool SendFrame(uint8_t kind, const void* payload, int length);

  bool Open = false, Hosting = false;
  uint16_t BoundPort = 0;
  int ListenFd = -1, PeerFd = -1;
  std::string Name, Setup, Peer;
  std::atomic<bool> Connected{false}, Stop{false}, EverConnected{false};
  std::atomic<long long> LastHeardMs{0};
  long long LastSentMs = 0;
  uint8_t Inbox[300];
  int InboxUsed = 0;
  bool Welcomed = false;

  mutable std::mutex Lock;
  std::condition_variable Arrived;
  static constexpr int QueueSize = 256;
  SessionEvent Queue[QueueSize];
  int QueueHead = 0, QueueCount = 0;
  std::thread Worker;
};

// A name as it may travel and be shown: at most SessionNameLength bytes, no control characters.
std::string CleanPlayerName(const std::string& name);
