#pragma once
// The session component of the form: opens a two-machine session through the connection
// dialog (or as the command line says), lists its players, sends game messages and hands what
// arrived to the form's handlers between two frames.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/connection_dialog.h"
#include "platform/session.h"

class TDXPlay {
 public:
  struct Player {
    std::string Name;
    bool Remote;
  };

  // Opens a session, replacing any earlier one. Throws InOutError; a cancelled dialog leaves
  // the component closed.
  void Open();
  bool Opened() const { return Net.IsOpen(); }
  bool IsHost() const { return Net.IsHost(); }
  uint16_t Port() const { return Net.Port(); }
  void Close() { Net.Close(); }
  std::vector<Player> Players() const;
  void SendMessage(const uint8_t (&data)[8]) { Net.Send(data); }
  // Delivers arrived messages and notices to the handlers below.
  void Pump();

  // Set by the command line: open this session without showing the dialog.
  std::optional<ConnectionChoice> Preset;
  std::string PlayerName;   // offered in the dialog
  std::string LocalSetup;   // what a host hands the machine that joins
  const std::string& HostSetup() const { return Net.HostSetup(); }

  std::function<void(const uint8_t* data, int size)> OnMessage;
  std::function<void(const std::string& name)> OnAddPlayer, OnDeletePlayer;
  std::function<void()> OnOpen;

 private:
  Session Net;
};

extern TDXPlay DXPlay1;
