#pragma once
// The game's messages between the machines of a network match, as bytes and back. Every
// decoder takes bytes from the network and returns false for anything that is not a whole,
// well-formed message of its kind, reading nothing past the end (fuzz/ calls them directly).
// The session (platform/session.h) carries them; the exchange (shell/network.cpp) acts on them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/state.h"

enum NetMessageKind : uint8_t {
  NetSetup = 'S',      // host -> joiner: the whole set-up of the match
  NetInputs = 'I',     // either way, unreliable: inputs not yet acknowledged, acks, hash
  NetState = 'T',      // host -> joiner: the whole state, and the recording so far
  NetOutOfStep = 'O',  // joiner -> host: the hashes differ at a frame
  NetEnd = 'E',        // either way: the match ends after a frame
  NetNotice = 'N',     // host -> all: a machine is lost, back, or left to a computer player
  NetChat = 'X',       // joiner -> host: a chat line; host -> all: the line with its sender's name
};

// A set-up slot: its fighter and who plays it.
struct NetSlotSetup {
  uint8_t Team = 0, Colour = 0, Skill = 0;
  uint8_t Machine = 0;  // 0 the host, 1..3 a joiner's seat; NetNoMachine a computer or nobody
  std::string Name;     // UTF-8
};
inline constexpr uint8_t NetNoMachine = 255;

struct NetSetupRecord {
  uint64_t Seed = 0;  // the computer players' and spawn requests' stream
  uint8_t GameType = 0;
  int32_t FragLimit = 0, TimeLimit = 0;
  uint8_t ArenaWeapons[10] = {};
  uint8_t Humans = 0, Computers = 0;
  NetSlotSetup Slots[MaxSlots + 1];  // 1..10
  std::vector<uint8_t> Map;          // the current format, as a replay holds it
  std::string MapName;               // for the archive's file name
};

// The inputs one machine sends another, many times over until they are acknowledged: for some
// humans a run of frames each (buttons as bits of the replay's control byte, and aim), what the
// sender holds of every human (so the other side stops sending it), the sender's newest frame
// (so the faster machine can slow down), and a confirmed frame's state hash.
inline constexpr int NetMaxRun = 64;
struct NetInputRun {
  uint8_t Slot = 0;
  int32_t First = 0;  // the frame of the first input
  uint8_t Count = 0;  // 1..NetMaxRun
  uint8_t Buttons[NetMaxRun] = {}, Aim[NetMaxRun] = {};
};
struct NetInputAck {
  uint8_t Slot = 0;
  int32_t Have = 0;  // every input of the slot up to this frame is here
};
struct NetInputsRecord {
  int32_t Frame = 0;      // the sender's newest simulated frame
  int32_t Restored = 0;   // the frame of the last whole state the sender restored (0 none)
  int32_t HashFrame = 0;  // a confirmed frame of the sender and its state hash (0: none yet)
  uint64_t Hash = 0;
  uint8_t AckCount = 0, RunCount = 0;
  NetInputAck Acks[MaxSlots];
  NetInputRun Runs[MaxSlots];
};

// The whole state for a repair or a rejoin, of a confirmed frame: every record of the match
// (not the background picture, which the map rebuilds) and the recording so far; both travel
// compressed.
struct NetStateRecord {
  int32_t Frame = 0;
  std::vector<uint8_t> Snapshot;   // TakeSnapshot's bytes without the picture
  std::vector<uint8_t> Recording;  // the recording's bytes so far
};
// The largest uncompressed parts a state may unpack to.
inline constexpr size_t NetMaxStateBytes = 8u << 20;

struct NetEndRecord {
  int32_t Frame = 0;  // the last frame played
  std::string Name;   // who left; empty when the match simply ended
};

struct NetNoticeRecord {
  uint8_t Lost = 0;  // 1 lost, 0 back, 2 left, a computer player of the host's plays on for it
  std::string Name;
};

std::vector<uint8_t> EncodeSetup(const NetSetupRecord& r);
bool DecodeSetup(const uint8_t* p, size_t n, NetSetupRecord& r);
std::vector<uint8_t> EncodeInputs(const NetInputsRecord& r);
bool DecodeInputs(const uint8_t* p, size_t n, NetInputsRecord& r);
std::vector<uint8_t> EncodeState(const NetStateRecord& r);
bool DecodeState(const uint8_t* p, size_t n, NetStateRecord& r);
std::vector<uint8_t> EncodeOutOfStep(int32_t frame);
bool DecodeOutOfStep(const uint8_t* p, size_t n, int32_t& frame);
std::vector<uint8_t> EncodeEnd(const NetEndRecord& r);
bool DecodeEnd(const uint8_t* p, size_t n, NetEndRecord& r);
// A chat line: UTF-8 without control characters, at most NetChatBytes; the host names the sender.
inline constexpr size_t NetChatBytes = 120;
struct NetChatRecord {
  std::string Name;  // empty from a joiner: the host puts the seat's own name
  std::string Text;
};

std::vector<uint8_t> EncodeNotice(const NetNoticeRecord& r);
bool DecodeNotice(const uint8_t* p, size_t n, NetNoticeRecord& r);
std::vector<uint8_t> EncodeChat(const NetChatRecord& r);
// Refuses an empty line as well as anything not whole.
bool DecodeChat(const uint8_t* p, size_t n, NetChatRecord& r);
