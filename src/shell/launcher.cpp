#include "shell/launcher.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "assets/catalogue.h"
#include "assets/gallery.h"
#include "assets/icon.h"
#include "assets/sound_names.h"
#include "core/components.h"
#include "core/state.h"
#include "platform/app.h"
#include "platform/dxplay.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/meet_client.h"
#include "platform/net_address.h"
#include "platform/port_mapping.h"
#include "platform/folders.h"
#include "platform/sound.h"
#include "platform/wav.h"
#include "replay/files.h"
#include "replay/archive.h"
#include "replay/inspect.h"
#include "replay/sim_state.h"
#include "shell/dump.h"
#include "shell/form.h"
#include "shell/local_start.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/mute_sign.h"
#include "shell/editor_link.h"
#include "shell/network.h"
#include "shell/settings.h"
#include "shell/replay_start.h"
#include "shell/replay_viewer.h"
#include "shell/smooth.h"

namespace {
const char* const Usage =
    "Usage: fragfield [options]\n"
    "  --help              this text\n"
    "  --version           the game's version\n"
    "  --fullscreen        start in full screen (Alt+Enter or F11 switches)\n"
    "  --headless          no window and no sound device; ticks as fast as it can\n"
    "  --frames N          run exactly N ticks, then quit (a network match: N simulated frames)\n"
    "  --realtime          a headless game ticks every 30 ms, as a window does\n"
    "  --draw              a headless game draws every tick's pixels, as a window does (for measuring)\n"
    "  --fps               print the pictures the window showed in each second\n"
    "  --screenshot F.png  write the screen after the last tick\n"
    "  --dump F.json       write the game state after the last tick\n"
    "  --list-assets       print the picture and sound catalogue\n"
    "  --list-games [SERVER]  print the matches the meeting server SERVER (host:port) lists; without\n"
    "                      it, those on the local network and those of [Network] meet= of kvsetup.ini\n"
    "  --gallery F.png     write every picture of the catalogue into one sheet, then quit\n"
    "  --icons DIR         write the game's icon as DIR/SIZExSIZE/apps/fragfield.png, then quit\n"
    "  --sound-out F.wav   write what the run played (at the stored volume) as a stereo WAV\n"
    "  --players 0|1|2     local players of that match (two share the keyboard; 0: computers only;\n"
    "                      with --host: a dedicated host that seats nobody of its own)\n"
    "  --bots N            computer players of that match, 0..10 (all fighters at most 10)\n"
    "  --skill 1..5        their level (default 3)\n"
    "  --skills A,B,...    each computer player its own level, in slot order (--bots may be left off)\n"
    "  --seed S            the computer players' choices follow S: one command line plays one match\n"
    "  --view-all on|off   off shows only what the local player sees\n"
    "  --frag-limit N      the match ends when a fighter has N frags or more (0: none)\n"
    "  --time-limit M      the match ends after M minutes of 1980 frames (0: none)\n"
    "  --map NAME          start a local match on maps/NAME.kvm at once\n"
    "  --mode MODE         its game: dm, team, rail, ctf, rocket, points or heads (default dm)\n"
    "  --network           open the connection dialog of a network match at once\n"
    "  --host [PORT]       open a network match (port 28470 unless given; 0: any free port, printed\n"
    "                      as \"hosting on port N\"); --map, --mode, --bots and --skill set it up,\n"
    "                      --players 2 seats two players at this machine\n"
    "  --machines N        the host waits for N machines in all, itself among them, 2..4 (default 2)\n"
    "  --join ADDRESS      join the network match hosted at ADDRESS or ADDRESS:PORT\n"
    "  --open-seats N      the host starts with N of its --machines' seats free: a machine of one\n"
    "                      player that comes during the match takes one (its fighter idle till then)\n"
    "  --takeover on|off   a host's computer player takes the fighter of a machine that leaves the\n"
    "                      match under way, which goes on for the others (default on, [Network] takeover=)\n"
    "  --watch ADDRESS     follow the network match hosted at ADDRESS or ADDRESS:PORT without a seat\n"
    "  --name NAME         the player's name in a network match\n"
    "  --meet SERVER       the meeting server a host is listed by (host:port; \"\": none), in place of\n"
    "                      [Network] meet= of kvsetup.ini\n"
    "  --port-map on|off   a host listed by a meeting server asks its router to forward its port\n"
    "                      (NAT-PMP, then UPnP; default on, [Network] portmap=)\n"
    "  --sim-log FILE      write the frame number and state hash of every simulated frame (a network\n"
    "                      match: of every confirmed frame)\n"
    "  --input-delay N     a network match plays this machine's input N frames later, 0..10 (default 0)\n"
    "  --net-stats FILE    a network match writes a CSV row for every frame it simulates\n"
    "  --edit NAME         open the map editor on NAME (a new map, the player's own, or a copy of a\n"
    "                      shipped one), or on a map file by its path\n"
    "  --replay NAME       watch replays/NAME (.kvr may be left off) in place of the front end\n"
    "  --at F              start watching it at frame F; --frames then counts the ticks after it\n"
    "  --keep              keep a headless match in the replay archive too\n";

struct Options {
  bool Headless = false, Fullscreen = false, ListAssets = false;
  std::optional<std::string> ListGames;  // --list-games: the meeting server given, or ""
  std::optional<std::string> Meet;       // --meet: in place of [Network] meet=
  std::optional<bool> PortMap;           // --port-map: in place of [Network] portmap=
  std::optional<bool> Takeover;          // --takeover: in place of [Network] takeover=
  long Frames = -1;
  int32_t At = 0;
  bool Keep = false, Realtime = false, Fps = false, Draw = false;
  int Machines = 2;
  std::string Screenshot, Dump, Gallery, Icons, SoundOut;
  std::string Map, Mode, Replay, Edit;
  std::string Name, SimLog, NetStats;
  int InputDelay = -1;                  // -1: the setting's
  bool Network = false;                 // the connection dialog at once
  std::optional<ConnectionChoice> Net;  // --host or --join: no dialog
  int Players = 1;
  bool Watch = false;  // --watch: no seat, only the match to follow
  int OpenSeats = 0;
  int Bots = -1, Skill = 3;
  std::vector<int> Skills;
  std::optional<uint64_t> Seed;
  bool ViewAll = true;
  int32_t FragLimit = 0, TimeLimit = 0;
};

void ListAssets() {
  SpriteLibrary lib;
  BuildSpriteLibrary(lib);
  for (int i = 0; i < lib.Count(); ++i) {
    const SpriteEntry& e = lib.Item(i);
    std::printf("sprite %s %dx%d %dx%d %d %s %s\n", e.Name.c_str(), e.Picture.Width(), e.Picture.Height(), e.FrameWidth(),
                e.FrameHeight(), e.FrameCount(), e.Transparent ? "yes" : "no", e.SystemMemory ? "system" : "video");
  }
  for (int i = 0; i < SoundNameCount; ++i) std::printf("sound %s\n", SoundNames[i]);
}

// A machine started from the command line says once how the meeting server lists it (host) or
// introduced it (joiner), and why a host is not listed.
void SayMeetStanding(bool host) {
  static std::string seenSaid, whySaid;
  const std::string seen = DXPlay1.Link().MeetSeenAt(), why = DXPlay1.Link().MeetRefusal();
  if (!seen.empty() && seen != seenSaid) {
    std::printf("%s by the meeting server, seen at %s\n", host ? "listed" : "introduced", seen.c_str());
    std::fflush(stdout);
  }
  static std::string mappedSaid;
  const std::string mapped = DXPlay1.Link().PortMapped();
  if (!mapped.empty() && mapped != mappedSaid) {
    std::printf("the router forwards %s to this host\n", mapped.c_str());
    std::fflush(stdout);
  }
  mappedSaid = mapped;
  static bool relaySaid = false;
  if (DXPlay1.Link().ThroughRelay() && !relaySaid) {
    std::printf("connected through the meeting server's relay\n");
    std::fflush(stdout);
    relaySaid = true;
  }
  if (!why.empty() && why != whySaid) std::fprintf(stderr, "fragfield: the meeting server does not list this match: %s\n", why.c_str());
  seenSaid = seen, whySaid = why;
}

// A line per match: where to join it, open or full, its name, its host, its set-up, and where
// it was found.
int ListGames(std::string server) {
  // A server named asks that server alone; else the local network and the setting's server.
  std::vector<FoundSession> games;
  if (server.empty()) {
    ReadSettings();
    server = MeetServer;
    games = SearchSessions(DefaultSessionPort, 300);
  }
  int rc = 0;
  if (!server.empty()) {
    bool answered = false;
    std::string why;
    std::vector<FoundSession> listed = ListMeetGames(server, 3000, answered, why);
    if (!answered) std::fprintf(stderr, "fragfield: %s\n", why.c_str()), rc = 1;
    games.insert(games.end(), listed.begin(), listed.end());
  }
  for (const FoundSession& g : games)
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", JoinAddress(g.Address, g.Port).c_str(), g.Full ? "full" : "open",
                g.SessionName.c_str(), g.HostName.c_str(), g.Setup.c_str(), g.Internet ? "internet" : "local");
  return rc;
}

