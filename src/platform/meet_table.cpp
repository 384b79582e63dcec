#include "platform/meet_table.h"

#include <algorithm>
#include <ctime>

#include "platform/turn_wire.h"

namespace {

// A cookie stays good for this long and the next span, so a host keeps its place across a turn.
constexpr long long CookieSpanMs = 120000;

}  // namespace

MeetTable::Key MeetTable::KeyOf(const MeetAddress& a) {
  const uint32_t ip = static_cast<uint32_t>(a.Ip[0]) << 24 | a.Ip[1] << 16 | a.Ip[2] << 8 | a.Ip[3];
  return {ip, a.Port};
}

uint64_t MeetTable::CookieFor(const MeetAddress& a, long long epoch) const {
  SessionChallenge m{};
  std::copy(a.Ip.begin(), a.Ip.end(), m.begin());
  m[4] = static_cast<uint8_t>(a.Port), m[5] = static_cast<uint8_t>(a.Port >> 8);
  for (int i = 0; i < 8; ++i) m[8 + i] = static_cast<uint8_t>(static_cast<uint64_t>(epoch) >> (8 * i));
  return KeyedHash(Secret, m) | 1;  // never 0, which is a host's first knock
}

bool MeetTable::CookieGood(uint64_t cookie, const MeetAddress& a, long long nowMs) const {
  const long long epoch = nowMs / CookieSpanMs;
  return cookie != 0 && (cookie == CookieFor(a, epoch) || cookie == CookieFor(a, epoch - 1));
}

bool MeetTable::WithinBudget(uint32_t ip, long long nowMs) {
  if (nowMs / 1000 != BudgetSecond) Budget.clear(), BudgetSecond = nowMs / 1000;
  return ++Budget[ip] <= Limits.RequestsPerSecond;
}

