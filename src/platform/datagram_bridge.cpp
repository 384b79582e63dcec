/*
 * Relays datagrams between a local ENet host and far IPv6 peers, giving each peer a loopback
 * socket of its own. Inbound, Serve reads the shared socket, finds the sender's bridge by address
 * and delivers through it, so ENet sees that bridge's port as the source. Outbound, Pump drains
 * what ENet sent to the bridge and hands it to the callback, which sends it to the far address
 * over the shared socket. The time of last use, renewed both ways, decides which bridge may be
 * dropped.
 */
#include "platform/datagram_bridge.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/errors.h"

namespace {

// Larger than any datagram ENet sends (its MTU) or a relay passes on.
constexpr size_t LargestDatagram = 65536;

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}

// The scope tells apart equal link-local addresses on different interfaces. The flow label is not
// compared, so a change of it does not make a new peer.
bool SameSix(const sockaddr_in6& a, const sockaddr_in6& b) {
  return a.sin6_port == b.sin6_port && a.sin6_scope_id == b.sin6_scope_id &&
         std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr) == 0;
}

}  // namespace

DatagramBridge::DatagramBridge(uint16_t enetPort, Onward onward) : Send(std::move(onward)) {
  Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in here = Loopback(0), enet = Loopback(enetPort);
  // Connected to ENet's own port, the socket hears nobody else on this machine.
  if (Fd < 0 || ::bind(Fd, reinterpret_cast<sockaddr*>(&here), sizeof here) != 0 ||
      ::connect(Fd, reinterpret_cast<sockaddr*>(&enet), sizeof enet) != 0) {
    // Saved before close, which may overwrite errno. The destructor does not run when a
    // constructor throws, so the socket is closed here.
    const std::string why = std::strerror(errno);
    if (Fd >= 0) ::close(Fd);
    throw InOutError("Cannot open a bridge on the loopback: " + why);
  }
  socklen_t len = sizeof here;
  ::getsockname(Fd, reinterpret_cast<sockaddr*>(&here), &len);
  // The bind asked for port 0; this is the one the system chose.
  Bound = ntohs(here.sin_port);
  LastUsedMs = NowMs();
}

DatagramBridge::~DatagramBridge() {
  if (Fd >= 0) ::close(Fd);
}

void DatagramBridge::Deliver(const uint8_t* bytes, size_t size) {
  LastUsedMs = NowMs();
  ::send(Fd, bytes, size, MSG_DONTWAIT);
}

int DatagramBridge::Pump() {
  static thread_local std::vector<uint8_t> buf(LargestDatagram);
  int n = 0;
  while (true) {
    const ssize_t got = ::recv(Fd, buf.data(), buf.size(), MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    // ENet's port closed for a moment answers with a refusal the next read reports: no datagram.
    if (got < 0 && errno == ECONNREFUSED) continue;
    if (got < 0) break;
    LastUsedMs = NowMs();
    // The buffer is reused for the next datagram, so the callback must be done with the bytes when
    // it returns.
    Send(buf.data(), static_cast<size_t>(got));
    ++n;
  }
  return n;
}

BridgedSocket::BridgedSocket(int fd, uint16_t enetPort, bool newcomers) : Fd(fd), EnetPort(enetPort), Newcomers(newcomers) {}

BridgedSocket::~BridgedSocket() {
  // The bridges' callbacks hold the descriptor's number, so they go before it is closed.
  Peers.clear();
  if (Fd >= 0) ::close(Fd);
}

BridgedSocket::Peer* BridgedSocket::Find(const sockaddr_in6& at) {
  for (Peer& p : Peers)
    if (SameSix(p.At, at)) return &p;
  return nullptr;
}

// Returns null when all places are taken and even the quietest bridge was used within
// MakesRoomAfterMs.
BridgedSocket::Peer* BridgedSocket::Open(const sockaddr_in6& at) {
  const long long now = NowMs();
  if (Peers.size() >= MaxPeers) {
    // A live link speaks four times a second: only a quiet bridge gives way, so a flood of
    // forged senders cannot push out a match's peer.
    auto quietest = Peers.begin();
    for (auto it = Peers.begin(); it != Peers.end(); ++it)
      if (it->Bridge->LastUsedMs < quietest->Bridge->LastUsedMs) quietest = it;
    if (now - quietest->Bridge->LastUsedMs < MakesRoomAfterMs) return nullptr;
    Peers.erase(quietest);
  }
  // The callback captures copies, as Peer entries move when the vector grows or erases.
  const int fd = Fd;
  auto bridge = std::make_unique<DatagramBridge>(EnetPort, [fd, at](const uint8_t* b, size_t n) {
    ::sendto(fd, b, n, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&at), sizeof at);
  });
  Peers.push_back({at, std::move(bridge)});
  return &Peers.back();
}

// Gives 0 when there is no room for a new bridge.
uint16_t BridgedSocket::Add(const sockaddr_in6& at) {
  Peer* p = Find(at);
  if (!p) p = Open(at);
  return p ? p->Bridge->Port() : 0;
}

void BridgedSocket::Serve() {
  static thread_local std::vector<uint8_t> buf(LargestDatagram);
  while (true) {
    sockaddr_in6 from{};
    socklen_t len = sizeof from;
    const ssize_t got = ::recvfrom(Fd, buf.data(), buf.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == ECONNREFUSED) continue;
    if (got < 0) break;
    if (len != sizeof from || from.sin6_family != AF_INET6) continue;
    Peer* p = Find(from);
    if (!p && Newcomers) {
      try {
        p = Open(from);
      } catch (const InOutError&) {
        p = nullptr;  // out of sockets: this datagram is lost, as on a busy link
      }
    }
    if (p) p->Bridge->Deliver(buf.data(), static_cast<size_t>(got));
  }
  const long long now = NowMs();
  for (auto it = Peers.begin(); it != Peers.end();) {
    it->Bridge->Pump();
    // Pumping first lets a datagram waiting from ENet renew the bridge before its age is tested.
    // Without Newcomers, bridges do not expire here.
    if (Newcomers && now - it->Bridge->LastUsedMs > GoneAfterMs) it = Peers.erase(it);
    else ++it;
  }
}

bool BridgedSocket::Bridges(uint16_t port) const {
  for (const Peer& p : Peers)
    if (p.Bridge->Port() == port) return true;
  return false;
}
