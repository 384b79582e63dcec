#pragma once
// The game's music as notes: each track is a list of notes on a beat grid, composed in
// music_scores.cpp and played by the instruments of music_synth.cpp. A track loops: its last
// beat runs on into its first.
#include <cstdint>
#include <string_view>
#include <vector>

namespace music {

enum Instrument : uint8_t { Kick, Snare, HatClosed, HatOpen, Crash, Tom, Bass, Power, PowerMuted, Lead, Pad, Arp, Bell };
inline constexpr int InstrumentCount = Bell + 1;

struct NoteEvent {
  Instrument Voice;
  double Beat;      // from the track's start
  double Beats;     // how long the key is held
  int Key;          // MIDI note number, 69 = A 440 Hz; drums ignore it
  double Velocity;  // 0..1
};

struct Song {
  double Bpm = 120;
  int Bars = 0;  // of four beats
  std::vector<NoteEvent> Notes;
};

// The track of that name; false for a name that is not one of the game's tracks.
bool ComposeSong(std::string_view name, Song& out);

}  // namespace music
