// The three tracks of the game, written for it: a minor-key menu theme and two match tracks
// fast enough to run to. Parts are written bar by bar in sixteenth steps.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/music_score.h"

namespace music {
namespace {

constexpr double Step = 0.25;  // a sixteenth, in beats

// "E4", "F#5", "Bb3" to a MIDI number.
int KeyOf(const char*& p) {
  static const int Letter[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  int key = Letter[std::toupper(static_cast<unsigned char>(*p++)) - 'A'];
  if (*p == '#') ++key, ++p;
  else if (*p == 'b') --key, ++p;
  const int octave = *p++ - '0';
  return key + 12 * (octave + 1);
}

struct Chord {
  int Root;  // in the second octave, where the bass plays it
  bool Minor;
};

// "Em", "C", "F#m", "Bb": a triad on the bass's octave.
Chord ChordOf(const char* name) {
  std::string spelled(name);
  const bool minor = spelled.size() > 1 && spelled.back() == 'm';
  if (minor) spelled.pop_back();
  spelled += "2";
  const char* p = spelled.c_str();
  int root = KeyOf(p);
  if (root > 47) root -= 12;  // keep every root between C2 and B2
  return {root, minor};
}

class Writer {
 public:
  explicit Writer(Song& s) : S(s) {}
  void Note(Instrument v, double beat, double beats, int key, double velocity) {
    S.Notes.push_back({v, beat, beats, key, velocity});
  }

  // One bar of a drum: 'X' accent, 'x' a hit, 'g' a ghost, anything else a rest.
  void Drum(Instrument v, int bar, const char* steps, double velocity = 0.9) {
    for (int i = 0; i < 16 && steps[i]; ++i) {
      const char c = steps[i];
      const double level = c == 'X' ? 1.0 : c == 'x' ? 0.8 : c == 'g' ? 0.4 : 0.0;
      if (level > 0) Note(v, 4.0 * bar + Step * i, Step, 0, velocity * level);
    }
  }
  void Drums(int from, int bars, const char* kick, const char* snare, const char* hats, const char* open = "") {
    for (int b = from; b < from + bars; ++b) {
      Drum(Kick, b, kick);
      Drum(Snare, b, snare);
      Drum(HatClosed, b, hats, 0.55);
      if (*open) Drum(HatOpen, b, open, 0.5);
    }
  }

  // A bar over a chord: 'r' root, 'o' its octave, 'f' fifth, 't' third, 'm' a muted root;
  // '-' holds the note before, '.' rests.
  void Line(Instrument v, int bar, Chord c, const char* steps, int octaveUp, double velocity, double gate = 0.85) {
    const int len = static_cast<int>(std::strlen(steps));
    for (int i = 0; i < len && i < 16; ++i) {
      int offset;
      switch (steps[i]) {
        case 'r':
        case 'm': offset = 0; break;
        case 'o': offset = 12; break;
        case 'f': offset = 7; break;
        case 't': offset = c.Minor ? 3 : 4; break;
        default: continue;
      }
      int held = 1;
      while (i + held < len && steps[i + held] == '-') ++held;
      const Instrument voice = steps[i] == 'm' && v == Power ? PowerMuted : v;
      Note(voice, 4.0 * bar + Step * i, Step * held * gate, c.Root + offset + 12 * octaveUp, velocity);
    }
  }

  // A melody from "E5:4 r:2 G5:2", lengths in sixteenths, from the start of `bar`.
  void Melody(Instrument v, int bar, const char* text, double velocity, int transpose = 0) {
    double beat = 4.0 * bar;
    const char* p = text;
    while (*p) {
      while (*p == ' ' || *p == '|') ++p;
      if (!*p) break;
      const bool rest = *p == 'r';
      int key = 0;
      if (rest) ++p;
      else key = KeyOf(p);
      const int sixteenths = *p == ':' ? std::atoi(++p) : 2;
      while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
      if (!rest) Note(v, beat, Step * sixteenths * 0.92, key + transpose, velocity);
      beat += Step * sixteenths;
    }
  }

  // Chord tones walked up and down in sixteenths, two octaves over the bass.
  void Arpeggio(int bar, Chord c, const char* order, double velocity) {
    const int third = c.Minor ? 3 : 4;
    const int tones[6] = {0, 7, 12, 12 + third, 19, 24};
    for (int i = 0; i < 16 && order[i]; ++i) {
      if (order[i] < '0' || order[i] > '5') continue;
      const double accent = i % 4 == 0 ? 1.0 : 0.75;
      Note(Arp, 4.0 * bar + Step * i, Step * 1.5, c.Root + 24 + tones[order[i] - '0'], velocity * accent);
    }
  }

  // A held chord: root, third and fifth in the third and fourth octaves, the third on top.
  void PadChord(int bar, int bars, Chord c, double velocity) {
    const int third = c.Minor ? 3 : 4;
    for (int k : {12, 19, 24, 24 + third}) Note(Pad, 4.0 * bar, 4.0 * bars - 0.1, c.Root + k, velocity);
  }

 private:
  Song& S;
};

std::vector<Chord> Progression(std::initializer_list<const char*> names) {
  std::vector<Chord> out;
  for (const char* n : names) out.push_back(ChordOf(n));
  return out;
}

// The menu: A minor at 100 beats a minute, 24 bars. Bells and a pad over a soft beat, the
// theme entering on the ninth bar and answered from the seventeenth.
void MenuTheme(Song& s) {
  s.Bpm = 100;
  s.Bars = 24;
  Writer w(s);
  const auto verse = Progression({"Am", "F", "C", "G", "Am", "F", "G", "E"});
  const auto bridge = Progression({"Dm", "Am", "F", "E", "Dm", "Am", "F", "E"});
  for (int b = 0; b < 24; ++b) {
    const Chord c = b < 16 ? verse[b % 8] : bridge[b % 8];
    w.PadChord(b, 1, c, 0.55);
    w.Line(Bass, b, c, b < 8 ? "r-------r-----o-" : "r-----r-r---f-o-", 0, 0.7, 0.95);
    w.Arpeggio(b, c, b % 2 ? "0123432101234321" : "0124321012432143", b < 8 ? 0.45 : 0.38);
    if (b < 8) {
      w.Drums(b, 1, "x.........x.....", "", "..g...g...g...g.");
    } else {
      w.Drums(b, 1, "x.........x.....", "....x.......x...", "x.g.x.g.x.g.x.gx");
    }
    if (b == 7 || b == 15 || b == 23) w.Drum(Snare, b, "............g.xx", 0.6);
  }
  for (int b : {0, 8, 16}) w.Note(Crash, 4.0 * b, 1, 0, 0.45);
  w.Melody(Bell, 8,
           "A4:4 C5:4 E5:6 D5:2 | C5:4 A4:4 F4:8 | G4:4 C5:4 E5:4 G5:4 | F5:6 E5:2 D5:8 |"
           "E5:4 A5:4 G5:4 E5:4 | F5:6 E5:2 C5:8 | D5:4 B4:4 G4:4 B4:4 | G#4:8 B4:8",
           0.75);
  // The answer: the bells doubled an octave down by the lead.
  const char* answer =
      "D5:4 F5:4 A5:8 | G5:2 A5:2 G5:2 E5:2 C5:8 | A4:4 C5:4 F5:4 A5:4 | G#5:6 F5:2 E5:8 |"
      "D5:2 E5:2 F5:4 A5:4 D6:4 | C6:6 B5:2 A5:8 | F5:4 E5:4 C5:4 A4:4 | B4:8 E5:4 G#4:4";
  w.Melody(Lead, 16, answer, 0.5, -12);
  w.Melody(Bell, 16, answer, 0.45);
}

// The first match track: E minor at 140, 40 bars. A galloping riff, the lead from the ninth
// bar, a breakdown from the seventeenth, a solo over the riff from the twenty-fifth, the lead
// an octave up over everything from the thirty-third, and a fill that throws back to the top.
void MatchOne(Song& s) {
  s.Bpm = 140;
  s.Bars = 40;
  Writer w(s);
  const auto riff = Progression({"Em", "Em", "C", "D", "Em", "Em", "C", "B"});
  const auto breakdown = Progression({"Am", "Em", "C", "D", "Am", "Em", "C", "B"});
  const char* lead =
      "B4:2 E5:2 G5:2 F#5:2 E5:4 D5:2 E5:2 | B4:8 r:4 G4:2 A4:2 | C5:4 B4:2 C5:2 E5:4 G5:4 |"
      "F#5:6 E5:2 D5:4 A4:4 | B4:2 E5:2 G5:2 A5:2 B5:4 A5:2 G5:2 | F#5:4 G5:2 F#5:2 E5:8 |"
      "C5:2 E5:2 G5:2 E5:2 C6:4 B5:2 A5:2 | B5:8 D#5:4 F#5:4";
  const char* solo =
      "E5:1 F#5:1 G5:1 B5:1 E6:4 D6:2 B5:2 G5:2 A5:2 | B5:4 G5:2 E5:2 F#5:2 G5:2 F#5:2 D5:2 |"
      "E5:2 G5:2 C6:4 B5:2 A5:2 G5:2 E5:2 | F#5:4 A5:4 D6:6 C6:2 | B5:2 A5:2 G5:2 F#5:2 E5:2 F#5:2 G5:2 B5:2 |"
      "E6:6 D6:2 B5:4 G5:4 | C6:2 B5:2 A5:2 G5:2 E5:4 G5:2 A5:2 | B5:4 A5:2 G5:2 F#5:4 D#5:4";
  for (int b = 0; b < 40; ++b) {
    const bool down = b >= 16 && b < 24;
    const Chord c = down ? breakdown[b % 8] : riff[b % 8];
    if (down) {
      w.PadChord(b, 1, c, 0.6);
      w.Line(Bass, b, c, "r-------r---f-o-", 0, 0.75, 0.95);
      w.Arpeggio(b, c, "0123012301230123", 0.5);
      if (b < 20) w.Drums(b, 1, "x...............", "........x.......", "x...x...x...x...");
      else w.Drums(b, 1, "x.....x...x.....", "........x.......", "x.x.x.x.x.x.x.x.");
      if (b == 23) w.Drum(Snare, b, "........xxxxXXXX", 0.7);
      continue;
    }
    w.Line(Bass, b, c, "r.rrr.rrr.rrr.or", 0, 0.85);
    w.Line(Power, b, c, b % 8 == 7 ? "r-----r-----r---" : "r--m.mr--m.mr-mm", 1, 0.8, 0.9);
    w.Drums(b, 1, "X...x...X...x.x.", "....X.......X...", "x.x.x.x.x.x.x.x.", b >= 32 ? "..x...x...x...x." : "");
    if (b == 31) w.Drum(Snare, b, "..............xX", 0.6);
    if (b == 39) {
      w.Drum(Tom, b, "........x.x.x.xx", 0.8);
      w.Drum(Snare, b, "............xxXX", 0.6);
    }
  }
  for (int b : {0, 8, 16, 24, 32}) w.Note(Crash, 4.0 * b, 2, 0, 0.6);
  w.Melody(Lead, 8, lead, 0.8);
  w.Melody(Lead, 24, solo, 0.8);
  w.Melody(Lead, 32, lead, 0.85, 12);
  w.Melody(Lead, 32, lead, 0.4);
}

// The second match track: D minor at 150, 40 bars. Four on the floor, a pumping octave bass
// and a sequenced arpeggio; stabs and the lead from the ninth bar, a breakdown that builds
// from the seventeenth, a second tune from the twenty-fifth, the first an octave up from the
// thirty-third.
void MatchTwo(Song& s) {
  s.Bpm = 150;
  s.Bars = 40;
  Writer w(s);
  const auto chords = Progression({"Dm", "Dm", "Bb", "C", "Dm", "Dm", "Gm", "A"});
  const char* lead =
      "D5:2 F5:2 A5:4 G5:2 F5:2 E5:2 F5:2 | D5:8 A4:4 D5:4 | F5:4 D5:2 F5:2 Bb5:4 A5:4 |"
      "G5:6 E5:2 C5:8 | D5:2 F5:2 A5:4 C6:4 A5:4 | G5:2 A5:2 F5:4 D5:8 | Bb4:4 D5:4 G5:4 Bb5:4 |"
      "A5:8 C#5:4 E5:4";
  const char* second =
      "A5:2 F5:2 D5:2 F5:2 A5:4 D6:4 | C6:2 A5:2 F5:4 E5:2 D5:2 E5:4 | D5:2 F5:2 Bb5:4 A5:2 F5:2 D5:4 |"
      "E5:2 G5:2 C6:8 Bb5:2 A5:2 | A5:4 F5:2 A5:2 D6:4 C6:2 A5:2 | F5:8 E5:4 D5:4 |"
      "G5:2 Bb5:2 D6:4 C6:2 Bb5:2 A5:4 | A5:4 G5:2 E5:2 C#5:8";
  for (int b = 0; b < 40; ++b) {
    const Chord c = chords[b % 8];
    const bool down = b >= 16 && b < 24;
    w.Arpeggio(b, c, b % 2 ? "0213021302130213" : "0123401234012345", down ? 0.55 : 0.4);
    if (down) {
      w.PadChord(b, 1, c, 0.6);
      w.Line(Bass, b, c, "r---------------", 0, 0.7, 0.95);
      if (b >= 20) w.Drums(b, 1, "x...x...x...x...", b == 23 ? "x.x.x.x.xxxxXXXX" : "", "..x...x...x...x.");
      continue;
    }
    w.Line(Bass, b, c, "r.o.rro.r.o.rro.", 0, 0.85, 0.8);
    w.Drums(b, 1, "X...x...X...x...", "....X.......X..g", "xgxgxgxgxgxgxgxg", "..x...x...x...x.");
    if (b >= 8) w.Line(Power, b, c, b % 8 == 7 ? "r-----r-----o---" : "r--r--r---r--r--", 1, 0.6, 0.6);
    if (b == 15 || b == 31 || b == 39) w.Drum(Tom, b, "............xxxx", 0.8);
  }
  for (int b : {0, 8, 16, 24, 32}) w.Note(Crash, 4.0 * b, 2, 0, 0.6);
  w.Melody(Lead, 8, lead, 0.8);
  w.Melody(Lead, 24, second, 0.8);
  w.Melody(Bell, 24, second, 0.3, 12);
  w.Melody(Lead, 32, lead, 0.8, 12);
  w.Melody(Bell, 32, lead, 0.35);
}

}  // namespace

bool ComposeSong(std::string_view name, Song& out) {
  out = Song{};
  if (name == "mmenu") MenuTheme(out);
  else if (name == "mmatch1") MatchOne(out);
  else if (name == "mmatch2") MatchTwo(out);
  else return false;
  return true;
}

}  // namespace music
