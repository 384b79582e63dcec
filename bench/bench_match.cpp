/*
 * Opens one headless game per process and brings a seeded local match to the point where a
 * benchmark starts timing. The form is built once and shared, so the match and menu globals carry
 * over from one benchmark to the next, and StartLocalMatch sets them afresh. Its ticks go through
 * the form's own timer handler, as in play.
 */
#include "bench_match.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/state.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "shell/form.h"
#include "shell/local_start.h"
#include "shell/menu_state.h"

namespace fs = std::filesystem;

TForm1& HeadlessForm() {
  static TForm1* form = [] {
    SetMessageBoxesEnabled(false);
    AppOptions o;
    o.Headless = true;
    AppOpen(o, AppEvents{});
    static TForm1 f;
    Form1 = &f;
    f.DXDraw1InitializeSurface();
    f.be();
    return &f;
  }();
  return *form;
}

std::vector<std::string> ShippedMapNames() {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a missing maps folder gives an empty list instead of an exception.
  for (const auto& e : fs::directory_iterator(fs::path(FRAG_RUN_DIR) / "maps", ec))
    if (e.path().extension() == ".kvm") names.push_back(e.path().stem().string());
  // Directory order is unspecified, so it is sorted here.
  std::sort(names.begin(), names.end());
  return names;
}

void EnterScratchFolder() {
  static const fs::path dir = [] {
    // The process id keeps two runs at once out of each other's files.
    fs::path d = fs::temp_directory_path() / ("fragbench-" + std::to_string(::getpid()));
    fs::create_directories(d / "replays");
    fs::create_directories(d / "maps");
    std::error_code ec;
    for (const std::string& m : ShippedMapNames())
      fs::copy_file(fs::path(FRAG_RUN_DIR) / "maps" / (m + ".kvm"), d / "maps" / (m + ".kvm"),
                    fs::copy_options::overwrite_existing, ec);
    fs::create_directories(d / "sound");
    fs::copy_file(fs::path(FRAG_RUN_DIR) / "sound" / "kvols.snd", d / "sound" / "kvols.snd", fs::copy_options::overwrite_existing,
                  ec);
    fs::copy_file(fs::path(FRAG_RUN_DIR) / "kvsetup.ini", d / "kvsetup.ini", fs::copy_options::overwrite_existing, ec);
    return d;
  }();
  // Entered on every call, not just the first, because another benchmark may have changed the
  // current folder.
  fs::current_path(dir);
}

bool StartLocalMatch(benchmark::State& st, const std::string& map, int computers, int skill, int ticks) {
  TForm1& form = HeadlessForm();
  EnterScratchFolder();
  try {
    PrepareLocalStart("dm", map);
    // Ten computer players fill every slot: nobody stands about.
    PlaceLocalPlayers(computers >= MaxSlots ? 0 : 1, computers, skill);
    // One seed: every run times the same ticks.
    LocalInputSeed = BenchSeed;
  } catch (const InOutError& e) {
    st.SkipWithError(e.what());
    return false;
  }
  MenuSlide = 0;
  Match.FragLimit = 0;
  Match.TimeLimit = 0;
  form.Timer.Tag = 0;
  // One tick more than asked: with 600, t runs from 0 to 600, and tick 0 starts the match.
  for (int t = 0; t <= ticks; ++t) form.TimerTimer();
  return true;
}
