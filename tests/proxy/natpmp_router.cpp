// A home router's NAT-PMP side for the tests, standing in for miniupnpd (which will not forward
// for a router whose outside address is a reserved one, as the tests' addresses are): it
// answers the public-address question with OUTSIDE and forwards each UDP port a machine asks
// for to that machine, by adding the rules to the router's nftables table "home" (chains "pre"
// and "through"). Only the machines of the router's own network are answered.
//   natpmp_router INSIDE_ADDRESS OUTSIDE_ADDRESS [--for SECONDS]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
void Put16(uint8_t* p, uint16_t v) { p[0] = static_cast<uint8_t>(v >> 8), p[1] = static_cast<uint8_t>(v); }
void Put32(uint8_t* p, uint32_t v) { Put16(p, static_cast<uint16_t>(v >> 16)), Put16(p + 2, static_cast<uint16_t>(v)); }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: natpmp_router INSIDE_ADDRESS OUTSIDE_ADDRESS [--for SECONDS]\n");
    return 2;
  }
  const long long lifeMs = argc >= 5 && std::strcmp(argv[3], "--for") == 0 ? std::atoll(argv[4]) * 1000 : 60000;
  sockaddr_in here{};
  here.sin_family = AF_INET;
  here.sin_port = htons(5351);
  in_addr outside{};
  if (inet_pton(AF_INET, argv[1], &here.sin_addr) != 1 || inet_pton(AF_INET, argv[2], &outside) != 1) return 2;
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&here), sizeof here) != 0) {
    std::perror("natpmp_router: bind");
    return 1;
  }
  std::printf("natpmp on %s\n", argv[1]);
  std::fflush(stdout);
  const long long born = NowMs();
  while (NowMs() - born < lifeMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    uint8_t q[64], a[16] = {};
    sockaddr_in from{};
    socklen_t fl = sizeof from;
    const ssize_t n = ::recvfrom(fd, q, sizeof q, 0, reinterpret_cast<sockaddr*>(&from), &fl);
    if (n < 2 || q[0] != 0) continue;
    const uint32_t epoch = static_cast<uint32_t>((NowMs() - born) / 1000);
    a[1] = static_cast<uint8_t>(128 + q[1]);
    Put32(a + 4, epoch);
    size_t size = 0;
    if (q[1] == 0 && n == 2) {
      std::memcpy(a + 8, &outside, 4);
      size = 12;
    } else if (q[1] == 1 && n == 12) {
      const uint16_t port = Get16(q + 4);
      char ip[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
      // Numbers and an address of our own formatting only reach the command.
      const std::string rules = "nft add rule ip home pre iifname wan udp dport " + std::to_string(port) + " dnat to " +
                                ip + ":" + std::to_string(port) + " && nft add rule ip home through ip daddr " + ip +
                                " udp dport " + std::to_string(port) + " accept";
      const bool ok = std::system(rules.c_str()) == 0;
      Put16(a + 2, ok ? 0 : 3);
      Put16(a + 8, port);
      Put16(a + 10, port);
      std::memcpy(a + 12, q + 8, 4);
      size = 16;
      std::printf("forwards %s:%u\n", ip, static_cast<unsigned>(port));
      std::fflush(stdout);
    } else {
      continue;
    }
    ::sendto(fd, a, size, 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
  }
  return 0;
}
