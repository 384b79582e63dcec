#pragma once
// A match of up to four machines. The host hands every joiner the whole set-up (map bytes as a
// replay holds them, game, limits, weapons, teams, skills, names, the seed of the computer
// players' stream); then only inputs travel, with rollback: every machine plays its own
// players' input on the next frame and guesses the others' (their last input held); when a
// real input proves a guess wrong it goes back to the state of that frame and plays forward to
// the present again. Computer players run on every machine alike. Confirmed frames are recorded
// and their state hashes compared; a machine out of step is handed the host's whole state.
// Protocol: docs/NETWORK.md.
#include <cstdint>
#include <cstdio>
#include <string>

struct SessionEvent;

extern std::string NetMessage;  // the latest notice, in the canvas's code page
extern int32_t NetMessageTime;  // frames it is still shown
// Ticks the exchange has been waiting without simulating (for the waiting notice).
extern int32_t NetWaitingTicks;
// --frames N: a network match simulates no frame past it (0: no limit).
extern int32_t NetFrameLimit;
// The texts of the dialog and notices in Russian (kvsetup.ini: language=ru).
extern bool NetTextsRussian;

// Called for every frame of a network match once its inputs are all confirmed, with its state
// hash (--sim-log).
extern void (*NetworkFrameDone)(int32_t frame, uint64_t hash);
// --input-delay N: this machine's players' input takes effect N frames later (0: the next frame).
extern int32_t NetInputDelay;
// --net-stats FILE: one CSV row per simulated frame (header written by the opener).
extern std::FILE* NetStatsFile;
// --open-seats N: the host starts with N of its seats free; a machine of one player that comes
// later takes one, its fighter standing idle until then.
extern int NetOpenSeats;
// [Network] takeover= / --takeover: when a machine leaves the match under way (it quits, its
// link breaks, or its minute is up), the host's computer player plays its fighters and the match
// goes on for the others; off, the match ends for everyone.
extern bool NetTakeover;
// The match ended because a machine stopped answering (the process exits 3).
extern bool NetMatchLost;

// False when the player cancelled the connection dialog.
bool StartNetworkMatch();
// Phases 6 and 7 of a network match: samples this machine's players, trades inputs and runs
// every frame whose set is in (several when behind). True when a headless machine's match has
// ended and played out: the tick then quits.
bool NetworkTick();
// The local player ends the match (Escape, closing the window): every machine ends it.
void NetworkLeave();
// The match has ended here (a limit, somebody left); the end screen shows.
bool NetworkEnded();
// The match has ended here and every other machine holds the inputs up to its end (or has
// had 2 s to take them): a process may quit.
bool NetworkSettled();
// The match has not started yet: the host waits for machines, a joiner for the set-up.
bool NetworkLobby();
// Frames simulated in this network match (for --frames).
int32_t NetworkFramesPlayed();
// The program quits: the others are told first.
void NetworkQuit();
// The round trip and notices over the running match, before the frame flips.
void DrawNetworkPanel();
// Session events, run between two frames.
void NetworkEvent(const SessionEvent& e);
// Wires the handler above to the session component.
void ConnectSessionHandlers();
