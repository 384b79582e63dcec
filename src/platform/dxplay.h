#pragma once
// The session component of the form: opens a network session through the connection dialog
// (or as the command line says), sends game messages and hands what arrived to the form's
// handler between two frames.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/connection_dialog.h"
#include "platform/session.h"

class TDXPlay {
 public:
  // Opens a session, replacing any earlier one. Throws InOutError; a cancelled dialog leaves
  // the component closed.
  void Open();
  bool Opened() const { return Net.IsOpen(); }
  bool IsHost() const { return Net.IsHost(); }
  uint16_t Port() const { return Net.Port(); }
  void Close() { Net.Close(); }
  Session& Link() { return Net; }
  // Delivers arrived messages and notices to OnEvent.
  void Pump();

  // Set by the command line: open this session without showing the dialog.
  std::optional<ConnectionChoice> Preset;
  // What the dialog offers; after Open, the choice that opened the session (a preset's too).
  ConnectionChoice Choice;
  // The dialog the player answers; a test stands in for the player.
  std::function<bool(ConnectionChoice&, const std::function<void(const ConnectionChoice&)>&)> Dialog = RunConnectionDialog;
  std::string LocalSetup;  // what a search is told
  // A joiner's token kept from before (`kept`), so a machine started again takes its seat back;
  // and where a new seat's token, agreed with the host, is kept once the host has welcomed it.
  std::function<SessionToken(bool& kept)> JoinToken;
  std::function<void(const SessionToken&)> KeepToken;
  // The simulation's fingerprint: only machines of the same one play together.
  uint64_t Fingerprint = 0;
  // How long a joiner started from the command line keeps knocking at a host still starting.
  int PatienceMs = 10000;

  std::function<void(const SessionEvent&)> OnEvent;
  std::function<void()> OnOpen;

 private:
  Session Net;
};

extern TDXPlay DXPlay1;
