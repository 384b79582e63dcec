#include "platform/dxplay.h"

#include <chrono>
#include <thread>

#include "platform/errors.h"

TDXPlay DXPlay1;

namespace {
void OpenWith(Session& net, const ConnectionChoice& c, const std::string& setup, bool patient) {
  if (c.Host) {
    net.Host(c.Port, c.SessionName, c.PlayerName, setup);
    return;
  }
  // From the command line the host may still be starting: keep knocking for a while.
  for (int attempt = 0;; ++attempt) {
    try {
      net.Join(c.Address, c.Port, c.PlayerName);
      return;
    } catch (const InOutError&) {
      if (!patient || attempt >= 40) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  }
}
}  // namespace

void TDXPlay::Open() {
  Net.Close();
  if (Preset) {
    OpenWith(Net, *Preset, LocalSetup, true);
  } else {
    ConnectionChoice choice;
    choice.PlayerName = PlayerName;
    if (!RunConnectionDialog(choice, [this](const ConnectionChoice& c) { OpenWith(Net, c, LocalSetup, false); }))
      return;
  }
  if (OnOpen) OnOpen();
}

std::vector<TDXPlay::Player> TDXPlay::Players() const {
  std::vector<Player> out;
  if (!Net.IsOpen()) return out;
  out.push_back({Net.LocalName(), false});
  std::string peer = Net.PeerName();
  if (!peer.empty()) out.push_back({peer, true});
  return out;
}

void TDXPlay::Pump() {
  SessionEvent e;
  while (Net.Poll(e)) {
    if (e.What == SessionEvent::Message && OnMessage) OnMessage(e.Data, 8);
    if (e.What == SessionEvent::PlayerAdded && OnAddPlayer) OnAddPlayer(e.Name);
    if (e.What == SessionEvent::PlayerDeleted && OnDeletePlayer) OnDeletePlayer(e.Name);
  }
}
