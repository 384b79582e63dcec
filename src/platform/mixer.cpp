#include "platform/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/mix_span.h"
#include "platform/sound.h"

namespace {

struct Voice {
  const int16_t* Data = nullptr;
  uint32_t Length = 0;
  uint64_t Pos = 0;  // 32.32 fixed point, so a resampled voice ends on the same frame every run
  uint64_t Step = 0;
  float Left = 0, Right = 0;
  uint64_t Serial = 0;
  const void* Owner = nullptr;
  bool Active = false;
};

std::array<Voice, MixVoices> Voices;
constexpr float Scale = 1.0f / 32768.0f;  // a 16-bit sample to full scale

// A track of the music channel: it loops, fading in when it starts and out when replaced.
struct Deck {
  const Wave* Track = nullptr;
  const void* Owner = nullptr;
  uint64_t Pos = 0, Step = 0;  // 32.32, as the voices
  float Fade = 0, FadeStep = 0;
  bool Active = false;
};
std::array<Deck, 2> Decks;  // [0] the track asked for, [1] the one fading out
float MusicGain = 0, MusicTarget = 0;
constexpr float MusicFadeIn = 0.5f, MusicFadeOut = 1.2f;    // seconds
constexpr float MusicGainGlide = 1.0f / (0.03f * MixRate);  // full scale in 30 ms
uint64_t NextSerial = 1;
SDL_AudioDeviceID Device = 0;
bool Headless = false;
bool Open = false;

// Keeps the callback out while the pool changes; headless there is no other thread.
struct DeviceLock {
  DeviceLock() {
    if (Device) SDL_LockAudioDevice(Device);
  }
  ~DeviceLock() {
    if (Device) SDL_UnlockAudioDevice(Device);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
};

// Linear below the knee so quiet mixes sum exactly; above it bends smoothly towards full scale
// instead of the harsh corner of a clamp.
constexpr float Knee = 0.75f;
float SoftClip(float x) {
  float a = std::fabs(x);
  if (a <= Knee) return x;
  float bent = Knee + (1.0f - Knee) * std::tanh((a - Knee) / (1.0f - Knee));
  return x < 0 ? -bent : bent;
}

void Callback(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<float*>(stream);
  int frames = len / static_cast<int>(2 * sizeof(float));
  std::fill(out, out + 2 * frames, 0.0f);
  MixerRender(out, frames);
}

void SilenceAll() {
  DeviceLock lock;
  for (Voice& v : Voices) v.Active = false;
  for (Deck& d : Decks) d.Active = false;
}

// One frame of the music while the gain glides or a deck fades: each deck reads round its
// loop, the seam interpolating into the first sample, and the gain steps towards its target.
void MusicFrame(float* out) {
  if (MusicGain < MusicTarget) MusicGain = std::min(MusicTarget, MusicGain + MusicGainGlide);
  else if (MusicGain > MusicTarget) MusicGain = std::max(MusicTarget, MusicGain - MusicGainGlide);
  float sum = 0;
  for (Deck& d : Decks) {
    if (!d.Active) continue;
    const std::vector<int16_t>& data = d.Track->Samples;
    const uint64_t length = data.size();
    const uint64_t i = d.Pos >> 32;
    const float frac = static_cast<float>(d.Pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    const float s0 = data[i], s1 = data[i + 1 < length ? i + 1 : 0];
    sum += (s0 + (s1 - s0) * frac) * Scale * d.Fade;
    d.Pos = (d.Pos + d.Step) % (length << 32);
    d.Fade = std::clamp(d.Fade + d.FadeStep, 0.0f, 1.0f);
    if (d.Fade <= 0.0f && d.FadeStep < 0) d.Active = false;
  }
  out[0] += sum * MusicGain;
  out[1] += sum * MusicGain;
}

// One deck at full fade under a steady gain: the frames before the seam go through the block
// kernel, the seam frame reads the loop's first sample.
void SteadyDeck(Deck& d, float* out, int frames) {
  const std::vector<int16_t>& data = d.Track->Samples;
  const uint64_t length = data.size(), loop = length << 32;
  int f = 0;
  while (f < frames) {
    if (MusicGain == 0.0f) {  // adds nothing: only the place in the loop moves
      d.Pos = (d.Pos + d.Step * static_cast<uint64_t>(frames - f)) % loop;
      return;
    }
    const int run = FramesBelow(d.Pos, d.Step, (length - 1) << 32, frames - f);
    d.Pos = AddSpan(out + 2 * f, run, data.data(), d.Pos, d.Step, MusicGain, MusicGain);
    f += run;
    if (f < frames && run == 0) {
      const float frac = static_cast<float>(d.Pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
      const float s0 = data[d.Pos >> 32], s1 = data[0];
      const float sum = 0.0f + (s0 + (s1 - s0) * frac) * Scale * d.Fade;
      out[2 * f] += sum * MusicGain;
      out[2 * f + 1] += sum * MusicGain;
      d.Pos = (d.Pos + d.Step) % loop;
      ++f;
    }
  }
}

// Adds the music into `out`. A deck at full fade alone under a steady gain is the common case
// and runs as a block; gliding and fading go frame by frame.
void RenderMusic(float* out, int frames) {
  for (int f = 0; f < frames; ++f) {
    const bool steadyGain = MusicGain == MusicTarget;
    const bool fading = (Decks[0].Active && (Decks[0].Fade < 1.0f || Decks[0].FadeStep < 0)) || Decks[1].Active;
    if (steadyGain && !fading) {
      if (Decks[0].Active) SteadyDeck(Decks[0], out + 2 * f, frames - f);
      return;
    }
    MusicFrame(out + 2 * f);
  }
}

}  // namespace

void VoiceGains(int volume, int pan, float& left, float& right) {
  volume = std::clamp(volume, -10000, 0);
  pan = std::clamp(pan, -10000, 10000);
  left = static_cast<float>(std::pow(10.0, (volume + std::min(0, -pan)) / 2000.0));
  right = static_cast<float>(std::pow(10.0, (volume + std::min(0, pan)) / 2000.0));
}

void MixerStart(const Wave& wave, const void* owner, float left, float right) {
  if (!Open || wave.Samples.empty() || wave.SampleRate <= 0) return;
  DeviceLock lock;
  Voice* slot = &Voices[0];
  for (Voice& v : Voices) {
    if (!v.Active) {
      slot = &v;
      break;
    }
    if (v.Serial < slot->Serial) slot = &v;
  }
  slot->Data = wave.Samples.data();
  slot->Length = static_cast<uint32_t>(wave.Samples.size());
  slot->Pos = 0;
  slot->Step = (static_cast<uint64_t>(wave.SampleRate) << 32) / MixRate;
  slot->Left = left;
  slot->Right = right;
  slot->Serial = NextSerial++;
  slot->Owner = owner;
  slot->Active = true;
}

void MixerStopOwner(const void* owner) {
  DeviceLock lock;
  for (Voice& v : Voices)
    if (v.Owner == owner) v.Active = false;
  for (Deck& d : Decks)
    if (d.Owner == owner) d.Active = false;
}

namespace {

// A voice reads up to its last sample, which interpolates towards silence; it ends there.
void RenderVoice(Voice& v, float* out, int frames) {
  const uint64_t last = static_cast<uint64_t>(v.Length - 1) << 32;
  const int run = FramesBelow(v.Pos, v.Step, last, frames);
  v.Pos = AddSpan(out, run, v.Data, v.Pos, v.Step, v.Left, v.Right);
  for (int f = run; f < frames; ++f) {
    if ((v.Pos >> 32) >= v.Length) {
      v.Active = false;
      return;
    }
    const float frac = static_cast<float>(v.Pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    const float s0 = v.Data[v.Length - 1];
    const float s = (s0 + (0.0f - s0) * frac) * Scale;
    out[2 * f] += s * v.Left;
    out[2 * f + 1] += s * v.Right;
    v.Pos += v.Step;
  }
}

// Below the knee the soft clip changes nothing, and most blocks stay there.
void SoftClipBlock(float* out, int count) {
  if (!AnyBeyond(out, count, Knee)) return;
  for (int k = 0; k < count; ++k) out[k] = SoftClip(out[k]);
}

}  // namespace

void MixerRender(float* out, int frames) {
  for (Voice& v : Voices)
    if (v.Active) RenderVoice(v, out, frames);
  RenderMusic(out, frames);
  SoftClipBlock(out, 2 * frames);
}

void MixerMusic(const Wave* wave, const void* owner) {
  if (!Open) return;
  if (wave && (wave->Samples.empty() || wave->SampleRate <= 0)) wave = nullptr;
  DeviceLock lock;
  Deck& now = Decks[0];
  if (now.Active && now.Track == wave && now.FadeStep >= 0) return;
  if (!now.Active && !wave) return;
  if (now.Active) {
    now.FadeStep = -1.0f / (MusicFadeOut * MixRate);
    Decks[1] = now;
  }
  now = Deck{};
  if (!wave) return;
  now.Track = wave;
  now.Owner = owner;
  now.Step = (static_cast<uint64_t>(wave->SampleRate) << 32) / MixRate;
  now.FadeStep = 1.0f / (MusicFadeIn * MixRate);
  now.Active = true;
}

void MixerMusicGain(float gain) {
  DeviceLock lock;
  MusicTarget = std::max(gain, 0.0f);
}

const Wave* MixerMusicPlaying() {
  DeviceLock lock;
  return Decks[0].Active ? Decks[0].Track : nullptr;
}

bool AudioOpen(bool headless) {
  AudioClose();
  if (headless) {
    Headless = Open = true;
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = MixRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 12 ms: a shot is heard in the frame that fires it
  want.callback = Callback;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the card takes, so the mixer always runs at MixRate.
  Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (Device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Open = true;
  SDL_PauseAudioDevice(Device, 0);
  return true;
}

void AudioClose() {
  SilenceAll();
  if (Device) {
    SDL_CloseAudioDevice(Device);
    Device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  Headless = Open = false;
}

void AudioRenderHeadless(int frames, std::vector<float>* out) {
  out->assign(static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
  if (Headless) MixerRender(out->data(), frames);
}

int AudioVoicesPlaying() {
  DeviceLock lock;
  return static_cast<int>(std::count_if(Voices.begin(), Voices.end(), [](const Voice& v) { return v.Active; }));
}
