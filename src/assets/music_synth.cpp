// The band behind the music: drums, bass, a distorted power chord, a lead, pad, arpeggio and
// bells, each a few oscillators and a filter, sent into one echo and one room. A track is
// rendered round a circle of its own length (a note or an echo that runs past the end comes
// in again at the start), so the loop has no seam to click on.
#include "assets/music_synth.h"

#include <algorithm>
#include <cmath>

#include "assets/music_score.h"
#include "assets/synth_dsp.h"

namespace {

using namespace synth;
using namespace music;

double KeyHz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }
double Expo(double t, double tau) { return t < 0 ? 0 : std::exp(-t / tau); }
// Up in `attack`, held to `hold` seconds, then down over `release`.
double Gate(double t, double attack, double hold, double release) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  if (t < hold) return 1;
  return std::max(0.0, 1.0 - (t - hold) / release);
}

struct Mixing {
  double Level, Echo, Room;  // what a voice sends to the dry mix, the echo and the room
  double Tail;               // seconds a note rings on after its key is let go
};
const Mixing Desk[InstrumentCount] = {
    {1.00, 0.00, 0.05, 0.60},  // Kick
    {0.65, 0.00, 0.30, 0.35},  // Snare
    {0.55, 0.00, 0.05, 0.08},  // HatClosed
    {0.42, 0.00, 0.10, 0.45},  // HatOpen
    {0.45, 0.00, 0.20, 2.50},  // Crash
    {0.55, 0.00, 0.25, 0.45},  // Tom
    {0.45, 0.00, 0.00, 0.05},  // Bass
    {0.50, 0.00, 0.12, 0.10},  // Power
    {0.50, 0.00, 0.05, 0.05},  // PowerMuted
    {0.32, 0.30, 0.25, 0.12},  // Lead
    {0.07, 0.00, 0.45, 0.80},  // Pad
    {0.16, 0.35, 0.20, 0.30},  // Arp
    {0.36, 0.25, 0.35, 1.20},  // Bell
};

// One note into `out`, from its start to the end of its tail; `held` is the key's time down.
void Play(const NoteEvent& n, double held, Noise& noise, std::vector<double>& out) {
  const double v = n.Velocity, f = KeyHz(n.Key);
  const size_t count = static_cast<size_t>((held + Desk[n.Voice].Tail) * Rate);
  out.assign(count, 0.0);
  Osc a, b(0.31), c(0.62), d(0.17), e(0.83), lfo;
  Svf f1, f2;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * Dt;
    double s = 0;
    switch (n.Voice) {
      case Kick: {
        const double pitch = 48 + 115 * Expo(t, 0.028);
        s = a.Sine(pitch) * Expo(t, 0.26) * std::min(1.0, t / 0.001);
        s += 0.35 * f1.Band(noise(), 2600, 0.9) * Expo(t, 0.004);
        s = std::tanh(1.4 * s);
        break;
      }
      case Snare:
        s = 0.55 * a.Sine(185 + 40 * Expo(t, 0.01)) * Expo(t, 0.045) + 0.9 * f1.Band(noise(), 1900, 0.7) * Expo(t, 0.11) +
            0.35 * f2.High(noise(), 6000) * Expo(t, 0.05);
        break;
      case HatClosed: s = f1.High(noise(), 7500, 0.9) * Expo(t, 0.022); break;
      case HatOpen: s = f1.High(noise(), 6800, 0.9) * Expo(t, 0.16); break;
      case Crash:
        s = (f1.High(noise(), 4200, 0.7) + 0.4 * f2.Band(noise(), 7000, 2)) * Expo(t, 0.9) * std::min(1.0, t / 0.002);
        break;
      case Tom:
        s = a.Sine(150 * std::pow(95.0 / 150.0, std::min(1.0, t / 0.2))) * Expo(t, 0.18) +
            0.15 * f1.Band(noise(), 900, 1) * Expo(t, 0.03);
        break;
      case Bass: {
        const double cutoff = 160 + 1300 * v * Expo(t, 0.08);
        const double tone = 0.7 * a.Saw(f) + 0.5 * b.Square(f * 0.5) + 0.6 * c.Sine(f);
        s = std::tanh(1.6 * f1.Low(tone, cutoff, 1.3)) * Gate(t, 0.003, held, 0.03);
        break;
      }
      case Power:
      case PowerMuted: {
        const bool muted = n.Voice == PowerMuted;
        const double raw =
            a.Saw(f * 0.997) + b.Saw(f * 1.003) + 0.9 * c.Saw(f * 1.5) + 0.8 * d.Saw(f * 2.002) + 0.5 * e.Saw(f * 0.5);
        const double driven = std::tanh(5.0 * f1.Low(raw, muted ? 1400 : 3200, 0.9));
        const double body = f2.Low(driven, muted ? 1800 : 4200, 0.8);
        const double env = muted ? Expo(t, 0.05) : Gate(t, 0.004, held, 0.08) * (0.7 + 0.3 * Expo(t, 0.25));
        s = body * env * std::min(1.0, t / 0.002);
        break;
      }
      case Lead: {
        const double vib = 1.0 + 0.005 * std::min(1.0, std::max(0.0, t - 0.15) / 0.25) * lfo.Sine(5.5);
        const double tone = a.Saw(f * vib * 0.996) + b.Saw(f * vib * 1.004) + 0.4 * c.Square(f * vib * 0.5);
        s = f1.Low(tone, 1400 + 2600 * Expo(t, 0.2), 1.2) * Gate(t, 0.008, held, 0.1);
        break;
      }
      case Pad: {
        const double drift = 1.0 + 0.002 * lfo.Sine(0.3);
        const double tone = a.Saw(f * 0.994 * drift) + b.Saw(f * 1.006) + c.Saw(f * 0.998) + d.Saw(f * 1.002 * drift);
        s = 0.5 * f1.Low(tone, 600 + 400 * (0.5 + 0.5 * e.Sine(0.2)), 0.8) * Gate(t, 0.35, held, 0.8);
        break;
      }
      case Arp: {
        const double tone = a.Square(f) + 0.5 * b.Saw(f * 1.003);
        s = f1.Low(tone, 500 + 3200 * v * Expo(t, 0.05), 1.6) * Expo(t, 0.14) * std::min(1.0, t / 0.002);
        break;
      }
      case Bell:
        s = (a.Sine(f) + 0.4 * b.Sine(2 * f) * Expo(t, 0.5) + 0.25 * c.Sine(3.01 * f) * Expo(t, 0.2) +
             0.12 * d.Sine(4.2 * f) * Expo(t, 0.08)) *
            Expo(t, 0.7) * std::min(1.0, t / 0.002) * Gate(t, 0.0, held + 0.6, 0.6);
        break;
    }
    out[i] = v * s;
  }
  // Whatever still rings when the note's time is up fades out rather than stopping on a click.
  const size_t fade = std::min(count / 4, static_cast<size_t>(0.03 * Rate));
  for (size_t k = 0; k < fade; ++k) out[count - 1 - k] *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(k) / fade);
}

