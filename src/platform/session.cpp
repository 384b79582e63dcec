#include "platform/session.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace {

const char Magic[] = "FRAGFIELD1";  // first bytes of every hello, welcome and search
constexpr size_t MagicLength = sizeof(Magic) - 1;
constexpr uint8_t Hello = 'H', Welcome = 'W', Refused = 'R', GameMessage = 'M', KeepAlive = 'K', Bye = 'B';
constexpr int KeepAliveMs = 1000;
// A search is padded to at least the size of any answer, so a forged sender address never gets
// more bytes back than it sent.
constexpr size_t SearchSize = 256;

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Reason() { return std::strerror(errno); }

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::string Frame(uint8_t kind, const std::string& payload) {
  std::string f;
  f += static_cast<char>(kind);
  f += static_cast<char>(payload.size());
  return f + payload;
}

// Splits "magic name\nrest"; false when the magic is missing.
bool Greeting(const std::string& payload, std::string& name, std::string& rest) {
  if (payload.compare(0, MagicLength, Magic) != 0) return false;
  std::string body = payload.substr(MagicLength);
  size_t nl = body.find('\n');
  name = CleanPlayerName(body.substr(0, nl));
  rest = nl == std::string::npos ? "" : body.substr(nl + 1);
  return true;
}

// Blocking, so a frame is written whole, but only for so long.
void SetUpPeerSocket(int fd, int sendTimeoutMs) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  timeval tv{sendTimeoutMs / 1000, (sendTimeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool Resolve(const std::string& address, uint16_t port, sockaddr_in& out) {
  addrinfo hints{}, *res = nullptr;
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  if (::getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res) return false;
  std::memcpy(&out, res->ai_addr, sizeof out);
  ::freeaddrinfo(res);
  return true;
}

}  // namespace

std::string CleanPlayerName(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > name.size()) break;  // not UTF-8 from here on
    if (len == 1 && (c < 32 || c == 127)) {
      ++i;
      continue;
    }
    if (out.size() + len > PlayerNameLength) break;
    out.append(name, i, len);
    i += len;
  }
  return out;
}

void Session::Host(uint16_t port, const std::string& sessionName, const std::string& playerName, const std::string& setup) {
  Close();
  ListenFd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (ListenFd < 0) throw InOutError("Cannot open a network game: " + Reason());
  int on = 1;
  ::setsockopt(ListenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(port);
  if (::bind(ListenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ListenFd, 4) != 0) {
    std::string why = Reason();
    CloseFd(ListenFd);
    throw InOutError("Cannot open a network game on port " + std::to_string(port) + ": " + why);
  }
  socklen_t len = sizeof a;
  ::getsockname(ListenFd, reinterpret_cast<sockaddr*>(&a), &len);
  BoundPort = ntohs(a.sin_port);
  // The search answer shares the port number; without it the game can still be joined by address.
  SearchFd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (SearchFd >= 0) {
    ::setsockopt(SearchFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(SearchFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) CloseFd(SearchFd);
  }
  Name = CleanPlayerName(playerName);
  SessionName = CleanPlayerName(sessionName);
  Setup = setup.substr(0, 120);
  Hosting = Open = true;
  Stop = false;
  Worker = std::thread(&Session::Run, this);
}

void Session::Join(const std::string& address, uint16_t port, const std::string& playerName, int timeoutMs) {
  Close();
  const std::string where = address + ":" + std::to_string(port);
  sockaddr_in a{};
  if (!Resolve(address, port, a)) throw InOutError("Cannot find the network game at " + where);
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw InOutError("Cannot join the network game at " + where + ": " + Reason());
  auto fail = [&](const std::string& why) {
    ::close(fd);
    throw InOutError("Cannot join the network game at " + where + ": " + why);
  };
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) fail(Reason());
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) fail("no answer");
  int err = 0;
  socklen_t el = sizeof err;
  ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &el);
  if (err != 0) fail(std::strerror(err));
  SetUpPeerSocket(fd, SendTimeoutMs);
  Name = CleanPlayerName(playerName);
  std::string hello = Frame(Hello, std::string(Magic) + Name);
  if (!WriteAll(fd, reinterpret_cast<const uint8_t*>(hello.data()), hello.size())) fail(Reason());
  // The welcome (or a refusal) is the first frame back.
  std::vector<uint8_t> got;
  long long until = NowMs() + timeoutMs;
  while (got.size() < 2 || got.size() < 2u + got[1]) {
    long long left = until - NowMs();
    pollfd r{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&r, 1, static_cast<int>(left)) <= 0) fail("the host did not answer");
    uint8_t buf[512];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) fail("the host closed the connection");
    got.insert(got.end(), buf, buf + n);
  }
  std::string payload(got.begin() + 2, got.begin() + 2 + got[1]);
  if (got[0] == Refused) fail("that game already has its two players");
  std::string host, setup;
  if (got[0] != Welcome || !Greeting(payload, host, setup)) fail("that is not a Fragfield game");
  Inbox.assign(got.begin() + 2 + got[1], got.end());
  {
    std::lock_guard<std::mutex> g(Lock);
    Peer = host;
  }
  Setup = setup;
  PeerGreeted = true;
  PeerFd = fd;
  LastHeard = LastSent = NowMs();
  Hosting = false;
  Open = true;
  Stop = false;
  Worker = std::thread(&Session::Run, this);
}