std::vector<uint8_t> MeetTable::Answer(const uint8_t* bytes, size_t size, const MeetAddress& from, long long nowMs,
                                       std::string& log) {
  log.clear();
  Also.clear();
  MeetDatagram d;
  if (!WithinBudget(KeyOf(from).first, nowMs) || !ParseMeet(bytes, size, d)) return ++Dropped, std::vector<uint8_t>{};
  MeetDatagram a;
  switch (d.What) {
    case MeetDatagram::Register: {
      a.What = MeetDatagram::Ack;
      a.Cookie = CookieFor(from, nowMs / CookieSpanMs);
      if (!CookieGood(d.Cookie, from, nowMs)) {
        // Only the address's own answer proves it; the knock's answer is no larger than a knock.
        a.Status = MeetDatagram::Knock;
        return EncodeMeet(a);
      }
      a.Game.At = from;
      const Key key = KeyOf(from);
      auto it = Games.find(key);
      if (it == Games.end()) {
        const long fromHere = std::count_if(Games.begin(), Games.end(), [&](const auto& g) { return g.first.first == key.first; });
        if (fromHere >= Limits.PerAddress) {
          a.Status = MeetDatagram::Refused;
          a.Words = "this server lists at most " + std::to_string(Limits.PerAddress) + " matches from one address";
          return EncodeMeet(a);
        }
        if (Games.size() >= Limits.MaxGames) {
          a.Status = MeetDatagram::Refused;
          a.Words = "this server's list is full";
          return EncodeMeet(a);
        }
        it = Games.emplace(key, Entry{}).first;
        log = "listed " + from.Text() + " \"" + d.Game.SessionName + "\"";
      }
      it->second.Game = d.Game;
      it->second.Game.At = from;
      it->second.SeenAt = nowMs;
      a.Status = MeetDatagram::Listed;
      return EncodeMeet(a);
    }
    case MeetDatagram::Punch: {
      // A joiner behind a router asks to be introduced: the host is told where the joiner is
      // seen, so both can send at once and open their routers; the joiner learns it too.
      a.What = MeetDatagram::Ack;
      a.Cookie = CookieFor(from, nowMs / CookieSpanMs);
      if (!CookieGood(d.Cookie, from, nowMs)) {
        a.Status = MeetDatagram::Knock;
        return EncodeMeet(a);
      }
      const auto host = Games.find(KeyOf(d.Peer));
      if (host == Games.end()) {
        a.Status = MeetDatagram::Refused;
        a.Words = "not listed";
        return EncodeMeet(a);
      }
      a.Status = MeetDatagram::Listed;
      a.Game.At = from;
      MeetDatagram intro;
      intro.What = MeetDatagram::Introduce;
      intro.Peer = from;
      Also.push_back({host->second.Game.At, EncodeMeet(intro)});
      return EncodeMeet(a);
    }
    case MeetDatagram::AskRelay: {
      // A joiner no other way got through asks for the relay; only a proven address gets a
      // credential, and the answer is no larger than the request.
      a.What = MeetDatagram::Ack;
      a.Cookie = CookieFor(from, nowMs / CookieSpanMs);
      if (!CookieGood(d.Cookie, from, nowMs)) {
        a.Status = MeetDatagram::Knock;
        return EncodeMeet(a);
      }
      if (RelayAt.At.Port == 0 || RelayAt.Secret.empty()) {
        a.Status = MeetDatagram::Refused;
        a.Words = MeetNoRelayWords;
        return EncodeMeet(a);
      }
      const long long unix = UnixSeconds ? UnixSeconds() : static_cast<long long>(std::time(nullptr));
      std::string name = from.Text();
      std::replace(name.begin(), name.end(), ':', '-');  // the relay reads up to the first colon as the expiry
      const Turn::Credential c = Turn::MakeCredential(RelayAt.Secret, name, unix + RelayAt.LifetimeS);
      a.What = MeetDatagram::Relay;
      a.Peer = RelayAt.At;
      a.Lifetime = static_cast<uint32_t>(RelayAt.LifetimeS);
      a.Username = c.Username;
      a.Password = c.Password;
      return EncodeMeet(a);
    }
    case MeetDatagram::RelayedPunch: {
      // The joiner's address on the relay goes to the host, which opens its router to it. Only
      // an address of this server's own relay is passed on, so nobody can send a host's
      // openings anywhere else.
      const auto host = Games.find(KeyOf(d.Peer));
      if (!CookieGood(d.Cookie, from, nowMs) || RelayAt.At.Port == 0 || d.Relayed.Ip != RelayAt.At.Ip || host == Games.end())
        return ++Dropped, std::vector<uint8_t>{};
      MeetDatagram intro;
      intro.What = MeetDatagram::IntroduceRelayed;
      intro.Peer = d.Relayed;
      Also.push_back({host->second.Game.At, EncodeMeet(intro)});
      return {};
    }
    case MeetDatagram::Leave:
      if (CookieGood(d.Cookie, from, nowMs) && Games.erase(KeyOf(from))) log = "gone " + from.Text();
      return {};
    case MeetDatagram::List: {
      // Pages as the answers cut them; a page past the last gets no answer.
      std::vector<MeetGame> all;
      for (const auto& g : Games) all.push_back(g.second.Game);
      std::vector<size_t> starts;
      for (size_t at = 0; at < all.size(); at += std::max<size_t>(1, GamesThatFit(all, at))) starts.push_back(at);
      if (starts.size() > 255) starts.resize(255);
      if (d.Page >= starts.size() && !(d.Page == 0 && starts.empty())) return {};
      a.What = MeetDatagram::Games;
      a.Page = d.Page;
      a.Pages = static_cast<uint8_t>(starts.size());
      if (!starts.empty()) a.Entries.assign(all.begin() + static_cast<long>(starts[d.Page]), all.end());
      return EncodeMeet(a);
    }
    default: ++Dropped; return {};  // answers are the server's to send, not to take
  }
}

std::vector<std::string> MeetTable::Forget(long long nowMs) {
  std::vector<std::string> said;
  for (auto it = Games.begin(); it != Games.end();) {
    if (nowMs - it->second.SeenAt > Limits.ForgetAfterMs) {
      said.push_back("silent " + it->second.Game.At.Text());
      it = Games.erase(it);
    } else {
      ++it;
    }
  }
  return said;
}
