#pragma once
// The game's side of the meeting server: a host's registration, kept alive from its own game
// port, and a player's look at the list. Only datagrams from the server's own address are
// believed.
#include <netinet/in.h>

#include <string>
#include <vector>

#include "platform/meet_wire.h"
#include "platform/session.h"
#include "platform/turn_wire.h"

// Where the meeting server is ("host:port" or "host"; empty: none), from [Network] meet=.
extern std::string MeetServer;

// "host[:port]" into an IPv4 socket address; false with a reason.
bool ResolveMeetServer(const std::string& text, sockaddr_in& out, std::string& why);

// The matches the server lists, asked for about `ms` milliseconds at most; `why` says what
// went wrong when the server did not answer (the list is then empty and `answered` false).
std::vector<FoundSession> ListMeetGames(const std::string& server, int ms, bool& answered, std::string& why);

// Either side's dealings with the server, on the session's worker: Take for each datagram
// that looks like the meeting's; true when it was the server's (or a host's opening) and taken.
class MeetSide {
 public:
  virtual ~MeetSide() = default;
  virtual bool Take(int socket, const uint8_t* bytes, size_t size, const sockaddr_in& from) = 0;
};

// A host's standing with the server: Tick between two services of the game's socket. When the
// server introduces a joiner, the host sends it an opening datagram from the game's port, so
// its router lets the joiner's connection in (at most a few a second, whoever asks).
class MeetRegistration : public MeetSide {
 public:
  explicit MeetRegistration(const sockaddr_in& server) : Server(server) {}
  // Registers or says it is still there when due; `game` is what the list is to show.
  void Tick(int socket, long long nowMs, const MeetGame& game);
  // True when the datagram was the server's (and taken); false for anyone else's.
  bool Take(int socket, const uint8_t* bytes, size_t size, const sockaddr_in& from) override;
  // The match is gone: off the list at once.
  void Leave(int socket);

  bool Listed = false;
  std::string SeenAt;   // this host's address as the internet sees it, once listed
  // The joiners' addresses on the relay that the server introduced lately: a peer at one of
  // them comes through the relay.
  std::vector<MeetAddress> Relayed;
  std::string Refusal;  // the server's words when it turned the host away

 private:
  void Send(int socket, const MeetGame& game);
  sockaddr_in Server;
  uint64_t Cookie = 0;
  long long NextAt = 0;
  MeetGame Last;
  std::vector<long long> Opened;  // when the last openings were sent
};

// A joiner's request to be introduced to the host it joins, sent from the game's port until the
// host answers, so both routers open to each other (UDP hole punching).
// When the routers let nothing through, the joiner asks the server for its relay (WantRelay)
// and, once it holds an address there, has the server introduce that address to the host
// (Announce), which opens its router to it.
class MeetPunch : public MeetSide {
 public:
  MeetPunch(const sockaddr_in& server, const MeetAddress& host) : Server(server), Host(host) {}
  void Tick(int socket, long long nowMs);
  bool Take(int socket, const uint8_t* bytes, size_t size, const sockaddr_in& from) override;
  // From now on the relayed address is told to the server until the link stands.
  void Announce(const sockaddr_in& relayed);

  std::string SeenAt;  // this joiner's address as the internet sees it, once introduced
  const MeetAddress& HostAddress() const { return Host; }

  bool WantRelay = false;
  // RelayAt and Credential came. One credential serves the whole match: the relay keeps an
  // allocation alive under the credential it began with, expired or not, and refuses any other.
  bool HasRelay = false;
  sockaddr_in RelayAt{};
  Turn::Credential Credential;
  std::string RelayRefusal;     // the server's words when it has no relay

 private:
  void Send(int socket);
  void AskRelay(int socket);
  sockaddr_in Server;
  MeetAddress Host;
  uint64_t Cookie = 0;
  long long NextAt = 0;
  long long RelayNextAt = 0;
  bool Announcing = false;
  MeetAddress Relayed;
};

// An IPv4 socket address as the meeting's wire carries it, and back.
MeetAddress MeetAddressOf(const sockaddr_in& a);
sockaddr_in SocketAddressOf(const MeetAddress& a);
