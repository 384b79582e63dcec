#pragma once
// The game's side of the meeting server: a host's registration, kept alive from its own game
// port, and a player's look at the list. Only datagrams from the server's own address are
// believed.
#include <netinet/in.h>

#include <string>
#include <vector>

#include "platform/meet_wire.h"
#include "platform/session.h"

// Where the meeting server is ("host:port" or "host"; empty: none), from [Network] meet=.
extern std::string MeetServer;

// "host[:port]" into an IPv4 socket address; false with a reason.
bool ResolveMeetServer(const std::string& text, sockaddr_in& out, std::string& why);

// The matches the server lists, asked for about `ms` milliseconds at most; `why` says what
// went wrong when the server did not answer (the list is then empty and `answered` false).
std::vector<FoundSession> ListMeetGames(const std::string& server, int ms, bool& answered, std::string& why);

// A host's standing with the server. Runs on the session's worker: Tick between two services
// of the game's socket, Take for each datagram that looks like the server's.
class MeetRegistration {
 public:
  explicit MeetRegistration(const sockaddr_in& server) : Server(server) {}
  // Registers or says it is still there when due; `game` is what the list is to show.
  void Tick(int socket, long long nowMs, const MeetGame& game);
  // True when the datagram was the server's (and taken); false for anyone else's.
  bool Take(int socket, const uint8_t* bytes, size_t size, const sockaddr_in& from);
  // The match is gone: off the list at once.
  void Leave(int socket);

  bool Listed = false;
  std::string SeenAt;   // this host's address as the internet sees it, once listed
  std::string Refusal;  // the server's words when it turned the host away

 private:
  void Send(int socket, const MeetGame& game);
  sockaddr_in Server;
  uint64_t Cookie = 0;
  long long NextAt = 0;
  MeetGame Last;
};
