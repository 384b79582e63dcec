// fragfield-meet: the meeting server. Hosts list their matches with it from their game ports and
// keep them alive; players ask for the list. It never carries a match's traffic, keeps nothing
// on disk and logs to standard error.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/clock.h"
#include "platform/meet_table.h"
#include "platform/session.h"
#include "tool_options.h"

namespace {

// Settings are gathered into one Config, from a configuration file and the command line, before
// anything is opened. Serve then binds a single UDP socket and runs a loop on one thread: it waits
// for a datagram, hands it with its sender's address to the MeetTable, and sends out what the
// table gives back. About once a second the same loop has the table forget hosts and reports how
// many requests were dropped. A signal sets a flag that the loop tests between waits. Refused
// settings surface as UsageError and end in exit code 2, while an unreadable file or a failed bind
// ends in 1.
const char Usage[] =
    "usage: fragfield-meet [--config FILE] [--port N]\n"
    "       fragfield-meet --help | --version\n"
    "Lists the network matches of Fragfield that hosts register, for players across the internet.\n"
    "The configuration file holds lines of key=value (# starts a comment):\n"
    "  port=28471          the UDP port to listen on (0: any free one)\n"
    "  listen=0.0.0.0      the IPv4 address to listen on\n"
    "  per_address=4       matches listed from one address at most\n"
    "  max_games=1024      matches listed in all at most\n"
    "  forget_after=35     seconds a silent host stays listed\n"
    "  requests_per_second=20  requests from one address answered in a second\n"
    "  relay=ADDRESS:PORT  the TURN relay (coturn) handed to pairs no other way gets through\n"
    "  relay_secret=TEXT   the relay's static-auth-secret (never logged, never sent)\n"
    "  relay_lifetime=600  seconds a relay credential holds\n"
    "--port overrides the file's port. It logs to standard error and keeps nothing on disk.\n";

// The handler does no more than set this flag, since very little else is allowed inside a signal
// handler. Logging and closing the socket wait until Serve has left its loop.
volatile std::sig_atomic_t Stopping = 0;
void OnSignal(int) { Stopping = 1; }

struct Config {
  int Port = DefaultMeetPort;
  std::string Listen = "0.0.0.0";
  MeetLimits Limits;
  MeetRelay Relay;
};


// Both bounds are inclusive. strtol reports overflow only through errno, so errno is cleared
// first, and *end catches trailing text: "30x" stops at the x and is refused. The test for an
// empty text is needed because strtol turns it into 0, which would pass wherever lo is 0.
long Number(const std::string& key, const std::string& v, long lo, long hi) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end || errno || n < lo || n > hi)
    throw UsageError(key + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not \"" + v + "\"");
  return n;
}

// Port 0 is refused here, which lets Serve take a relay port of 0 to mean that no relay was set.
MeetAddress RelayAddress(const std::string& v) {
  const size_t colon = v.rfind(':');
  MeetAddress a;
  in_addr ip{};
  if (colon == std::string::npos || ::inet_pton(AF_INET, v.substr(0, colon).c_str(), &ip) != 1)
    throw UsageError("relay needs an IPv4 ADDRESS:PORT, not \"" + v + "\"");
  // The address bytes stay in network order, as Serve also stores a sender's, while ports are held
  // in host order.
  std::memcpy(a.Ip.data(), &ip.s_addr, 4);
  a.Port = static_cast<uint16_t>(Number("relay's port", v.substr(colon + 1), 1, 65535));
  return a;
}

// Settings are applied as they are read, so a key given twice keeps its last value, and keys that
// are absent keep what Config already held.
void ReadConfig(const std::string& path, Config& c) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read \"" + path + "\"");
  std::string line;
  for (int at = 1; std::getline(in, line); ++at) {
    // The comment is cut before the line is split, so no value can contain a #, relay_secret
    // included.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // The \r is trimmed too, so a file with Windows line ends reads the same.
    const size_t b = line.find_first_not_of(" \t\r"), e = line.find_last_not_of(" \t\r");
    if (b == std::string::npos) continue;
    line = line.substr(b, e - b + 1);
    const size_t eq = line.find('=');
    if (eq == std::string::npos) throw UsageError(path + ":" + std::to_string(at) + ": not key=value");
    // The split is at the first =, so a value may hold more of them: "relay_secret=ab=" gives the
    // value "ab=".
    std::string key = line.substr(0, eq), v = line.substr(eq + 1);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    // The line's end is already trimmed, so only blanks after the = are left to remove. For an
    // empty value the search gives npos, and erasing up to npos leaves it empty.
    v.erase(0, v.find_first_not_of(" \t"));
    // Number checks the range before each cast, so narrowing loses nothing. The largest product,
    // 3600 seconds times 1000, is 3600000 and fits an int.
    if (key == "port") c.Port = static_cast<int>(Number(key, v, 0, 65535));
    else if (key == "listen") c.Listen = v;
    else if (key == "per_address") c.Limits.PerAddress = static_cast<int>(Number(key, v, 1, 1000));
    else if (key == "max_games") c.Limits.MaxGames = static_cast<size_t>(Number(key, v, 1, 100000));
    else if (key == "forget_after") c.Limits.ForgetAfterMs = static_cast<int>(Number(key, v, 15, 3600) * 1000);
    else if (key == "requests_per_second") c.Limits.RequestsPerSecond = static_cast<int>(Number(key, v, 1, 10000));
    else if (key == "relay") c.Relay.At = RelayAddress(v);
    else if (key == "relay_secret") c.Relay.Secret = v;
    else if (key == "relay_lifetime") c.Relay.LifetimeS = static_cast<int>(Number(key, v, 60, 86400));
    else throw UsageError(path + ":" + std::to_string(at) + ": no setting \"" + key + "\"");
  }
}

