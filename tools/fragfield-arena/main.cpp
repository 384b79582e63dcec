// fragfield-arena: a tournament of computer players. It plays headless matches of the game beside
// it, as many at once as the machine has cores, reads each match's state dump and prints what
// the levels are worth: duels between neighbouring levels, frags per minute in a mixed
// free-for-all, captures and team kills in the team games, stalls, shots fired at nothing and
// the longest Rocket Arena round, each by map. `--csv FILE` writes the same figures as CSV.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX asks the program to declare this itself; RunOne hands it to posix_spawn so the game
// inherits the tool's environment.
extern char** environ;

namespace {
namespace fs = std::filesystem;

const char* const Usage =
    "Usage: fragfield-arena [options]\n"
    "  --kinds LIST    duel, ffa, team, rocket, separated by commas (default: all four)\n"
    "  --levels LIST   the levels that play, e.g. 1,2,3,4,5 (default)\n"
    "  --maps LIST     map names, or all (default)\n"
    "  --count N       matches in each cell of the table (default 40)\n"
    "  --frames F      ticks of each match (default 20000)\n"
    "  --jobs J        matches at once (default: the machine's cores)\n"
    "  --seed S        the first match's seed; each further match takes the next (default 1)\n"
    "  --csv FILE      the figures as CSV as well\n"
    "  --help, --version\n";

// Just enough JSON for the game's own dump: objects, arrays, numbers, strings, true/false/null.
struct Json {
  // K tells which of the fields below holds the value. A Bool keeps its text, "true" or "false",
  // in S rather than in N.
  enum Kind { Null, Number, String, Bool, Array, Object } K = Null;
  double N = 0;
  std::string S;
  std::vector<Json> A;
  std::map<std::string, Json> O;
  // A missing key, or a lookup in something that is not an object, gives one shared Null value and
  // adds nothing to the map. Lookups can therefore be chained without checks, and a figure absent
  // from the dump reads as 0.
  const Json& operator[](const std::string& k) const {
    static const Json none;
    auto it = O.find(k);
    return it == O.end() ? none : it->second;
  }
  double Num() const { return K == Bool ? (S == "true") : N; }
};

// Recursive descent over the text, with P as the only state: each Parse call starts at P and, on
// success, leaves it just past the value it read. T is a reference, so the string must outlive the
// Reader.
struct Reader {
  const std::string& T;
  size_t P = 0;
  void Space() {
    while (P < T.size() && std::isspace(static_cast<unsigned char>(T[P]))) ++P;
  }
  // Expects a fresh Json, because strings and arrays are appended to what out already holds. False
  // means broken or cut-off text, and out may then be half filled.
  bool Parse(Json& out) {
    Space();
    if (P >= T.size()) return false;
    const char c = T[P];
    if (c == '{') {
      out.K = Json::Object;
      ++P;
      Space();
      // The empty object is settled here because the loop below insists on a key first. The comma
      // operator steps over the brace and still returns true.
      if (P < T.size() && T[P] == '}') return ++P, true;
      for (;;) {
        Json key;
        Space();
        // Keys go through Parse like any other value, so the kind has to be checked afterwards:
        // {1:2} is refused here.
        if (!Parse(key) || key.K != Json::String) return false;
        Space();
        if (P >= T.size() || T[P++] != ':') return false;
        if (!Parse(out.O[key.S])) return false;
        Space();
        if (P < T.size() && T[P] == ',') {
          ++P;
          continue;
        }
        if (P < T.size() && T[P] == '}') return ++P, true;
        return false;
      }
    }
    if (c == '[') {
      out.K = Json::Array;
      ++P;
      Space();
      if (P < T.size() && T[P] == ']') return ++P, true;
      for (;;) {
        // The element is created first and parsed in place, which saves copying whole subtrees.
        out.A.emplace_back();
        if (!Parse(out.A.back())) return false;
        Space();
        if (P < T.size() && T[P] == ',') {
          ++P;
          continue;
        }
        if (P < T.size() && T[P] == ']') return ++P, true;
        return false;
      }
    }
    if (c == '"') {
      out.K = Json::String;
      for (++P; P < T.size() && T[P] != '"'; ++P) {
        // Drops the backslash and keeps the next character as it stands, so an escaped quote joins
        // the string instead of ending it.
        if (T[P] == '\\' && P + 1 < T.size()) ++P;
        out.S += T[P];
      }
      // True if the loop stopped at the closing quote, which is then stepped over; false if the
      // text ran out first.
      return P++ < T.size();
    }
    if (T.compare(P, 4, "true") == 0 || T.compare(P, 5, "false") == 0) {
      out.K = Json::Bool;
      out.S = T[P] == 't' ? "true" : "false";
      P += out.S.size();
      return true;
    }
    if (T.compare(P, 4, "null") == 0) return P += 4, true;
    // Whatever is left must be a number. strtod reports where it stopped: if that is where it
    // began, there was no number and the text is refused, otherwise P moves there.
    char* end = nullptr;
    out.K = Json::Number;
    out.N = std::strtod(T.c_str() + P, &end);
    if (end == T.c_str() + P) return false;
    P = static_cast<size_t>(end - T.c_str());
    return true;
  }
};

// Empty items are dropped, so "1,,2" gives two entries and an empty argument gives none.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string one; std::getline(in, one, ',');)
    if (!one.empty()) out.push_back(one);
  return out;
}