int WriteGallery(const std::string& path) {
  SpriteLibrary lib;
  BuildSpriteLibrary(lib);
  for (const std::string& problem : ApplyPictureOverrides(lib, "gfx")) std::fprintf(stderr, "fragfield: %s\n", problem.c_str());
  try {
    SaveSurfacePng(BuildGallery(lib), path);
  } catch (const InOutError& e) {
    std::fprintf(stderr, "fragfield: %s\n", e.what());
    return 1;
  }
  return 0;
}

// The built-in pictures only: the desktop's icon is the game's own, whatever skins lie beside it.
int WriteIcons(const std::string& dir) {
  SpriteLibrary lib;
  BuildSpriteLibrary(lib);
  try {
    for (int size : IconSizes) {
      const std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      SaveArgbPng(DrawGameIcon(lib, size), size, size, folder + "/fragfield.png");
    }
  } catch (const InOutError& e) {
    std::fprintf(stderr, "fragfield: %s\n", e.what());
    return 1;
  }
  return 0;
}

std::string Absolute(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  auto p = std::filesystem::absolute(path, ec);
  return ec ? path : p.string();
}

// A name with a folder in it is a file of the player's own, found from where the game was
// started; a bare name is looked up in the game's folder.
std::string PathOrName(const std::string& v) { return v.find('/') != std::string::npos ? Absolute(v) : v; }

