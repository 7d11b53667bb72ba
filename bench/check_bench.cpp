// qvtool check on the demo game (make demo): opening its three packs,
// decoding every picture and sound, walking every scenario's statements and
// looking up what they name. The goal is well under a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontends/qvtool/commands.h"

namespace {

void BM_CheckDemo(benchmark::State& state) {
  const std::string game = QV_BIN_DIR "/../demo-game";
  std::string profile = game + "/qv-profile.toml";
  if (!std::filesystem::exists(profile)) {
    state.SkipWithError("no demo game: make demo first");
    return;
  }
  for (auto _ : state) {
    std::vector<std::string> args = {"--profile", profile, game};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int status = RunCheckCommand(static_cast<int>(argv.size()), argv.data());
    if (status != 0) {
      state.SkipWithError("qvtool check found something in the demo");
      return;
    }
  }
}
BENCHMARK(BM_CheckDemo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