void Log(const std::string& line) {
  std::fprintf(stderr, "fragfield-meet: %s\n", line.c_str());
  std::fflush(stderr);
}

int Serve(const Config& c) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(c.Port));
  if (fd < 0 || ::inet_pton(AF_INET, c.Listen.c_str(), &a.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    Log("cannot listen on " + c.Listen + ":" + std::to_string(c.Port) + ": " + std::strerror(errno));
    return ToolFailed;
  }
  // With port 0 the system picks a free port, so the bound address is read back for the log to
  // name the real one.
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  MeetTable table(NewSessionToken(), c.Limits);
  // A relay without a secret is reported here, one with both is reported after the port, and no
  // relay at all logs nothing. Neither line prints the secret.
  if (c.Relay.At.Port != 0 && c.Relay.Secret.empty()) Log("relay " + c.Relay.At.Text() + " has no relay_secret: none handed out");
  table.SetRelay(c.Relay);
  Log("meeting on port " + std::to_string(ntohs(a.sin_port)));
  if (c.Relay.At.Port != 0 && !c.Relay.Secret.empty())
    Log("relay " + c.Relay.At.Text() + ", credentials for " + std::to_string(c.Relay.LifetimeS) + " s");
  long long lastSweep = NowMs();
  size_t droppedSaid = 0;
  while (!Stopping) {
    pollfd p{fd, POLLIN, 0};
    // The timeout keeps the sweep and the Stopping test running when no traffic comes. A signal
    // that interrupts the wait makes poll return -1, which skips the reading and leads back to the
    // loop's test.
    if (::poll(&p, 1, 1000) > 0) {
      // The extra byte tells a datagram of exactly MeetDatagramBytes from a longer one; without it
      // both would show the same length.
      uint8_t buf[MeetDatagramBytes + 1];
      sockaddr_in from{};
      socklen_t fl = sizeof from;
      const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
      // Errors give -1, which would become a huge size in the cast below, so they are passed over
      // together with empty datagrams.
      if (n > 0) {
        MeetAddress who;
        std::memcpy(who.Ip.data(), &from.sin_addr.s_addr, 4);
        who.Port = ntohs(from.sin_port);
        std::string said;
        // A datagram larger than the buffer was cut short: ParseMeet refuses the oversized size.
        const std::vector<uint8_t> answer = table.Answer(buf, static_cast<size_t>(n), who, NowMs(), said);
        if (!answer.empty())
          ::sendto(fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
        // These go to the addresses the table names, from the same socket, so receivers see the
        // listening port as their source.
        for (const auto& [to, bytes] : table.Also) {
          sockaddr_in t{};
          t.sin_family = AF_INET;
          std::memcpy(&t.sin_addr.s_addr, to.Ip.data(), 4);
          t.sin_port = htons(to.Port);
          ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&t), sizeof t);
        }
        if (!said.empty()) Log(said + " (" + std::to_string(table.Count()) + " listed)");
      }
    }
    // The clock is read again because poll may have waited. The sweep stands outside the branch
    // for incoming data, so steady traffic cannot hold it off.
    const long long now = NowMs();
    if (now - lastSweep >= 1000) {
      lastSweep = now;
      for (const std::string& said : table.Forget(now)) Log(said + " (" + std::to_string(table.Count()) + " listed)");
      // Drops are summed up in at most one line per sweep, however many there were: with 25
      // already reported and Dropped at 40, it says 15.
      if (table.Dropped != droppedSaid) {
        Log(std::to_string(table.Dropped - droppedSaid) + " requests dropped: malformed, oversized or too many");
        droppedSaid = table.Dropped;
      }
    }
  }
  Log("stopping");
  ::close(fd);
  return ToolDone;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int rc = AnswerStandardOptions(argc, argv, "fragfield-meet", Usage); rc >= 0) return rc;
  Config c;
  try {
    // The port is kept apart until all options are read, so --port wins even when --config follows
    // it. -1 marks it as not given, because 0 is a valid choice.
    int port = -1;
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      if (i + 1 >= argc) throw UsageError(a + " needs a value (try --help)");
      if (a == "--config") ReadConfig(argv[++i], c);
      else if (a == "--port") port = static_cast<int>(Number(a, argv[++i], 0, 65535));
      else throw UsageError("unknown option \"" + a + "\" (try --help)");
    }
    if (port >= 0) c.Port = port;
  } catch (const UsageError& e) {
    // UsageError is itself a std::exception, so its handler has to stand before the general one
    // for exit code 2 to be returned.
    std::fprintf(stderr, "fragfield-meet: %s\n", e.what());
    return ToolUsageError;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fragfield-meet: %s\n", e.what());
    return ToolFailed;
  }
  return Serve(c);
}