std::string Join(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
  return s;
}

// One planned match and its result. main fills in the plan, a single worker runs it through
// RunOne, which sets State and Ok, and the tables read it once all workers have ended.
struct Match {
  std::string Kind, Map, Mode;
  std::vector<int> Levels;  // one per computer player, in slot order
  uint64_t Seed = 0;
  std::string Dump;
  Json State;
  bool Ok = false;
};

// One fighter's line of the dump.
struct Fighter {
  int Level = 0, Team = 0;
  double Frags = 0, Kills = 0, Deaths = 0, TeamKills = 0, Captures = 0, Pickups = 0, Shots = 0, Blind = 0;
  double Stuck = 0, Living = 0, LongestLife = 0;
};

// Pairs the dump's slots with the levels the match was started with: slot i was played by
// Levels[i]. The level comes from the plan, not from the dump.
std::vector<Fighter> FightersOf(const Match& m) {
  std::vector<Fighter> out;
  const Json& slots = m.State["slots"];
  // Stops at the shorter of the two lists, so a dump with too few slots gives fewer fighters; the
  // duel table checks for exactly two.
  for (size_t i = 0; i < m.Levels.size() && i < slots.A.size(); ++i) {
    const Json& s = slots.A[i];
    Fighter f;
    f.Level = m.Levels[i];
    f.Team = static_cast<int>(s["team"].Num());
    f.Frags = s["frags"].Num(), f.Kills = s["kills"].Num(), f.Deaths = s["deaths"].Num();
    f.TeamKills = s["teamkills"].Num(), f.Captures = s["captures"].Num(), f.Pickups = s["flagpickups"].Num();
    f.Shots = s["shots"].Num(), f.Blind = s["blindshots"].Num(), f.Stuck = s["stucktime"].Num();
    f.Living = s["livingtime"].Num(), f.LongestLife = s["longestlife"].Num();
    out.push_back(f);
  }
  return out;
}

// Plays one match in a child process and blocks until it ends. Any failure returns false and
// leaves m.Ok false, which keeps the match out of every table. Several workers call this at once,
// each with its own game path and its own Match.
bool RunOne(const std::string& game, int frames, Match& m) {
  std::vector<std::string> args = {game,        "--headless",
                                   "--map",     m.Map,
                                   "--mode",    m.Mode,
                                   "--players", "0",
                                   "--bots",    std::to_string(m.Levels.size()),
                                   "--skills",  Join(m.Levels),
                                   "--seed",    std::to_string(m.Seed),
                                   "--frames",  std::to_string(frames),
                                   "--dump",    m.Dump};
  // argv only points into the strings of args, so args must stay alive and unchanged until the
  // spawn. The closing null marks the end of the list.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The game's output is discarded; otherwise many matches at once would mix their text into the
  // table on stdout.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // Waits for this very child, since other workers have children of their own. A game killed by a
  // signal or ending with a non-zero code counts as failed, and its dump is not read.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  std::ifstream in(m.Dump);
  std::stringstream text;
  text << in.rdbuf();
  const std::string t = text.str();
  Reader r{t};
  m.Ok = r.Parse(m.State);
  fs::remove(m.Dump);
  return m.Ok;
}

// One figure of the final table. Value is a raw share from 0 to 1 or a plain number; nothing in
// the row says which, so the printing loop tells them apart by the wording of What.
struct Row {
  std::string Kind, Map, What;
  double Value;
};

