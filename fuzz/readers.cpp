/*
 * Throws arbitrary bytes at the program's readers of outside data and aborts when a check breaks;
 * an input that a reader refuses in its proper way passes. Most checks are round trips: decode,
 * encode the result, decode again, then compare records or bytes. FindReader picks a check by
 * name, and NetworkMessage uses its first byte to pick a further reader. Several checks work
 * through global state (the loaded map, the settings, KeptResultsFolder, the game's Mode), so they
 * cannot run side by side in one process. ReplayFile also needs a game such as ReadyGameForReplays
 * sets up.
 */
#include "fuzz/readers.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "core/components.h"
#include "core/state.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/kept_results.h"
#include "platform/meet_table.h"
#include "platform/turn_wire.h"
#include "platform/session.h"
#include "platform/sound.h"
#include "platform/surface.h"
#include "platform/wav.h"
#include "replay/files.h"
#include "replay/inspect.h"
#include "shell/form.h"
#include "shell/input.h"
#include "shell/menu_action.h"
#include "shell/net_messages.h"
#include "shell/replay_start.h"
#include "replay/frames.h"
#include "shell/settings.h"
#include "world/map.h"
#include "world/map_format.h"
#include "world/map_text.h"

namespace fuzz {
namespace {

// Aborts rather than throws, so that no catch block can take a broken check for a refused input.
// Callers rely on it not returning: PutFile goes on to use its file pointer without another test.
[[noreturn]] void Fault(const char* reader, const std::string& what) {
  std::fprintf(stderr, "fuzz: %s: %s\n", reader, what.c_str());
  std::abort();
}

std::vector<uint8_t> AsBytes(const uint8_t* data, size_t size) { return std::vector<uint8_t>(data, data + size); }

// Old takes part in the comparison, which is why MapBytes clears it on its copy before comparing
// that with a map read from the current layout.
bool SameMap(const MapFile& a, const MapFile& b) {
  return a.Old == b.Old && a.Texts[0] == b.Texts[0] && a.Texts[1] == b.Texts[1] && a.Texts[2] == b.Texts[2] &&
         std::memcmp(a.Grid, b.Grid, sizeof a.Grid) == 0 && a.Doors == b.Doors && a.Buttons == b.Buttons && a.Extra == b.Extra;
}

// A file of this process's own in the temporary folder, for the readers that take a path.
std::string ScratchFile(const char* what) {
  // The process id keeps parallel fuzz jobs apart. Within one process the name is the same for
  // every input, so each run overwrites the file of the last.
  return (std::filesystem::temp_directory_path() / ("fragfield-fuzz-" + std::to_string(::getpid()) + "-" + what)).string();
}

void PutFile(const std::string& path, const uint8_t* data, size_t size) {
  // "wb" empties an existing file first, so a short input leaves no tail of a longer one before
  // it. An input of size 0 still makes an empty file.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fault("scratch", "cannot write " + path);
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// Network messages: each reader takes the bytes as they arrive from the other machine.
// Every game message's reader, and the hello's: a message read whole encodes back the same.
template <typename Record, typename Decode, typename Encode>
void RoundTrip(const char* what, const std::vector<uint8_t>& m, Decode decode, Encode encode) {
  Record r;
  // A refused message passes. An accepted one must encode to bytes that the same decoder accepts
  // again.
  if (!decode(m.data(), m.size(), r)) return;
  const std::vector<uint8_t> again = encode(r);
  Record back;
  if (!decode(again.data(), again.size(), back)) Fault(what, "its own bytes do not read back");
}

// The same bytes go to every decoder in turn, so the input need not say which message it is.
void GameMessages(const std::vector<uint8_t>& m) {
  RoundTrip<NetSetupRecord>("set-up", m, DecodeSetup, EncodeSetup);
  RoundTrip<NetInputsRecord>("inputs", m, DecodeInputs, EncodeInputs);
  NetInputsRecord in;
  // Decoded once more because RoundTrip keeps its record to itself. Slots count from 1, so a run
  // for slot 0 is a fault just as one past MaxSlots is.
  if (DecodeInputs(m.data(), m.size(), in))
    for (int i = 0; i < in.RunCount; ++i)
      if (in.Runs[i].Slot < 1 || in.Runs[i].Slot > MaxSlots || in.Runs[i].Count > NetMaxRun)
        Fault("inputs", "a run past its table");
  RoundTrip<NetStateRecord>("state", m, DecodeState, EncodeState);
  RoundTrip<NetEndRecord>("end", m, DecodeEnd, EncodeEnd);
  RoundTrip<NetNoticeRecord>("notice", m, DecodeNotice, EncodeNotice);
  RoundTrip<NetChatRecord>("chat", m, DecodeChat, EncodeChat);
  int32_t frame = 0;
  if (DecodeOutOfStep(m.data(), m.size(), frame) && frame < 0) Fault("out of step", "a frame before the first");
}

void Hello(const std::vector<uint8_t>& m) {
  HelloRecord h;
  std::string why;
  // A hello of another network version may parse, but it is checked no further; the round trip is
  // asked only of the current version.
  if (!ParseHello(m.data(), m.size(), h, why) || h.Version != NetworkVersion) return;
  // No names: a watcher's hello.
  if (h.Names.size() > MaxMachinePlayers) Fault("hello", "a player count out of range");
  const std::vector<uint8_t> again = EncodeHello(h);
  HelloRecord back;
  // Back decides which credential is compared: Proof when it is set, Key when it is not.
  if (!ParseHello(again.data(), again.size(), back, why) || back.Names != h.Names || back.Back != h.Back ||
      (h.Back ? back.Proof != h.Proof : back.Key != h.Key) || back.Fingerprint != h.Fingerprint)
    Fault("hello", "its own bytes do not read back");
}

void PlayerName(const std::vector<uint8_t>& m) {
  // Names in the hello, the welcome and the search answers.
  const std::string clean = CleanPlayerName(std::string(m.begin(), m.end()));
  if (clean.size() > PlayerNameLength) Fault("player name", "longer than a name may be");
  // Cleaning must settle in one pass, or a name that is cleaned at more than one stage would
  // differ between them.
  if (CleanPlayerName(clean) != clean) Fault("player name", "cleaning twice changes it");
}

// What a relay (or anyone who forges its address) sends a joiner's TURN client.
void RelayAnswer(const std::vector<uint8_t>& m) {
  Turn::Message t;
  bool sealed = false;
  if (Turn::Parse(m.data(), m.size(), t, &sealed)) {
    // Any key serves here: the encoding is sealed with it and must then pass the integrity check
    // under the same key, and the fingerprint check too.
    const std::vector<uint8_t> key{1, 2, 3};
    const std::vector<uint8_t> again = Turn::Encode(t, key, true);
    Turn::Message back;
    if (!Turn::Parse(again.data(), again.size(), back) || back.Attrs.size() != t.Attrs.size() ||
        !Turn::CheckIntegrity(again.data(), again.size(), key) || !Turn::CheckFingerprint(again.data(), again.size()))
      Fault("relay", "its own bytes do not read back");
    (void)t.ErrorNumber();
    sockaddr_in a{};
    if (const std::vector<uint8_t>* x = t.Find(Turn::XorRelayedAddress)) Turn::ReadXorAddress(*x, a);
  }
  // The answer is dropped. The call is made so that the check also walks over raw bytes that may
  // not have parsed as a message.
  Turn::CheckIntegrity(m.data(), m.size(), {9});
  uint16_t channel = 0;
  size_t at = 0, length = 0;
  // The payload must lie inside the datagram: in 10 bytes, a payload at 4 may be 6 long, and 7
  // would be a fault.
  if (Turn::ReadChannelData(m.data(), m.size(), channel, at, length) && at + length > m.size()) Fault("relay", "channel data past its end");
}

// What the meeting server and the game's port take from anyone on the internet.
void Meeting(const std::vector<uint8_t>& m) {
  RelayAnswer(m);
  MeetDatagram d;
  if (ParseMeet(m.data(), m.size(), d)) {
    const std::vector<uint8_t> again = EncodeMeet(d);
    MeetDatagram back;
    if (!ParseMeet(again.data(), again.size(), back) || back.What != d.What || back.Cookie != d.Cookie ||
        back.Entries.size() != d.Entries.size() || back.Game.SessionName != d.Game.SessionName)
      Fault("meeting", "its own bytes do not read back");
  }
  // Built on the first call and kept, so whatever state one input leaves in the table meets the
  // next one. A fault found here may need the earlier inputs to show again.
  static MeetTable table = [] {
    MeetTable t(SessionToken{}, MeetLimits{});
    MeetRelay relay;
    relay.At.Port = 3478;
    relay.Secret = "fuzz";
    t.SetRelay(relay);
    return t;
  }();
  std::string log;
  MeetAddress from;
  if (table.Answer(m.data(), m.size(), from, 0, log).size() > MeetDatagramBytes) Fault("meeting", "an answer past the largest");
}

// A message that the network code gains joins this table with its reader.
struct NetworkReader {
  const char* Name;
  void (*Read)(const std::vector<uint8_t>&);
};
// NetworkMessage indexes this table by the first byte modulo the row count, so any change of rows,
// even one added at the end, can send a kept input to another reader. With four rows byte 6
// reaches row 2, the name reader; with five it would reach row 1.
const NetworkReader kNetworkReaders[] = {
    {"game messages", GameMessages},
    {"hello", Hello},
    {"name", PlayerName},
    {"meeting", Meeting},  // and, on the same bytes, the relay's answers
};

}  // namespace

void MapBytes(const uint8_t* data, size_t size) {
  MapFile m;
  try {
    // InOutError is the one accepted form of refusal; any other exception leaves the function as a
    // failure.
    m = ParseMapBytes(AsBytes(data, size), "fuzz.kvm");
  } catch (const InOutError&) {
    return;
  }
  if (m.Old) {
    // Only the grid is compared in the old layout. The other fields are compared below, where an
    // old map is written in the current layout as well.
    MapFile back = ParseMapBytes(EncodeOldMap(m), "old.kvm");
    if (std::memcmp(back.Grid, m.Grid, sizeof m.Grid) != 0) Fault("old map", "the grid does not come back");
  }
  MapFile current = m;
  current.Old = false;
  const std::vector<uint8_t> bytes = EncodeCurrentMap(current);
  MapFile back = ParseMapBytes(bytes, "current.kvm");
  // A current file of exactly the old size reads as an old one; everything else comes back.
  if (bytes.size() != static_cast<size_t>(OldMapFileSize) && !SameMap(back, current))
    Fault("current map", "what was read does not come back");
  // The map passes through the game's own state and is encoded from there. The result is not
  // compared, so this part finds only crashes and exceptions.
  LoadMap(m);
  const MapFile loaded = CurrentMapAsFile();
  EncodeCurrentMap(loaded);
}

void MapText(const uint8_t* data, size_t size) {
  MapFile m;
  try {
    m = ParseMapText(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const MapTextError&) {
    return;
  }
  // Printing must give text that the parser accepts, so a MapTextError is a refusal above but a
  // fault from here on.
  const std::string printed = PrintMapText(m);
  MapFile back;
  try {
    back = ParseMapText(printed);
  } catch (const MapTextError& e) {
    Fault("map text", std::string("a printed map does not compile: ") + e.what() + "\n" + printed);
  }
  // The maps are compared as encoded bytes, so only differences that reach the file count.
  if (EncodeCurrentMap(back) != EncodeCurrentMap(m)) Fault("map text", "a printed map compiles to other bytes");
}

void ReplayFile(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes = AsBytes(data, size);
  try {
    // A refusal here does not end the check: the same bytes still go on to playback, which reads
    // the file in its own way.
    DescribeReplay(InspectReplay(bytes, "fuzz.kvr"));
  } catch (const InOutError&) {
  }
  PutFile(std::string(ReplayFolder) + "/fuzz.kvr", data, size);
  // Behind the menu, as a fresh install shows a replay, without the viewer's snapshots. One
  // file holds one kind of frame record, so a dozen frames reach it; longer files only repeat
  // them. The frames run whole but nobody sees them: no pixel is written, and the menus over
  // them are left out, as neither reads the file.
  SelectReplayEntry("fuzz.kvr");
  const UnseenScope unseen(&DXDraw1.Back);
  MenuAction(MenuFrontEnd);
  // If the menu action does not start the replay, Mode is not FrontEndReplay and no frame runs.
  for (int frame = 0; frame < 12 && Mode == MatchMode::FrontEndReplay && !Replay.Ended; ++frame) Form1->timer_run();
  // Closing the file and resetting Mode lets the next input overwrite fuzz.kvr and start again
  // from the front end.
  PlaybackFile.Close();
  Mode = MatchMode::FrontEnd;
}

namespace {
// A copy of the settings globals. A new setting has to join this struct, Seen and the comparison
// below, or its loss in the file goes unnoticed.
struct SettingsSeen {
  KeyBindingSet Sets[3];
  VolumeSettings Volume;
  bool Fit;
  std::string Names[2];
  int32_t Meat;
};
SettingsSeen Seen() {
  // Filled by position, so the order must follow the fields of SettingsSeen.
  return {{Oneplayer, Twoplayers1, Twoplayers2}, Volumes, ScaleToFit, {LocalNames[1], LocalNames[2]}, MeatLevel};
}
bool operator==(const KeyBindingSet& a, const KeyBindingSet& b) {
  return std::memcmp(a.Keys, b.Keys, sizeof a.Keys) == 0 && a.Mouse == b.Mouse && a.Pad == b.Pad;
}
bool operator==(const VolumeSettings& a, const VolumeSettings& b) {
  return a.Master == b.Master && a.Effects == b.Effects && a.Mute == b.Mute;
}
bool operator==(const SettingsSeen& a, const SettingsSeen& b) {
  return a.Sets[0] == b.Sets[0] && a.Sets[1] == b.Sets[1] && a.Sets[2] == b.Sets[2] && a.Volume == b.Volume && a.Fit == b.Fit &&
         a.Names[0] == b.Names[0] && a.Names[1] == b.Names[1] && a.Meat == b.Meat;
}
}  // namespace

void Settings(const uint8_t* data, size_t size) {
  const std::string path = ScratchFile("kvsetup.ini");
  PutFile(path, data, size);
  ReadSettings(path);
  // The input only serves to bring the settings into some state. That state, not the input's text,
  // is what must survive the writing and reading.
  const SettingsSeen first = Seen();
  try {
    WriteSettings(path);
  } catch (const InOutError& e) {
    Fault("settings", e.what());
  }
  ReadSettings(path);
  if (!(Seen() == first)) Fault("settings", "the settings written do not read back the same");
  std::remove(path.c_str());
}

void SoundFile(const uint8_t* data, size_t size) {
  std::vector<Wave> waves;
  try {
    waves = ParseSoundFile(AsBytes(data, size), "fuzz.snd");
  } catch (const InOutError&) {
    return;
  }
  // Outside the try on purpose: these bytes come from the program's own writer, so a refusal now
  // is a failure.
  const std::vector<Wave> back = ParseSoundFile(SerializeSoundFile(waves), "back.snd");
  if (back.size() != waves.size()) Fault("sound file", "the count of sounds changes");
  for (size_t i = 0; i < back.size(); ++i)
    if (back[i].Name != waves[i].Name || back[i].SampleRate != waves[i].SampleRate || back[i].Samples != waves[i].Samples)
      Fault("sound file", "sound " + std::to_string(i) + " does not come back");
  WaveList list;
  list.Assign(waves);
  // Looks up each stored name to see that the search copes with names taken from the input; the
  // index found is not compared.
  for (int i = 0; i < list.Count(); ++i) list.IndexOf(list.Item(i).Name);
}

void KeptFile(const uint8_t* data, size_t size) {
  // A good kept file of the first half as its result, then the second half's edits on it: three
  // bytes each, a place (two bytes) and what to flip there; a flip of 0 at place 0 cuts the file
  // short there in place of flipping.
  const size_t half = size / 2;
  const std::vector<uint8_t> result(data, data + half), key = {7};
  // The folder is a global, so it is put back at the end for whatever runs next in this process.
  const std::string before = KeptResultsFolder;
  KeptResultsFolder = ScratchFile("kept") + "/";
  KeepResult("fuzz", key, result.data(), result.size());
  const std::string path = KeptResultPath("fuzz", key);
  std::vector<uint8_t> file;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t b[4096];
    for (size_t n; (n = std::fread(b, 1, sizeof b, f)) > 0;) file.insert(file.end(), b, b + n);
    std::fclose(f);
  }
  // With an empty BuildIdentity no kept file is demanded, and the file may stay empty; the edits
  // and the final check are then passed over.
  if (file.empty() && !BuildIdentity().empty()) Fault("kept file", "a result is not kept");
  bool changed = false;
  for (size_t i = half; i + 3 <= size && !file.empty(); i += 3) {
    // The place is little-endian and wraps at the file's size: bytes 44 and 1 give 300, which in a
    // 128-byte file is place 44.
    const size_t at = (data[i] | size_t{data[i + 1]} << 8) % file.size();
    if (data[i + 2] == 0 && at == 0)
      file.erase(file.begin() + static_cast<ptrdiff_t>(file.size() / 2), file.end()), changed = true;
    else if (data[i + 2] != 0) file[at] ^= data[i + 2], changed = true;
  }
  PutFile(path, file.data(), file.size());
  std::vector<uint8_t> out(result.size());
  const bool taken = ReadKeptResult("fuzz", key, out.data(), out.size());
  // Only an untouched file must be taken back. After any edit either answer will do, even if a
  // later flip has undone an earlier one, as changed stays set.
  if (!changed && !BuildIdentity().empty() && (!taken || out != result)) Fault("kept file", "a whole file is not taken back");
  std::filesystem::remove_all(KeptResultsFolder);
  KeptResultsFolder = before;
}

void WavFile(const uint8_t* data, size_t size) {
  const std::string path = ScratchFile("sound.wav");
  PutFile(path, data, size);
  Wave w;
  try {
    w = ReadWav(path, "w1");
  } catch (const InOutError&) {
    std::remove(path.c_str());
    return;
  }
  // Writes over the input file, so the second reading sees only what WriteWav produced; a refusal
  // there is not caught.
  WriteWav(path, w);
  const Wave back = ReadWav(path, "w1");
  std::remove(path.c_str());
  if (back.SampleRate != w.SampleRate || back.Samples != w.Samples) Fault("wav", "a written sound does not read back");
}

void NetworkMessage(const uint8_t* data, size_t size) {
  // An empty input has no selector byte, and size - 1 below would wrap round to a huge length.
  if (size == 0) return;
  const size_t readers = sizeof kNetworkReaders / sizeof kNetworkReaders[0];
  kNetworkReaders[data[0] % readers].Read(AsBytes(data + 1, size - 1));
}

void ReadyGameForReplays() {
  const auto dir = std::filesystem::temp_directory_path() / ("fragfield-fuzz-" + std::to_string(::getpid()));
  // Made before the process moves there; folders that already exist are no error.
  std::filesystem::create_directories(dir / ReplayFolder);
  std::filesystem::current_path(dir);
  // Nobody is there to answer a message box during an unattended run.
  SetMessageBoxesEnabled(false);
  AppOptions o;
  o.Headless = true;
  AppOpen(o, AppEvents{});
  // Static because Form1 keeps pointing to it after this function returns.
  static TForm1 form;
  Form1 = &form;
  form.DXDraw1InitializeSurface();
  form.be();
}

const Reader Readers[] = {
    {"map_bytes", MapBytes},   {"map_text", MapText}, {"replay", ReplayFile},      {"settings", Settings},
    {"sound_file", SoundFile}, {"wav", WavFile},      {"network", NetworkMessage}, {"kept", KeptFile},
};
// Counted here because the header declares the array without its length.
const size_t ReaderCount = sizeof Readers / sizeof Readers[0];

const Reader* FindReader(const char* name) {
  for (const Reader& r : Readers)
    if (std::strcmp(r.Name, name) == 0) return &r;
  return nullptr;
}

}  // namespace fuzz
