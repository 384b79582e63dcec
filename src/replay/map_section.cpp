#include "replay/map_section.h"

#include "core/state.h"
#include "platform/errors.h"
#include "replay/files.h"
#include "replay/frames.h"
#include "world/map.h"
#include "world/map_format.h"

void LoadMatchMap() {
  // The whole map is read before anything of the previous one is replaced.
  if (PlayingBack()) return LoadMap(ReadCurrentMap(PlaybackFile));
  if (!Recording()) return LoadSelectedMap();
  LoadSelectedMap([](const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || !RecordFile.IsOpen()) return;
    try {
      RecordFile.Write(bytes.data(), bytes.size());
    } catch (const InOutError& e) {
      LoseRecording(e.what());
    }
  });
}