// Ticks a run may count: any more would pass the match clock's wrap.
constexpr long MaxTicks = 2000000000;

// A whole number from lo to hi, all of the text and nothing else: an empty text, a sign alone,
// trailing letters or a number too large for any of them is refused with what was asked.
long NumberOption(const std::string& option, const std::string& v, long lo, long hi, const std::string& what) {
  errno = 0;
  char* end = nullptr;
  const long n = v.empty() ? 0 : std::strtol(v.c_str(), &end, 10);
  if (v.empty() || !end || *end || errno == ERANGE || n < lo || n > hi || std::isspace(static_cast<unsigned char>(v[0])))
    throw std::runtime_error(option + " needs " + what + ", not \"" + v + "\"");
  return n;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs " + what);
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(Usage, stdout);
      return false;
    } else if (a == "--version") {
      std::printf("Fragfield %s\n", FRAGFIELD_VERSION);
      return false;
    } else if (a == "--headless") {
      o.Headless = true;
    } else if (a == "--fullscreen") {
      o.Fullscreen = true;
    } else if (a == "--list-assets") {
      o.ListAssets = true;
    } else if (a == "--list-games") {
      o.ListGames = i + 1 < argc && argv[i + 1][0] != '-' ? argv[++i] : "";
    } else if (a == "--sound-out") {
      o.SoundOut = Absolute(value("a file name"));
    } else if (a == "--gallery") {
      o.Gallery = Absolute(value("a file name"));
    } else if (a == "--icons") {
      o.Icons = Absolute(value("a folder"));
    } else if (a == "--frames") {
      o.Frames =
          NumberOption(a, value("a number of ticks"), 0, MaxTicks, "a number of ticks from 0 to " + std::to_string(MaxTicks));
    } else if (a == "--at") {
      o.At = static_cast<int32_t>(NumberOption(a, value("a frame number"), 1, 1000000000, "a frame number from 1"));
    } else if (a == "--draw") {
      o.Draw = true;
    } else if (a == "--realtime") {
      o.Realtime = true;
    } else if (a == "--fps") {
      o.Fps = true;
    } else if (a == "--machines") {
      std::string v = value("a number from 2 to 4");
      if (v != "2" && v != "3" && v != "4") throw std::runtime_error("--machines needs a number from 2 to 4, not \"" + v + "\"");
      o.Machines = v[0] - '0';
    } else if (a == "--open-seats") {
      const std::string v = value("a number from 0 to 3");
      if (v != "0" && v != "1" && v != "2" && v != "3") throw std::runtime_error("--open-seats needs a number from 0 to 3, not \"" + v + "\"");
      o.OpenSeats = v[0] - '0';
    } else if (a == "--keep") {
      o.Keep = true;
    } else if (a == "--screenshot") {
      o.Screenshot = Absolute(value("a file name"));
    } else if (a == "--dump") {
      o.Dump = Absolute(value("a file name"));
    } else if (a == "--players") {
      std::string v = value("0, 1 or 2");
      if (v != "0" && v != "1" && v != "2") throw std::runtime_error("--players needs 0, 1 or 2, not \"" + v + "\"");
      o.Players = v[0] - '0';
    } else if (a == "--bots" || a == "--skill") {
      const bool bots = a == "--bots";
      const long n = NumberOption(a, value(bots ? "a number from 0 to 10" : "a level from 1 to 5"), bots ? 0 : 1, bots ? 10 : 5,
                                  bots ? "a number from 0 to 10" : "a level from 1 to 5");
      (bots ? o.Bots : o.Skill) = static_cast<int>(n);
    } else if (a == "--skills") {
      std::string v = value("levels 1..5 separated by commas");
      o.Skills.clear();
      for (size_t at = 0; at <= v.size();) {
        const size_t comma = std::min(v.find(',', at), v.size());
        const std::string one = v.substr(at, comma - at);
        if (one.size() != 1 || one[0] < '1' || one[0] > '5')
          throw std::runtime_error("--skills needs levels 1..5 separated by commas, not \"" + v + "\"");
        o.Skills.push_back(one[0] - '0');
        at = comma + 1;
      }
    } else if (a == "--seed") {
      std::string v = value("a number");
      char* end = nullptr;
      errno = 0;
      const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || v[0] == '-' || !end || *end || errno == ERANGE)
        throw std::runtime_error("--seed needs a number from 0 to 18446744073709551615, not \"" + v + "\"");
      o.Seed = n;
    } else if (a == "--view-all") {
      std::string v = value("on or off");
      if (v != "on" && v != "off") throw std::runtime_error("--view-all needs on or off, not \"" + v + "\"");
      o.ViewAll = v == "on";
    } else if (a == "--frag-limit" || a == "--time-limit") {
      const long n = NumberOption(a, value("a number"), 0, 1000000, "a number from 0 to 1000000");
      (a == "--frag-limit" ? o.FragLimit : o.TimeLimit) = static_cast<int32_t>(n);
    } else if (a == "--network") {
      o.Network = true;
    } else if (a == "--host") {
      o.Net = ConnectionChoice{};
      std::string unused;
      if (i + 1 < argc && argv[i + 1][0] != '-' && std::string(argv[i + 1]) == "0") o.Net->Port = 0, ++i;
      else if (i + 1 < argc && argv[i + 1][0] != '-' && !SplitAddress(std::string("x:") + argv[++i], unused, o.Net->Port))
        throw std::runtime_error("--host takes a port number 0..65535, not \"" + std::string(argv[i]) + "\"");
    } else if (a == "--join") {
      std::string v = value("an address");
      o.Net = ConnectionChoice{};
      o.Net->Host = false;
      if (!SplitAddress(v, o.Net->Address, o.Net->Port))
        throw std::runtime_error("--join needs ADDRESS or ADDRESS:PORT, not \"" + v + "\"");
    } else if (a == "--watch") {
      // A watcher follows a match without a seat: a joiner of no players.
      std::string v = value("an address");
      o.Net = ConnectionChoice{};
      o.Net->Host = false;
      o.Watch = true;
      if (!SplitAddress(v, o.Net->Address, o.Net->Port))
        throw std::runtime_error("--watch needs ADDRESS or ADDRESS:PORT, not \"" + v + "\"");
    } else if (a == "--meet") {
      o.Meet = value("a meeting server, HOST or HOST:PORT");
      std::string host;
      uint16_t port = 0;
      if (!o.Meet->empty() && !SplitAddress(*o.Meet, host, port))
        throw std::runtime_error("--meet needs HOST or HOST:PORT, not \"" + *o.Meet + "\"");
    } else if (a == "--takeover") {
      const std::string v = value("on or off");
      if (v != "on" && v != "off") throw std::runtime_error("--takeover needs on or off, not \"" + v + "\"");
      o.Takeover = v == "on";
    } else if (a == "--port-map") {
      const std::string v = value("on or off");
      if (v != "on" && v != "off") throw std::runtime_error("--port-map needs on or off, not \"" + v + "\"");
      o.PortMap = v == "on";
    } else if (a == "--name") {
      o.Name = value("a player name");
    } else if (a == "--input-delay") {
      const std::string v = value("a number of frames");
      if (v.size() > 2 || v.empty() || v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) > 10)
        throw std::runtime_error("--input-delay needs a number of frames from 0 to 10, not \"" + v + "\"");
      o.InputDelay = std::stoi(v);
    } else if (a == "--net-stats") {
      o.NetStats = Absolute(value("a file name"));
    } else if (a == "--sim-log") {
      o.SimLog = Absolute(value("a file name"));
    } else if (a == "--map") {
      o.Map = PathOrName(value("a map name or a map file"));
    } else if (a == "--edit") {
      o.Edit = PathOrName(value("a map name or a map file"));
    } else if (a == "--replay") {
      o.Replay = PathOrName(value("the name of a file in replays, or a replay file"));
    } else if (a == "--mode") {
      o.Mode = value("a game: dm, team, rail, ctf, rocket, points or heads");
      if (LocalStartCode(o.Mode) == NoLocalStart) throw std::runtime_error("unknown game \"" + o.Mode + "\" for --mode");
    } else {
      throw std::runtime_error("unknown option \"" + a + "\" (try --help)");
    }
  }
  return true;
}
}  // namespace

