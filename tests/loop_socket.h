#pragma once
// A UDP socket on the loopback at a port of the kernel's choice, for the network tests; every
// wait bounded.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

struct LoopSocket {
  int Fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in At{};
  LoopSocket() {
    At.sin_family = AF_INET;
    At.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Fd, reinterpret_cast<sockaddr*>(&At), sizeof At);
    socklen_t n = sizeof At;
    ::getsockname(Fd, reinterpret_cast<sockaddr*>(&At), &n);
  }
  ~LoopSocket() { ::close(Fd); }
  LoopSocket(const LoopSocket&) = delete;
  LoopSocket& operator=(const LoopSocket&) = delete;
  // Datagrams that come within a short while.
  int Count(int waitMs = 200) {
    int n = 0;
    uint8_t buf[1500];
    pollfd p{Fd, POLLIN, 0};
    while (::poll(&p, 1, waitMs) > 0) n += ::recv(Fd, buf, sizeof buf, 0) > 0;
    return n;
  }
  void SendTo(uint16_t port, const std::string& s) {
    sockaddr_in to = At;
    to.sin_port = htons(port);
    ::sendto(Fd, s.data(), s.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  // The next datagram within `waitMs`, and its sender's port; empty when none came.
  std::string Next(uint16_t* fromPort = nullptr, int waitMs = 5000) {
    pollfd p{Fd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return "";
    char buf[2048];
    sockaddr_in from{};
    socklen_t n = sizeof from;
    const ssize_t got = ::recvfrom(Fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &n);
    if (fromPort) *fromPort = ntohs(from.sin_port);
    return got > 0 ? std::string(buf, static_cast<size_t>(got)) : "";
  }
};