void Session::Close() {
  if (Worker.joinable()) {
    if (PeerFd >= 0 && PeerGreeted) SendFrame(Bye, "");
    Stop = true;
    Worker.join();
  }
  int fd = PeerFd.exchange(-1);
  CloseFd(fd);
  CloseFd(ListenFd);
  CloseFd(SearchFd);
  Open = Hosting = PeerGreeted = HadPeer = false;
  Inbox.clear();
  std::lock_guard<std::mutex> g(Lock);
  Peer.clear();
  Events.clear();
}

std::string Session::PeerName() const {
  std::lock_guard<std::mutex> g(Lock);
  return Peer;
}

bool Session::SendFrame(uint8_t kind, const std::string& payload) {
  std::lock_guard<std::mutex> g(SendLock);
  int fd = PeerFd;
  if (fd < 0) return false;
  std::string f = Frame(kind, payload);
  LastSent = NowMs();
  if (WriteAll(fd, reinterpret_cast<const uint8_t*>(f.data()), f.size())) return true;
  // A frame cut short leaves the stream unreadable: end it, and the worker drops the peer.
  ::shutdown(fd, SHUT_RDWR);
  return false;
}

void Session::Send(const uint8_t (&data)[8]) {
  if (PeerGreeted) SendFrame(GameMessage, std::string(reinterpret_cast<const char*>(data), 8));
}

bool Session::Poll(SessionEvent& e) {
  std::lock_guard<std::mutex> g(Lock);
  if (Events.empty()) return false;
  e = std::move(Events.front());
  Events.pop_front();
  return true;
}

void Session::Push(SessionEvent e) {
  std::lock_guard<std::mutex> g(Lock);
  Events.push_back(std::move(e));
}

void Session::DropPeer() {
  std::string gone;
  {
    std::lock_guard<std::mutex> g(Lock);
    gone.swap(Peer);
  }
  {
    std::lock_guard<std::mutex> g(SendLock);
    int fd = PeerFd.exchange(-1);
    CloseFd(fd);
  }
  bool wasGreeted = PeerGreeted;
  PeerGreeted = false;
  Inbox.clear();
  if (wasGreeted) Push({SessionEvent::PlayerDeleted, gone, {}});
}

void Session::Accept() {
  int fd = ::accept(ListenFd, nullptr, nullptr);
  if (fd < 0) return;
  if (PeerFd >= 0 || HadPeer) {
    // A third machine, or one arriving after the other player left: the match is not theirs.
    std::string f = Frame(Refused, "");
    WriteAll(fd, reinterpret_cast<const uint8_t*>(f.data()), f.size());
    ::close(fd);
    return;
  }
  SetUpPeerSocket(fd, SendTimeoutMs);
  PeerFd = fd;
  PeerGreeted = false;
  Inbox.clear();
  LastHeard = AcceptedAt = NowMs();
}

