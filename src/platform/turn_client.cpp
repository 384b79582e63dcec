/*
 * Keeps one relay allocation alive as a state machine over a non-blocking UDP socket. Serve is the
 * pump: it starts the first request, drains the socket into Take, then resends or renews what is
 * due. Take matches an answer to the single pending request and moves At from Allocating through
 * Permitting and Binding to Bound, asking for the next step itself. Time comes only from nowMs, so
 * Serve has to be called repeatedly with a millisecond clock that does not run backwards. OnHeard
 * runs inside Serve, on the caller's thread.
 */
#include "platform/turn_client.h"

#include <arpa/inet.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/errors.h"

namespace {

// A permission lasts 300 s and a channel 600 s at the relay: both are renewed well before.
constexpr long long PermitEveryMs = 240000, BindEveryMs = 480000;

bool SameIp(const sockaddr_in& a, const sockaddr_in& b) { return a.sin_addr.s_addr == b.sin_addr.s_addr; }

}  // namespace

TurnClient::TurnClient(const sockaddr_in& relay, const Turn::Credential& credential, const sockaddr_in& peer, Heard heard)
    : Relay(relay), Peer(peer), Cred(credential), OnHeard(std::move(heard)) {
  Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // Connected, the socket hears the relay alone.
  if (Fd < 0 || ::connect(Fd, reinterpret_cast<const sockaddr*>(&Relay), sizeof Relay) != 0) {
    // The text is taken before close, which may overwrite errno. A constructor that throws gets no
    // destructor call, so the socket is closed here.
    const std::string why = std::strerror(errno);
    if (Fd >= 0) ::close(Fd);
    throw InOutError("Cannot reach the relay: " + why);
  }
}

TurnClient::~TurnClient() {
  if (Fd < 0) return;
  // The relay lets the allocation go at once rather than at the end of its lifetime.
  if (At == Bound && !Key.empty()) {
    Turn::Message m;
    m.MethodBits = Turn::Refresh;
    ::getrandom(m.Id.data(), m.Id.size(), 0);
    // A Refresh with a lifetime of zero deletes the allocation. Its answer is not awaited.
    m.Add(Turn::Lifetime, {0, 0, 0, 0});
    m.AddText(Turn::Username, Cred.Username);
    m.AddText(Turn::Realm, Realm);
    m.AddText(Turn::Nonce, Nonce);
    const std::vector<uint8_t> b = Turn::Encode(m, Key, true);
    ::send(Fd, b.data(), b.size(), MSG_DONTWAIT);
  }
  ::close(Fd);
}

void TurnClient::Fail(const std::string& why) {
  // Broken is final: Serve and Send both return early from then on.
  At = Broken;
  Pending = false;
  Why = why;
}

// Replaces whatever request was pending. With the new transaction id, a late answer to the old one
// no longer matches in Take.
void TurnClient::Ask(uint16_t method, long long nowMs) {
  Pending = true;
  PendingMethod = method;
  ::getrandom(PendingId.data(), PendingId.size(), 0);
  Sent = 0;
  SentAt = nowMs;
  SendRequest();
}

// Rebuilds the request from the pending fields, so a resend keeps its id and an answer to either
// copy counts. While Key is empty the request goes out unsigned, which is how the first Allocate
// draws out the realm and nonce.
void TurnClient::SendRequest() {
  Turn::Message m;
  m.MethodBits = PendingMethod;
  m.Id = PendingId;
  if (PendingMethod == Turn::Allocate) m.Add(Turn::RequestedTransport, {17, 0, 0, 0});  // UDP
  if (PendingMethod == Turn::CreatePermission || PendingMethod == Turn::ChannelBind)
    m.Add(Turn::XorPeerAddress, Turn::XorAddress(Peer));
  if (PendingMethod == Turn::ChannelBind) m.Add(Turn::ChannelNumber, {Channel >> 8, Channel & 0xFF, 0, 0});
  if (!Key.empty()) {
    m.AddText(Turn::Username, Cred.Username);
    m.AddText(Turn::Realm, Realm);
    m.AddText(Turn::Nonce, Nonce);
  }
  const std::vector<uint8_t> b = Turn::Encode(m, Key, true);
  ::send(Fd, b.data(), b.size(), MSG_DONTWAIT);
  // Counted whether or not the send worked; a datagram that never left is made up for by the next
  // resend.
  ++Sent;
}

void TurnClient::Send(const uint8_t* bytes, size_t size) {
  if (At != Bound) return;
  const std::vector<uint8_t> b = Turn::ChannelData(Channel, bytes, size);
  ::send(Fd, b.data(), b.size(), MSG_DONTWAIT);
}

