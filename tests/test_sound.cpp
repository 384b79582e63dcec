/*
 * Checks sound from the file format through the mixer to the synthesized effects and music, and
 * the command line tool that unpacks and packs them. Mixer tests run headless: a WaveList holds
 * the waves, Play and PlayMusic start them, and time moves only when Render asks for frames, so
 * results do not depend on a sound card or a clock. Output is interleaved, left at 2 * f and right
 * at 2 * f + 1, with 44100 frames to the second. The tests of finished sounds need kvols.snd and
 * the tool to be built into the run folder first.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <unistd.h>

#include "assets/sound_names.h"
#include "assets/music_synth.h"
#include "assets/sound_synth.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/mixer.h"
#include "platform/sound.h"

namespace {

// A steady level makes the expected output simple arithmetic: 8192 / 32768 = 0.25 at full volume,
// whichever frame is looked at.
Wave Constant(const std::string& name, int16_t level, int samples, int rate = 22050) {
  return Wave{name, rate, std::vector<int16_t>(static_cast<size_t>(samples), level)};
}

// Each test starts with a headless mixer and nothing playing.
class Mixer : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on without an open
  // mixer.
  void SetUp() override { ASSERT_TRUE(AudioOpen(true)); }
  void TearDown() override { AudioClose(); }
  // Moves the mixer on by that many frames and returns them. Whatever is playing continues in the
  // next call.
  std::vector<float> Render(int frames) {
    std::vector<float> out;
    AudioRenderHeadless(frames, &out);
    return out;
  }
};

}  // namespace

// Volume and pan are in hundredths of a decibel, and pan only weakens the side it turns away from.
// For volume -1000 and pan 2000 the right gets -10 dB, 10^-0.5, and the left -30 dB, 10^-1.5.
TEST(SoundGains, FollowVolumeAndPan) {
  struct Case {
    int Volume, Pan;
    double Left, Right;
  };
  const Case cases[] = {
      {0, 0, 1, 1},
      {0, 10000, 1e-5, 1},
      {0, -10000, 1, 1e-5},
      {-2000, 0, 0.1, 0.1},
      {-1000, 2000, std::pow(10.0, -1.5), std::pow(10.0, -0.5)},
      {-10000, 0, 1e-5, 1e-5},
      {500, 20000, 1e-5, 1},  // out of range: held to full volume and full right
  };
  for (const Case& c : cases) {
    float l, r;
    VoiceGains(c.Volume, c.Pan, l, r);
    // The tolerance is a share of the expected gain, so 1e-5 is checked as strictly as 1.
    EXPECT_NEAR(l, c.Left, c.Left * 1e-4) << c.Volume << "/" << c.Pan;
    EXPECT_NEAR(r, c.Right, c.Right * 1e-4) << c.Volume << "/" << c.Pan;
  }
}

TEST(SoundFile, RoundTripKeepsNamesRatesAndSamples) {
  // Covers the extreme sample values, a wave without samples, and different rates and name
  // lengths.
  std::vector<Wave> waves = {
      Wave{"w0", 22050, {0, 1, -1, 32767, -32768, 1234}},
      Wave{"iliveagain", 44100, {}},
      Wave{"X", 8000, std::vector<int16_t>(1000, -7)},
  };
  std::vector<Wave> back = ParseSoundFile(SerializeSoundFile(waves), "t.snd");
  ASSERT_EQ(back.size(), waves.size());
  for (size_t i = 0; i < waves.size(); ++i) {
    EXPECT_EQ(back[i].Name, waves[i].Name);
    EXPECT_EQ(back[i].SampleRate, waves[i].SampleRate);
    EXPECT_EQ(back[i].Samples, waves[i].Samples);
  }
}

TEST(SoundFile, DamagedFilesAreRejectedNamingTheFile) {
  const std::vector<uint8_t> good = SerializeSoundFile({Wave{"w1", 22050, {10, 20, 30}}, Wave{"w2", 22050, {5}}});
  // Layout: magic 0..3, version 4..5, count 6..7, first entry: name length 8, name 9..10,
  // rate 11..14, sample count 15..18, samples 19..24; then the second entry; checksum last.
  using Edit = void (*)(std::vector<uint8_t>&);
  // Each damage is named by its own reason, not merely by the checksum that also catches it.
  struct Case {
    const char* What;
    Edit Change;
    const char* Reason;
  };
  // Numbers are stored low byte first, so 2 in byte 4 reads as version 2. The second entry starts
  // at byte 25 with its name in 26..27, so a '1' in byte 27 turns w2 into a second w1. Stray bytes
  // go in before the four bytes of the checksum, which has to stay last.
  const Case cases[] = {
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "not a sound file"},
      {"bad magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, "not a sound file"},
      {"header only", [](std::vector<uint8_t>& b) { b.resize(6); }, "cut short"},
      {"other version", [](std::vector<uint8_t>& b) { b[4] = 2; }, "version 2"},
      {"absurd count",
       [](std::vector<uint8_t>& b) {
         b[6] = 0xFF;
         b[7] = 0xFF;
       },
       "65535 sounds"},
      {"count past the entries", [](std::vector<uint8_t>& b) { b[6] = 3; }, "cut short in sound 3"},
      {"empty name", [](std::vector<uint8_t>& b) { b[8] = 0; }, "empty name"},
      {"name past the end", [](std::vector<uint8_t>& b) { b[8] = 255; }, "cut short"},
      {"unprintable name", [](std::vector<uint8_t>& b) { b[9] = 7; }, "unprintable"},
      {"zero rate", [](std::vector<uint8_t>& b) { b[11] = b[12] = b[13] = b[14] = 0; }, "sample rate of 0"},
      {"absurd sample count", [](std::vector<uint8_t>& b) { b[18] = 0x7F; }, "claims"},
      {"samples past the end", [](std::vector<uint8_t>& b) { b[15] = 200; }, "cut short in sound \"w1\""},
      {"flipped sample", [](std::vector<uint8_t>& b) { b[20] ^= 0x40; }, "checksum"},
      {"cut in the middle", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }, "cut short"},
      {"last byte missing", [](std::vector<uint8_t>& b) { b.pop_back(); }, "cut short"},
      {"stray bytes", [](std::vector<uint8_t>& b) { b.insert(b.end() - 4, 2, 0); }, "stray bytes"},
      {"duplicate name", [](std::vector<uint8_t>& b) { b[27] = '1'; }, "appears twice"},
  };
  for (const Case& c : cases) {
    // Each damage is done to a fresh copy, so the cases do not add up.
    std::vector<uint8_t> bytes = good;
    c.Change(bytes);
    try {
      ParseSoundFile(bytes, "sound/kvols.snd");
      // Reached only when the parser accepts the damaged bytes. The failure is noted and the
      // remaining cases still run.
      ADD_FAILURE() << c.What << ": accepted";
    } catch (const InOutError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find("sound/kvols.snd"), std::string::npos) << c.What << ": " << message;
      EXPECT_NE(message.find(c.Reason), std::string::npos) << c.What << ": " << message;
    }
  }
}

TEST(SoundFile, MissingFileIsAnInOutError) { EXPECT_THROW(ReadSoundFile("/nonexistent/kvols.snd"), InOutError); }

TEST_F(Mixer, TwoSoundsSumAndStopAtTheirEnd) {
  WaveList list;
  // 100 samples at 22050 Hz last 200 frames at 44100 Hz.
  list.Assign({Constant("a", 8192, 100), Constant("b", 4096, 100)});
  list.Play("a", 0, 0);
  // b contributes 4096 / 32768 = 0.125, times 0.1 for -20 dB, so 0.0125 on the right. There it
  // adds to the 0.25 of a and gives 0.2625; full right pan leaves next to nothing on the left.
  list.Play("B", -2000, 10000);  // names match without regard to case
  std::vector<float> out = Render(400);
  EXPECT_NEAR(out[2 * 50], 0.25f, 1e-5);        // left: b is panned away
  EXPECT_NEAR(out[2 * 50 + 1], 0.2625f, 1e-5);  // right: b adds at -20 dB
  // Frame 190 is still inside the 200 frames of both sounds and frame 210 is past them.
  EXPECT_NEAR(out[2 * 190 + 1], 0.2625f, 1e-5);
  EXPECT_NEAR(out[2 * 210 + 1], 0.0f, 1e-6);
  EXPECT_EQ(AudioVoicesPlaying(), 0);
}

TEST_F(Mixer, ReplayingASoundAddsASecondVoice) {
  WaveList list;
  list.Assign({Constant("w4", 4096, 1000)});
  list.Play("w4", 0, 0);
  // 1000 samples at 22050 Hz last 2000 frames, so the first voice is still sounding when the
  // second starts. Together they give 2 * 0.125 = 0.25.
  Render(100);
  list.Play("w4", 0, 0);
  EXPECT_EQ(AudioVoicesPlaying(), 2);
  EXPECT_NEAR(Render(10)[0], 0.25f, 1e-4);
}

TEST_F(Mixer, LoudMixIsSoftClippedNotWrapped) {
  WaveList list;
  list.Assign({Constant("loud", 30000, 500)});
  // Eight voices of about 0.92 add up to more than 7. A mix that wrapped round would give low or
  // negative values, while soft clipping keeps every sample close to 1.
  for (int i = 0; i < 8; ++i) list.Play("loud", 0, 0);
  for (float s : Render(100)) {
    EXPECT_LE(s, 1.0f);
    EXPECT_GT(s, 0.9f);
  }
}

// The music channel loops its track with no gap, keeps the track asked for again, fades over
// to a new one and out for none, and is not one of the voices.
TEST_F(Mixer, MusicLoopsKeepsItsTrackAndFadesOver) {
  SetVolumes(100, 100);
  SetMusicVolume(100);
  std::vector<int16_t> saw(100);
  // Rises by 100 a sample from 0 to 9900, then drops back at the loop. At 44100 Hz one sample is
  // one frame, so a skipped or repeated sample shows as a wrong step.
  for (int i = 0; i < 100; ++i) saw[static_cast<size_t>(i)] = static_cast<int16_t>(100 * i);
  WaveList list;
  list.Assign({Wave{"saw", 44100, saw}, Constant("level", 8192, 1000, 44100)});
  list.PlayMusic("saw");
  EXPECT_EQ(AudioVoicesPlaying(), 0);
  Render(44100);  // past the fade-in
  std::vector<float> out = Render(1000);
  // What one rise of 100 in the saw becomes in the output at full music volume.
  const float unit = MusicHeadroom * 100.0f / 32768.0f;
  for (int k = 0; k < 900; ++k) {
    ASSERT_NEAR(out[2 * k], out[2 * (k + 100)], 1e-6) << "one period of the loop is 100 frames, at " << k;
    // Inside the saw the step is one unit up; at the loop, from 9900 to 0, it is 99 units down.
    // Any other step is a gap.
    const float step = out[2 * (k + 1)] - out[2 * k];
    ASSERT_TRUE(std::fabs(step - unit) < 1e-5 || std::fabs(step + 99 * unit) < 1e-5) << "a gap at " << k;
  }
  const float last = out[2 * 999];
  // Asked for again in other letter case. A restart would begin at the first sample and fade in,
  // so the next step would not fit.
  list.PlayMusic("SAW");
  const float next = Render(1)[0];
  EXPECT_TRUE(std::fabs(next - last - unit) < 1e-5 || std::fabs(next - last + 99 * unit) < 1e-5)
      << "asked again, the track plays on from where it was";
  list.PlayMusic("level");
  // The new track counts as the one playing at once, although the old one can still be heard
  // fading out.
  EXPECT_EQ(MixerMusicPlaying(), &list.Item(1));
  out = Render(4410);
  // The fade-in of the steady track moves the output by only about 0.00001 a frame, so a bigger
  // step can only come from the saw.
  EXPECT_GT(std::fabs(out[2 * 4409] - out[2 * 4408]), 1e-4) << "the saw is still fading out";
  out = Render(2 * 44100);
  // After two more seconds the saw is gone and only the steady 8192 / 32768 = 0.25 is left, times
  // the headroom.
  EXPECT_NEAR(out.back(), MusicHeadroom * 0.25f, 1e-5);
  list.PlayMusic("");
  EXPECT_EQ(MixerMusicPlaying(), nullptr);
  EXPECT_EQ(Render(2 * 44100).back(), 0.0f);
}

TEST_F(Mixer, FullPoolStealsTheOldestVoice) {
  WaveList list;
  list.Assign({Constant("long", 1000, 20000), Constant("short", 1000, 10)});
  for (int i = 0; i < MixVoices; ++i) list.Play("long", 0, 0);
  // Every voice is taken by a sound of 40000 frames, so this one of 20 frames has to push one out.
  // Had it been refused, all the long voices would still be there after the render.
  list.Play("short", 0, 0);
  EXPECT_EQ(AudioVoicesPlaying(), MixVoices);
  Render(100);  // the short one has ended; one long voice was given up for it
  EXPECT_EQ(AudioVoicesPlaying(), MixVoices - 1);
}

TEST_F(Mixer, UnknownOrOutOfRangeSoundsPlayNothing) {
  WaveList list;
  list.Assign({Constant("w1", 1000, 100)});
  list.Play("nosuch", 0, 0);
  list.Play(-1, 0, 0);
  // The list holds one wave, so index 1 is the first one past its end.
  list.Play(1, 0, 0);
  EXPECT_EQ(AudioVoicesPlaying(), 0);
  for (float s : Render(50)) EXPECT_EQ(s, 0.0f);
}

TEST_F(Mixer, ReplacingTheWavesSilencesTheirVoices) {
  WaveList list;
  list.Assign({Constant("w1", 1000, 1000)});
  list.Play("w1", 0, 0);
  // Replacing the waves must end the voices that read from them. The block below checks the same
  // for a list that is destroyed.
  list.Assign({});
  EXPECT_EQ(AudioVoicesPlaying(), 0);
  {
    WaveList gone;
    gone.Assign({Constant("w2", 1000, 1000)});
    gone.Play("w2", 0, 0);
  }
  EXPECT_EQ(AudioVoicesPlaying(), 0);
}

namespace {

// The mixer as plainly as it can be written: every voice and deck interpolated sample by
// sample, in pool order. The real one must give the same floats, bit for bit.
struct PlainMixer {
  // Pos and Step are fixed point: the upper 32 bits count whole samples, the lower 32 the fraction
  // between two. Serial grows with each start, so the lowest one is the oldest voice.
  struct Voice {
    const Wave* W = nullptr;
    uint64_t Pos = 0, Step = 0, Serial = 0;
    float Left = 0, Right = 0;
    bool Active = false;
  };
  // Fade is the deck's own gain, moved by FadeStep each frame and held between 0 and 1.
  struct Deck {
    const Wave* W = nullptr;
    uint64_t Pos = 0, Step = 0;
    float Fade = 0, FadeStep = 0;
    bool Active = false;
  };
  std::array<Voice, MixVoices> Voices{};
  // Deck 0 plays the current track and deck 1 the one fading out.
  std::array<Deck, 2> Decks{};
  // Gain glides towards Target, so a change of the music volume does not jump.
  float Gain = 0, Target = 0;
  uint64_t Serial = 1;

  // A wave at 22050 Hz moves half a sample a frame, which is 2^31 here. The division rounds down,
  // and the mixer has to round the same way to stay bit for bit equal.
  static uint64_t StepOf(const Wave& w) { return (static_cast<uint64_t>(w.SampleRate) << 32) / MixRate; }
  void Play(const Wave& w, int volume, int pan) {
    // Takes the first free voice in pool order. Only when the loop finds none does the one with
    // the lowest serial stay chosen and get replaced.
    Voice* slot = &Voices[0];
    for (Voice& v : Voices) {
      if (!v.Active) {
        slot = &v;
        break;
      }
      if (v.Serial < slot->Serial) slot = &v;
    }
    float left, right;
    VoiceGains(volume, pan, left, right);
    *slot = Voice{&w, 0, StepOf(w), Serial++, left * 1.0f, right * 1.0f, true};
  }
  void Music(const Wave* w) {
    // The track going out keeps its position and its present gain, so it leaves without a jump;
    // from full gain that takes 1.2 seconds. A track still fading on deck 1 is overwritten and
    // ends at once.
    if (Decks[0].Active) {
      Decks[0].FadeStep = -1.0f / (1.2f * MixRate);
      Decks[1] = Decks[0];
    }
    Decks[0] = Deck{};
    // A new track starts at its first sample and rises from silence in half a second.
    if (w) Decks[0] = Deck{w, 0, StepOf(*w), 0.0f, 1.0f / (0.5f * MixRate), true};
  }
  void Render(std::vector<float>& out, int frames) {
    out.assign(static_cast<size_t>(2 * frames), 0.0f);
    const float scale = 1.0f / 32768.0f;
    // Voices are added first, in pool order, then the music, then the clipping. Float sums depend
    // on their order, so a change here can alter the last bits.
    for (Voice& v : Voices) {
      for (int f = 0; v.Active && f < frames; ++f) {
        const std::vector<int16_t>& d = v.W->Samples;
        const uint64_t i = v.Pos >> 32;
        // Checked before a sample is read, so a voice stays active until a frame is asked for past
        // its end.
        if (i >= d.size()) {
          v.Active = false;
          break;
        }
        const float frac = static_cast<float>(v.Pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        // After the last sample a voice is interpolated towards 0, while the music decks below go
        // towards their first sample, which closes the loop.
        const float s0 = d[i], s1 = i + 1 < d.size() ? d[i + 1] : 0.0f;
        const float s = (s0 + (s1 - s0) * frac) * scale;
        out[2 * f] += s * v.Left;
        out[2 * f + 1] += s * v.Right;
        v.Pos += v.Step;
      }
    }
    for (int f = 0; f < frames; ++f) {
      // A full change from 0 to 1 takes 0.03 seconds. min and max keep the last step from going
      // past the target.
      if (Gain < Target) Gain = std::min(Target, Gain + 1.0f / (0.03f * MixRate));
      else if (Gain > Target) Gain = std::max(Target, Gain - 1.0f / (0.03f * MixRate));
      float sum = 0;
      for (Deck& k : Decks) {
        if (!k.Active) continue;
        const std::vector<int16_t>& d = k.W->Samples;
        const uint64_t i = k.Pos >> 32;
        const float frac = static_cast<float>(k.Pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        const float s0 = d[i], s1 = d[i + 1 < d.size() ? i + 1 : 0];
        sum += (s0 + (s1 - s0) * frac) * scale * k.Fade;
        k.Pos += k.Step;
        // Takes off the length instead of setting 0, so the fraction carries over and the loop
        // keeps its exact period.
        if ((k.Pos >> 32) >= d.size()) k.Pos -= d.size() << 32;
        k.Fade = std::clamp(k.Fade + k.FadeStep, 0.0f, 1.0f);
        if (k.Fade <= 0.0f && k.FadeStep < 0) k.Active = false;
      }
      out[2 * f] += sum * Gain;
      out[2 * f + 1] += sum * Gain;
    }
    for (float& x : out) {
      const float a = std::fabs(x);
      // Up to 0.75 the mix is left as it is. Above that it bends smoothly towards 1: a sum of 1.0
      // becomes 0.75 + 0.25 * tanh(1), about 0.94.
      if (a <= 0.75f) continue;
      const float bent = 0.75f + 0.25f * std::tanh((a - 0.75f) / 0.25f);
      x = x < 0 ? -bent : bent;
    }
  }
};

// In noise neighbouring samples have nothing to do with each other, so reading one position wrong
// changes the output clearly.
Wave Noise(const std::string& name, int rate, int samples, std::mt19937& random) {
  Wave w{name, rate, std::vector<int16_t>(static_cast<size_t>(samples))};
  std::uniform_int_distribution<int> level(-32768, 32767);
  for (int16_t& s : w.Samples) s = static_cast<int16_t>(level(random));
  return w;
}

}  // namespace

// Shots of every rate and length, a full pool stealing, loud stretches soft-clipped, music
// looping, gliding and fading over, in blocks of odd sizes: the mix is the plain one exactly.
TEST_F(Mixer, BlocksMixExactlyAsSampleBySample) {
  // A fixed seed makes a failing round come back the same on the next run.
  std::mt19937 random(25);
  SetVolumes(100, 100);
  SetMusicVolume(100);
  WaveList list;
  std::vector<Wave> waves;
  // The steps range from under a fifth of a sample a frame at 8000 Hz to more than four at 192000
  // Hz, and 22051 gives one that is no round fraction. The shortest lengths end within the first
  // few frames.
  const int rates[] = {22050, 44100, 11025, 48000, 8000, 192000, 22051};
  const int lengths[] = {1, 2, 3, 7, 500, 3000};
  for (int r : rates)
    for (int n : lengths) waves.push_back(Noise("s" + std::to_string(r) + "_" + std::to_string(n), r, n, random));
  waves.push_back(Noise("loop", 22050, 2000, random));
  waves.push_back(Noise("other", 48000, 1500, random));
  waves.push_back(Noise("tiny", 22050, 3, random));
  list.Assign(waves);
  PlainMixer plain;
  plain.Target = MusicHeadroom;
  const int blocks[] = {1, 7, 512, 1323, 333, 2, 4096};
  // The last three waves are music, so shots are picked from the 7 * 6 = 42 before them: 45 - 4 =
  // 41 is the highest index.
  std::uniform_int_distribution<size_t> pick(0, waves.size() - 4);
  std::uniform_int_distribution<int> volume(-4000, 0), pan(-10000, 10000), count(0, 12);
  std::vector<float> out, expected;
  for (int round = 0; round < 140; ++round) {
    if (round == 3 || round == 60 || round == 100) {
      const char* track = round == 3 ? "loop" : round == 60 ? "other" : "tiny";
      list.PlayMusic(track);
      plain.Music(&list.Item(list.IndexOf(track)));
    }
    if (round == 40 || round == 80) {
      // The music is turned off in round 40 and up again in round 80, so the gain glides both
      // ways.
      const int percent = round == 40 ? 0 : 100;
      SetMusicVolume(percent);
      plain.Target = 1.0f * (static_cast<float>(percent) / 100.0f) * MusicHeadroom;
    }
    if (round == 120) {
      list.PlayMusic("");
      plain.Music(nullptr);
    }
    // Both mixers get the same wave, volume and pan in the same order, or their pools would give
    // up different voices.
    for (int n = count(random); n > 0; --n) {
      const size_t k = pick(random);
      const int v = volume(random), p = pan(random);
      list.Play(static_cast<int>(k), v, p);
      plain.Play(list.Item(static_cast<int>(k)), v, p);
    }
    // Seven sizes take turns, from a single frame to 4096, so voices end and tracks loop at many
    // places within a block.
    const int frames = blocks[round % 7];
    AudioRenderHeadless(frames, &out);
    plain.Render(expected, frames);
    ASSERT_EQ(out.size(), expected.size());
    // Compares the bits and not the values, so even 0.0 against -0.0 would count as a difference.
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(std::memcmp(&out[i], &expected[i], sizeof(float)), 0)
          << "round " << round << ", sample " << i << ": " << out[i] << " against " << expected[i];
  }
}

TEST(Audio, NoSoundCardLeavesTheGameSilent) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // SDL knows no driver of this name, so opening the real output fails. The calls after it must
  // still be harmless, and AudioClose must cope with audio that never opened.
  EXPECT_FALSE(AudioOpen(false));
  ::unsetenv("SDL_AUDIODRIVER");
  WaveList list;
  list.Assign({Constant("w1", 1000, 100)});
  list.Play("w1", 0, 0);
  EXPECT_EQ(AudioVoicesPlaying(), 0);
  AudioClose();
}

TEST(SynthesizedSounds, HoldEveryNameLoudAndWithoutClicks) {
  const std::string path = std::string(FRAG_RUN_DIR) + "/sound/kvols.snd";
  WaveList list;
  list.LoadFromFile(path);  // the build writes it; a missing file fails here
  ASSERT_EQ(list.Count(), SoundNameCount);
  // Made anew in the order of SoundNames, while the file's waves are looked up by name.
  std::vector<Wave> fresh = SynthesizeSounds();
  for (int i = 0; i < SoundNameCount; ++i) {
    const char* name = SoundNames[i];
    int at = list.IndexOf(name);
    ASSERT_GE(at, 0) << name;
    const Wave& w = list.Item(at);
    // Music is compared here too, before the loop leaves it out of the limits meant for short
    // effects.
    EXPECT_EQ(w.Samples, fresh[static_cast<size_t>(i)].Samples) << name << ": synthesis is not reproducible";
    if (IsMusicTrack(name)) continue;  // loops, measured on their own
    double seconds = static_cast<double>(w.Samples.size()) / w.SampleRate;
    EXPECT_GE(seconds, 0.05) << name;
    EXPECT_LE(seconds, 1.5) << name;
    int peak = 0;
    for (int16_t s : w.Samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    double peakDb = 20 * std::log10(peak / 32768.0);
    // The loudest sample has to lie between about 0.67 and 0.94 of full scale.
    EXPECT_GE(peakDb, -3.5) << name;
    EXPECT_LE(peakDb, -0.5) << name;
    // 100 is about 50 dB below full scale, so the jump from or to silence is not heard.
    EXPECT_LT(std::abs(w.Samples.front()), 100) << name << " starts with a click";
    EXPECT_LT(std::abs(w.Samples.back()), 100) << name << " ends with a click";
  }
}

// Each track is a loop: the step from its last sample to its first is no bigger than the steps
// the music itself takes, it never drops out for a second, and it sits loud and clear without
// touching full scale.
TEST(SynthesizedMusic, TracksLoopWithoutASeamAndNeverFallSilent) {
  WaveList list;
  list.LoadFromFile(std::string(FRAG_RUN_DIR) + "/sound/kvols.snd");
  ASSERT_GE(MusicNameCount, 2) << "a menu theme and at least one match track";
  for (int m = 0; m < MusicNameCount; ++m) {
    const char* name = MusicNames[m];
    EXPECT_TRUE(IsMusicTrack(name)) << name;
    const int at = list.IndexOf(name);
    ASSERT_GE(at, 0) << name;
    const std::vector<int16_t>& s = list.Item(at).Samples;
    const int rate = list.Item(at).SampleRate;
    const double seconds = static_cast<double>(s.size()) / rate;
    EXPECT_GE(seconds, 30) << name;
    EXPECT_LE(seconds, 90) << name;
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The step that 99.9 percent of all steps do not exceed. The largest one would let a single
    // hard attack in the music excuse a click at the loop.
    const int usual = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(s.front() - s.back()), usual) << name << " clicks at its loop";
    double sum = 0, quietest = 1;
    int peak = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      sum += static_cast<double>(s[i]) * s[i];
      peak = std::max(peak, std::abs(static_cast<int>(s[i])));
      // Closes one second: its root mean square is compared with the quietest so far and the sum
      // starts again. A rest shorter than a second at the end is not measured.
      if ((i + 1) % static_cast<size_t>(rate) == 0) {
        quietest = std::min(quietest, std::sqrt(sum / rate) / 32768.0);
        sum = 0;
      }
    }
    EXPECT_GT(20 * std::log10(quietest), -30) << name << " falls silent for a second";
    EXPECT_LT(peak, 32767) << name;
    EXPECT_GT(peak, 26000) << name;
  }
  // w9 is an effect, so it is not a track and the music renderer gives back nothing for it.
  EXPECT_FALSE(IsMusicTrack("w9"));
  EXPECT_TRUE(RenderMusic("w9").empty());
}

// Heavier weapons hit harder: the body of the first tenth of a second grows with the blast.
TEST(SynthesizedSounds, BlastsCarryMoreBodyThanLightShots) {
  // The root mean square of the first tenth of a second, or of the whole sound if it is shorter.
  // At 22050 Hz that is 2205 samples.
  auto body = [](const char* name) {
    Wave w = SynthesizeSound(name);
    size_t n = std::min(w.Samples.size(), static_cast<size_t>(w.SampleRate / 10));
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += static_cast<double>(w.Samples[i]) * w.Samples[i];
    return std::sqrt(sum / static_cast<double>(n));
  };
  EXPECT_GT(body("w2"), 1.5 * body("w1"));
  EXPECT_GT(body("w3"), body("w2"));
  EXPECT_GT(body("bum"), body("w7"));
  EXPECT_GT(body("w6b"), body("w61"));
}

TEST(SoundTool, UnpackThenPackGivesTheSameFile) {
  namespace fs = std::filesystem;
  const std::string run = FRAG_RUN_DIR;
  fs::path dir = fs::temp_directory_path() / ("fragfield-sound-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::string tool = FRAG_RUN_WITH + run + "/fragfield-sound";
  std::string copy = (dir / "again.snd").string();
  // The folder does not exist at this point, so unpacking has to create it.
  ASSERT_EQ(std::system((tool + " unpack " + run + "/sound/kvols.snd " + dir.string()).c_str()), 0);
  ASSERT_TRUE(fs::exists(dir / "kvdead.wav"));
  // The packed file lands in the folder it is packed from, next to the wav files.
  ASSERT_EQ(std::system((tool + " pack " + dir.string() + " " + copy).c_str()), 0);
  EXPECT_EQ(ReadAllBytes(copy), ReadAllBytes(run + "/sound/kvols.snd"));
  // With one of the sounds gone, packing must fail with an exit code other than 0 and not write a
  // file that lacks it.
  fs::remove(dir / "w9.wav");
  EXPECT_NE(std::system((tool + " pack " + dir.string() + " " + copy + " 2>/dev/null").c_str()), 0);
  // The small file of the effects alone reads as a sound file without the music.
  const std::string effects = (dir / "effects.snd").string();
  ASSERT_EQ(std::system((tool + " effects " + effects).c_str()), 0);
  const std::vector<Wave> small = ReadSoundFile(effects);
  ASSERT_EQ(static_cast<int>(small.size()), SoundNameCount - MusicNameCount);
  // Music names come last in SoundNames, so the last effect sits just before them.
  EXPECT_EQ(small.back().Name, SoundNames[SoundNameCount - MusicNameCount - 1]);
  fs::remove_all(dir);
}
