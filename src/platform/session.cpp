#include "platform/session.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/clock.h"
#include "platform/errors.h"

namespace {

const char Magic[] = "FRAGFIELD";  // the start of every hello, whatever its version
constexpr size_t MagicLength = sizeof(Magic) - 1;
const char SearchMagic[] = "FRAGFIELD2";
constexpr size_t SearchMagicLength = sizeof(SearchMagic) - 1;
constexpr uint8_t Hello = 'H', Welcome = 'W', Refused = 'R', GameMessage = 'M', Ping = 'K', Pong = 'P', Bye = 'B';
constexpr int PingEveryMs = 200;
constexpr size_t TripsKept = 16;
// A search is padded to at least the size of any answer, so a forged sender address never gets
// more bytes back than it sent.
constexpr size_t SearchSize = 256;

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

std::vector<uint8_t> Frame(uint8_t kind, const uint8_t* payload, size_t n) {
  std::vector<uint8_t> f{kind, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                         static_cast<uint8_t>(n >> 24)};
  f.insert(f.end(), payload, payload + n);
  return f;
}
std::vector<uint8_t> Frame(uint8_t kind, const std::string& text) {
  return Frame(kind, reinterpret_cast<const uint8_t*>(text.data()), text.size());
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

bool SameToken(const SessionToken& a, const SessionToken& b) {
  uint8_t d = 0;  // every byte compared, so the time taken tells nothing
  for (size_t i = 0; i < TokenLength; ++i) d |= a[i] ^ b[i];
  return d == 0;
}

// What a connection attempt came back with.
struct Greeting {
  int Fd = -1;
  bool Refused = false;
  std::string Why;  // the host's words, or what went wrong
  int Seat = 0;
  std::string HostName;
  std::vector<uint8_t> Rest;  // bytes after the welcome
};

Greeting ConnectAndGreet(const std::string& address, uint16_t port, const HelloRecord& hello, int timeoutMs, int sendTimeoutMs) {
  Greeting g;
  sockaddr_in a{};
  if (!Resolve(address, port, a)) {
    g.Why = "no such address";
    return g;
  }
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) {
    g.Why = Reason();
    return g;
  }
  auto fail = [&](const std::string& why) {
    ::close(fd);
    g.Why = why;
    return g;
  };
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) return fail(Reason());
  const long long until = NowMs() + timeoutMs;
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return fail("no answer");
  int err = 0;
  socklen_t el = sizeof err;
  ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &el);
  if (err != 0) return fail(std::strerror(err));
  SetUpPeerSocket(fd, sendTimeoutMs);
  std::vector<uint8_t> body = EncodeHello(hello);
  std::vector<uint8_t> f = Frame(Hello, body.data(), body.size());
  if (!WriteAll(fd, f.data(), f.size())) return fail(Reason());
  // The welcome (or a refusal) is the first frame back.
  std::vector<uint8_t> got;
  while (got.size() < FrameHeadSize || got.size() < FrameHeadSize + ReadFrameHead(got.data()).Length) {
    if (got.size() >= FrameHeadSize && ReadFrameHead(got.data()).Length > MaxHelloBytes) return fail("that is not a Fragfield game");
    long long left = until - NowMs();
    pollfd r{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&r, 1, static_cast<int>(left)) <= 0) return fail("the host did not answer");
    uint8_t buf[512];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return fail("the host closed the connection (a game of another version?)");
    got.insert(got.end(), buf, buf + n);
  }
  const FrameHead head = ReadFrameHead(got.data());
  const uint8_t* payload = got.data() + FrameHeadSize;
  if (head.Kind == Refused) {
    g.Refused = true;
    return fail(CleanText(std::string(payload, payload + head.Length), 200));
  }
  if (head.Kind != Welcome || head.Length < 1 || payload[0] < 1 || payload[0] > MaxJoiners)
    return fail("that is not a Fragfield game");
  g.Fd = fd;
  g.Seat = payload[0];
  g.HostName = CleanPlayerName(std::string(payload + 1, payload + head.Length));
  g.Rest.assign(got.begin() + static_cast<long>(FrameHeadSize + head.Length), got.end());
  return g;
}

}  // namespace

