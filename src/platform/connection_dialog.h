#pragma once
// "Setting of communication": the four-page dialog that opens a network session, drawn in the
// game's window over whatever was on screen.
#include <functional>
#include <string>

#include "platform/net_address.h"
#include "platform/session.h"

struct ConnectionChoice {
  bool Host = true;
  std::string SessionName = "Fragfield";
  std::string PlayerName;
  int Players = 1;         // at this machine, 1 or 2; 0 follows the match as a watcher ("Watch")
  std::string SecondName;  // the second of them, when there are two
  int Machines = 2;        // hosting: the machines to wait for, this one among them, 2..4
  int OpenSeats = 0;       // hosting: of those, the seats left free for machines that come later
  std::string Address;     // joining: the host's address, "name" or "name:port"
  uint16_t Port = DefaultSessionPort;
};

// The dialog's texts in Russian rather than English.
extern bool ConnectionDialogRussian;

// Runs the dialog until the player finishes or cancels it. `open` is asked to open the session
// with the choice made; when it throws, the message is shown on the page and the player may try
// again. Returns false when cancelled (or without a window).
bool RunConnectionDialog(ConnectionChoice& choice, const std::function<void(const ConnectionChoice&)>& open);
