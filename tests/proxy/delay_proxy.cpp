// A TCP proxy for the network tests: every byte from either side reaches the other a delay
// later (MEAN +- JITTER ms, drawn per chunk, order kept), as a slow and uneven link would.
//   delay_proxy LISTEN_PORT TARGET_PORT MEAN_MS JITTER_MS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <vector>

namespace {
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
struct Chunk {
  long long Due;
  std::vector<uint8_t> Bytes;
};
struct Direction {
  int From = -1, To = -1;
  std::deque<Chunk> Queue;
  long long LastDue = 0;
  bool Ended = false;  // the sender closed: what is queued still goes, then the end
};
struct Pair {
  Direction Up, Down;
  bool Dead = false;
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: delay_proxy LISTEN_PORT(0: any) TARGET_PORT MEAN_MS JITTER_MS\n");
    return 2;
  }
  const int listenPort = std::atoi(argv[1]), target = std::atoi(argv[2]), mean = std::atoi(argv[3]), jitter = std::atoi(argv[4]);
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> spread(-jitter, jitter);
  int ls = ::socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  ::setsockopt(ls, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(listenPort));
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  if (::bind(ls, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ls, 16) != 0) {
    std::perror("delay_proxy");
    return 1;
  }
  // Port 0 takes any free one; the first line says which, for the joiners.
  socklen_t len = sizeof a;
  ::getsockname(ls, reinterpret_cast<sockaddr*>(&a), &len);
  std::printf("proxy on port %u\n", static_cast<unsigned>(ntohs(a.sin_port)));
  std::fflush(stdout);
  std::deque<Pair> pairs;
  for (;;) {
    std::vector<pollfd> fds{{ls, POLLIN, 0}};
    for (Pair& p : pairs)
      if (!p.Dead) fds.push_back({p.Up.From, POLLIN, 0}), fds.push_back({p.Down.From, POLLIN, 0});
    // (the sockets are polled one by one below; this wait only keeps the loop from spinning)
    ::poll(fds.data(), fds.size(), 2);
    if (fds[0].revents & POLLIN) {
      int in = ::accept(ls, nullptr, nullptr);
      int out = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in t = a;
      t.sin_port = htons(static_cast<uint16_t>(target));
      if (in >= 0 && ::connect(out, reinterpret_cast<sockaddr*>(&t), sizeof t) == 0) {
        ::setsockopt(in, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::setsockopt(out, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Pair& p = pairs.emplace_back();
        p.Up.From = in, p.Up.To = out, p.Down.From = out, p.Down.To = in;
      } else {
        if (in >= 0) ::close(in);
        ::close(out);
      }
    }
    const long long now = NowMs();
    for (Pair& p : pairs) {
      if (p.Dead) continue;
      for (Direction* d : {&p.Up, &p.Down}) {
        pollfd r{d->From, POLLIN, 0};
        if (!d->Ended && ::poll(&r, 1, 0) == 1) {
          uint8_t buf[65536];
          ssize_t n = ::recv(d->From, buf, sizeof buf, 0);
          if (n <= 0) d->Ended = true;
          else {
            d->LastDue = std::max(d->LastDue, now + mean + spread(rng));
            d->Queue.push_back({d->LastDue, std::vector<uint8_t>(buf, buf + n)});
          }
        }
        while (!d->Queue.empty() && d->Queue.front().Due <= now) {
          const std::vector<uint8_t>& b = d->Queue.front().Bytes;
          // A receiver that has gone takes nothing more this way; the other way still delivers
          // what it holds, as a real link would (the host's last words are often still in flight).
          if (::send(d->To, b.data(), b.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(b.size())) {
            d->Queue.clear();
            d->Ended = true;
            break;
          }
          d->Queue.pop_front();
        }
        if (d->Ended && d->Queue.empty()) ::shutdown(d->To, SHUT_WR);
      }
      if (p.Up.Ended && p.Down.Ended && p.Up.Queue.empty() && p.Down.Queue.empty()) p.Dead = true;
      if (p.Dead) ::close(p.Up.From), ::close(p.Down.From);
    }
  }
}
