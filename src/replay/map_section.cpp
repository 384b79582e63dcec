#include "replay/map_section.h"

#include "core/state.h"
#include "replay/files.h"
#include "world/map.h"
#include "world/map_format.h"

void LoadMatchMap() {
  // The whole map is read before anything of the previous one is replaced.
  if (PlayingBack()) return LoadMap(ReadCurrentMap(PlaybackFile));
  if (!Recording()) return LoadSelectedMap();
  LoadSelectedMap([](const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) RecordFile.Write(bytes.data(), bytes.size());
  });
}
