#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/datagram_bridge.h"

namespace {

struct Loop {
  int Fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in At{};
  Loop() {
    At.sin_family = AF_INET;
    At.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Fd, reinterpret_cast<sockaddr*>(&At), sizeof At);
    socklen_t n = sizeof At;
    ::getsockname(Fd, reinterpret_cast<sockaddr*>(&At), &n);
  }
  ~Loop() { ::close(Fd); }
  void SendTo(uint16_t port, const std::string& s) {
    sockaddr_in to = At;
    to.sin_port = htons(port);
    ::sendto(Fd, s.data(), s.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  // The next datagram within a generous while, and its sender's port; empty when none came.
  std::string Next(uint16_t* fromPort = nullptr, int waitMs = 5000) {
    pollfd p{Fd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return "";
    char buf[256];
    sockaddr_in from{};
    socklen_t n = sizeof from;
    const ssize_t got = ::recvfrom(Fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &n);
    if (fromPort) *fromPort = ntohs(from.sin_port);
    return got > 0 ? std::string(buf, static_cast<size_t>(got)) : "";
  }
};

}  // namespace

TEST(DatagramBridge, PassesOnOnlyWhatENetSentAndHandsTheFarSidesDatagramsToItFromOnePort) {
  Loop enet, stranger;
  std::vector<std::string> onward;
  DatagramBridge bridge(ntohs(enet.At.sin_port), [&](const uint8_t* b, size_t n) {
    onward.emplace_back(reinterpret_cast<const char*>(b), n);
  });
  ASSERT_NE(bridge.Port(), 0);
  // Another program on the machine that finds the bridge's port is not heard.
  stranger.SendTo(bridge.Port(), "forged");
  enet.SendTo(bridge.Port(), "one");
  enet.SendTo(bridge.Port(), "two");
  for (int i = 0; i < 500 && onward.size() < 2; ++i) {
    bridge.Pump();
    ::usleep(2000);
  }
  EXPECT_EQ(onward, (std::vector<std::string>{"one", "two"}));
  // What the far side sends comes to ENet from the bridge's own port, so ENet sees one peer.
  bridge.Deliver(reinterpret_cast<const uint8_t*>("back"), 4);
  uint16_t from = 0;
  EXPECT_EQ(enet.Next(&from), "back");
  EXPECT_EQ(from, bridge.Port());
  EXPECT_EQ(stranger.Next(nullptr, 50), "");
}