// A feedback echo round the circle: two turns, so the first beat hears the last one's echo.
std::vector<double> Echo(const std::vector<double>& in, size_t delay, double feedback) {
  const size_t n = in.size();
  std::vector<double> out(n, 0.0);
  Svf tone;
  for (size_t turn = 0; turn < 2; ++turn)
    for (size_t i = 0; i < n; ++i) {
      const double back = out[(i + n - delay % n) % n];
      out[i] = in[i] + feedback * tone.Low(back, 3000);
    }
  return out;
}

// A small room: four combs and two all-passes, also run twice round the circle.
std::vector<double> Room(const std::vector<double>& in) {
  const size_t n = in.size();
  const size_t combs[4] = {743, 797, 853, 907};
  const size_t passes[2] = {277, 107};
  std::vector<double> wet(n, 0.0);
  for (size_t len : combs) {
    std::vector<double> line(len, 0.0);
    size_t at = 0;
    double damp = 0;
    for (size_t turn = 0; turn < 2; ++turn)
      for (size_t i = 0; i < n; ++i) {
        const double y = line[at];
        damp = 0.6 * damp + 0.4 * y;
        line[at] = in[i] + 0.8 * damp;
        at = (at + 1) % len;
        if (turn == 1) wet[i] += 0.25 * y;
      }
  }
  for (size_t len : passes) {
    std::vector<double> line(len, 0.0), out(n, 0.0);
    size_t at = 0;
    for (size_t turn = 0; turn < 2; ++turn)
      for (size_t i = 0; i < n; ++i) {
        const double buffered = line[at];
        const double x = wet[i];
        line[at] = x + 0.5 * buffered;
        out[i] = buffered - 0.5 * x;
        at = (at + 1) % len;
      }
    wet = out;
  }
  return wet;
}

}  // namespace

bool IsMusicTrack(std::string_view name) {
  Song probe;
  return ComposeSong(name, probe);
}

std::vector<int16_t> RenderMusic(std::string_view name) {
  Song song;
  if (!ComposeSong(name, song)) return {};
  const double beatSeconds = 60.0 / song.Bpm;
  const size_t length = static_cast<size_t>(std::llround(4.0 * song.Bars * beatSeconds * Rate));
  std::vector<double> dry(length, 0.0), echoSend(length, 0.0), roomSend(length, 0.0), note;
  Noise noise(SeedOf(name));
  for (const NoteEvent& n : song.Notes) {
    Play(n, n.Beats * beatSeconds, noise, note);
    const Mixing& m = Desk[n.Voice];
    size_t at = static_cast<size_t>(std::llround(n.Beat * beatSeconds * Rate)) % length;
    for (double s : note) {
      dry[at] += m.Level * s;
      echoSend[at] += m.Echo * s;
      roomSend[at] += m.Room * s;
      if (++at == length) at = 0;
    }
  }
  const std::vector<double> echo = Echo(echoSend, static_cast<size_t>(std::llround(0.75 * beatSeconds * Rate)), 0.38);
  for (size_t i = 0; i < length; ++i) roomSend[i] += 0.3 * echo[i];
  const std::vector<double> room = Room(roomSend);
  // The bus: dry, echo and room, a gentle saturation, the offset taken out (twice round, like
  // the effects), then the peak set just under full scale.
  std::vector<double> mix(length);
  for (size_t i = 0; i < length; ++i) mix[i] = std::tanh(1.2 * (dry[i] + 0.45 * echo[i] + 0.5 * room[i]));
  Svf offset;
  for (size_t turn = 0; turn < 2; ++turn)
    for (size_t i = 0; i < length; ++i) {
      const double high = offset.High(mix[i], 20);
      if (turn == 1) mix[i] = high;
    }
  double peak = 0;
  for (double s : mix) peak = std::max(peak, std::fabs(s));
  const double gain = peak > 0 ? std::pow(10.0, -1.0 / 20.0) * 32767.0 / peak : 0.0;
  std::vector<int16_t> pcm(length);
  for (size_t i = 0; i < length; ++i) pcm[i] = static_cast<int16_t>(std::lround(mix[i] * gain));
  return pcm;
}