// Takes a share, not a percentage: 0.675 prints as 67.5 %.
std::string Percent(double x) {
  char b[32];
  std::snprintf(b, sizeof b, "%5.1f %%", 100 * x);
  return b;
}
std::string Plain(double x) {
  char b[32];
  std::snprintf(b, sizeof b, "%7.2f", x);
  return b;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> kinds = {"duel", "ffa", "team", "rocket"}, maps;
  std::vector<int> levels = {1, 2, 3, 4, 5};
  // hardware_concurrency may return 0 when the core count is unknown, so at least one job is kept.
  int count = 40, frames = 20000, jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  uint64_t seed = 1;
  std::string csv;
  // Ends the program with code 2 on an empty value, trailing characters such as "12x", or a number
  // outside lo to hi. A value too large for strtol is clamped to the largest long, which the range
  // check then refuses.
  auto number = [](const std::string& a, const char* v, long lo, long hi) {
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (!*v || *end || n < lo || n > hi) {
      std::fprintf(stderr, "fragfield-arena: %s needs a number from %ld to %ld, not \"%s\"\n", a.c_str(), lo, hi, v);
      std::exit(2);
    }
    return n;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") return std::fputs(Usage, stdout), 0;
    if (a == "--version") return std::printf("fragfield-arena %s\n", FRAGFIELD_VERSION), 0;
    // Every option past this point takes a value, so a last argument standing alone is either
    // unknown or lacks its value.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "fragfield-arena: unknown option or missing value \"%s\"\n%s", a.c_str(), Usage);
      return 2;
    }
    const char* v = argv[++i];
    if (a == "--kinds") {
      kinds = Split(v);
      for (const std::string& k : kinds)
        if (k != "duel" && k != "ffa" && k != "team" && k != "rocket") {
          std::fprintf(stderr, "fragfield-arena: unknown kind \"%s\" (duel, ffa, team, rocket)\n", k.c_str());
          return 2;
        }
    } else if (a == "--levels") {
      levels.clear();
      for (const std::string& l : Split(v)) levels.push_back(static_cast<int>(number(a, l.c_str(), 1, 5)));
      if (levels.empty() || levels.size() > 10) {
        std::fprintf(stderr, "fragfield-arena: --levels needs one to ten levels\n");
        return 2;
      }
    } else if (a == "--maps") {
      // An empty list stands for all maps; the folder is searched for them further down.
      maps = std::string(v) == "all" ? std::vector<std::string>{} : Split(v);
    } else if (a == "--count") {
      count = static_cast<int>(number(a, v, 1, 100000));
    } else if (a == "--frames") {
      frames = static_cast<int>(number(a, v, 1, 100000000));
    } else if (a == "--jobs") {
      jobs = static_cast<int>(number(a, v, 1, 1024));
    } else if (a == "--seed") {
      seed = static_cast<uint64_t>(number(a, v, 0, 2000000000));
    } else if (a == "--csv") {
      csv = v;
    } else {
      std::fprintf(stderr, "fragfield-arena: unknown option \"%s\"\n%s", a.c_str(), Usage);
      return 2;
    }
  }
  // The game and its maps are looked up beside the tool's own binary, through Linux's /proc, so
  // the current folder does not matter.
  const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
  const std::string game = (here / "fragfield").string();
  if (maps.empty()) {
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty listing instead of an exception, and
    // the check below reports it.
    for (const auto& e : fs::directory_iterator(here / "maps", ec))
      if (e.path().extension() == ".kvm") maps.push_back(e.path().stem().string());
    // Directory order is unspecified. A match's seed depends on its place in the list, so sorting
    // is what lets the same --seed repeat the same matches.
    std::sort(maps.begin(), maps.end());
  }
  if (maps.empty()) {
    std::fprintf(stderr, "fragfield-arena: no maps in %s\n", (here / "maps").c_str());
    return 1;
  }
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char scratch[] = "/tmp/fragfield-arena-XXXXXX";
  if (!mkdtemp(scratch)) {
    std::perror("fragfield-arena: a scratch folder");
    return 1;
  }

  std::vector<Match> all;
  auto add = [&](const std::string& kind, const std::string& map, const std::string& mode, std::vector<int> lv) {
    Match m;
    m.Kind = kind, m.Map = map, m.Mode = mode, m.Levels = std::move(lv);
    // The index in the list gives both the seed and the dump's name, so no two matches share
    // either. Changing the order in which matches are added changes the seed each one gets.
    m.Seed = seed + all.size();
    m.Dump = std::string(scratch) + "/" + std::to_string(all.size()) + ".json";
    all.push_back(std::move(m));
  };
  // Ascending and without repeats, so entries k and k+1 are always two different levels with the
  // higher one second. Levels 1 to 5 give four pairs; a single level gives none, and so no duels.
  std::vector<int> sorted = levels;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  // Everyone twice where they fit, so a level's figure is not one fighter's luck.
  std::vector<int> mixed = levels;
  // Five levels make ten fighters, two of each; six would make twelve, so they play once each.
  if (mixed.size() * 2 <= 10) mixed.insert(mixed.end(), levels.begin(), levels.end());
  for (const std::string& map : maps)
    for (const std::string& kind : kinds)
      for (int n = 0; n < count; ++n) {
        if (kind == "duel" || kind == "rocket")
          for (size_t k = 0; k + 1 < sorted.size(); ++k) {
            // Which slot a level plays alternates, so the spawn order favours nobody.
            std::vector<int> pair = {sorted[k], sorted[k + 1]};
            if (n % 2) std::swap(pair[0], pair[1]);
            add(kind, map, kind == "duel" ? "dm" : "rocket", pair);
          }
        if (kind == "ffa") add(kind, map, "dm", mixed);
        if (kind == "team") {
          // The modes take turns: 40 matches give 14 of "team" and 13 each of "ctf" and "points".
          // All ten players share the middle level, 3 out of 1 to 5, so that level differences do
          // not colour the team figures.
          const char* modes[] = {"team", "ctf", "points"};
          add(kind, map, modes[n % 3], std::vector<int>(10, sorted[sorted.size() / 2]));
        }
      }

  // Each worker plays in a folder of its own beside the game's maps and sounds, so the matches
  // never share a recording and the player's own last replay stays as it was.
  std::vector<std::string> games;
  for (int j = 0; j < jobs; ++j) {
    const fs::path dir = fs::path(scratch) / ("w" + std::to_string(j));
    std::error_code ec;
    // The game steps into its folders and back out by "..", so they are copied, not linked.
    fs::create_directories(dir / "replays", ec);
    if (!ec) fs::copy(here / "maps", dir / "maps", fs::copy_options::recursive, ec);
    if (!ec) fs::copy(here / "sound", dir / "sound", fs::copy_options::recursive, ec);
    if (fs::exists(here / "kvsetup.ini")) fs::copy_file(here / "kvsetup.ini", dir / "kvsetup.ini", ec);
    // A hard link costs no space but cannot cross file systems, and /tmp is often a separate one;
    // the game is then copied instead.
    fs::create_hard_link(game, dir / "fragfield", ec);
    if (ec) fs::copy_file(game, dir / "fragfield", ec);
    if (ec) {
      std::fprintf(stderr, "fragfield-arena: cannot set up %s: %s\n", dir.c_str(), ec.message().c_str());
      fs::remove_all(scratch);
      return 1;
    }
    games.push_back((dir / "fragfield").string());
  }
  std::fprintf(stderr, "fragfield-arena: %zu matches of %d frames, %d at once\n", all.size(), frames, jobs);
  size_t next = 0, failed = 0;
  std::vector<std::thread> workers;
  std::mutex lock;
  // The list of matches is complete by now and no longer grows, so workers can hold references
  // into it. j is captured by value because it picks the worker's own folder and the loop goes on
  // changing it.
  for (int j = 0; j < jobs; ++j)
    workers.emplace_back([&, j] {
      for (;;) {
        size_t i;
        {
          // The lock covers only the taking of an index. Each index goes to one worker, so the
          // match itself can be run and filled in without it.
          std::lock_guard<std::mutex> g(lock);
          if (next >= all.size()) return;
          i = next++;
        }
        if (!RunOne(games[j], frames, all[i])) {
          std::lock_guard<std::mutex> g(lock);
          ++failed;
        }
      }
    });
  for (std::thread& w : workers) w.join();
  // Only after every join, since the running games live in this folder. The results are already in
  // memory.
  fs::remove_all(scratch);
  if (failed) std::fprintf(stderr, "fragfield-arena: %zu matches did not finish\n", failed);

  // 1980 ticks count as a minute, so the default 20000 frames are about 10.1 minutes. Every match
  // is taken to have the same length.
  const double minutes = frames / 1980.0;
  std::vector<Row> rows;
  for (const std::string& map : maps) {
    // Duels: the higher level's share of wins (a draw is half a win).
    for (size_t k = 0; k + 1 < sorted.size(); ++k)
      for (const char* kind : {"duel", "rocket"}) {
        double wins = 0, n = 0, longest = 0;
        for (const Match& m : all) {
          // Pairs are always neighbouring levels, so the lower level alone identifies the pair.
          // The kind is tested before Levels[1] is read because only duel and rocket matches are
          // sure to have two entries.
          if (!m.Ok || m.Kind != kind || m.Map != map || std::min(m.Levels[0], m.Levels[1]) != sorted[k]) continue;
          const std::vector<Fighter> f = FightersOf(m);
          if (f.size() != 2) continue;
          const Fighter& hi = f[0].Level > f[1].Level ? f[0] : f[1];
          const Fighter& lo = f[0].Level > f[1].Level ? f[1] : f[0];
          // 25 wins and 4 draws in 40 matches add up to 27, a share of 0.675.
          wins += hi.Frags > lo.Frags ? 1 : hi.Frags == lo.Frags ? 0.5 : 0;
          n += 1;
          longest = std::max({longest, f[0].LongestLife, f[1].LongestLife});
        }
        // Nothing to show, and nothing to divide by, when the kind was not played or none of its
        // matches finished.
        if (n == 0) continue;
        const std::string what = std::to_string(sorted[k + 1]) + " beats " + std::to_string(sorted[k]);
        rows.push_back({kind, map, what, wins / n});
        if (std::string(kind) == "rocket") rows.push_back({kind, map, "longest round (s)", longest * 0.03});
      }
    // Frags a minute by level in the mixed free-for-all.
    for (int level : sorted) {
      double frags = 0, n = 0;
      for (const Match& m : all) {
        if (!m.Ok || m.Kind != "ffa" || m.Map != map) continue;
        // n counts fighters, not matches: a level that plays twice adds two to n for each match,
        // so the figure stays an average per fighter.
        for (const Fighter& f : FightersOf(m))
          if (f.Level == level) frags += f.Frags, n += 1;
      }
      if (n > 0) rows.push_back({"ffa", map, "level " + std::to_string(level) + " frags/min", frags / n / minutes});
    }
    // Whatever every match tells: stalls, blind shots, team kills, captures.
    double stuck = 0, living = 0, shots = 0, blind = 0, teamDeaths = 0, teamKills = 0, pickups = 0, captures = 0;
    for (const Match& m : all) {
      if (!m.Ok || m.Map != map) continue;
      for (const Fighter& f : FightersOf(m)) {
        stuck += f.Stuck, living += f.Living, shots += f.Shots, blind += f.Blind;
        if (m.Kind == "team") teamKills += f.TeamKills, teamDeaths += f.Deaths;
        if (m.Mode == "ctf") pickups += f.Pickups, captures += f.Captures;
      }
    }
    // Each row needs a divisor above zero, which also leaves out figures that do not apply, such
    // as flag captures when no ctf match was played.
    if (living > 0) rows.push_back({"all", map, "stalled time", stuck / living});
    if (shots > 0) rows.push_back({"all", map, "shots with no enemy in sight", blind / shots});
    if (teamDeaths > 0) rows.push_back({"team", map, "team kills of all deaths", teamKills / teamDeaths});
    if (pickups > 0) rows.push_back({"team", map, "flag pick-ups captured", captures / pickups});
  }

  std::string lastMap;
  for (const Row& r : rows) {
    // Rows were added map by map, so a change of name is enough to start a new heading.
    if (r.Map != lastMap) std::printf("\n%s\n", (lastMap = r.Map).c_str());
    // A new figure that is not a share needs "frags/min" or "(s)" in its name, or it will be
    // printed as a percentage.
    const bool share = r.What.find("frags/min") == std::string::npos && r.What.find("(s)") == std::string::npos;
    std::printf("  %-7s %-32s %s\n", r.Kind.c_str(), r.What.c_str(), share ? Percent(r.Value).c_str() : Plain(r.Value).c_str());
  }
  if (!csv.empty()) {
    std::ofstream out(csv);
    out << "kind,map,figure,value\n";
    // Shares are written raw here, 0.675 rather than 67.5 %.
    for (const Row& r : rows) out << r.Kind << ',' << r.Map << ',' << r.What << ',' << r.Value << '\n';
    if (!out) {
      std::fprintf(stderr, "fragfield-arena: cannot write %s\n", csv.c_str());
      return 1;
    }
  }
  // The table is still printed from the matches that finished, but a single failed one makes the
  // exit code 1.
  return failed ? 1 : 0;
}