std::vector<uint8_t> EncodeHello(const HelloRecord& h) {
  std::vector<uint8_t> out(Magic, Magic + MagicLength);
  out.push_back(static_cast<uint8_t>(h.Version));
  out.push_back(static_cast<uint8_t>(h.Version >> 8));
  out.insert(out.end(), h.Token.begin(), h.Token.end());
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
  if (size < at + TokenLength + 1) {
    why = "a hello cut short";
    return false;
  }
  std::memcpy(out.Token.data(), bytes + at, TokenLength);
  at += TokenLength;
  const size_t count = bytes[at++];
  if (count < 1 || count > MaxMachinePlayers) {
    why = "a hello with " + std::to_string(count) + " players";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    if (at >= size || bytes[at] > PlayerNameLength || size - at - 1 < bytes[at]) {
      why = "a hello cut short";
      return false;
    }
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

FrameHead ReadFrameHead(const uint8_t* b) {
  return {b[0], static_cast<uint32_t>(b[1]) | static_cast<uint32_t>(b[2]) << 8 | static_cast<uint32_t>(b[3]) << 16 |
                    static_cast<uint32_t>(b[4]) << 24};
}

std::string CleanPlayerName(const std::string& name) {
  const std::string clean = CleanText(name, PlayerNameLength);
  // Every player is somebody: a name of nothing shown would leave the slot to a computer's name.
  return clean.empty() ? "Player" : clean;
}

std::string CleanText(const std::string& name, size_t limit) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool whole = len > 0 && i + len <= name.size();
    for (size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
    if (!whole) {
      // A byte that is not UTF-8 is shown as a question mark; what follows is read on.
      if (out.size() + 1 > limit) break;
      out += '?';
      ++i;
      continue;
    }
    if (len == 1 && (c < 32 || c == 127)) {
      ++i;
      continue;
    }
    if (out.size() + len > limit) break;
    out.append(name, i, len);
    i += len;
  }
  return out;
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
  ListenFd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (ListenFd < 0) throw InOutError("Cannot open a network game: " + Reason());
  int on = 1;
  ::setsockopt(ListenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(port);
  if (::bind(ListenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ListenFd, 8) != 0) {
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
  SeatLimit = std::clamp(seats, 1, MaxJoiners);
  Hosting = Open = true;
  Stop = false;
  Worker = std::thread(&Session::Run, this);
}

void Session::Join(const std::string& address, uint16_t port, const HelloRecord& hello, int timeoutMs) {
  Close();
  Greeting g = ConnectAndGreet(address, port, hello, timeoutMs, SendTimeoutMs);
  const std::string where = address + ":" + std::to_string(port);
  LastJoinRefused = g.Refused;
  if (g.Fd < 0) throw InOutError("Cannot join the network game at " + where + ": " + g.Why);
  HostAddress = address;
  HostPort = port;
  MyHello = hello;
  MySeat = g.Seat;
  Name = hello.Names.empty() ? "" : CleanPlayerName(hello.Names[0]);
  {
    std::lock_guard<std::mutex> lk(Lock);
    Host_ = g.HostName;
  }
  Link& l = Links[0];
  l.In = std::move(g.Rest);
  l.Greeted = true;
  l.SaidBye = false;
  l.Heard = l.Sent = NowMs();
  l.Fd = g.Fd;
  Hosting = false;
  Open = true;
  Stop = false;
  Worker = std::thread(&Session::Run, this);
}

void Session::Close() {
  if (Worker.joinable()) {
    for (Link& l : Links)
      if (l.Greeted) SendFrame(l, Bye, nullptr, 0);
    Stop = true;
    Worker.join();
  }
  // Said goodbye, the links end gently: what the other side sent last is read away, so the
  // close does not reset the connection under the frames it has still to read.
  const long long until = NowMs() + 300;
  for (Link& l : Links) {
    int fd = l.Fd.exchange(-1);
    if (fd >= 0 && l.Greeted) {
      ::shutdown(fd, SHUT_WR);
      uint8_t buf[4096];
      for (long long left; (left = until - NowMs()) > 0;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0 || ::recv(fd, buf, sizeof buf, 0) <= 0) break;
      }
    }
    CloseFd(fd);
    l.In.clear();
    l.Greeted = false;
    l.Trips.clear();
    l.LastTrip = -1;
  }
  for (Link& w : Waiting) {
    int fd = w.Fd.exchange(-1);
    CloseFd(fd);
  }
  Waiting.clear();
  CloseFd(ListenFd);
  CloseFd(SearchFd);
  Open = Hosting = Rejoining = false;
  SeatsClosed = false;
  MySeat = 0;
  std::lock_guard<std::mutex> lk(Lock);
  for (SeatInfo& s : Seats) s = SeatInfo{};
  Host_.clear();
  Events.clear();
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

bool Session::SendFrame(Link& l, uint8_t kind, const uint8_t* payload, size_t n) {
  std::lock_guard<std::mutex> g(SendLock);
  int fd = l.Fd;
  if (fd < 0) return false;
  std::vector<uint8_t> f = Frame(kind, payload, n);
  if (WriteAll(fd, f.data(), f.size())) return true;
  // A frame cut short leaves the stream unreadable: end it, and the worker drops the link.
  ::shutdown(fd, SHUT_RDWR);
  return false;
}

void Session::Send(int seat, const std::vector<uint8_t>& data) {
  if (Hosting && (seat < 1 || seat > MaxJoiners)) return;
  Link& l = LinkOf(seat);
  if (l.Greeted) SendFrame(l, GameMessage, data.data(), data.size());
}

void Session::Broadcast(const std::vector<uint8_t>& data) {
  if (!Hosting) return Send(0, data);
  for (int s = 1; s <= MaxJoiners; ++s) Send(s, data);
}

bool Session::Poll(SessionEvent& e) {
  std::lock_guard<std::mutex> g(Lock);
  if (Events.empty()) return false;
  e = std::move(Events.front());
  Events.pop_front();
  return true;
}

int Session::RoundTripMs(int seat) const {
  if (Hosting && (seat < 1 || seat > MaxJoiners)) return -1;
  std::lock_guard<std::mutex> g(Lock);
  const Link& l = Links[Hosting ? seat : 0];
  if (l.Trips.empty()) return -1;
  return *std::max_element(l.Trips.begin(), l.Trips.end());
}

int Session::LastRoundTripMs(int seat) const {
  if (Hosting && (seat < 1 || seat > MaxJoiners)) return -1;
  std::lock_guard<std::mutex> g(Lock);
  return Links[Hosting ? seat : 0].LastTrip;
}

void Session::Push(SessionEvent e) {
  std::lock_guard<std::mutex> g(Lock);
  Events.push_back(std::move(e));
}

void Session::DropLink(int seat, bool lost) {
  Link& l = LinkOf(seat);
  {
    std::lock_guard<std::mutex> g(SendLock);
    int fd = l.Fd.exchange(-1);
    CloseFd(fd);
  }
  const bool was = l.Greeted;
  l.Greeted = false;
  l.In.clear();
  if (!was || !lost) return;
  std::vector<std::string> names;
  if (Hosting) {
    std::lock_guard<std::mutex> g(Lock);
    Seats[seat].Lost = true;
    names = Seats[seat].Names;
  }
  Push({SessionEvent::PlayerLost, Hosting ? seat : 0, names, {}});
  if (!Hosting) {
    Rejoining = true;
    LastTry = 0;
  }
}

void Session::Accept() {
  int fd = ::accept(ListenFd, nullptr, nullptr);
  if (fd < 0) return;
  SetUpPeerSocket(fd, SendTimeoutMs);
  // Nobody waiting for a seat holds it: the oldest silent newcomer makes room.
  if (Waiting.size() >= MaxWaiting) {
    int old = Waiting.front().Fd.exchange(-1);
    CloseFd(old);
    Waiting.pop_front();
  }
  Link& w = Waiting.emplace_back();
  w.Fd = fd;
  w.Since = w.Heard = NowMs();
}

// Hands a newcomer's connection a seat, or turns it away; false when the connection ends here.
bool Session::Greet(Link& w, const HelloRecord& h) {
  auto refuse = [&](const std::string& why) {
    std::vector<uint8_t> f = Frame(Refused, why);
    WriteAll(w.Fd, f.data(), f.size());
    return false;
  };
  if (h.Version != NetworkVersion)
    return refuse("this host plays network version " + std::to_string(NetworkVersion) + " of Fragfield, that machine version " +
                  std::to_string(h.Version) + ": both need the same version");
  int seat = 0;
  bool back = false;
  {
    std::lock_guard<std::mutex> g(Lock);
    for (int s = 1; s <= MaxJoiners && seat == 0; ++s)
      if (Seats[s].Taken && SameToken(Seats[s].Token, h.Token)) seat = s, back = true;
    if (seat == 0 && !SeatsClosed)
      for (int s = 1; s <= SeatLimit && seat == 0; ++s)
        if (!Seats[s].Taken) seat = s;
    if (seat != 0) {
      Seats[seat].Taken = true;
      Seats[seat].Lost = false;
      Seats[seat].Token = h.Token;
      if (!back) Seats[seat].Names = h.Names;
    }
  }
  if (seat == 0) return refuse(SeatsClosed ? "the match on that host has already started" : "that game already has all its players");
  // A stale link of the same player (a cable pulled a moment ago) gives way.
  Link& l = Links[seat];
  {
    std::lock_guard<std::mutex> g(SendLock);
    int old = l.Fd.exchange(-1);
    CloseFd(old);
  }
  l.In = std::move(w.In);
  l.Heard = l.Sent = NowMs();
  l.Greeted = true;
  l.SaidBye = false;
  l.Fd = w.Fd.exchange(-1);
  std::string welcome(1, static_cast<char>(seat));
  welcome += Name;
  if (!SendFrame(l, Welcome, reinterpret_cast<const uint8_t*>(welcome.data()), welcome.size())) return true;
  Push({back ? SessionEvent::PlayerBack : SessionEvent::PlayerAdded, seat, SeatNames(seat), {}});
  return true;
}

bool Session::OnFrame(Link& l, int seat, uint8_t kind, const std::vector<uint8_t>& payload) {
  switch (kind) {
    case GameMessage: {
      {
        std::lock_guard<std::mutex> g(Lock);
        if (Events.size() >= MaxQueuedEvents) return false;
      }
      Push({SessionEvent::Message, seat, {}, payload});
      return true;
    }
    case Ping:
      if (payload.size() != 8) return false;
      SendFrame(l, Pong, payload.data(), payload.size());
      return true;
    case Pong: {
      if (payload.size() != 8) return false;
      long long sent = 0;
      std::memcpy(&sent, payload.data(), 8);
      const long long trip = NowMs() - sent;
      if (trip < 0 || trip > 60000) return true;  // not an answer to a ping of ours
      std::lock_guard<std::mutex> g(Lock);
      l.LastTrip = static_cast<int>(trip);
      l.Trips.push_back(l.LastTrip);
      if (l.Trips.size() > TripsKept) l.Trips.pop_front();
      return true;
    }
    case Bye:
      l.SaidBye = true;
      Push({SessionEvent::PlayerLeft, seat, Hosting ? SeatNames(seat) : std::vector<std::string>{}, {}});
      return false;
    default:
      return false;
  }
}

// False when the link has to go: closed, or speaking something that is not our game.
bool Session::ReadLink(Link& l, int seat) {
  uint8_t buf[65536];
  ssize_t n = ::recv(l.Fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  l.In.insert(l.In.end(), buf, buf + n);
  l.Heard = NowMs();
  size_t at = 0;
  while (l.In.size() - at >= FrameHeadSize) {
    const FrameHead head = ReadFrameHead(l.In.data() + at);
    if (head.Length > MaxMessageBytes) return false;
    if (l.In.size() - at - FrameHeadSize < head.Length) break;
    std::vector<uint8_t> payload(l.In.begin() + static_cast<long>(at + FrameHeadSize),
                                 l.In.begin() + static_cast<long>(at + FrameHeadSize + head.Length));
    at += FrameHeadSize + head.Length;
    if (!OnFrame(l, seat, head.Kind, payload)) {
      l.In.clear();
      return false;
    }
  }
  l.In.erase(l.In.begin(), l.In.begin() + static_cast<long>(at));
  return true;
}

void Session::AnswerSearch() {
  uint8_t buf[SearchSize + 16];
  sockaddr_in from{};
  socklen_t fl = sizeof from;
  ssize_t n = ::recvfrom(SearchFd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fl);
  if (n < static_cast<ssize_t>(SearchSize) || std::memcmp(buf, SearchMagic, SearchMagicLength) != 0 ||
      buf[SearchMagicLength] != '?')
    return;
  const bool full = SeatsClosed || SeatsTaken() >= SeatLimit;
  std::string answer = std::string(SearchMagic) + "!" + SessionName + "\n" + Name + "\n" + (full ? "full" : "open") + "\n" +
                       std::to_string(BoundPort) + "\n" + Setup;
  answer.resize(std::min(answer.size(), SearchSize));
  ::sendto(SearchFd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), fl);
}

void Session::TryRejoin() {
  const long long now = NowMs();
  if (now - LastTry < 500) return;
  LastTry = now;
  Greeting g = ConnectAndGreet(HostAddress, HostPort, MyHello, 1000, SendTimeoutMs);
  if (g.Fd < 0) {
    if (g.Refused) {
      Rejoining = false;
      Push({SessionEvent::PlayerLeft, 0, {}, std::vector<uint8_t>(g.Why.begin(), g.Why.end())});
    }
    return;
  }
  Link& l = Links[0];
  l.In = std::move(g.Rest);
  l.Heard = l.Sent = NowMs();
  l.Greeted = true;
  l.SaidBye = false;
  l.Fd = g.Fd;
  Rejoining = false;
  Push({SessionEvent::PlayerBack, 0, {}, {}});
}

void Session::Run() {
  while (!Stop) {
    std::vector<pollfd> fds;
    std::vector<int> seatOf;  // -2 listen, -3 search, -1 waiting (by order), else the seat
    if (ListenFd >= 0) fds.push_back({ListenFd, POLLIN, 0}), seatOf.push_back(-2);
    if (SearchFd >= 0) fds.push_back({SearchFd, POLLIN, 0}), seatOf.push_back(-3);
    for (int s = 0; s <= MaxJoiners; ++s)
      if (Links[s].Fd >= 0) fds.push_back({Links[s].Fd, POLLIN, 0}), seatOf.push_back(s);
    for (Link& w : Waiting) fds.push_back({w.Fd, POLLIN, 0}), seatOf.push_back(-1);
    ::poll(fds.data(), static_cast<nfds_t>(fds.size()), 20);
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (seatOf[i] == -2) Accept();
      else if (seatOf[i] == -3) AnswerSearch();
      else if (seatOf[i] >= 0 && Links[seatOf[i]].Fd == fds[i].fd && !ReadLink(Links[seatOf[i]], seatOf[i]))
        // After a goodbye nothing is lost and nobody comes back: a joiner that took its host's
        // goodbye for a loss would reconnect to the closing host and wait for a state forever.
        DropLink(seatOf[i], !Links[seatOf[i]].SaidBye);
    }
    // Newcomers: a complete hello takes a seat or is turned away; anything else ends here.
    for (auto it = Waiting.begin(); it != Waiting.end();) {
      Link& w = *it;
      bool keep = true;
      const auto polled = std::find_if(fds.begin(), fds.end(), [&](const pollfd& p) { return p.fd == w.Fd; });
      if (polled != fds.end() && (polled->revents & (POLLIN | POLLHUP | POLLERR))) {
        uint8_t buf[MaxHelloBytes + FrameHeadSize];
        ssize_t n = ::recv(w.Fd, buf, sizeof buf - std::min(w.In.size(), sizeof buf - 1), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) keep = false;
        if (n > 0) w.In.insert(w.In.end(), buf, buf + n);
        if (keep && w.In.size() >= FrameHeadSize) {
          const FrameHead head = ReadFrameHead(w.In.data());
          if (head.Kind != Hello || head.Length > MaxHelloBytes) keep = false;
          else if (w.In.size() >= FrameHeadSize + head.Length) {
            HelloRecord h;
            std::string why;
            const bool ok = ParseHello(w.In.data() + FrameHeadSize, head.Length, h, why);
            w.In.erase(w.In.begin(), w.In.begin() + static_cast<long>(FrameHeadSize + head.Length));
            keep = false;
            if (ok) Greet(w, h);
          }
        }
      }
      if (keep && NowMs() - w.Since > GreetWithinMs) keep = false;
      if (!keep) {
        int fd = w.Fd.exchange(-1);
        CloseFd(fd);
        it = Waiting.erase(it);
      } else {
        ++it;
      }
    }
    const long long now = NowMs();
    for (int s = 0; s <= MaxJoiners; ++s) {
      Link& l = Links[s];
      if (l.Fd < 0 || !l.Greeted) continue;
      if (now - l.Heard > LostAfterMs) {
        DropLink(s, true);
      } else if (now - l.Sent >= PingEveryMs) {
        l.Sent = now;
        uint8_t stamp[8];
        std::memcpy(stamp, &now, 8);
        SendFrame(l, Ping, stamp, 8);
      }
    }
    if (!Hosting && Rejoining) TryRejoin();
  }
}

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
  long long until = NowMs() + ms;
  while (true) {
    long long left = until - NowMs();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[512];
    sockaddr_in from{};
    socklen_t fl = sizeof from;
    ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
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
    char ip[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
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
  return found;
}
