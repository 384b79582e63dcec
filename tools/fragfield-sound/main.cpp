// fragfield-sound: builds and takes apart the game's sound file sound/kvols.snd.
#include <cstdio>
#include <string>

#include "assets/sound_names.h"
#include "assets/sound_synth.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "platform/wav.h"
#include "tool_options.h"

namespace {

// One of four commands is chosen by its name and argument count, and each moves sounds between a
// single sound file and a list of Wave values. Synthesized sounds and those read from WAV files
// are all serialized to bytes and written in one go, while unpacking reads the list back and
// writes one WAV per entry. An InOutError from any of them ends in exit code 1.
const char* const Usage =
    "Usage: fragfield-sound synth OUT.snd      synthesize every sound of the game\n"
    "       fragfield-sound effects OUT.snd    the same without the music: a small file\n"
    "       fragfield-sound pack DIR OUT.snd   build from DIR/NAME.wav, one per sound\n"
    "       fragfield-sound unpack IN.snd DIR  write DIR/NAME.wav for every sound\n"
    "       fragfield-sound --help | --version\n";

std::string Join(const std::string& dir, const std::string& name) { return dir + "/" + name; }

// Sounds are stored in the order of SoundNames. The loop runs on past a missing file so that the
// error can name all of them at once, and nothing is written unless every sound was found and
// read.
void Pack(const std::string& dir, const std::string& out) {
  std::vector<Wave> waves;
  std::string missing;
  for (int i = 0; i < SoundNameCount; ++i) {
    std::string path = Join(dir, std::string(SoundNames[i]) + ".wav");
    if (!FileExists(path)) {
      missing += std::string(missing.empty() ? "" : ", ") + SoundNames[i];
      continue;
    }
    waves.push_back(ReadWav(path, SoundNames[i]));
  }
  if (!missing.empty()) throw InOutError("\"" + dir + "\" lacks the sounds " + missing);
  WriteAllBytes(out, SerializeSoundFile(waves));
}

// File names come from the names stored in the sound file, not from SoundNames.
void Unpack(const std::string& in, const std::string& dir) {
  if (!DirExists(dir)) MakeDir(dir);
  for (const Wave& w : ReadSoundFile(in)) WriteWav(Join(dir, w.Name + ".wav"), w);
}

// Every sound but the music, which comes last in the catalogue.
std::vector<Wave> Effects() {
  std::vector<Wave> waves;
  // This relies on the music filling the last MusicNameCount places of SoundNames. With 40 names
  // and 3 of them music, it would take 0 to 36; an effect added behind the music would be left out
  // and a piece of music taken in its place.
  for (int i = 0; i < SoundNameCount - MusicNameCount; ++i) waves.push_back(SynthesizeSound(SoundNames[i]));
  return waves;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int rc = AnswerStandardOptions(argc, argv, "fragfield-sound", Usage); rc >= 0) return rc;
  std::string cmd = argc > 1 ? argv[1] : "";
  try {
    // A known command with the wrong number of arguments matches no branch and gets the usage
    // text, as does an empty command line.
    if (cmd == "synth" && argc == 3) WriteAllBytes(argv[2], SerializeSoundFile(SynthesizeSounds()));
    else if (cmd == "effects" && argc == 3) WriteAllBytes(argv[2], SerializeSoundFile(Effects()));
    else if (cmd == "pack" && argc == 4) Pack(argv[2], argv[3]);
    else if (cmd == "unpack" && argc == 4) Unpack(argv[2], argv[3]);
    else return ToolUsage(Usage);
  } catch (const InOutError& e) {
    std::fprintf(stderr, "fragfield-sound: %s\n", e.what());
    return ToolFailed;
  }
  return ToolDone;
}
