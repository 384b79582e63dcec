#pragma once
// Two machines, one match: the host plays slot 1, the machine that joined slot 2. Only the
// buttons and aim of both players travel, in lockstep, so both simulations stay the same.
#include <cstdint>
#include <string>

extern uint8_t NetIn[4];     // latest set: client aim, client buttons, host aim, host buttons
extern uint8_t NetApply[4];  // the set waiting to be applied, same order
extern bool NetPending, NetReceived;
extern std::string NetMessage;  // last join or leave notice
extern int32_t NetMessageTime;  // frames it is still shown
// Frames the exchange has been waiting without simulating (for the waiting notice).
extern int32_t NetWaitingTicks;

// False when the player cancelled the connection dialog.
bool StartNetworkMatch();
void NetworkExchange();
// The client's first frame sends the message that starts the exchange.
void NetworkClientStart();
// Session events, run between two frames.
void DXPlay1Message(const uint8_t* data, int size);
void DXPlay1Open();
void DXPlay1AddPlayer(const std::string& name);
void DXPlay1DeletePlayer(const std::string& name);
// Wires the handlers above to the session component.
void ConnectSessionHandlers();

// What the host hands the joiner: its map, game type and limits; and the joiner's side of it.
std::string DescribeNetworkSetup();
// Throws InOutError when the host's map is not on this machine.
void AdoptNetworkSetup(const std::string& setup);
