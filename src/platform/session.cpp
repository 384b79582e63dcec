#include "platform/session.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sodium.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "platform/datagram_bridge.h"
#include "platform/errors.h"
#include "platform/meet_client.h"
#include "platform/net_address.h"
#include "platform/port_mapping.h"
#include "platform/turn_client.h"

namespace {

const char Magic[] = "FRAGFIELD";  // the start of every hello, whatever its version
constexpr size_t MagicLength = sizeof(Magic) - 1;
const char SearchMagic[] = "FRAGFIELD5";
constexpr size_t SearchMagicLength = sizeof(SearchMagic) - 1;
// The first byte of every packet says what it is.
constexpr uint8_t Challenge = 'C', Hello = 'H', Welcome = 'W', Refused = 'R', GameMessage = 'M', PassedOn = 'P';
constexpr enet_uint32 ByeData = 'B';  // a disconnect with this is a goodbye; without, a failure
constexpr uint8_t SureChannel = 0, FastChannel = 1;
constexpr size_t TripsKept = 16;
constexpr int SampleTripsEveryMs = 200;
constexpr int RejoinEveryMs = 500;
constexpr int PingEveryMs = 250;
// A knock at the host is given up when it does not connect within this limit (a connected one
// waits Session::WelcomeWithinMs for its welcome).
constexpr int ConnectWithinMs = 2000;
// A knock called off after the host may have seated this machine says so, and is given this
// long for the host to hear it.
constexpr int CallOffWithinMs = 1000;
// A joiner whose knocks have not connected by then (neither a forwarded port nor hole punching
// got through) asks the meeting server for its relay, and Join waits that much longer for it.
constexpr int RelayAfterMs = 2000, RelayGraceMs = 8000;
// A search is padded to at least the size of any answer, so a forged sender address never gets
// more bytes back than it sent.
constexpr size_t SearchSize = 256;
const char NoSeatWords[] = "that host holds no seat of this machine";

std::string Reason() { return std::strerror(errno); }

bool SameToken(const uint8_t* a, const uint8_t* b, size_t n) {
  uint8_t d = 0;  // every byte compared, so the time taken tells nothing
  for (size_t i = 0; i < n; ++i) d |= a[i] ^ b[i];
  return d == 0;
}

void PutU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint64_t GetU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

struct EnetLibrary {
  EnetLibrary() { ok = enet_initialize() == 0; }
  ~EnetLibrary() {
    if (ok) enet_deinitialize();
  }
  bool ok = false;
};
bool SodiumReady() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}
bool EnetReady() {
  static EnetLibrary lib;
  return lib.ok && SodiumReady();
}

