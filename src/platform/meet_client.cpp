/*
 * Speaks the meeting protocol over UDP for someone browsing matches, for a host and for a joiner.
 * ListMeetGames opens a socket of its own and blocks until the pages are in or the time is up,
 * while MeetRegistration and MeetPunch borrow the caller's socket: Tick sends what is due and Take
 * handles what arrived. Both start with cookie 0, which the server answers with a knock carrying a
 * real cookie; Take stores it and sends again at once. A registration needs a Tick before its
 * first Take, since a knock resends the game that Tick last sent.
 */
#include "platform/meet_client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/net_address.h"

std::string MeetServer;

namespace {

constexpr int RetryMs = 1000;
constexpr int AskAgainMs = 300;  // a list request or answer lost on the way is asked again
constexpr int PunchEveryMs = 400;
constexpr size_t OpeningsPerSecond = 8;

// The IP is left out because a Register datagram carries only the port; the server fills in the
// address it sees.
bool SameGame(const MeetGame& a, const MeetGame& b) {
  return a.Full == b.Full && a.At.Port == b.At.Port && a.SessionName == b.SessionName && a.HostName == b.HostName &&
         a.Setup == b.Setup;
}

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

void SendBytes(int socket, const sockaddr_in& to, const std::vector<uint8_t>& bytes) {
  ::sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

}  // namespace

bool ResolveMeetServer(const std::string& text, sockaddr_in& out, std::string& why) {
  std::string host;
  uint16_t port = DefaultMeetPort;
  if (text.empty()) return why = "no meeting server is set", false;
  if (!SplitAddress(text, host, port) || host.empty()) return why = "\"" + text + "\" is no address", false;
  // Without a colon the text names no port, so the default is set again whatever SplitAddress left
  // there.
  if (text.find(':') == std::string::npos) port = DefaultMeetPort;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
    return why = "no such address: " + host, false;
  out = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  // The lookup was given no service name, so the port in its result is not the wanted one and is
  // filled in here, in network order.
  out.sin_port = htons(port);
  ::freeaddrinfo(found);
  return true;
}

std::vector<FoundSession> ListMeetGames(const std::string& server, int ms, bool& answered, std::string& why) {
  std::vector<FoundSession> games;
  answered = false;
  sockaddr_in to{};
  if (!ResolveMeetServer(server, to, why)) return games;
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return why = std::strerror(errno), games;
  int pages = 1, page = 0;
  const long long until = NowMs() + ms;
  long long askedAt = 0;
  // Starts at one page so that page 0 is asked for; each answer then sets the real number. An
  // empty list comes as 0 pages and ends the loop after that one answer.
  while (page < pages) {
    const long long now = NowMs();
    if (now >= until) break;
    if (now - askedAt >= AskAgainMs) {
      MeetDatagram ask;
      ask.What = MeetDatagram::List;
      ask.Page = static_cast<uint8_t>(page);
      SendBytes(fd, to, EncodeMeet(ask));
      askedAt = now;
    }
    pollfd p{fd, POLLIN, 0};
    // Waits no longer than the time left: with 100 ms to go it waits 100, not 300. A timeout goes
    // round again, where the request is repeated if it is due.
    if (::poll(&p, 1, static_cast<int>(std::min<long long>(until - now, AskAgainMs))) <= 0) continue;
    // The spare byte makes an oversized datagram arrive longer than the limit, so ParseMeet
    // refuses it; without it the cut datagram would have a permitted size.
    uint8_t buf[MeetDatagramBytes + 1];
    sockaddr_in from{};
    socklen_t fl = sizeof from;
    const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
    MeetDatagram d;
    // A late second copy of an earlier page fails the page test; taking it would list its games
    // twice and skip a page.
    if (n <= 0 || !SameAddress(from, to) || !ParseMeet(buf, static_cast<size_t>(n), d) || d.What != MeetDatagram::Games ||
        d.Page != page)
      continue;
    // One page counts as an answer. If time runs out on a later page, the games gathered so far
    // are returned.
    answered = true;
    pages = d.Pages;
    for (const MeetGame& g : d.Entries) {
      FoundSession s;
      const size_t colon = g.At.Text().rfind(':');
      s.Address = g.At.Text().substr(0, colon);
      s.Port = g.At.Port;
      s.SessionName = g.SessionName.empty() ? "?" : g.SessionName;
      s.HostName = g.HostName;
      s.Setup = g.Setup;
      s.Full = g.Full;
      s.Internet = true;
      games.push_back(s);
    }
    ++page;
    // Drops the wait left from the last request, so the next page need not wait out its 300 ms.
    askedAt = 0;
  }
  ::close(fd);
  if (!answered) why = "the meeting server at " + server + " did not answer";
  return games;
}

// Last is what Tick compares against and what Take repeats after a knock, so it must hold the game
// just sent.
void MeetRegistration::Send(int socket, const MeetGame& game) {
  MeetDatagram d;
  d.What = MeetDatagram::Register;
  d.Cookie = Cookie;
  d.Game = game;
  SendBytes(socket, Server, EncodeMeet(d));
  Last = game;
}

void MeetRegistration::Tick(int socket, long long nowMs, const MeetGame& game) {
  // A seat taken or freed shows in the list at once, not at the next keep-alive.
  if (nowMs < NextAt && (!Listed || SameGame(game, Last))) return;
  Send(socket, game);
  // Listed is still the state before this request's answer. A first Tick at 0 is due again at 1000
  // even if the host is listed by then; only that second one starts the keep-alive pace.
  NextAt = nowMs + (Listed ? MeetKeepAliveMs : RetryMs);
}

// The address is already in network order in memory, so its bytes copy straight across with the
// first octet in Ip[0]; only the port needs swapping.
MeetAddress MeetAddressOf(const sockaddr_in& a) {
  MeetAddress m;
  std::memcpy(m.Ip.data(), &a.sin_addr.s_addr, 4);
  m.Port = ntohs(a.sin_port);
  return m;
}

sockaddr_in SocketAddressOf(const MeetAddress& a) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  std::memcpy(&s.sin_addr.s_addr, a.Ip.data(), 4);
  s.sin_port = htons(a.Port);
  return s;
}

