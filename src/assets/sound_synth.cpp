/*
 * Builds the game's sound effects by arithmetic and returns them as 16-bit samples.
 * SynthesizeSound finds a name in Recipes, calls that recipe's maker with a Noise seeded from the
 * name, and passes the buffer through Finish; a music name goes to RenderMusic instead. A maker
 * starts from Silence and stacks layers such as Click, Thump or NoiseSweep, which Render adds in
 * sample by sample. Amplitudes inside a buffer are relative, because Finish sets the final peak.
 * The layers of a sound share one Noise, so adding, moving or retiming a noisy layer changes the
 * random values that later ones get.
 */
#include "assets/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "assets/music_synth.h"
#include "assets/sound_names.h"
#include "assets/synth_dsp.h"

namespace {

using namespace synth;

using Buf = std::vector<double>;

Buf Silence(double seconds) { return Buf(static_cast<size_t>(seconds * SynthRate), 0.0); }
double TimeOf(size_t i) { return static_cast<double>(i) * Dt; }

// Testing t >= a before dividing lets a zero `a` mean full level at once instead of a division by
// zero.
double Attack(double t, double a) { return t <= 0 ? 0 : t >= a ? 1 : t / a; }
double Decay(double t, double tau) { return t < 0 ? 0 : std::exp(-t / tau); }
// A struck envelope: a short linear rise, then an exponential fall.
double Hit(double t, double attack, double tau) { return t < 0 ? 0 : t < attack ? t / attack : Decay(t - attack, tau); }
double Lerp(double a, double b, double x) { return a + (b - a) * std::clamp(x, 0.0, 1.0); }
// Exponential glide, the way pitch and cutoff are heard.
double Glide(double f0, double f1, double t, double dur) { return f0 * std::pow(f1 / f0, std::clamp(t / dur, 0.0, 1.0)); }

// Calls f once per sample in rising time and adds to what is there. The layers' oscillators and
// filters carry state from call to call, so they must be declared outside the lambda and not
// shared between layers.
void Render(Buf& b, const std::function<double(double)>& f) {
  for (size_t i = 0; i < b.size(); ++i) b[i] += f(TimeOf(i));
}

// --- Reusable layers, each added into a buffer from `at` seconds on. ---

// A bright noise tick: the front edge of any mechanical or gun sound.
void Click(Buf& b, Noise& n, double at, double amp, double tone, double tau = 0.004) {
  Svf f;
  Render(b, [&](double t) {
    double u = t - at;
    // Leaving here draws no noise, so `at` also decides how many random values the layer consumes.
    // It must be 0.0, not 0, because a lambda's deduced return types have to agree.
    if (u < 0) return 0.0;
    return amp * f.Band(n(), tone, 1.2) * Hit(u, 0.0005, tau);
  });
}

// Struck metal: inharmonic partials, the higher ones dying faster.
void Ring(Buf& b, double at, double amp, std::initializer_list<double> partials, double tau) {
  int k = 0;
  for (double p : partials) {
    Osc o(0.13 * k);
    // For amp 0.6 and tau 0.35, the third partial (k = 2) gets 0.6 / 2.2 = 0.27 and 0.35 / 2 =
    // 0.175 s.
    double a = amp / (1.0 + 0.6 * k), pt = tau / (1.0 + 0.5 * k);
    Render(b, [&](double t) { return t < at ? 0.0 : a * o.Sine(p) * Hit(t - at, 0.0008, pt); });
    ++k;
  }
}

// A low body blow: a sine falling in pitch.
void Thump(Buf& b, double at, double amp, double f0, double f1, double tau) {
  Osc o;
  Render(b, [&](double t) {
    double u = t - at;
    if (u < 0) return 0.0;
    // The pitch takes 2 * tau to reach f1, when the level is down to about e^-2, or 14%, so most
    // of the drop is heard while the sine is loud.
    return amp * o.Sine(Glide(f0, f1, u, tau * 2)) * Hit(u, 0.002, tau);
  });
}

// Filtered noise whose cutoff glides, for blasts, whooshes and tails.
void NoiseSweep(Buf& b, Noise& n, double at, double amp, double attack, double tau, double f0, double f1, double sweep, double q,
                int mode) {
  Svf f;
  Render(b, [&](double t) {
    double u = t - at;
    if (u < 0) return 0.0;
    // One filter step yields all three outputs and `mode` selects one. The cutoff moves over
    // `sweep` seconds, independently of the fade `tau`.
    Svf::Out o = f.Step(n(), Glide(f0, f1, u, sweep), q);
    double v = mode == 0 ? o.Low : mode == 1 ? o.Band : o.High;
    return amp * v * Hit(u, attack, tau);
  });
}
constexpr int LowPass = 0, BandPass = 1, HighPass = 2;

// A bell-like note: a sine with a quieter octave and a slight upward bend, for chimes.
void Chime(Buf& b, double at, double amp, double f, double tau, double detune = 0) {
  Osc a, c, d(0.25);
  Render(b, [&](double t) {
    double u = t - at;
    if (u < 0) return 0.0;
    double bend = 1.0 + 0.03 * Decay(u, 0.015);
    // A nonzero detune adds a sine that many hertz above f, which beats against the first: 3.0
    // gives about three swells a second.
    double v = a.Sine(f / bend) + 0.35 * c.Sine(2 * f / bend) + (detune ? 0.5 * d.Sine(f + detune) : 0.0);
    return amp * v * Hit(u, 0.003, tau);
  });
}

// A human voice: a buzzing glottis with breath through three vowel formants.
struct Vowel {
  // Centre frequencies in Hz of the three band filters in Voice.
  double F1, F2, F3;
};
constexpr Vowel VowelA{800, 1250, 2600};
constexpr Vowel VowelO{480, 880, 2450};
constexpr Vowel VowelU{640, 1190, 2390};

void Voice(Buf& b, Noise& n, double amp, const std::function<double(double)>& pitch, const std::function<Vowel(double)>& vowel,
           const std::function<double(double)>& env, double breath, double growl) {
  Osc glottis, rough;
  Svf f1, f2, f3, tilt;
  double jitter = 0;
  Render(b, [&](double t) {
    jitter = 0.995 * jitter + 0.005 * n();  // slow wander: a held note never sounds synthetic
    double p = pitch(t) * (1.0 + 0.6 * jitter);
    // Breath joins after the low-pass, so it keeps the highs the saw has lost, and before the
    // formants, so the vowel shapes both.
    double src = tilt.Low(glottis.Saw(p), 2200) + breath * n();
    src *= 1.0 + growl * rough.Sine(p * 0.5);  // subharmonic roughness of a strained throat
    Vowel v = vowel(t);
    double out = f1.Band(src, v.F1, 8) + 0.6 * f2.Band(src, v.F2, 11) + 0.3 * f3.Band(src, v.F3, 16);
    return amp * out * env(t);
  });
}

// --- The sounds. ---

Buf DeathCry(Noise& n) {
  // The level holds to 0.45 s and then decays; at the end it is still exp(-0.5 / 0.16), about 4%,
  // which the closing fade in Finish takes to zero.
  Buf b = Silence(0.95);
  Voice(
      b, n, 1.0,
      [](double t) {
        return t < 0.1 ? Lerp(250, 300, t / 0.1) : Glide(300, 125, t - 0.1, 0.8) * (1 + 0.03 * std::sin(2 * Pi * 6 * t));
      },
      [](double t) {
        double x = std::clamp((t - 0.2) / 0.6, 0.0, 1.0);
        return Vowel{Lerp(VowelA.F1, VowelO.F1, x), Lerp(VowelA.F2, VowelO.F2, x), Lerp(VowelA.F3, VowelO.F3, x)};
      },
      [](double t) { return Attack(t, 0.03) * (t < 0.45 ? 1.0 : Decay(t - 0.45, 0.16)); }, 0.25, 0.35);
  return b;
}

Buf HitGrunt(Noise& n) {
  Buf b = Silence(0.24);
  Voice(
      b, n, 1.0, [](double t) { return Glide(185, 125, t, 0.2); },
      [](double t) {
        return Vowel{Lerp(700, 560, t / 0.2), Lerp(1250, 1100, t / 0.2), VowelU.F3};
      },
      [](double t) { return Hit(t, 0.008, 0.07); }, 0.4, 0.5);
  Thump(b, 0, 0.3, 140, 90, 0.03);
  return b;
}

Buf SpawnCue(Noise& n) {
  Buf b = Silence(0.8);
  const double notes[] = {523.25, 659.26, 783.99, 1046.5};
  for (int i = 0; i < 4; ++i) Chime(b, 0.07 * i, 0.45, notes[i], 0.25 + 0.06 * i, 3.0);
  NoiseSweep(b, n, 0, 0.35, 0.15, 0.12, 500, 5000, 0.3, 2.5, BandPass);
  return b;
}

Buf EmptyClick(Noise& n) {
  Buf b = Silence(0.06);
  Click(b, n, 0.002, 1.0, 3500, 0.003);
  Ring(b, 0.002, 0.4, {2400, 3900}, 0.008);
  Click(b, n, 0.026, 0.5, 2200, 0.003);
  return b;
}

Buf OrbCannon(Noise& n) {
  Buf b = Silence(0.75);
  // The moment of release: the blast and the ring below start here, so changing it moves them
  // together, but the buffer length does not follow.
  constexpr double Charge = 0.13;
  Osc whine, vib;
  Svf lp;
  Render(b, [&](double t) {  // the orb gathering energy
    // The whine outlasts Charge by 0.03 s and fades linearly under the blast, leaving no gap; at
    // 0.145 s it is at half level.
    if (t > Charge + 0.03) return 0.0;
    double f = Glide(180, 1100, t, Charge) * (1 + 0.02 * vib.Sine(30));
    return 0.35 * lp.Low(whine.Saw(f), 3000, 2) * Attack(t, Charge) * (t < Charge ? 1.0 : 1.0 - (t - Charge) / 0.03);
  });
  Thump(b, Charge, 1.0, 170, 45, 0.17);
  NoiseSweep(b, n, Charge, 0.6, 0.002, 0.1, 3500, 400, 0.25, 0.9, LowPass);
  Osc hum;
  Svf res;
  Render(b, [&](double t) {  // the ring of the released charge
    double u = t - Charge;
    if (u < 0) return 0.0;
    return 0.45 * res.Band(hum.Square(90), Glide(1800, 300, u, 0.4), 7) * Hit(u, 0.003, 0.22);
  });
  return b;
}

Buf BoltPistol(Noise& n) {
  Buf b = Silence(0.18);
  Osc sq, s2;
  Svf lp;
  Render(b, [&](double t) {
    double f = Glide(1500, 330, t, 0.1);
    return lp.Low(0.5 * sq.Square(f) + 0.3 * s2.Sine(2 * f), 5000) * Hit(t, 0.001, 0.045);
  });
  Click(b, n, 0, 0.8, 4000, 0.004);
  return b;
}

// weight stretches the decays and lowers the thump: at 1.5 the blast's tau is 0.12 s and the thump
// starts at 115 / 1.5 = 77 Hz.
void ShotgunBlast(Buf& b, Noise& n, double at, double weight) {
  NoiseSweep(b, n, at, 1.0, 0.001, 0.08 * weight, 5500, 700, 0.3, 0.8, LowPass);
  Thump(b, at, 0.9, 115 / weight, 45, 0.06 * weight);
  NoiseSweep(b, n, at + 0.01, 0.35, 0.02, 0.18 * weight, 700, 400, 0.4, 0.7, LowPass);  // the room
}

Buf Shotgun(Noise& n) {
  Buf b = Silence(0.45);
  ShotgunBlast(b, n, 0, 1.0);
  Click(b, n, 0, 0.6, 3000, 0.006);
  return b;
}

Buf DoubleShotgun(Noise& n) {
  Buf b = Silence(0.65);
  ShotgunBlast(b, n, 0, 1.3);
  ShotgunBlast(b, n, 0.035, 1.5);
  Click(b, n, 0, 0.6, 2500, 0.006);
  return b;
}

Buf MachineGun(Noise& n) {
  Buf b = Silence(0.12);
  NoiseSweep(b, n, 0, 0.9, 0.0005, 0.016, 1400, 1400, 1, 0.7, HighPass);
  NoiseSweep(b, n, 0, 0.8, 0.001, 0.03, 900, 600, 0.05, 1.5, BandPass);
  Thump(b, 0, 0.8, 170, 80, 0.025);
  return b;
}

Buf Minigun(Noise& n) {
  Buf b = Silence(0.09);
  NoiseSweep(b, n, 0, 0.8, 0.0005, 0.014, 2600, 2000, 0.05, 2, BandPass);
  Osc buzz;
  Svf lp;
  Render(b, [&](double t) { return 0.5 * lp.Low(buzz.Square(230), 1800) * Hit(t, 0.001, 0.025); });
  Click(b, n, 0.045, 0.35, 5000, 0.003);  // the next barrel coming round
  return b;
}

Buf GrenadeLauncher(Noise& n) {
  Buf b = Silence(0.35);
  Thump(b, 0, 1.0, 270, 70, 0.09);
  NoiseSweep(b, n, 0, 0.5, 0.002, 0.035, 800, 400, 0.1, 0.8, LowPass);
  NoiseSweep(b, n, 0.005, 0.4, 0.005, 0.05, 420, 380, 0.1, 6, BandPass);  // the tube
  return b;
}

Buf RocketLaunch(Noise& n) {
  Buf b = Silence(0.9);
  Thump(b, 0, 0.6, 130, 60, 0.05);
  Click(b, n, 0, 0.5, 1800, 0.02);
  Svf bp;
  Render(b, [&](double t) {
    double f = t < 0.25 ? Glide(400, 2600, t, 0.25) : Glide(2600, 800, t - 0.25, 0.65);
    double env = Attack(t, 0.06) * (t < 0.3 ? 1.0 : Decay(t - 0.3, 0.22));
    // The second draw sets the spark's size; reusing the tested value would make all sparks
    // positive and above 0.97 * 2.
    double crackle = n() > 0.97 ? n() * 2.0 : 0.0;  // sparks of the motor
    return 0.8 * (bp.Band(n(), f, 1.5) + 0.3 * crackle) * env;
  });
  return b;
}

Buf HeavyGun(Noise& n) {
  Buf b = Silence(0.3);
  NoiseSweep(b, n, 0, 0.9, 0.001, 0.045, 2800, 600, 0.15, 0.8, LowPass);
  Thump(b, 0, 1.2, 80, 38, 0.09);
  Ring(b, 0.02, 0.25, {1800, 2950}, 0.03);
  // tanh works on the absolute level of the summed layers, so their amplitudes also decide how
  // hard the gun distorts.
  for (double& s : b) s = std::tanh(1.6 * s);  // the heavy gun overdrives the ear
  return b;
}

Buf RailGun(Noise& n) {
  Buf b = Silence(0.85);
  Osc saw, mod, ring, trem;
  Svf res;
  double held = 0;
  Render(b, [&](double t) {
    double f = Glide(2400, 110, t, 0.45);
    double zap = res.Band(saw.Saw(f), 2 * f, 6) * (0.6 + 0.4 * mod.Square(63));
    // The casts differ when t * 3000 passes a whole number, so a value is drawn about 3000 times a
    // second and held in between; `held` sits outside the lambda to survive from sample to sample.
    if (static_cast<int>(t * 3000) != static_cast<int>((t - Dt) * 3000)) held = n();  // crackling arc
    double arc = held * Hit(t, 0.001, 0.12);
    double tail = 0.25 * ring.Sine(3200) * (0.7 + 0.3 * trem.Sine(14)) * Hit(t, 0.01, 0.3);
    return 0.8 * zap * Hit(t, 0.002, 0.2) + 0.35 * arc + tail;
  });
  return b;
}

Buf OrbWallHit(Noise& n) {
  Buf b = Silence(0.35);
  NoiseSweep(b, n, 0, 0.7, 0.002, 0.09, 1800, 900, 0.3, 3, BandPass);
  Osc o, w;
  Render(b, [&](double t) { return 0.7 * o.Sine(Glide(700, 180, t, 0.3) * (1 + 0.08 * w.Sine(30))) * Hit(t, 0.002, 0.11); });
  Click(b, n, 0, 0.6, 2500, 0.005);
  return b;
}

// The minigun's barrels turning: a motor whine with a rattle at a third of its pitch.
void Spin(Buf& b, Noise& n, double f0, double f1, const std::function<double(double)>& env) {
  // The glide spans the whole buffer, so the caller's Silence length sets how fast the barrels
  // speed up or slow down.
  double dur = TimeOf(b.size());
  Osc motor, whine, rattle;
  Svf lp, bp;
  Render(b, [&](double t) {
    double f = Glide(f0, f1, t, dur);
    double clack = rattle.Square(f / 3) > 0 ? 1.0 : 0.3;
    double v = 0.6 * lp.Low(motor.Saw(f), 1500) + 0.12 * whine.Sine(4 * f) + 0.35 * clack * bp.Band(n(), 3000, 2);
    return v * env(t);
  });
}

Buf SpinUp(Noise& n) {
  Buf b = Silence(0.5);
  // Ends at 420 Hz and full level, where SpinDown starts; change one pitch and the other must
  // follow for the two to join.
  Spin(b, n, 60, 420, [](double t) { return Lerp(0.3, 1.0, t / 0.5) * Attack(t, 0.02); });
  return b;
}

Buf SpinDown(Noise& n) {
  Buf b = Silence(0.7);
  Spin(b, n, 420, 50, [](double t) { return Decay(t, 0.3); });
  return b;
}

Buf GrenadeBounce(Noise& n) {
  Buf b = Silence(0.15);
  Ring(b, 0, 0.7, {1320, 2870, 4310}, 0.05);
  Thump(b, 0, 0.5, 180, 140, 0.02);
  Click(b, n, 0, 0.5, 3000, 0.002);
  return b;
}

// crack is the click's amplitude, body and tail are decay times in seconds, and sub is the pitch
// in Hz from which the thump falls to 30.
void Explosion(Buf& b, Noise& n, double crack, double body, double sub, double tail) {
  Click(b, n, 0, crack, 3000, 0.02);
  NoiseSweep(b, n, 0, 1.0, 0.002, body, 5000, 250, 0.6, 0.7, LowPass);
  Thump(b, 0, 1.0, sub, 30, 0.25);
  NoiseSweep(b, n, 0.02, 0.5, 0.05, tail, 200, 120, 1.0, 0.7, LowPass);                            // rumble of the debris
  Render(b, [&](double t) { return t < 0.5 && n() > 0.985 ? 0.3 * n() * Decay(t, 0.15) : 0.0; });  // crackle
  // Saturates the whole buffer, so a layer meant to stay outside this stage must be added after
  // the call, as RocketBlast does with its second pop.
  for (double& s : b) s = std::tanh(1.4 * s);
}

Buf GrenadeBlast(Noise& n) {
  Buf b = Silence(1.3);
  Explosion(b, n, 0.5, 0.3, 70, 0.5);
  return b;
}

Buf RocketBlast(Noise& n) {
  Buf b = Silence(1.1);
  Explosion(b, n, 1.0, 0.2, 95, 0.3);
  NoiseSweep(b, n, 0.06, 0.5, 0.002, 0.08, 1500, 400, 0.2, 0.9, BandPass);  // the second pop of the fuel
  return b;
}

Buf HeavyGunDry(Noise& n) {
  Buf b = Silence(0.3);
  Click(b, n, 0, 0.7, 3500, 0.003);
  Ring(b, 0, 0.4, {3100}, 0.006);
  Click(b, n, 0.09, 0.8, 1800, 0.006);
  Ring(b, 0.09, 0.4, {1500}, 0.02);
  Thump(b, 0.09, 0.5, 210, 160, 0.02);
  NoiseSweep(b, n, 0.1, 0.3, 0.005, 0.06, 5000, 4000, 0.1, 1.5, BandPass);  // the gas let out
  return b;
}

Buf Ricochet(Noise& n) {
  Buf b = Silence(0.45);
  Click(b, n, 0, 0.8, 3000, 0.006);
  Osc o, h, v;
  Render(b, [&](double t) {
    double f = Glide(3400, 1900, t, 0.35) * (1 + 0.02 * v.Sine(35));
    return (0.6 * o.Sine(f) + 0.15 * h.Sine(1.5 * f)) * Hit(t - 0.004, 0.005, 0.14);
  });
  return b;
}

Buf QuadShot(Noise& n) {
  Buf b = Silence(0.45);
  Osc a, c, s;
  Svf lp;
  Render(b, [&](double t) {
    double v = lp.Low(a.Saw(55) + c.Saw(55.7), Glide(2500, 200, t, 0.3), 6) + 0.5 * s.Sine(110);
    return 0.5 * v * Hit(t, 0.004, 0.16);
  });
  Click(b, n, 0, 0.3, 1200, 0.01);
  return b;
}

// Draws no noise; the unnamed parameter is there to fit Recipe::Make.
Buf QuadTaken(Noise&) {
  Buf b = Silence(1.2);
  Osc o[6], sh, tr;
  Svf lp;
  Render(b, [&](double t) {
    double root = Glide(110, 220, t, 0.6);
    // Three saw pairs on the root, fifth and octave, each slightly detuned for width. Their
    // weights sum to 4.4, which the 0.25 below brings to about 1.1 before the shimmer is added.
    double chord = o[0].Saw(root) + o[1].Saw(root * 1.006) + 0.7 * o[2].Saw(root * 1.5) + 0.7 * o[3].Saw(root * 1.503) +
                   0.5 * o[4].Saw(root * 2) + 0.5 * o[5].Saw(root * 2.01);
    double v = lp.Low(chord, Glide(400, 4000, t, 0.6), 1.5) * 0.25;
    double shimmer = 0.2 * sh.Sine(root * 8) * (0.5 + 0.5 * tr.Sine(9));
    return (v + shimmer) * Attack(t, 0.1) * (t < 0.7 ? 1.0 : Decay(t - 0.7, 0.18));
  });
  return b;
}

Buf QuadEnding(Noise&) {
  Buf b = Silence(1.0);
  Osc o, vib, trem;
  Svf lp;
  Render(b, [&](double t) {
    double f = Glide(880, 220, t, 0.9) * (1 + 0.06 * vib.Sine(7));
    double v = lp.Low(o.Square(f), Glide(3000, 400, t, 0.9));
    return 0.6 * v * (0.65 + 0.35 * trem.Sine(8)) * Attack(t, 0.02) * (t < 0.6 ? 1.0 : Decay(t - 0.6, 0.12));
  });
  return b;
}

// Health: more notes and a higher last one for a bigger kit.
Buf HealthChime(int notes) {
  Buf b = Silence(0.3 + 0.1 * (notes - 1));
  // `notes` must be 1 to 3, the size of this table; a fourth would read past its end.
  const double scale[] = {880.0, 1174.66, 1567.98};
  for (int i = 0; i < notes; ++i) Chime(b, 0.07 * i, 0.5, scale[i], 0.1);
  return b;
}

Buf WeaponPickup(Noise& n) {
  Buf b = Silence(0.35);
  Click(b, n, 0, 0.8, 2500, 0.008);
  Ring(b, 0, 0.3, {1900}, 0.01);
  NoiseSweep(b, n, 0.02, 0.25, 0.02, 0.03, 1200, 1600, 0.06, 2, BandPass);  // the slide
  Click(b, n, 0.12, 0.9, 1500, 0.01);
  Ring(b, 0.12, 0.4, {1300, 2200, 3400}, 0.08);
  Thump(b, 0.12, 0.5, 150, 110, 0.03);
  return b;
}

Buf ArmourPickup(Noise& n) {
  Buf b = Silence(0.55);
  Ring(b, 0, 0.6, {210, 547, 1031, 1680, 2430}, 0.35);
  Thump(b, 0, 0.6, 90, 70, 0.05);
  NoiseSweep(b, n, 0, 0.5, 0.001, 0.01, 3000, 3000, 1, 0.7, LowPass);
  return b;
}

Buf AmmoPickup(Noise& n) {
  Buf b = Silence(0.22);
  Thump(b, 0, 0.6, 250, 200, 0.03);
  for (double at : {0.0, 0.03, 0.055, 0.09}) {
    Click(b, n, at, 0.5, 3000, 0.003);
    Ring(b, at, 0.35, {n.Uniform(2500, 4000)}, 0.01);
  }
  return b;
}

// A shot of yours landing: a short bright double tick that cuts through the gunfire.
Buf HitConfirm(Noise& n) {
  Buf b = Silence(0.12);
  Chime(b, 0, 0.6, 2093.0, 0.025);
  Chime(b, 0.028, 0.5, 2793.8, 0.03);
  Click(b, n, 0, 0.4, 5000, 0.002);
  return b;
}

// The pointer meeting a control: a soft tick.
Buf MenuOver(Noise& n) {
  Buf b = Silence(0.06);
  Osc o;
  Render(b, [&](double t) { return 0.5 * o.Sine(Glide(1500, 1100, t, 0.03)) * Hit(t, 0.001, 0.012); });
  Click(b, n, 0, 0.2, 4000, 0.002);
  return b;
}

// A button pressed: a low knock with a square edge.
Buf MenuClick(Noise& n) {
  Buf b = Silence(0.12);
  Osc o;
  Svf lp;
  Render(b, [&](double t) { return 0.5 * lp.Low(o.Square(Glide(700, 440, t, 0.05)), 2500) * Hit(t, 0.001, 0.03); });
  Thump(b, 0, 0.5, 220, 150, 0.025);
  Click(b, n, 0, 0.4, 3000, 0.003);
  return b;
}

// A choice changed: two rising notes.
Buf MenuChoice(Noise&) {
  Buf b = Silence(0.18);
  Chime(b, 0, 0.5, 659.26, 0.04);
  Chime(b, 0.05, 0.5, 987.77, 0.06);
  return b;
}

struct Recipe {
  const char* Name;
  // Decibels relative to full scale. Keep it at 0 or below, since Finish narrows to 16 bits
  // without clamping; -1.0 gives 0.891 * 32767, about 29204.
  double PeakDb;
  std::function<Buf(Noise&)> Make;
  double Drive = 0;  // soft saturation: the blast keeps its peak but gains body
};

// Looked up by name, so the order is free, but a name must match its SoundNames entry exactly. The
// std::function members are built during static initialisation, so SynthesizeSound must not be
// called before that is done.
const Recipe Recipes[] = {
    {"kvdead", -1.5, DeathCry},
    {"kvdead2", -1.5, HitGrunt},
    {"iliveagain", -2.0, SpawnCue},
    {"noammo", -3.0, EmptyClick},
    {"w0", -1.0, OrbCannon},
    {"w1", -1.5, BoltPistol},
    {"w2", -1.0, Shotgun, 2.2},
    {"w3", -1.0, DoubleShotgun, 2.5},
    {"w4", -1.5, MachineGun},
    {"w5", -2.0, Minigun},
    {"w6", -1.5, GrenadeLauncher},
    {"w7", -1.0, RocketLaunch, 1.6},
    {"w8", -1.0, HeavyGun},
    {"w9", -1.0, RailGun},
    {"w0d", -2.0, OrbWallHit},
    {"w51", -2.5, SpinUp},
    {"w52", -2.5, SpinDown},
    {"w61", -2.5, GrenadeBounce},
    {"w6b", -1.0, GrenadeBlast, 1.6},
    {"w81e", -2.5, HeavyGunDry},
    {"w82", -2.5, Ricochet},
    {"bum", -1.0, RocketBlast, 1.8},
    {"quad", -1.5, QuadShot},
    {"quadb", -1.5, QuadTaken},
    {"quade", -1.5, QuadEnding},
    {"med5", -2.5, [](Noise&) { return HealthChime(1); }},
    {"med10", -2.0, [](Noise&) { return HealthChime(2); }},
    {"med12", -1.5, [](Noise&) { return HealthChime(3); }},
    {"wpick", -2.0, WeaponPickup},
    {"bpick", -2.0, ArmourPickup},
    {"tammo", -2.5, AmmoPickup},
    {"hitmark", -2.0, HitConfirm},
    {"mover", -3.0, MenuOver},
    {"mclick", -2.5, MenuClick},
    {"mchoice", -2.5, MenuChoice},
};

// Takes out any offset, saturates the blasts, fades both ends so no sound starts or stops with
// a click, and scales to the sound's peak.
std::vector<int16_t> Finish(Buf b, double peakDb, double drive) {
  double prevIn = 0, prevOut = 0;
  const double r = 1.0 - 2 * Pi * 20.0 * Dt;
  for (double& s : b) {
    // A one-pole high-pass at about 20 Hz: for a constant input s - prevIn is zero and the output
    // shrinks by r each sample. It comes before the saturation so that tanh bends both halves of
    // the wave alike.
    double y = s - prevIn + r * prevOut;
    prevIn = s;
    s = prevOut = y;
  }
  if (drive > 0) {
    // Dividing by the peak makes drive act the same on quiet and loud buffers. At 2.2, a sample at
    // half the peak becomes tanh(1.1) = 0.80 against 0.98 for the peak, so it rises from 50% to
    // 82% of it.
    double top = 0;
    for (double s : b) top = std::max(top, std::fabs(s));
    if (top > 0)
      for (double& s : b) s = std::tanh(drive * s / top);
  }
  // The fade-in is 1.5 ms, short enough to spare the attack, and the fade-out 10 ms. Both reach
  // zero at the outermost sample, and they multiply where a very short buffer makes them overlap.
  const size_t in = static_cast<size_t>(0.0015 * SynthRate), out = static_cast<size_t>(0.01 * SynthRate);
  for (size_t i = 0; i < b.size(); ++i) {
    double g = 1.0;
    if (i < in) g *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / in);
    size_t left = b.size() - 1 - i;
    if (left < out) g *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(left) / out);
    b[i] *= g;
  }
  // Measured after the saturation and fades, so the result meets peakDb whatever they did to the
  // level. A silent buffer gets gain 0 instead of a division by zero.
  double peak = 0;
  for (double s : b) peak = std::max(peak, std::fabs(s));
  double gain = peak > 0 ? std::pow(10.0, peakDb / 20.0) * 32767.0 / peak : 0.0;
  std::vector<int16_t> pcm(b.size());
  for (size_t i = 0; i < b.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(b[i] * gain));
  return pcm;
}

}  // namespace

// A name that is neither a track nor a recipe gives a Wave with its name and rate set but no
// samples assigned, and no error.
Wave SynthesizeSound(std::string_view name) {
  Wave w;
  w.Name = std::string(name);
  w.SampleRate = SynthRate;
  // RenderMusic has already set the track's peak, and the fades in Finish would break its seamless
  // loop, so music bypasses Finish.
  if (IsMusicTrack(name)) w.Samples = RenderMusic(name);
  for (const Recipe& r : Recipes) {
    if (name != r.Name) continue;
    // A fresh generator seeded by name keeps a sound from depending on which others were made
    // before it.
    Noise noise(SeedOf(name));
    w.Samples = Finish(r.Make(noise), r.PeakDb, r.Drive);
  }
  return w;
}

// Follows the order of SoundNames, so a name's index there is its Wave's index here, with the
// music tracks at the end.
std::vector<Wave> SynthesizeSounds() {
  std::vector<Wave> out;
  for (int i = 0; i < SoundNameCount; ++i) out.push_back(SynthesizeSound(SoundNames[i]));
  return out;
}