// False when the peer has to go: closed, silent, or speaking something that is not our game.
bool Session::ReadPeer() {
  uint8_t buf[1024];
  ssize_t n = ::recv(PeerFd, buf, sizeof buf, MSG_DONTWAIT);
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  Inbox.insert(Inbox.end(), buf, buf + n);
  LastHeard = NowMs();
  while (Inbox.size() >= 2 && Inbox.size() >= 2u + Inbox[1]) {
    uint8_t kind = Inbox[0];
    std::string payload(Inbox.begin() + 2, Inbox.begin() + 2 + Inbox[1]);
    Inbox.erase(Inbox.begin(), Inbox.begin() + 2 + Inbox[1]);
    if (!PeerGreeted) {
      std::string name, rest;
      if (!Hosting || kind != Hello || !Greeting(payload, name, rest)) return false;
      {
        std::lock_guard<std::mutex> g(Lock);
        Peer = name;
      }
      PeerGreeted = true;
      HadPeer = true;
      if (!SendFrame(Welcome, std::string(Magic) + Name + "\n" + Setup)) return false;
      Push({SessionEvent::PlayerAdded, name, {}});
      continue;
    }
    if (kind == GameMessage) {
      if (payload.size() != 8) return false;
      {
        std::lock_guard<std::mutex> g(Lock);
        if (Events.size() >= MaxQueuedEvents) return false;
      }
      SessionEvent e{SessionEvent::Message, "", {}};
      std::memcpy(e.Data, payload.data(), 8);
      Push(std::move(e));
    } else if (kind == Bye) {
      return false;
    } else if (kind != KeepAlive) {
      return false;
    }
  }
  return true;
}

void Session::AnswerSearch() {
  uint8_t buf[SearchSize + 16];
  sockaddr_in from{};
  socklen_t fl = sizeof from;
  ssize_t n = ::recvfrom(SearchFd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fl);
  if (n < static_cast<ssize_t>(SearchSize) || std::memcmp(buf, Magic, MagicLength) != 0 || buf[MagicLength] != '?')
    return;
  std::string answer = std::string(Magic) + "!" + SessionName + "\n" + Name + "\n" + (PeerFd >= 0 ? "full" : "open") +
                       "\n" + std::to_string(BoundPort) + "\n" + Setup;
  answer.resize(std::min(answer.size(), SearchSize));
  ::sendto(SearchFd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), fl);
}

void Session::Run() {
  while (!Stop) {
    pollfd fds[3];
    int n = 0;
    int peer = PeerFd;
    if (ListenFd >= 0) fds[n++] = {ListenFd, POLLIN, 0};
    if (SearchFd >= 0) fds[n++] = {SearchFd, POLLIN, 0};
    if (peer >= 0) fds[n++] = {peer, POLLIN, 0};
    ::poll(fds, static_cast<nfds_t>(n), 50);
    for (int i = 0; i < n; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (fds[i].fd == ListenFd) Accept();
      else if (fds[i].fd == SearchFd) AnswerSearch();
      else if (fds[i].fd == peer && !ReadPeer()) DropPeer();
    }
    long long now = NowMs();
    if (PeerFd >= 0) {
      if (PeerGreeted ? now - LastHeard > LostAfterMs : now - AcceptedAt > GreetWithinMs) DropPeer();
      else if (PeerGreeted && now - LastSent > KeepAliveMs && !SendFrame(KeepAlive, "")) DropPeer();
    }
  }
}

std::vector<FoundSession> SearchSessions(uint16_t port, int ms) {
  std::vector<FoundSession> found;
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return found;
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  std::string ask = std::string(Magic) + "?";
  ask.resize(SearchSize, '\0');
  for (const char* to : {"255.255.255.255", "127.0.0.1"}) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, to, &a.sin_addr);
    ::sendto(fd, ask.data(), ask.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  long long until = NowMs() + ms;
  while (true) {
    long long left = until - NowMs();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[512];
    sockaddr_in from{};
    socklen_t fl = sizeof from;
    ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
    if (n < static_cast<ssize_t>(MagicLength + 1) || std::memcmp(buf, Magic, MagicLength) != 0 || buf[MagicLength] != '!')
      continue;
    std::string body(buf + MagicLength + 1, static_cast<size_t>(n) - MagicLength - 1);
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
    char ip[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
    s.Address = ip;
    s.SessionName = CleanPlayerName(parts[0]);
    s.HostName = CleanPlayerName(parts[1]);
    s.Full = parts[2] == "full";
    s.Port = static_cast<uint16_t>(std::atoi(parts[3].c_str()));
    s.Setup = parts[4].substr(0, 120);
    bool seen = false;
    for (const FoundSession& f : found) seen |= f.Port == s.Port && f.SessionName == s.SessionName && f.HostName == s.HostName;
    if (!seen) found.push_back(s);
  }
  ::close(fd);
  return found;
}