int RunGame(int argc, char** argv) {
  Options opt;
  try {
    if (!Parse(argc, argv, opt)) return 0;
    if (opt.At > 0 && opt.Replay.empty()) throw std::runtime_error("--at starts a replay given with --replay");
    if ((opt.Bots >= 0 || !opt.Skills.empty()) && opt.Map.empty() && opt.Mode.empty())
      throw std::runtime_error("--bots plays in a match started with --map or --mode");
    if (opt.Bots < 0 && !opt.Skills.empty()) opt.Bots = static_cast<int>(opt.Skills.size());
    if (!opt.Skills.empty() && static_cast<int>(opt.Skills.size()) > opt.Bots)
      throw std::runtime_error("--skills gives " + std::to_string(opt.Skills.size()) + " levels for " + std::to_string(opt.Bots) +
                               " computer players");
    // A dedicated host keeps the players' time, with or without a window.
    if (opt.Net && opt.Net->Host && opt.Players == 0) opt.Realtime = true;
    // A host may seat nobody of its own (a dedicated host); a joiner comes to play.
    if (opt.Watch) opt.Players = 0, opt.Realtime = true;
    if (opt.Players == 0 && !opt.Watch && (opt.Network || (opt.Net && !opt.Net->Host)))
      throw std::runtime_error("a machine that joins needs a player: --players 0 is for a local match or a host of nobody");
    if (opt.Players + std::max(opt.Bots, 0) > MaxSlots)
      throw std::runtime_error("a match holds at most 10 fighters: --players " + std::to_string(opt.Players) +
                               " leaves room for " + std::to_string(MaxSlots - opt.Players) + " computer players");
    // Every other machine brings a player at least: the host says so before anyone joins.
    if (opt.OpenSeats > opt.Machines - (opt.Players == 0 ? 2 : 1))
      throw std::runtime_error("--open-seats leaves free at most the seats of the machines a host waits for, less one that plays");
    if (opt.Net && opt.Net->Host && opt.Players + (opt.Machines - 1) + std::max(opt.Bots, 0) > MaxSlots)
      throw std::runtime_error("a match holds at most 10 fighters: " + std::to_string(opt.Machines) +
                               " machines leave room for " + std::to_string(MaxSlots - opt.Players - (opt.Machines - 1)) +
                               " computer players at most");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fragfield: %s\n", e.what());
    return 2;
  }
  if (opt.ListAssets) {
    ListAssets();
    return 0;
  }
  if (!opt.Icons.empty()) return WriteIcons(opt.Icons);
  EnterGameFolders();
  if (opt.ListGames) return ListGames(opt.ListGames->empty() && opt.Meet ? *opt.Meet : *opt.ListGames);
  if (!opt.Gallery.empty()) return WriteGallery(opt.Gallery);
  // Nobody waits at a run of counted ticks to press an error box's button.
  if (opt.Headless || opt.Frames >= 0) SetMessageBoxesEnabled(false);
  for (const std::string& kept : RecoverLeftRecordings())
    std::fprintf(stderr, "fragfield: a match left behind by a game that was stopped is kept as \"%s\"\n",
                 ReplayPath(kept).c_str());

  static TForm1 form;
  Form1 = &form;
  long ticks = 0;
  // The tick that reaches --at is the start, not one of the --frames after it.
  bool seekTick = opt.At > 0;
  std::vector<float> mixed, played;
  // Sound is mixed into memory only for --sound-out; a headless run without it has nobody to
  // hear it, so it opens no sound at all and every sound is silent.
  const bool soundToMemory = !opt.SoundOut.empty();
  const bool silent = opt.Headless && !soundToMemory;
  std::FILE* simLog = nullptr;
  int32_t loggedFrame = -1;
  auto nextTick = std::chrono::steady_clock::now();
  if (!opt.SimLog.empty() && !(simLog = std::fopen(PendingName(opt.SimLog).c_str(), "w"))) {
    std::fprintf(stderr, "fragfield: cannot write \"%s\"\n", opt.SimLog.c_str());
    return 1;
  }
  // A network match may run several frames in one tick: each is logged as it ends.
  static std::FILE* networkLog = nullptr;
  networkLog = simLog;
  NetworkFrameDone = [](int32_t frame, uint64_t hash) {
    if (networkLog) std::fprintf(networkLog, "%d %016llx\n", static_cast<int>(frame), static_cast<unsigned long long>(hash));
  };
  AppEvents ev;
  ev.KeyDown = [](int k) { Form1->FormKeyDown(k); };
  ev.KeyUp = [](int k) { Form1->FormKeyUp(k); };
  ev.MouseMove = [](int x, int y) { Form1->DXDraw1MouseMove(x, y); };
  ev.MouseDown = [](int b) { Form1->DXDraw1MouseDown(b); };
  ev.MouseUp = [](int b) { Form1->DXDraw1MouseUp(b); };
  ev.MouseWheel = [](int steps) { Form1->DXDraw1MouseWheel(steps); };
  ev.BetweenTicks = [](double t) { PresentBetweenTicks(t); };
  ev.SurfaceInitialize = [] { Form1->DXDraw1InitializeSurface(); };
  ev.SurfaceFinalize = [] { Form1->DXDraw1FinalizeSurface(); };
  ev.BeforePresent = [] { DrawMuteSign(); };
  auto fpsSince = std::chrono::steady_clock::now();
  int fpsFlips = DXDraw1.FlipCount;
  bool portAnnounced = false;
  ev.AfterTick = [&] {
    // A host that asked for any free port says which one it was given, for those who join.
    if (opt.Net && opt.Net->Host && opt.Net->Port == 0 && !portAnnounced && DXPlay1.Opened()) {
      std::printf("hosting on port %u\n", static_cast<unsigned>(DXPlay1.Port()));
      std::fflush(stdout);
      portAnnounced = true;
    }
    if (opt.Net && DXPlay1.Opened()) SayMeetStanding(opt.Net->Host);
    if (opt.Fps && std::chrono::steady_clock::now() - fpsSince >= std::chrono::seconds(1)) {
      const auto now = std::chrono::steady_clock::now();
      const double seconds = std::chrono::duration<double>(now - fpsSince).count();
      std::fprintf(stderr, "pictures a second: %.1f\n", (DXDraw1.FlipCount - fpsFlips) / seconds);
      fpsSince = now, fpsFlips = DXDraw1.FlipCount;
    }
    if (soundToMemory) {
      AudioRenderHeadless(1323, &mixed);  // 30 ms of sound per tick
      if (!opt.SoundOut.empty()) played.insert(played.end(), mixed.begin(), mixed.end());
    }
    if (simLog && !OverNetwork() && Match.FrameCounter != loggedFrame) {
      loggedFrame = Match.FrameCounter;
      std::fprintf(simLog, "%d %016llx\n", static_cast<int>(Match.FrameCounter), static_cast<unsigned long long>(SimHash()));
    }
    // Headless ticks come back to back; a network match waiting for the other machine gives
    // the connection a moment instead of spinning through the run's ticks.
    if (opt.Headless && OverNetwork() && !opt.Realtime) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (opt.Realtime) {
      // The tick a window keeps, so machines of a headless network match run side by side.
      nextTick += std::chrono::milliseconds(30);
      const auto now = std::chrono::steady_clock::now();
      if (nextTick < now - std::chrono::milliseconds(300)) nextTick = now;
      std::this_thread::sleep_until(nextTick);
    }
    if (opt.Net || opt.Network) {
      // A network match counts the frames it simulated, which the other machines simulate too.
      if (opt.Frames > 0 && NetworkFramesPlayed() >= opt.Frames && NetworkSettled() && !AppTerminated()) Form1->QuitPath();
    } else if (seekTick) {
      seekTick = false;
      if (opt.Frames == 0 && !AppTerminated()) Form1->QuitPath();
    } else if (opt.Frames >= 0 && ++ticks >= opt.Frames && !AppTerminated()) {
      Form1->QuitPath();
    }
    if (ticks + 1 >= opt.Frames && !opt.Screenshot.empty()) UnseenSurface = nullptr;
  };
  try {
    AppOptions ao;
    ao.Headless = opt.Headless;
    ao.Fullscreen = opt.Fullscreen;
    AppOpen(ao, ev);
  } catch (const InOutError& e) {
    std::fprintf(stderr, "fragfield: %s\n", e.what());
    return 1;
  }
  if (!silent && !AudioOpen(soundToMemory)) std::fprintf(stderr, "fragfield: no sound device; playing silent\n");
  form.LoadsSounds = !silent;
  try {
    form.be();
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
  if (!opt.Headless) AppSetWindowIcon(DrawGameIcon(DXImageList1, 64), 64, 64);
  // The first tick starts the match with these, and replay viewing keeps them as the front end does.
  ViewAll = opt.ViewAll;
  Match.FragLimit = opt.FragLimit;
  Match.TimeLimit = opt.TimeLimit;
  if (!opt.Replay.empty() && (!opt.Map.empty() || !opt.Mode.empty())) {
    std::fprintf(stderr, "fragfield: --replay plays a recorded match; it takes no --map or --mode\n");
    AudioClose();
    AppShutdown();
    return 2;
  }
  if (!opt.Replay.empty()) {
    try {
      PrepareReplayStart(opt.Replay);
      // A start past the last frame would play nothing for hours.
      const int64_t frames = InspectReplayFile(ReplayEntryPath(ReplayList.at(static_cast<size_t>(SelectedReplay)))).Frames;
      if (opt.At > frames)
        throw InOutError("--at " + std::to_string(opt.At) + " lies past the end of the replay, which has " +
                         std::to_string(frames) + " frames");
      // The end screen's "Ok" stands where the set-up screen at rest leaves it.
      MenuSlide = 0;
    } catch (const InOutError& e) {
      std::fprintf(stderr, "fragfield: %s\n", e.what());
      AudioClose();
      AppShutdown();
      return 2;
    }
  }
  if (!opt.Map.empty() || !opt.Mode.empty()) {
    try {
      PrepareLocalStart(opt.Mode.empty() ? "dm" : opt.Mode, opt.Map);
      PlaceLocalPlayers(opt.Players, std::max(opt.Bots, 0), opt.Skill);
      SetComputerLevels(opt.Skills);
      LocalInputSeed = opt.Seed;
      if (opt.Bots > 0 && opt.Mode == "heads") std::fprintf(stderr, "fragfield: heads is played without computer players\n");
      // As if the set-up screen had come to rest: the end-of-match buttons slide with it.
      MenuSlide = 0;
    } catch (const InOutError& e) {
      std::fprintf(stderr, "fragfield: %s\n", e.what());
      AudioClose();
      AppShutdown();
      return 2;
    }
  }
  if (!opt.Edit.empty()) {
    EditorStartName = opt.Edit;
    form.FirstAction = MenuOpenEditor;
  }
  // A network match starts on the first tick; --map and --mode above have picked its map.
  if (opt.Network || opt.Net) {
    // --machines and --players are what the dialog offers when it opens.
    ConnectionChoice& c = opt.Net ? DXPlay1.Preset.emplace(*opt.Net) : DXPlay1.Choice;
    if (opt.Net) c.PlayerName = opt.Name.empty() ? Cp1251ToUtf8(LocalNames[1]) : opt.Name;
    c.Machines = opt.Machines;
    NetOpenSeats = c.OpenSeats = opt.OpenSeats;
    c.Players = opt.Players;
    NetFrameLimit = opt.Frames > 0 ? static_cast<int32_t>(std::min<long>(opt.Frames, FrameCounterWrap - 1)) : 0;
    if (opt.InputDelay >= 0) NetInputDelay = opt.InputDelay;
    if (opt.Meet) MeetServer = *opt.Meet;
    if (opt.PortMap) PortMappingWanted = *opt.PortMap;
    if (opt.Takeover) NetTakeover = *opt.Takeover;
    if (!opt.NetStats.empty()) {
      NetStatsFile = std::fopen(opt.NetStats.c_str(), "w");
      if (!NetStatsFile) {
        std::fprintf(stderr, "fragfield: cannot write \"%s\"\n", opt.NetStats.c_str());
        AudioClose();
        AppShutdown();
        return 1;
      }
      std::fprintf(NetStatsFile, "frame,ms,confirmed,rollback,delay,rtt\n");
    }
    Match.GameType = GameTypeOfAction(LocalStartCode(opt.Mode.empty() ? "dm" : opt.Mode));
    form.FirstAction = MenuNetworkMatch;
  }
  ViewerDrawsBar = !opt.Headless;
  ArchiveMatches = !opt.Headless || opt.Keep;
  ViewerStartAt = opt.At;
  // A headless run shows its screen to nobody but the screenshot after its last tick: until
  // then the frames are drawn without their pixels. Every tick of a local match or a replay
  // draws the whole screen afresh; a seek and the wait for another machine do not.
  const bool drawsEveryTick = !opt.Network && !opt.Net && opt.At == 0;
  if (opt.Headless && !opt.Draw && drawsEveryTick && opt.Frames > (opt.Screenshot.empty() ? 0 : 1)) UnseenSurface = &DXDraw1.Back;
  if (opt.Frames != 0 || opt.At > 0) {
    FrameTimer* timers[] = {&form.Timer};
    AppRun(timers, 1);
    // A closed window or a stop signal ends the run as a quit does: the recording is closed.
    form.QuitPath();
  } else {
    form.QuitPath();
  }
  int rc = 0;
  try {
    if (!opt.Screenshot.empty()) SaveSurfacePng(DXDraw1.Back, opt.Screenshot);
    if (!opt.SoundOut.empty()) WriteStereoWav(opt.SoundOut, MixRate, played);
    if (!opt.Dump.empty()) {
      std::string json = DumpStateJson();
      WriteAllBytes(opt.Dump, std::vector<uint8_t>(json.begin(), json.end()));
    }
  } catch (const InOutError& e) {
    std::fprintf(stderr, "fragfield: %s\n", e.what());
    rc = 1;
  }
  if (form.StartFailed) rc = 1;
  // A match lost to a machine that stopped answering is no normal end.
  if (NetMatchLost && rc == 0) rc = 3;
  if (NetStatsFile && std::fclose(NetStatsFile) != 0) rc = rc == 0 ? 1 : rc;
  NetStatsFile = nullptr;
  if (AppStopSignal() != 0) rc = 128 + AppStopSignal();
  // The log takes its name only when it is whole.
  if (simLog && (std::fclose(simLog) != 0 || std::rename(PendingName(opt.SimLog).c_str(), opt.SimLog.c_str()) != 0)) {
    std::fprintf(stderr, "fragfield: cannot write \"%s\"\n", opt.SimLog.c_str());
    std::remove(PendingName(opt.SimLog).c_str());
    rc = 1;
  }
  AudioClose();
  AppShutdown();
  return rc;
}
