#include "platform/dxplay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/meet_client.h"

TDXPlay DXPlay1;

void TDXPlay::Open() {
  Net.Close();
  auto open = [this](const ConnectionChoice& c, bool patient) {
    Net.Fingerprint = Fingerprint;
    Net.MeetServerAddress = MeetServer;
    // A test gives a link up sooner than the minute a player is waited for.
    if (const char* gone = std::getenv("FRAGFIELD_TEST_GONE_AFTER_MS")) Net.GoneAfterMs = std::max(1000, std::atoi(gone));
    if (c.Host) return Net.Host(c.Port, c.SessionName, c.PlayerName, LocalSetup, c.Machines - 1);
    HelloRecord hello;
    hello.Fingerprint = Fingerprint;
    // A watcher (no players) brings no names and keeps no token: it holds no seat to come back to.
    const bool watcher = c.Players == 0;
    if (JoinToken && !watcher) hello.Token = JoinToken(hello.Back);
    if (!watcher) hello.Names.push_back(c.PlayerName);
    if (c.Players == 2) hello.Names.push_back(c.SecondName);
    // From the command line the host may still be starting: keep knocking for a while. A host
    // that answers and turns this machine away has said its last word.
    const long long until = NowMs() + (patient ? PatienceMs : 0);
    while (true) {
      try {
        Net.Join(c.Address, c.Port, hello);
        if (KeepToken && !watcher) KeepToken(Net.SeatToken());
        return;
      } catch (const InOutError& e) {
        if (Net.LastJoinRefused || NowMs() >= until) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
  };
  if (Preset) {
    open(*Preset, true);
    Choice = *Preset;
  } else {
    ConnectionChoice choice = Choice;
    if (!Dialog(choice, [&](const ConnectionChoice& c) { open(c, false); })) return;
    Choice = choice;
  }
  if (OnOpen) OnOpen();
}

void TDXPlay::Pump() {
  SessionEvent e;
  while (Net.Poll(e))
    if (OnEvent) OnEvent(e);
}
