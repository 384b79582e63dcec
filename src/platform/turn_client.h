#pragma once
// A relay allocated on a TURN server (coturn) for one peer, for a machine whose router lets no
// peer through: Allocate with the long-term credential (the server's realm and nonce, then the
// request again with MESSAGE-INTEGRITY), CreatePermission and ChannelBind for the peer, and
// Refresh while it is in use, all under the credential it began with (the relay refuses any
// other for the allocation, and keeps taking that one past its expiry, which bounds only when an
// allocation may begin). Every answer's MESSAGE-INTEGRITY is checked before it is
// believed; the peer's datagrams come and go as ChannelData on a socket of their own.
#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/turn_wire.h"

class TurnClient {
 public:
  using Heard = std::function<void(const uint8_t* bytes, size_t size)>;
  // Starts allocating at once. Throws InOutError without a socket.
  TurnClient(const sockaddr_in& relay, const Turn::Credential& credential, const sockaddr_in& peer, Heard heard);
  ~TurnClient();
  TurnClient(const TurnClient&) = delete;
  TurnClient& operator=(const TurnClient&) = delete;

  // Reads what the relay sent, sends what is due (requests, their retransmissions, the upkeep);
  // never waits.
  void Serve(long long nowMs);
  // To the peer through the relay; dropped until Ready.
  void Send(const uint8_t* bytes, size_t size);

  bool Ready() const { return At == Bound; }
  bool Failed() const { return At == Broken; }
  std::string Why;       // what went wrong, once Failed
  sockaddr_in Relayed{}; // the address the relay took for this machine, once allocated

  static constexpr uint16_t Channel = 0x4000;
  static constexpr int RetryMs = 500, Tries = 8;

 private:
  enum Step { Allocating, Permitting, Binding, Bound, Broken };
  void Ask(uint16_t method, long long nowMs);
  void SendRequest();
  void Take(const uint8_t* bytes, size_t size, long long nowMs);
  void Fail(const std::string& why);

  int Fd = -1;
  sockaddr_in Relay, Peer;
  Turn::Credential Cred;
  Heard OnHeard;
  Step At = Allocating;
  std::string Realm, Nonce;
  std::vector<uint8_t> Key;  // empty until the realm is known
  // The one request in flight.
  bool Pending = false;
  uint16_t PendingMethod = 0;
  Turn::TransactionId PendingId{};
  long long SentAt = 0;
  int Sent = 0;
  // When the upkeep falls due: the allocation, the permission, the channel.
  long long RefreshAt = 0, PermitAt = 0, BindAt = 0;
  int LifetimeS = 600;
};
