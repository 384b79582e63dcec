#pragma once
// What every tool answers before its own commands, as the game does: --help prints the usage on
// standard output, --version the release. Exit codes: 0 done, 1 failed, 2 asked wrongly.
#include <cstdio>
#include <cstring>
#include <stdexcept>

inline constexpr int ToolDone = 0, ToolFailed = 1, ToolUsageError = 2;

// Options or arguments the tool does not take.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The exit code when the only argument is --help or --version, else -1.
inline int AnswerStandardOptions(int argc, char** argv, const char* tool, const char* usage) {
  if (argc != 2) return -1;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(usage, stdout);
    return ToolDone;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", tool, FRAGFIELD_VERSION);
    return ToolDone;
  }
  return -1;
}

inline int ToolUsage(const char* usage) {
  std::fputs(usage, stderr);
  return ToolUsageError;
}
