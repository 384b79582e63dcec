#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/datagram_bridge.h"
#include "loop_socket.h"

TEST(DatagramBridge, PassesOnOnlyWhatENetSentAndHandsTheFarSidesDatagramsToItFromOnePort) {
  LoopSocket enet, stranger;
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
