#pragma once
// Sounds of the match placed around the local player: panned by side, quieter with distance.
// Volume and pan are in hundredths of a decibel.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

int32_t PanFor(double sourceX, double listenerX);
int32_t VolumeFor(double dx, double dy);
// The volume a sound gets for an attenuation: twice it, 10 dB down, never below silence.
int32_t PlayedVolume(int32_t attenuation);
// False while the replay viewer runs frames nobody sees (fast forward, seeking): they play no
// sound, and nothing else of the frame changes.
extern bool SoundsHeard;
// A sound of the match as the frame asked for it, kept to be played once the frame is done.
struct FrameSound {
  std::string Name;
  int32_t Volume, Pan;
};
// While set, the match's sounds go into this list in place of the mixer.
extern std::vector<FrameSound>* SoundRecorder;
// Silent while the front end runs its replay behind the menu.
void PlaySoundAt(std::string_view name, int32_t attenuation, int32_t pan);
// The usual call: a sound at a point, heard from the fighter of LocalSlot.
void PlaySoundAtPoint(std::string_view name, double x, double y);
// A hit by a fighter this machine's player steers on another fighter that is alive (not a team
// mate) gives that player a short tick, once a frame however many pellets land. Only heard:
// it reads the match and changes nothing of it.
void ConfirmHit(int attacker, int victim);
