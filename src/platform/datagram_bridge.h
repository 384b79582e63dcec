#pragma once
// A stand-in on the loopback for a peer ENet cannot reach itself (ENet speaks IPv4 only): an
// IPv6 address, or a peer behind a relay. ENet sends to 127.0.0.1:Port() as to any peer; the
// bridge passes each datagram on by the real way, and hands what comes back that way to ENet
// from the same port, so ENet sees one ordinary IPv4 peer. Nothing of ENet is changed; the
// session's worker serves the bridges between two services of its host, never waiting.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DatagramBridge {
 public:
  using Onward = std::function<void(const uint8_t* bytes, size_t size)>;
  // `enetPort`: the ENet host's own port on this machine; only its datagrams are taken.
  // Throws InOutError when the loopback gives no socket.
  DatagramBridge(uint16_t enetPort, Onward onward);
  ~DatagramBridge();
  DatagramBridge(const DatagramBridge&) = delete;
  DatagramBridge& operator=(const DatagramBridge&) = delete;

  // 127.0.0.1:Port() stands for the far peer.
  uint16_t Port() const { return Bound; }
  // A datagram from the far peer, to ENet.
  void Deliver(const uint8_t* bytes, size_t size);
  // Passes on what ENet sent to the far peer since the last call; how many datagrams.
  int Pump();
  long long LastUsedMs = 0;  // the last datagram either way (NowMs)

 private:
  int Fd = -1;
  uint16_t Bound = 0;
  Onward Send;
};

// A socket of another family (an IPv6 socket on the game's port, or one towards an IPv6 host)
// whose far peers each get a bridge of their own.
class BridgedSocket {
 public:
  // Takes `fd` (non-blocking, closed with this). `newcomers`: a datagram from an address not
  // seen yet opens a bridge (a host); else only Add's peers are heard (a joiner).
  BridgedSocket(int fd, uint16_t enetPort, bool newcomers);
  ~BridgedSocket();
  BridgedSocket(const BridgedSocket&) = delete;
  BridgedSocket& operator=(const BridgedSocket&) = delete;

  // The bridge for one far address (made if new); its loopback port.
  uint16_t Add(const sockaddr_in6& at);
  // Reads every waiting datagram into its sender's bridge and pumps every bridge; never waits.
  void Serve();
  // Whether a loopback port is one of this socket's bridges.
  bool Bridges(uint16_t port) const;

  // A bridge quiet this long makes room for a new sender when all are taken; one quiet for
  // GoneAfterMs is closed.
  static constexpr size_t MaxPeers = 32;
  static constexpr int MakesRoomAfterMs = 2000;
  int GoneAfterMs = 70000;

 private:
  struct Peer {
    sockaddr_in6 At;
    std::unique_ptr<DatagramBridge> Bridge;
  };
  Peer* Find(const sockaddr_in6& at);
  Peer* Open(const sockaddr_in6& at);
  int Fd;
  uint16_t EnetPort;
  bool Newcomers;
  std::vector<Peer> Peers;
};
