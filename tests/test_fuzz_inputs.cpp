// Every input a fuzz target found a fault with is kept in fuzz/regressions/READER/ and passes
// its reader's check here, with the shipped files the targets start from.
#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "fuzz/readers.h"
#include "game_fixture.h"

namespace fs = std::filesystem;

namespace {
// The kept inputs of one reader, and the shipped files of its kind.
std::vector<fs::path> InputsOf(const std::string& reader) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const fs::path& dir : {fs::path(FRAG_SOURCE_DIR) / "fuzz" / "regressions" / reader})
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) out.push_back(it->path());
  const fs::path run(FRAG_RUN_DIR), data = fs::path(FRAG_SOURCE_DIR) / "data";
  auto shipped = [&](const fs::path& dir, const std::string& ext) {
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ext) out.push_back(it->path());
  };
  if (reader == "map_bytes") shipped(run / "maps", ".kvm");
  if (reader == "map_text") shipped(data / "maps", ".txt");
  if (reader == "replay") shipped(run / "replays", ".kvr");
  if (reader == "settings") out.push_back(data / "kvsetup.ini");
  return out;
}
}  // namespace

TEST_F(GameTest, KeptFuzzInputsAndShippedFilesPassTheirReaders) {
  int inputs = 0;
  for (size_t i = 0; i < fuzz::ReaderCount; ++i) {
    const fuzz::Reader& r = fuzz::Readers[i];
    for (const fs::path& p : InputsOf(r.Name)) {
      SCOPED_TRACE(std::string(r.Name) + ": " + p.string());
      const std::vector<uint8_t> bytes = Bytes(p.string());
      // The readers abort on a fault: a test that ends here names the input above.
      r.Check(bytes.data(), bytes.size());
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0);
}
