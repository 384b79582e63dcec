// A UDP proxy for the network tests, standing between the joiners and the host like a bad
// link: each datagram is delayed (MEAN +- JITTER ms, drawn per datagram, so datagrams overtake
// one another), lost, or doubled as asked, and outages drop everything one way or both for a
// while. --rate makes each way a line of that many kbit/s shared by every joiner: a datagram
// (with 28 bytes of IP and UDP headers) waits for the ones before it to go out, and one that
// would wait more than a second is dropped, as a router's full queue does. Each joiner's
// datagrams leave from a socket of their own, so the host tells them apart.
//   udp_proxy LISTEN_PORT TARGET_PORT [--delay MS] [--jitter MS] [--loss PERCENT] [--dup PERCENT]
//             [--rate KBIT] [--outage AT_MS:FOR_MS:up|down|both]... [--for SECONDS]
// "up" is towards the host. LISTEN_PORT 0 takes a port the kernel hands out, said as "proxy on
// port N". Outage times count from the first datagram. A line per outage start and end goes to
// stdout; the proxy ends after --for seconds (default 120), so a test that loses it never
// waits on it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Outage {
  long long At, For;
  bool Up, Down;
};

struct Datagram {
  bool Up;     // towards the host
  int Client;  // which joiner
  std::vector<uint8_t> Bytes;
};

struct Client {
  sockaddr_in Address{};
  int Upstream = -1;  // its own socket towards the host
};

int Usage() {
  std::fprintf(stderr,
               "usage: udp_proxy LISTEN_PORT TARGET_PORT [--delay MS] [--jitter MS] [--loss PERCENT] [--dup PERCENT]\n"
               "                 [--rate KBIT] [--outage AT_MS:FOR_MS:up|down|both]... [--for SECONDS]\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const int listenPort = std::atoi(argv[1]), targetPort = std::atoi(argv[2]);
  double delay = 0, jitter = 0, loss = 0, dup = 0, rate = 0;
  long long lifeMs = 120000;
  std::vector<Outage> outages;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* v = argv[++i];
    if (a == "--delay") delay = std::atof(v);
    else if (a == "--jitter") jitter = std::atof(v);
    else if (a == "--loss") loss = std::atof(v) / 100;
    else if (a == "--dup") dup = std::atof(v) / 100;
    else if (a == "--rate") rate = std::atof(v);
    else if (a == "--for") lifeMs = static_cast<long long>(std::atof(v) * 1000);
    else if (a == "--outage") {
      Outage o{};
      char dir[8] = {};
      if (std::sscanf(v, "%lld:%lld:%7s", &o.At, &o.For, dir) != 3) return Usage();
      const std::string d = dir;
      o.Up = d == "up" || d == "both";
      o.Down = d == "down" || d == "both";
      if (!o.Up && !o.Down) return Usage();
      outages.push_back(o);
    } else {
      return Usage();
    }
  }
  const int listener = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in here{};
  here.sin_family = AF_INET;
  here.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  here.sin_port = htons(static_cast<uint16_t>(listenPort));
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&here), sizeof here) != 0) {
    std::perror("udp_proxy: bind");
    return 1;
  }
  socklen_t hl = sizeof here;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&here), &hl);
  std::printf("proxy on port %u\n", static_cast<unsigned>(ntohs(here.sin_port)));
  std::fflush(stdout);
  sockaddr_in target = here;
  target.sin_port = htons(static_cast<uint16_t>(targetPort));
  std::vector<Client> clients;
  std::multimap<long long, Datagram> queue;  // by the time it is due
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> unit(0, 1);
  const long long born = NowMs();
  long long first = -1;
  std::vector<int> said(outages.size(), 0);  // 0 before, 1 during, 2 after
  auto blocked = [&](bool up, long long now) {
    if (first < 0) return false;
    for (const Outage& o : outages)
      if ((up ? o.Up : o.Down) && now - first >= o.At && now - first < o.At + o.For) return true;
    return false;
  };
  double lineFree[2] = {0, 0};  // when each way's line has sent what it holds (ms), down and up
  auto enqueue = [&](bool up, int client, const uint8_t* p, size_t n, long long now) {
    if (blocked(up, now) || unit(rng) < loss) return;
    const int copies = unit(rng) < dup ? 2 : 1;
    for (int c = 0; c < copies; ++c) {
      double sent = static_cast<double>(now);
      if (rate > 0) {
        double& line = lineFree[up ? 1 : 0];
        if (line - static_cast<double>(now) > 1000) continue;
        line = std::max(line, static_cast<double>(now)) + static_cast<double>(n + 28) * 8 / rate;
        sent = line;
      }
      const double d = delay + (jitter > 0 ? (unit(rng) * 2 - 1) * jitter : 0);
      queue.emplace(static_cast<long long>(sent + (d > 0 ? d : 0)), Datagram{up, client, std::vector<uint8_t>(p, p + n)});
    }
  };
  uint8_t buf[65536];
  while (NowMs() - born < lifeMs) {
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.Upstream, POLLIN, 0});
    long long wait = 5;
    if (!queue.empty()) wait = std::max(0LL, std::min(wait, queue.begin()->first - NowMs()));
    ::poll(fds.data(), static_cast<nfds_t>(fds.size()), static_cast<int>(wait));
    const long long now = NowMs();
    if (fds[0].revents & POLLIN) {
      sockaddr_in from{};
      socklen_t fl = sizeof from;
      const ssize_t n = ::recvfrom(listener, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fl);
      if (n >= 0) {
        if (first < 0) first = now;
        int who = -1;
        for (size_t i = 0; i < clients.size(); ++i)
          if (clients[i].Address.sin_port == from.sin_port && clients[i].Address.sin_addr.s_addr == from.sin_addr.s_addr)
            who = static_cast<int>(i);
        if (who < 0) {
          Client c;
          c.Address = from;
          c.Upstream = ::socket(AF_INET, SOCK_DGRAM, 0);
          clients.push_back(c);
          who = static_cast<int>(clients.size() - 1);
        }
        enqueue(true, who, buf, static_cast<size_t>(n), now);
      }
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      const ssize_t n = ::recv(fds[i].fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n >= 0) enqueue(false, static_cast<int>(i - 1), buf, static_cast<size_t>(n), now);
    }
    while (!queue.empty() && queue.begin()->first <= now) {
      const Datagram& d = queue.begin()->second;
      const Client& c = clients[static_cast<size_t>(d.Client)];
      if (d.Up)
        ::sendto(c.Upstream, d.Bytes.data(), d.Bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
      else ::sendto(listener, d.Bytes.data(), d.Bytes.size(), 0, reinterpret_cast<const sockaddr*>(&c.Address), sizeof c.Address);
      queue.erase(queue.begin());
    }
    for (size_t i = 0; i < outages.size() && first >= 0; ++i) {
      const long long t = now - first;
      const int state = t < outages[i].At ? 0 : t < outages[i].At + outages[i].For ? 1 : 2;
      if (state != said[i]) {
        said[i] = state;
        std::printf("%s outage %zu at %lld ms\n", state == 1 ? "start" : "end", i + 1, t);
        std::fflush(stdout);
      }
    }
  }
  return 0;
}