bool MeetRegistration::Take(int socket, const uint8_t* bytes, size_t size, const sockaddr_in& from) {
  if (!SameAddress(from, Server)) return false;
  MeetDatagram d;
  // True even when unreadable: it came from the server, so it is not the game's to handle.
  if (!ParseMeet(bytes, size, d)) return true;
  if (d.What == MeetDatagram::Introduce || d.What == MeetDatagram::IntroduceRelayed) {
    const long long now = NowMs();
    // Keeps the openings of the last second only. After eight at time 0, an introduction at 900 ms
    // is ignored and one at 1000 ms is served.
    Opened.erase(std::remove_if(Opened.begin(), Opened.end(), [&](long long t) { return now - t >= 1000; }), Opened.end());
    if (!Listed || Opened.size() >= OpeningsPerSecond) return true;
    Opened.push_back(now);
    if (d.What == MeetDatagram::IntroduceRelayed && std::find(Relayed.begin(), Relayed.end(), d.Peer) == Relayed.end()) {
      Relayed.push_back(d.Peer);
      // Only the 16 newest relayed addresses are remembered; the one added first goes first.
      if (Relayed.size() > 16) Relayed.erase(Relayed.begin());
    }
    MeetDatagram open;
    open.What = MeetDatagram::Open;
    SendBytes(socket, SocketAddressOf(d.Peer), EncodeMeet(open));
    return true;
  }
  if (d.What != MeetDatagram::Ack) return true;
  // Stored before the status is looked at, because the reply to a knock must already carry it.
  Cookie = d.Cookie;
  if (d.Status == MeetDatagram::Knock) {
    Listed = false;
    Send(socket, Last);  // the cookie proves this address is ours: at once
  } else if (d.Status == MeetDatagram::Listed) {
    Listed = true;
    SeenAt = d.Game.At.Text();
    Refusal.clear();
  } else {
    Listed = false;
    Refusal = d.Words;
    // A refused host asks again at the keep-alive pace instead of every second. With Listed false,
    // a change to the game does not bring that forward.
    NextAt = NowMs() + MeetKeepAliveMs;
  }
  return true;
}

void MeetRegistration::Leave(int socket) {
  // With no cookie yet the server would not accept the request, so none is sent. Leave goes out
  // once and is not repeated; if it is lost, the server drops the match after its silence limit.
  if (Cookie == 0) return;
  MeetDatagram d;
  d.What = MeetDatagram::Leave;
  d.Cookie = Cookie;
  SendBytes(socket, Server, EncodeMeet(d));
  Listed = false;
}

void MeetPunch::Send(int socket) {
  MeetDatagram d;
  d.What = MeetDatagram::Punch;
  d.Cookie = Cookie;
  d.Peer = Host;
  SendBytes(socket, Server, EncodeMeet(d));
}

void MeetPunch::AskRelay(int socket) {
  MeetDatagram d;
  d.What = MeetDatagram::AskRelay;
  d.Cookie = Cookie;
  SendBytes(socket, Server, EncodeMeet(d));
}

// Sends nothing itself: the address goes out with the next punch that is due.
void MeetPunch::Announce(const sockaddr_in& relayed) {
  Announcing = true;
  Relayed = MeetAddressOf(relayed);
}

void MeetPunch::Tick(int socket, long long nowMs) {
  // A credential is asked for until one comes.
  if (WantRelay && !HasRelay && RelayRefusal.empty() && nowMs >= RelayNextAt) {
    AskRelay(socket);
    RelayNextAt = nowMs + PunchEveryMs;
  }
  if (nowMs < NextAt) return;
  // The plain punch goes on beside the relayed one, since the server acknowledges only the plain
  // one and that answer keeps the cookie fresh.
  Send(socket);
  if (Announcing) {
    MeetDatagram d;
    d.What = MeetDatagram::RelayedPunch;
    d.Cookie = Cookie;
    d.Peer = Host;
    d.Relayed = Relayed;
    SendBytes(socket, Server, EncodeMeet(d));
  }
  NextAt = nowMs + PunchEveryMs;
}

bool MeetPunch::Take(int socket, const uint8_t* bytes, size_t size, const sockaddr_in& from) {
  MeetDatagram d;
  // The host's opening needs no answer: it has done its work on the way in.
  if (!SameAddress(from, Server)) return ParseMeet(bytes, size, d) && d.What == MeetDatagram::Open;
  if (!ParseMeet(bytes, size, d)) return true;
  if (d.What == MeetDatagram::Relay && WantRelay) {
    if (HasRelay) return true;  // the relay in use keeps the credential it began with
    HasRelay = true;
    RelayAt = SocketAddressOf(d.Peer);
    Credential = {d.Username, d.Password};
    return true;
  }
  if (d.What != MeetDatagram::Ack) return true;
  Cookie = d.Cookie;
  // A knock may also answer AskRelay. Only the punch is repeated here; Tick asks for the relay
  // again with the new cookie when RelayNextAt comes. Other refusals, such as a host not listed,
  // change nothing, and the punching goes on.
  if (d.Status == MeetDatagram::Knock) Send(socket);
  else if (d.Status == MeetDatagram::Listed) SeenAt = d.Game.At.Text();
  else if (WantRelay && d.Words == MeetNoRelayWords) RelayRefusal = d.Words;
  return true;
}