void TurnClient::Take(const uint8_t* bytes, size_t size, long long nowMs) {
  uint16_t channel = 0;
  size_t at = 0, length = 0;
  // The two top bits tell the formats apart: 01 for ChannelData, 00 for STUN.
  if (Turn::ReadChannelData(bytes, size, channel, at, length)) {
    if (channel == Channel && At == Bound) OnHeard(bytes + at, length);
    return;
  }
  Turn::Message m;
  bool sealed = false;
  if (!Turn::Parse(bytes, size, m, &sealed)) return;
  if (m.MethodBits == Turn::DataMethod && m.ClassBits == Turn::Indication) {
    // Before the channel is bound the peer's datagrams come as Data indications.
    sockaddr_in from{};
    const std::vector<uint8_t>* addr = m.Find(Turn::XorPeerAddress);
    const std::vector<uint8_t>* data = m.Find(Turn::Data);
    if (addr && data && Turn::ReadXorAddress(*addr, from) && SameIp(from, Peer)) OnHeard(data->data(), data->size());
    return;
  }
  // Drops duplicates too, since the first accepted answer clears Pending.
  if (!Pending || m.Id != PendingId || m.MethodBits != PendingMethod) return;
  if (m.ClassBits == Turn::Error) {
    const int code = m.ErrorNumber();
    // The realm and a fresh nonce: the same request again, under the credential.
    if ((code == 401 && Key.empty()) || code == 438) {
      // A 401 counts as a challenge only while there is no key; a later one means the credential
      // was refused and ends in Fail. A 438 (stale nonce) can come at any time, and if it brings
      // no realm the stored one stays.
      const std::string realm = m.Text(Turn::Realm), nonce = m.Text(Turn::Nonce);
      if (nonce.empty() || (realm.empty() && Realm.empty())) return Fail("the relay asks for no credential it can take");
      if (!realm.empty()) Realm = realm;
      Nonce = nonce;
      Key = Turn::LongTermKey(Cred.Username, Realm, Cred.Password);
      return Ask(PendingMethod, nowMs);
    }
    const std::vector<uint8_t>* e = m.Find(Turn::ErrorCode);
    // The reason phrase follows four bytes that hold the code.
    const std::string reason = e && e->size() > 4 ? std::string(e->begin() + 4, e->end()) : "";
    return Fail("the relay refused (" + std::to_string(code) + (reason.empty() ? "" : " " + reason) + ")");
  }
  if (m.ClassBits != Turn::Success) return;
  // An answer is believed only under the credential's key: anyone could forge one without it.
  if (!sealed || Key.empty() || !Turn::CheckIntegrity(bytes, size, Key)) return;
  // Cleared before the switch because Ask sets it again for the next step. An answer that failed
  // the check above leaves it set, so resending goes on.
  Pending = false;
  switch (PendingMethod) {
    case Turn::Allocate: {
      const std::vector<uint8_t>* r = m.Find(Turn::XorRelayedAddress);
      if (!r || !Turn::ReadXorAddress(*r, Relayed)) return Fail("the relay gave no IPv4 address");
      // Four big-endian bytes. The floor of 60 s keeps renewals at least 30 s apart; without the
      // attribute the default of 600 stays.
      if (const std::vector<uint8_t>* l = m.Find(Turn::Lifetime); l && l->size() == 4)
        LifetimeS = std::max(60, ((*l)[0] << 24 | (*l)[1] << 16 | (*l)[2] << 8 | (*l)[3]));
      At = Permitting;
      return Ask(Turn::CreatePermission, nowMs);
    }
    case Turn::CreatePermission:
      PermitAt = nowMs + PermitEveryMs;
      // Renewals arrive here with At already Bound and only move the timer.
      if (At == Permitting) At = Binding, Ask(Turn::ChannelBind, nowMs);
      return;
    case Turn::ChannelBind:
      BindAt = nowMs + BindEveryMs;
      // Half the lifetime in milliseconds: 600 s gives 300000 ms, leaving the other half for
      // retries.
      if (At == Binding) At = Bound, RefreshAt = nowMs + LifetimeS * 500LL;
      return;
    case Turn::Refresh: RefreshAt = nowMs + LifetimeS * 500LL; return;
    default: return;
  }
}

void TurnClient::Serve(long long nowMs) {
  if (Fd < 0 || At == Broken) return;
  if (Sent == 0 && !Pending && At == Allocating) Ask(Turn::Allocate, nowMs);
  uint8_t buf[65536];
  while (true) {
    const ssize_t n = ::recv(Fd, buf, sizeof buf, MSG_DONTWAIT);
    // On a connected UDP socket ECONNREFUSED reports an earlier ICMP refusal, not the end of the
    // socket. Reading goes on, and the retry count decides when the relay is given up.
    if (n < 0 && (errno == EINTR || errno == ECONNREFUSED)) continue;
    if (n <= 0) break;
    Take(buf, static_cast<size_t>(n), nowMs);
    if (At == Broken) return;
  }
  if (Pending && nowMs - SentAt >= RetryMs) {
    // Served on time, sends go out at 0, 500, up to 3500 ms, and the eighth silence fails the
    // request at 4000 ms.
    if (Sent >= Tries) return Fail("the relay did not answer");
    SentAt = nowMs;
    SendRequest();
  }
  // One request at a time: when several renewals are due together, the others wait for later
  // calls.
  if (At != Bound || Pending) return;
  if (nowMs >= RefreshAt) Ask(Turn::Refresh, nowMs);
  else if (nowMs >= PermitAt) Ask(Turn::CreatePermission, nowMs);
  else if (nowMs >= BindAt) Ask(Turn::ChannelBind, nowMs);
}