ENetPacket* Packet(uint8_t kind, const uint8_t* p, size_t n, bool reliable) {
  ENetPacket* pk = enet_packet_create(nullptr, n + 1, reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
  if (!pk) return nullptr;
  pk->data[0] = kind;
  if (n) std::memcpy(pk->data + 1, p, n);
  return pk;
}
void SendTo(ENetPeer* peer, uint8_t kind, const uint8_t* p, size_t n, bool reliable = true) {
  if (!peer) return;
  ENetPacket* pk = Packet(kind, p, n, reliable);
  if (pk && enet_peer_send(peer, reliable ? SureChannel : FastChannel, pk) != 0) enet_packet_destroy(pk);
}
void SendText(ENetPeer* peer, uint8_t kind, const std::string& s) {
  SendTo(peer, kind, reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// A link that waits out outages: only a minute of silence ends it, and the unreliable inputs
// are never thinned by ENet's throttle (they carry their own redundancy).
void SetUpPeer(ENetPeer* peer, int goneAfterMs) {
  enet_peer_timeout(peer, 1u << 30, static_cast<enet_uint32>(goneAfterMs), static_cast<enet_uint32>(goneAfterMs));
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
  enet_peer_ping_interval(peer, PingEveryMs);
}

// What a search is told; the callback runs inside enet_host_service on the worker.
thread_local std::string SearchAnswer;

// The host's standing with the meeting server, whose answers come to the game's port.
thread_local MeetSide* MeetHere = nullptr;

int InterceptSearch(ENetHost* host, ENetEvent*) {
  if (LooksLikeMeet(host->receivedData, host->receivedDataLength)) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = host->receivedAddress.host;
    from.sin_port = htons(host->receivedAddress.port);
    if (MeetHere) MeetHere->Take(host->socket, host->receivedData, host->receivedDataLength, from);
    return 1;
  }
  if (host->receivedDataLength < SearchSize || std::memcmp(host->receivedData, SearchMagic, SearchMagicLength) != 0) return 0;
  if (host->receivedData[SearchMagicLength] == '?' && !SearchAnswer.empty()) {
    ENetBuffer b;
    b.data = const_cast<char*>(SearchAnswer.data());
    b.dataLength = SearchAnswer.size();
    enet_socket_send(host->socket, &host->receivedAddress, &b, 1);
  }
  return 1;
}

// The host's IPv6 socket on its game port, beside ENet's IPv4 one: each sender gets a bridge, so
// ENet sees it as a peer on the loopback. None where the machine has no IPv6.
std::unique_ptr<BridgedSocket> ListenSix(uint16_t port) {
  const int fd = ::socket(AF_INET6, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  int on = 1;
  ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_any;
  a.sin6_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<BridgedSocket>(fd, port, true);
}

bool ResolveSix(const std::string& host, uint16_t port, sockaddr_in6& out) {
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  out = *reinterpret_cast<const sockaddr_in6*>(found->ai_addr);
  out.sin6_port = htons(port);
  ::freeaddrinfo(found);
  return true;
}

uint16_t LocalPort(int fd) {
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
  return ntohs(bound.sin_port);
}

}  // namespace

struct Session::Impl {
  ENetHost* Net = nullptr;
  ENetPeer* Peer[MaxSeats + 1] = {};  // greeted links by seat (joiner: 0, the host)
  bool LostSaid[MaxSeats + 1] = {};
  // When anything last came from a link (enet_time_get). ENet counts a link alive only by the
  // acknowledgements of its reliable commands; in a match those are its pings alone, and a ping
  // lost twice waits out a doubled retransmission while the inputs pour in.
  enet_uint32 Heard[MaxSeats + 1] = {};
  long long Pinged = 0;
  struct Newcomer {
    ENetPeer* Peer;
    long long Since;
    SessionChallenge Challenge;
    SeatKeys Keys;  // the host's half of this connection's key exchange
  };
  std::deque<Newcomer> Waiting;
  // Joining side: the connection being tried, and how far it came.
  ENetPeer* Trying = nullptr;
  long long TrySince = 0, LastTry = 0;
  bool TryConnected = false;
  std::atomic<bool> Greeting{false};  // the knock has connected and waits for its welcome
  ENetPeer* CalledOff = nullptr;      // the last connected knock given up, its goodbye under way
  long long CalledOffAt = 0;
  bool Rejoining = false;
  SessionToken Offered{};  // the token a new seat's hello on the tried connection agrees on
  // Join waits for these.
  std::atomic<int> JoinState{0};  // 0 trying, 1 welcomed, 2 refused, 3 failed
  std::string JoinWhy;
  long long TripsSampled = 0;
  long long PassedSince[MaxSeats + 1] = {};  // the host: the second a seat's passing on is counted in
  int Passed[MaxSeats + 1] = {};
  PortMapping Mapping;  // a host's port, forwarded by its router when it is asked
  uint16_t EnetPort = 0;  // the ENet host's own port
  // Host: IPv6 on the game's port; joiner: towards an IPv6 host. Its peers are bridges on the
  // loopback to ENet.
  std::unique_ptr<BridgedSocket> Six;
  // Joining side: where the knocks go (the host, or a bridge on the loopback that stands for it).
  ENetAddress Target{};
  bool TargetKnown = false;
  // Joining side, when nothing else gets through: a relay on the meeting server's TURN server
  // and the bridge on the loopback that stands for the host behind it.
  std::unique_ptr<TurnClient> Relay;
  std::unique_ptr<DatagramBridge> RelayBridge;
  std::atomic<bool> Relaying{false};
  long long KnockedSince = 0;
  void ServeBridges() {
    if (Six) Six->Serve();
    if (Relay) Relay->Serve(NowMs());
    if (RelayBridge) RelayBridge->Pump();
  }
};

std::vector<uint8_t> EncodeHello(const HelloRecord& h) {
  std::vector<uint8_t> out(Magic, Magic + MagicLength);
  out.push_back(static_cast<uint8_t>(h.Version));
  out.push_back(static_cast<uint8_t>(h.Version >> 8));
  PutU64(out, h.Fingerprint);
  out.push_back(h.Back ? 1 : 0);
  if (h.Back) PutU64(out, h.Proof);
  else out.insert(out.end(), h.Key.begin(), h.Key.end());
  const size_t count = std::min<size_t>(h.Names.size(), MaxMachinePlayers);
  out.push_back(static_cast<uint8_t>(count));
  for (size_t i = 0; i < count; ++i) {
    const std::string name = CleanPlayerName(h.Names[i]);
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  return out;
}

bool ParseHello(const uint8_t* bytes, size_t size, HelloRecord& out, std::string& why) {
  out = HelloRecord{};
  if (size < MagicLength + 2 || std::memcmp(bytes, Magic, MagicLength) != 0) {
    why = "not a Fragfield hello";
    return false;
  }
  size_t at = MagicLength;
  out.Version = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
  at += 2;
  // Another version's hello says no more that we could read.
  if (out.Version != NetworkVersion) return true;
  auto cut = [&] {
    why = "a hello cut short";
    return false;
  };
  if (size < at + 9) return cut();
  out.Fingerprint = GetU64(bytes + at);
  at += 8;
  const uint8_t flags = bytes[at++];
  if (flags > 1) {
    why = "a hello of unknown kind";
    return false;
  }
  out.Back = flags == 1;
  if (out.Back) {
    if (size < at + 8) return cut();
    out.Proof = GetU64(bytes + at);
    at += 8;
  } else {
    if (size < at + PublicKeyLength) return cut();
    std::memcpy(out.Key.data(), bytes + at, PublicKeyLength);
    at += PublicKeyLength;
  }
  if (at >= size) return cut();
  const size_t count = bytes[at++];
  if (count > MaxMachinePlayers) {
    why = "a hello with " + std::to_string(count) + " players";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    if (at >= size || bytes[at] > PlayerNameLength || size - at - 1 < bytes[at]) return cut();
    const size_t n = bytes[at++];
    out.Names.push_back(CleanPlayerName(std::string(bytes + at, bytes + at + n)));
    at += n;
  }
  if (at != size) {
    why = "a hello with bytes after its names";
    return false;
  }
  return true;
}

uint64_t KeyedHash(const SessionToken& key, const SessionChallenge& m) {
  static_assert(crypto_shorthash_siphash24_KEYBYTES == TokenLength && crypto_shorthash_siphash24_BYTES == 8);
  uint8_t out[8];
  crypto_shorthash_siphash24(out, m.data(), m.size(), key.data());
  return GetU64(out);
}

SeatKeys::SeatKeys() {
  static_assert(crypto_kx_PUBLICKEYBYTES == PublicKeyLength && crypto_kx_SECRETKEYBYTES == 32);
  if (!SodiumReady()) throw InOutError("Cannot open a network game: the crypto library does not start");
  crypto_kx_keypair(Public.data(), Secret.data());
}

SeatKeys::~SeatKeys() { sodium_memzero(Secret.data(), Secret.size()); }

bool SeatKeys::Token(bool joiner, const PublicKey& theirs, SessionToken& out) const {
  // The joiner's sending key is the host's receiving one and the other way round: the token
  // hashes the two in the joiner's order, so both ends get the same.
  uint8_t keys[2 * crypto_kx_SESSIONKEYBYTES];
  uint8_t* const up = keys;  // joiner to host
  uint8_t* const down = keys + crypto_kx_SESSIONKEYBYTES;
  const int r = joiner ? crypto_kx_client_session_keys(down, up, Public.data(), Secret.data(), theirs.data())
                       : crypto_kx_server_session_keys(up, down, Public.data(), Secret.data(), theirs.data());
  if (r == 0) crypto_generichash(out.data(), out.size(), keys, sizeof keys, nullptr, 0);
  sodium_memzero(keys, sizeof keys);
  return r == 0;
}

SessionToken NewSessionToken() {
  SessionToken t{};
  size_t got = 0;
  while (got < t.size()) {
    ssize_t n = ::getrandom(t.data() + got, t.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw InOutError("The system's random source cannot be read: " + Reason());
    got += static_cast<size_t>(n);
  }
  return t;
}

void Session::Host(uint16_t port, const std::string& sessionName, const std::string& playerName, const std::string& setup,
                   int seats) {
  Close();
  if (!EnetReady()) throw InOutError("Cannot open a network game: the network library does not start");
  ENetAddress a{};
  a.host = ENET_HOST_ANY;
  a.port = port;
  ENetHost* net = enet_host_create(&a, MaxSeats + MaxWaiting + 4, 2, 0, 0);
  if (!net) throw InOutError("Cannot open a network game on port " + std::to_string(port) + ": " + Reason());
  net->maximumPacketSize = MaxMessageBytes + 1;
  net->intercept = InterceptSearch;
  BoundPort = LocalPort(net->socket);
  I = new Impl;
  I->Net = net;
  I->EnetPort = BoundPort;
  I->Six = ListenSix(BoundPort);
  Name = CleanPlayerName(playerName);
  SessionName = CleanPlayerName(sessionName);
  Setup = setup.substr(0, 120);
  SeatLimit = std::clamp(seats, 1, MaxJoiners);
  Hosting = Open = true;
  Stop = false;
  // Across the internet the router in front is asked to forward the port first of all.
  if (!MeetServerAddress.empty() && PortMappingWanted) I->Mapping.Start(BoundPort);
  Worker = std::thread(&Session::Run, this);
}

std::string Session::PortMapped() const { return I ? I->Mapping.Mapped() : ""; }

void Session::Join(const std::string& address, uint16_t port, const HelloRecord& hello, int timeoutMs) {
  Close();
  LastJoinRefused = false;
  const std::string where = JoinAddress(address, port);
  if (!EnetReady()) throw InOutError("Cannot join the network game at " + where + ": the network library does not start");
  // Bound at once, so a bridge knows the port to hand its datagrams to.
  ENetAddress any{};
  any.host = ENET_HOST_ANY;
  ENetHost* net = enet_host_create(&any, 2, 2, 0, 0);
  if (!net) throw InOutError("Cannot join the network game at " + where + ": " + Reason());
  net->maximumPacketSize = MaxMessageBytes + 1;
  net->intercept = InterceptSearch;  // the meeting server's answers and a host's opening
  I = new Impl;
  I->Net = net;
  I->EnetPort = LocalPort(net->socket);
  ENetAddress target{};
  sockaddr_in6 six{};
  if (enet_address_set_host(&target, address.c_str()) == 0) {
    target.port = port;
    I->Target = target;
    I->TargetKnown = true;
  } else if (ResolveSix(address, port, six)) {
    // ENet knocks at a bridge on the loopback that stands for the IPv6 host.
    const int fd = ::socket(AF_INET6, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
      I->Six = std::make_unique<BridgedSocket>(fd, I->EnetPort, false);
      target.host = htonl(INADDR_LOOPBACK);
      target.port = I->Six->Add(six);
      I->Target = target;
      I->TargetKnown = target.port != 0;
    }
  }
  HostAddress = address;
  HostPort = port;
  MyHello = hello;
  Name = hello.Names.empty() ? "" : CleanPlayerName(hello.Names[0]);
  Hosting = false;
  Stop = false;
  Open = true;
  I->Rejoining = true;  // the first knock is a rejoin of nothing yet
  Worker = std::thread(&Session::Run, this);
  // A knock that reached the host in time waits out its welcome: by then the host may have
  // seated this machine, and giving up sooner would leave it a seat nobody plays.
  const long long until = NowMs() + timeoutMs;
  while (I->JoinState == 0 &&
         (NowMs() < until || I->Greeting || (I->Relaying && NowMs() < until + RelayGraceMs)))
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const int state = I->JoinState;
  if (state == 1) return;
  std::string why;
  {
    std::lock_guard<std::mutex> g(Lock);
    why = state == 0 && I->JoinWhy.empty() ? "the host did not answer" : I->JoinWhy;  // or why the relay failed
  }
  LastJoinRefused = state == 2;
  Close();
  throw InOutError("Cannot join the network game at " + where + ": " + why);
}

void Session::Close() {
  if (Worker.joinable()) {
    Stop = true;
    Worker.join();
  }
  if (I) {
    // Said goodbye, the links end gently, so the others hear it was no failure.
    bool any = false;
    for (ENetPeer* p : I->Peer)
      if (p) enet_peer_disconnect_later(p, ByeData), any = true;
    // A knock still under way is called off, so a host that seated this machine frees the seat:
    // one that connected as a goodbye the host acknowledges, given time to be heard.
    ENetPeer* off = I->CalledOff;
    if (I->Trying && I->Trying->state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect(off = I->Trying, 0);
    else if (I->Trying) enet_peer_disconnect_now(I->Trying, 0);
    auto done = [&] { return !off || off->state == ENET_PEER_STATE_DISCONNECTED || off->state == ENET_PEER_STATE_ZOMBIE; };
    if (any || !done()) {
      ENetEvent ev;
      // A goodbye waits for the acknowledgements of what went before it, and one of those may
      // hang on a retransmission seconds away (its first answer lost): halfway through, it is
      // said at once in their place, or it is never said and the others take the leaver for
      // lost. A fast link ends within a round trip.
      const long long until = NowMs() + CallOffWithinMs;
      bool pressed = false;
      while (NowMs() < until && enet_host_service(I->Net, &ev, 1) >= 0) {
        if (!pressed && until - NowMs() < CallOffWithinMs / 2) {
          pressed = true;
          for (ENetPeer* p : I->Peer)
            if (p && p->state == ENET_PEER_STATE_DISCONNECT_LATER) enet_peer_disconnect(p, ByeData);
        }
        I->ServeBridges();  // the goodbye of a bridged peer goes its own way
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        else if (ev.type == ENET_EVENT_TYPE_NONE && I->Net->connectedPeers == 0 && done()) break;
      }
    }
    I->ServeBridges();  // what was sent at the last moment, a call-off too, goes on
    enet_host_destroy(I->Net);
    delete I;
    I = nullptr;
  }
  Open = Hosting = false;
  SeatsClosed = false;
  RelayedLink = false;
  LateSeats = false;
  PassOnFast = false;
  MySeat = 0;
  BoundPort = 0;
  std::lock_guard<std::mutex> lk(Lock);
  for (SeatInfo& s : Seats) s = SeatInfo{};
  Host_.clear();
  Events.clear();
  Out.clear();
}

SessionToken Session::SeatToken() const {
  std::lock_guard<std::mutex> lk(Lock);
  return MyHello.Back ? MyHello.Token : SessionToken{};
}

std::string Session::HostName() const {
  std::lock_guard<std::mutex> lk(Lock);
  return Host_;
}

std::vector<std::string> Session::SeatNames(int seat) const {
  std::lock_guard<std::mutex> lk(Lock);
  if (seat < 1 || seat > MaxJoiners || !Seats[seat].Taken) return {};
  return Seats[seat].Names;
}

int Session::SeatsTaken() const {
  std::lock_guard<std::mutex> lk(Lock);
  int n = 0;
  for (int i = 1; i <= MaxJoiners; ++i) n += Seats[i].Taken;
  return n;
}

bool Session::SeatForNewcomer() const {
  int taken = 0;
  for (int i = 1; i <= MaxJoiners; ++i) {
    if (SeatsClosed && Seats[i].Taken && Seats[i].Offered) return true;
    taken += Seats[i].Taken;
  }
  return !(SeatsClosed && !LateSeats) && taken < SeatLimit;
}

void Session::OfferSeat(int seat, bool offered) {
  std::lock_guard<std::mutex> lk(Lock);
  if (seat >= 1 && seat <= MaxJoiners && Seats[seat].Taken) Seats[seat].Offered = offered;
}

int Session::Watchers() const {
  std::lock_guard<std::mutex> lk(Lock);
  int n = 0;
  for (int i = MaxJoiners + 1; i <= MaxSeats; ++i) n += Seats[i].Taken;
  return n;
}

void Session::Send(int seat, const std::vector<uint8_t>& data) {
  if (!Open || (Hosting && (seat < 1 || seat > MaxSeats))) return;
  std::lock_guard<std::mutex> g(Lock);
  Out.push_back({Hosting ? seat : 0, true, GameMessage, data});
}

void Session::SendFast(int seat, const std::vector<uint8_t>& data) {
  if (!Open || (Hosting && (seat < 1 || seat > MaxSeats))) return;
  std::lock_guard<std::mutex> g(Lock);
  Out.push_back({Hosting ? seat : 0, false, GameMessage, data});
}

void Session::Broadcast(const std::vector<uint8_t>& data) {
  if (!Hosting) return Send(0, data);
  for (int s = 1; s <= MaxSeats; ++s) Send(s, data);
}

bool Session::Poll(SessionEvent& e) {
  std::lock_guard<std::mutex> g(Lock);
  if (Events.empty()) return false;
  e = std::move(Events.front());
  Events.pop_front();
  return true;
}

int Session::RoundTripMs(int seat) const {
  if (Hosting && (seat < 1 || seat > MaxSeats)) return -1;
  std::lock_guard<std::mutex> g(Lock);
  const SeatInfo& s = Seats[Hosting ? seat : 0];
  if (s.Trips.empty()) return -1;
  return *std::max_element(s.Trips.begin(), s.Trips.end());
}

int Session::LastRoundTripMs(int seat) const {
  if (Hosting && (seat < 1 || seat > MaxSeats)) return -1;
  std::lock_guard<std::mutex> g(Lock);
  return Seats[Hosting ? seat : 0].LastTrip;
}

void Session::Push(SessionEvent e) {
  std::lock_guard<std::mutex> g(Lock);
  Events.push_back(std::move(e));
}

void Session::Run() {
  Impl& s = *I;
  ENetHost* net = s.Net;
  auto seatOf = [&](ENetPeer* p) {
    for (int i = 0; i <= MaxSeats; ++i)
      if (p && s.Peer[i] == p) return i;
    return -1;
  };
  auto refuse = [&](ENetPeer* p, const std::string& why) {
    SendText(p, Refused, why);
    enet_peer_disconnect_later(p, 0);
  };
  auto namesOf = [&](int seat) {
    std::lock_guard<std::mutex> g(Lock);
    return Hosting ? Seats[seat].Names : std::vector<std::string>{};
  };
  // Host: a newcomer's whole hello takes a seat or is turned away.
  auto greet = [&](Impl::Newcomer& w, const HelloRecord& h) {
    if (h.Version != NetworkVersion)
      return refuse(w.Peer, "this host plays network version " + std::to_string(NetworkVersion) +
                                " of Fragfield, that machine version " + std::to_string(h.Version) +
                                ": both need the same version");
    if (h.Fingerprint != Fingerprint)
      return refuse(
          w.Peer,
          "that machine runs another build of Fragfield, whose simulation differs from this host's: both need the same build");
    // A new seat's token: what the exchange of this connection's keys agrees on.
    SessionToken token{};
    if (!h.Back && !w.Keys.Token(false, h.Key, token)) return refuse(w.Peer, "that machine's key cannot be used");
    int seat = 0;
    const bool watcher = h.Names.empty();
    {
      std::lock_guard<std::mutex> g(Lock);
      if (watcher) {
        // A watcher comes before the start or during the match alike, and never comes back to a
        // seat: a new connection is a new watcher.
        for (int i = MaxJoiners + 1; i <= MaxSeats && seat == 0 && !h.Back; ++i)
          if (!Seats[i].Taken) seat = i;
      } else if (h.Back) {
        for (int i = 1; i <= MaxJoiners && seat == 0; ++i) {
          if (!Seats[i].Taken) continue;
          const uint64_t want = KeyedHash(Seats[i].Token, w.Challenge);
          if (SameToken(reinterpret_cast<const uint8_t*>(&want), reinterpret_cast<const uint8_t*>(&h.Proof), 8)) seat = i;
        }
      } else {
        if (!SeatsClosed || (LateSeats && h.Names.size() == 1))
          for (int i = 1; i <= SeatLimit && seat == 0; ++i)
            if (!Seats[i].Taken) seat = i;
        // No free seat: one a computer player holds for a machine that left, of as many players.
        for (int i = 1; i <= MaxJoiners && seat == 0 && SeatsClosed; ++i)
          if (Seats[i].Taken && Seats[i].Offered && Seats[i].Names.size() == h.Names.size()) seat = i;
      }
      if (seat != 0) {
        Seats[seat].Lost = Seats[seat].Offered = false;
        if (!h.Back) {
          Seats[seat] = SeatInfo{};
          Seats[seat].Taken = true;
          Seats[seat].Token = token;
          Seats[seat].Names = h.Names;
        }
      }
    }
    if (seat == 0 && watcher)
      return refuse(w.Peer, "that match has " + std::to_string(MaxWatchers) + " watchers already");
    if (seat == 0)
      return refuse(w.Peer, h.Back        ? NoSeatWords
                            : SeatsClosed ? "the match on that host has already started"
                                          : "that game already has all its players");
    // A stale link of the same machine (a cable pulled a moment ago, a crash) gives way.
    if (s.Peer[seat] && s.Peer[seat] != w.Peer) enet_peer_disconnect_now(s.Peer[seat], 0);
    s.Peer[seat] = w.Peer;
    s.LostSaid[seat] = false;
    s.Heard[seat] = enet_time_get();
    std::string welcome(1, static_cast<char>(seat));
    welcome += Name;
    SendText(w.Peer, Welcome, welcome);
    if (h.Back) Push({SessionEvent::PlayerBack, seat, namesOf(seat), {'n', 'e', 'w'}});
    else Push({SessionEvent::PlayerAdded, seat, namesOf(seat), {}});
  };
  // A greeted link ended: with a goodbye, or by failing.
  auto ended = [&](int seat, bool bye) {
    s.Peer[seat] = nullptr;
    s.LostSaid[seat] = false;
    std::vector<std::string> names = namesOf(seat);
    if (Hosting) {
      std::lock_guard<std::mutex> g(Lock);
      // A lobby seat left is free again; a match's seat waits for its machine to come back.
      // A watcher's seat is free again at once.
      if (!SeatsClosed || IsWatcherSeat(seat)) Seats[seat] = SeatInfo{};
      else Seats[seat].Lost = true;
    }
    Push({bye ? SessionEvent::PlayerLeft : SessionEvent::PlayerGone, seat, names, {}});
    if (!Hosting && !bye) s.Rejoining = true, s.LastTry = 0;
  };
  auto onPacket = [&](ENetEvent& ev) {
    const uint8_t* d = ev.packet->data;
    const size_t n = ev.packet->dataLength;
    const int seat = seatOf(ev.peer);
    if (seat >= 0) s.Heard[seat] = enet_time_get();
    if (n == 0) return;
    if (seat >= 0) {
      // From the host, a joiner's datagram passed on: the seat it came from, then its bytes.
      const bool passed = !Hosting && d[0] == PassedOn && ev.channelID == FastChannel && n >= 2 && d[1] >= 1 && d[1] <= MaxJoiners;
      if (d[0] != GameMessage && !passed) return;
      const bool fast = ev.channelID == FastChannel;
      // Not of a seat a computer player of the host's holds: past its machine's last frame the
      // host takes none of that machine's inputs, and so nobody may.
      bool held = false;
      if (Hosting && seat >= 1 && seat <= MaxJoiners) {
        std::lock_guard<std::mutex> g(Lock);
        held = Seats[seat].Offered;
      }
      if (Hosting && fast && PassOnFast && !held && seat >= 1 && seat <= MaxJoiners && n <= MaxPassedOnBytes) {
        const long long now = NowMs();
        if (now - s.PassedSince[seat] >= 1000) s.PassedSince[seat] = now, s.Passed[seat] = 0;
        if (++s.Passed[seat] <= MaxPassedOnPerSecond) {
          std::vector<uint8_t> on(n);
          on[0] = static_cast<uint8_t>(seat);
          std::memcpy(on.data() + 1, d + 1, n - 1);
          for (int t = 1; t <= MaxSeats; ++t)
            if (t != seat && s.Peer[t]) SendTo(s.Peer[t], PassedOn, on.data(), on.size(), false);
        }
      }
      {
        std::lock_guard<std::mutex> g(Lock);
        if (Events.size() >= MaxQueuedEvents) {
          // A flood of unreliable datagrams costs only those; of reliable ones, the link.
          if (fast) return;
        } else {
          const size_t skip = passed ? 2 : 1;
          SessionEvent e{SessionEvent::Message, seat, {}, std::vector<uint8_t>(d + skip, d + n)};
          e.Fast = fast;
          e.From = passed ? d[1] : 0;
          Events.push_back(std::move(e));
          return;
        }
      }
      enet_peer_disconnect_now(ev.peer, 0);
      ended(seat, false);
      return;
    }
    if (Hosting) {
      auto w = std::find_if(s.Waiting.begin(), s.Waiting.end(), [&](const Impl::Newcomer& c) { return c.Peer == ev.peer; });
      if (w == s.Waiting.end()) return;
      HelloRecord h;
      std::string why;
      Impl::Newcomer c = *w;
      s.Waiting.erase(w);
      if (n > MaxHelloBytes || d[0] != Hello || !ParseHello(d + 1, n - 1, h, why)) {
        enet_peer_disconnect_now(c.Peer, 0);
        return;
      }
      greet(c, h);
      return;
    }
    if (ev.peer != s.Trying || n > MaxHelloBytes) return;
    if (d[0] == Challenge && n == 1 + ChallengeLength + PublicKeyLength) {
      SessionChallenge ch;
      std::memcpy(ch.data(), d + 1, ChallengeLength);
      HelloRecord h;
      {
        std::lock_guard<std::mutex> g(Lock);
        h = MyHello;
      }
      if (h.Back) {
        h.Proof = KeyedHash(h.Token, ch);
      } else {
        PublicKey theirs;
        std::memcpy(theirs.data(), d + 1 + ChallengeLength, PublicKeyLength);
        const SeatKeys mine;
        if (!mine.Token(true, theirs, s.Offered)) return;  // a host's key that agrees on nothing safe: no answer
        h.Key = mine.Public;
      }
      std::vector<uint8_t> b = EncodeHello(h);
      SendTo(s.Trying, Hello, b.data(), b.size());
    } else if (d[0] == Welcome && n >= 2 && d[1] >= 1 && d[1] <= MaxSeats) {
      s.Peer[0] = s.Trying;
      s.Heard[0] = enet_time_get();
      s.Trying = nullptr;
      s.Rejoining = false;
      MySeat = d[1];
      const bool first = s.JoinState == 0;
      {
        std::lock_guard<std::mutex> g(Lock);
        Host_ = CleanPlayerName(std::string(d + 2, d + n));
        // From now on this machine only ever comes back to its seat.
        // A watcher holds no seat: it comes back as a new watcher.
        if (!MyHello.Back) MyHello.Token = s.Offered;
        MyHello.Back = !MyHello.Names.empty();
      }
      if (first) s.JoinState = 1;
      else Push({SessionEvent::PlayerBack, 0, {}, {'n', 'e', 'w'}});
    } else if (d[0] == Refused) {
      const std::string words = CleanText(std::string(d + 1, d + n), 200);
      enet_peer_reset(s.Trying);
      s.Trying = nullptr;
      if (s.JoinState == 0 && MyHello.Back && words == NoSeatWords) {
        std::lock_guard<std::mutex> g(Lock);
        MyHello.Back = false;  // a token left by an earlier match: this is a new seat
        s.LastTry = 0;
        return;
      }
      s.Rejoining = false;
      if (s.JoinState == 0) {
        std::lock_guard<std::mutex> g(Lock);
        I->JoinWhy = words;
        s.JoinState = 2;
      } else {
        Push({SessionEvent::PlayerLeft, 0, {}, std::vector<uint8_t>(words.begin(), words.end())});
      }
    }
  };
  // What a search is told: kept up to date, ready before the first datagram comes.
  auto answer = [&] {
    std::lock_guard<std::mutex> g(Lock);
    const bool full = !SeatForNewcomer();
    SearchAnswer = std::string(SearchMagic) + "!" + SessionName + "\n" + Name + "\n" + (full ? "full" : "open") + "\n" +
                   std::to_string(BoundPort) + "\n" + Setup;
    SearchAnswer.resize(std::min(SearchAnswer.size(), SearchSize));
  };
  if (Hosting) answer();
  // Listed by the meeting server, when one is set: registered and kept alive from this port.
  std::unique_ptr<MeetRegistration> meet;
  if (Hosting && !MeetServerAddress.empty()) {
    sockaddr_in server{};
    std::string why;
    if (ResolveMeetServer(MeetServerAddress, server, why)) meet = std::make_unique<MeetRegistration>(server);
    std::lock_guard<std::mutex> g(Lock);
    MeetWhy = meet ? "" : why;
  }
  // A joiner asks the meeting server to introduce it to the host, so both routers open.
  std::unique_ptr<MeetPunch> punch;
  if (!Hosting && !MeetServerAddress.empty()) {
    sockaddr_in server{}, host{};
    std::string why;
    if (ResolveMeetServer(MeetServerAddress, server, why) && ResolveMeetServer(HostAddress + ":" + std::to_string(HostPort), host, why))
      punch = std::make_unique<MeetPunch>(server, MeetAddressOf(host));
  }
  MeetHere = meet ? static_cast<MeetSide*>(meet.get()) : punch.get();
  // Joiner: knocks that connect to nothing for a while turn to the relay; once it holds an
  // address there, the server introduces that to the host and the knocks go through the relay.
  auto relayIfNeeded = [&](MeetPunch& p, long long now) {
    if (s.KnockedSince == 0) s.KnockedSince = now;
    if (!p.WantRelay && !s.Peer[0] && !(s.Trying && s.TryConnected) && now - s.KnockedSince >= RelayAfterMs) {
      p.WantRelay = true;
      s.Relaying = true;
    }
    if (!p.RelayRefusal.empty() && s.Relaying && !s.Relay) s.Relaying = false;
    if (p.HasRelay && !s.Relay) {
      try {
        s.Relay = std::make_unique<TurnClient>(p.RelayAt, p.Credential, SocketAddressOf(p.HostAddress()),
                                               [&s](const uint8_t* b, size_t n) {
                                                 if (s.RelayBridge) s.RelayBridge->Deliver(b, n);
                                               });
      } catch (const InOutError&) {
        s.Relaying = false;
      }
    }
    if (!s.Relay) return;
    if (s.Relay->Failed() && s.Relaying) {
      s.Relaying = false;
      std::lock_guard<std::mutex> g(Lock);
      if (s.JoinState == 0) I->JoinWhy = "the relay did not take this machine: " + s.Relay->Why;
    }
    if (s.Relay->Ready() && !s.RelayBridge) {
      TurnClient* relay = s.Relay.get();
      s.RelayBridge = std::make_unique<DatagramBridge>(s.EnetPort, [relay](const uint8_t* b, size_t n) { relay->Send(b, n); });
      s.Target.host = htonl(INADDR_LOOPBACK);
      s.Target.port = s.RelayBridge->Port();
      s.TargetKnown = true;
      p.Announce(relay->Relayed);
      // A knock still under way at the host's own address gives way to one through the relay.
      if (s.Trying && !s.TryConnected) {
        enet_peer_reset(s.Trying);
        s.Trying = nullptr;
        s.LastTry = 0;
      }
    }
  };
  auto keepListed = [&](long long now) {
    MeetGame game;
    {
      std::lock_guard<std::mutex> g(Lock);
      game.Full = !SeatForNewcomer();
      game.At.Port = BoundPort;
      game.SessionName = SessionName;
      game.HostName = Name;
      game.Setup = Setup;
    }
    meet->Tick(net->socket, now, game);
    std::lock_guard<std::mutex> g(Lock);
    MeetSeen = meet->Listed ? meet->SeenAt : "";
    MeetWhy = meet->Refusal;
  };
  while (!Stop) {
    std::deque<Outgoing> out;
    {
      std::lock_guard<std::mutex> g(Lock);
      out.swap(Out);
    }
    for (Outgoing& o : out) SendTo(s.Peer[o.Seat], o.Kind, o.Data.data(), o.Data.size(), o.Reliable);
    ENetEvent ev;
    int r = enet_host_service(net, &ev, 1);
    while (r > 0) {
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
          SetUpPeer(ev.peer, GoneAfterMs);
          if (ev.peer == s.Trying) s.TryConnected = true;
          if (Hosting) {
            if (s.Waiting.size() >= MaxWaiting) {
              enet_peer_disconnect_now(s.Waiting.front().Peer, 0);
              s.Waiting.pop_front();
            }
            Impl::Newcomer c{ev.peer, NowMs(), {}, SeatKeys{}};
            const SessionToken t = NewSessionToken();
            std::copy(t.begin(), t.end(), c.Challenge.begin());
            s.Waiting.push_back(c);
            uint8_t said[ChallengeLength + PublicKeyLength];
            std::memcpy(said, c.Challenge.data(), ChallengeLength);
            std::memcpy(said + ChallengeLength, c.Keys.Public.data(), PublicKeyLength);
            SendTo(ev.peer, Challenge, said, sizeof said);
          }
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          onPacket(ev);
          enet_packet_destroy(ev.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT: {
          const int seat = seatOf(ev.peer);
          if (seat >= 0) ended(seat, ev.data == ByeData);
          if (ev.peer == s.Trying) s.Trying = nullptr;
          if (ev.peer == s.CalledOff) s.CalledOff = nullptr;
          s.Waiting.erase(
              std::remove_if(s.Waiting.begin(), s.Waiting.end(), [&](const Impl::Newcomer& c) { return c.Peer == ev.peer; }),
              s.Waiting.end());
          break;
        }
        default: break;
      }
      r = enet_host_service(net, &ev, 0);
    }
    s.ServeBridges();
    const long long now = NowMs();
    // Newcomers that do not say their hello in time make room.
    while (!s.Waiting.empty() && now - s.Waiting.front().Since > GreetWithinMs) {
      enet_peer_disconnect_now(s.Waiting.front().Peer, 0);
      s.Waiting.pop_front();
    }
    // ENet pings only a link with no reliable command in flight: one lost waits for its
    // retransmissions, which double. A ping of its own every quarter second keeps a quiet link
    // (the lobby) answering however many of them are lost.
    const bool ping = now - s.Pinged >= PingEveryMs;
    if (ping) s.Pinged = now;
    for (int i = 0; i <= MaxSeats; ++i) {
      ENetPeer* p = s.Peer[i];
      if (!p) continue;
      if (ping && p->state == ENET_PEER_STATE_CONNECTED && !enet_list_empty(&p->sentReliableCommands)) enet_peer_ping(p);
      const enet_uint32 t = enet_time_get();
      const enet_uint32 quiet = std::min<enet_uint32>(t - p->lastReceiveTime, t - s.Heard[i]);
      // ENet gives a link up only when a command's retransmission falls due, which after a
      // minute of doubling may be half a minute late: the minute is kept here.
      if (quiet > static_cast<enet_uint32>(GoneAfterMs)) {
        enet_peer_reset(p);
        ended(i, false);
        continue;
      }
      const bool silent = quiet > static_cast<enet_uint32>(LostAfterMs);
      if (silent != s.LostSaid[i]) {
        s.LostSaid[i] = silent;
        Push({silent ? SessionEvent::PlayerLost : SessionEvent::PlayerBack, i, namesOf(i), {}});
      }
    }
    if (now - s.TripsSampled >= SampleTripsEveryMs) {
      s.TripsSampled = now;
      {
        std::lock_guard<std::mutex> g(Lock);
        for (int i = 0; i <= MaxSeats; ++i) {
          if (!s.Peer[i] || s.LostSaid[i]) continue;
          SeatInfo& si = Seats[i];
          si.LastTrip = static_cast<int>(s.Peer[i]->roundTripTime);
          si.Trips.push_back(si.LastTrip);
          if (si.Trips.size() > TripsKept) si.Trips.pop_front();
        }
      }
      if (Hosting) answer();
      if (meet) keepListed(now);
      bool relayed = false;
      for (int i = 0; i <= MaxSeats; ++i) {
        const ENetPeer* p = s.Peer[i];
        if (!p) continue;
        if (s.RelayBridge && p->address.host == htonl(INADDR_LOOPBACK) && p->address.port == s.RelayBridge->Port()) relayed = true;
        if (meet) {
          sockaddr_in at{};
          at.sin_addr.s_addr = p->address.host;
          at.sin_port = htons(p->address.port);
          const MeetAddress m = MeetAddressOf(at);
          relayed |= std::find(meet->Relayed.begin(), meet->Relayed.end(), m) != meet->Relayed.end();
        }
      }
      RelayedLink = relayed;
    }
    if (punch && !s.Peer[0]) {
      punch->Tick(net->socket, now);
      std::lock_guard<std::mutex> g(Lock);
      MeetSeen = punch->SeenAt;
    }
    if (punch && !Hosting) relayIfNeeded(*punch, now);
    if (!Hosting) {
      if (s.Trying && s.TryConnected && now - s.TrySince > WelcomeWithinMs) {
        // The host may have seated this machine: it is told, and frees the seat.
        enet_peer_disconnect(s.Trying, 0);
        s.CalledOff = s.Trying;
        s.CalledOffAt = now;
        s.Trying = nullptr;
        if (s.JoinState == 0) {
          std::lock_guard<std::mutex> g(Lock);
          I->JoinWhy = "the host did not welcome this machine within " + std::to_string(WelcomeWithinMs / 1000) + " s";
          s.Rejoining = false;
          s.JoinState = 3;
        }
      } else if (s.Trying && !s.TryConnected && now - s.TrySince > ConnectWithinMs) {
        enet_peer_disconnect_now(s.Trying, 0);
        s.Trying = nullptr;
      }
      // A goodbye nobody acknowledged frees its place for the next knock.
      if (s.CalledOff && now - s.CalledOffAt > CallOffWithinMs) enet_peer_reset(s.CalledOff), s.CalledOff = nullptr;
      if (s.Rejoining && !s.Trying && now - s.LastTry >= RejoinEveryMs) {
        s.LastTry = now;
        if (s.TargetKnown) {
          s.Trying = enet_host_connect(net, &s.Target, 2, 0);
          s.TrySince = now;
          s.TryConnected = false;
          if (s.CalledOff == s.Trying) s.CalledOff = nullptr;  // ENet handed out the same peer again
        } else if (s.JoinState == 0) {
          std::lock_guard<std::mutex> g(Lock);
          I->JoinWhy = "no such address";
          s.JoinState = 3;
          s.Rejoining = false;
        }
      }
    }
    s.Greeting = s.Trying && s.TryConnected;
  }
  if (meet) meet->Leave(net->socket);
  MeetHere = nullptr;
}

std::string Session::MeetSeenAt() const {
  std::lock_guard<std::mutex> g(Lock);
  return MeetSeen;
}

std::string Session::MeetRefusal() const {
  std::lock_guard<std::mutex> g(Lock);
  return MeetWhy;
}

namespace {

// Every interface with an IPv6 address is asked through all its nodes (ff02::1), and the
// machine itself through ::1.
void AskSix(int fd, uint16_t port, const std::string& ask) {
  std::vector<unsigned> asked;
  ifaddrs* all = nullptr;
  if (::getifaddrs(&all) == 0) {
    for (ifaddrs* i = all; i; i = i->ifa_next) {
      if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET6 || (i->ifa_flags & IFF_LOOPBACK)) continue;
      const unsigned index = ::if_nametoindex(i->ifa_name);
      if (index == 0 || std::find(asked.begin(), asked.end(), index) != asked.end()) continue;
      asked.push_back(index);
      sockaddr_in6 a{};
      a.sin6_family = AF_INET6;
      a.sin6_port = htons(port);
      a.sin6_scope_id = index;
      ::inet_pton(AF_INET6, "ff02::1", &a.sin6_addr);
      ::setsockopt(fd, IPPROTO_IPV6, IPV6_MULTICAST_IF, &index, sizeof index);
      ::sendto(fd, ask.data(), ask.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ::freeifaddrs(all);
  }
  sockaddr_in6 self{};
  self.sin6_family = AF_INET6;
  self.sin6_port = htons(port);
  self.sin6_addr = in6addr_loopback;
  ::sendto(fd, ask.data(), ask.size(), 0, reinterpret_cast<sockaddr*>(&self), sizeof self);
}

}  // namespace

std::vector<FoundSession> SearchSessions(uint16_t port, int ms) {
  std::vector<FoundSession> found;
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return found;
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  std::string ask = std::string(SearchMagic) + "?";
  ask.resize(SearchSize, '\0');
  for (const char* to : {"255.255.255.255", "127.0.0.1"}) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, to, &a.sin_addr);
    ::sendto(fd, ask.data(), ask.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // Where the machine has IPv6, its hosts are asked that way too; a host heard both ways is
  // listed once, by the way it answered first.
  const int six = ::socket(AF_INET6, SOCK_DGRAM, 0);
  if (six >= 0) {
    ::setsockopt(six, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    AskSix(six, port, ask);
  }
  long long until = NowMs() + ms;
  while (true) {
    long long left = until - NowMs();
    pollfd p[2] = {{fd, POLLIN, 0}, {six, POLLIN, 0}};
    if (left <= 0 || ::poll(p, six >= 0 ? 2 : 1, static_cast<int>(left)) <= 0) break;
    const int from_fd = (p[0].revents & POLLIN) ? fd : six;
    char buf[512];
    sockaddr_storage from{};
    socklen_t fl = sizeof from;
    ssize_t n = ::recvfrom(from_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
    if (n < static_cast<ssize_t>(SearchMagicLength + 1) || std::memcmp(buf, SearchMagic, SearchMagicLength) != 0 ||
        buf[SearchMagicLength] != '!')
      continue;
    std::string body(buf + SearchMagicLength + 1, static_cast<size_t>(n) - SearchMagicLength - 1);
    std::vector<std::string> parts;
    for (size_t at = 0; parts.size() < 4;) {
      size_t nl = body.find('\n', at);
      if (nl == std::string::npos) break;
      parts.push_back(body.substr(at, nl - at));
      at = nl + 1;
      if (parts.size() == 4) parts.push_back(body.substr(at));
    }
    if (parts.size() < 5) continue;
    FoundSession s;
    char ip[INET6_ADDRSTRLEN + IF_NAMESIZE + 1] = {};
    if (from.ss_family == AF_INET6) {
      const sockaddr_in6& a = reinterpret_cast<const sockaddr_in6&>(from);
      ::inet_ntop(AF_INET6, &a.sin6_addr, ip, INET6_ADDRSTRLEN);
      // A link-local host is reached only through the interface it answered on.
      char name[IF_NAMESIZE] = {};
      if (a.sin6_scope_id && IN6_IS_ADDR_LINKLOCAL(&a.sin6_addr) && ::if_indextoname(a.sin6_scope_id, name))
        std::strcat(ip, (std::string("%") + name).c_str());
    } else {
      ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(from).sin_addr, ip, sizeof ip);
    }
    s.Address = ip;
    s.SessionName = CleanPlayerName(parts[0]);
    s.HostName = CleanPlayerName(parts[1]);
    s.Full = parts[2] == "full";
    s.Port = static_cast<uint16_t>(std::atoi(parts[3].c_str()));
    s.Setup = CleanText(parts[4], 120);
    bool seen = false;
    for (const FoundSession& f : found) seen |= f.Port == s.Port && f.SessionName == s.SessionName && f.HostName == s.HostName;
    if (!seen) found.push_back(s);
  }
  ::close(fd);
  if (six >= 0) ::close(six);
  return found;
}
