#pragma once
// What the meeting server knows, in memory only: the matches hosts keep alive, at most a few per
// address. It believes a host's address only once the host has sent back the cookie it was
// given there (a keyed hash of that address under a secret drawn at start), so a forged sender
// address lists nothing; every request past a small budget per address and second is dropped.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/meet_wire.h"
#include "platform/session.h"

struct MeetLimits {
  int PerAddress = 4;                    // matches listed from one IPv4 address
  size_t MaxGames = 1024;                // matches listed in all
  int ForgetAfterMs = MeetForgetAfterMs; // a host silent this long is off the list
  int RequestsPerSecond = 20;            // from one address; more are dropped unanswered
};

// The TURN relay the server hands out to pairs that no other way gets through (coturn with
// use-auth-secret): its address, and the secret shared with it, which never leaves the server:
// a joiner gets a credential that expires (the relay's REST form) and nothing more.
struct MeetRelay {
  MeetAddress At;           // port 0: no relay
  std::string Secret;
  int LifetimeS = 600;      // how long a credential holds
};

class MeetTable {
 public:
  MeetTable(const SessionToken& secret, const MeetLimits& limits) : Secret(secret), Limits(limits) {}
  // The answer to one datagram from `from` (empty: none), and a line for the log when something
  // changed (empty: nothing to say).
  std::vector<uint8_t> Answer(const uint8_t* bytes, size_t size, const MeetAddress& from, long long nowMs,
                              std::string& log);
  // Takes silent hosts off the list; a line for the log per host.
  std::vector<std::string> Forget(long long nowMs);
  size_t Count() const { return Games.size(); }
  void SetRelay(const MeetRelay& relay) { RelayAt = relay; }
  // The wall clock in seconds since 1970, for the credentials' expiry.
  long long (*UnixSeconds)() = nullptr;
  // Requests dropped: malformed, oversized, forged or over the budget.
  size_t Dropped = 0;
  // What the last Answer also sends to someone else: a joiner's introduction to the host it
  // asked for, at the host's own proven address.
  std::vector<std::pair<MeetAddress, std::vector<uint8_t>>> Also;

 private:
  struct Entry {
    MeetGame Game;
    long long SeenAt = 0;
  };
  using Key = std::pair<uint32_t, uint16_t>;
  static Key KeyOf(const MeetAddress& a);
  uint64_t CookieFor(const MeetAddress& a, long long epoch) const;
  bool CookieGood(uint64_t cookie, const MeetAddress& a, long long nowMs) const;
  bool WithinBudget(uint32_t ip, long long nowMs);

  SessionToken Secret;
  MeetRelay RelayAt;
  MeetLimits Limits;
  std::map<Key, Entry> Games;
  std::map<uint32_t, int> Budget;  // requests this second, by address
  long long BudgetSecond = -1;
};
