// FFmpeg and FluidSynth are opened at run time: every function the player
// calls is found in the libraries the build was made against, whichever
// thread gets there first.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/media_libraries.h"

namespace {

TEST(MediaLibraries, EveryFunctionIsFoundWhileThePreloadIsAtIt) {
  platform::PreloadMediaLibraries();
  std::vector<std::string> errors(4);
  std::vector<int> opened(4, 0);
  std::vector<std::thread> askers;
  for (size_t i = 0; i < errors.size(); ++i)
    askers.emplace_back([&, i] { opened[i] = platform::OpenMediaLibraries(&errors[i]); });
  for (std::thread& t : askers) t.join();
  for (size_t i = 0; i < errors.size(); ++i) EXPECT_TRUE(opened[i]) << errors[i];
  platform::PreloadMediaLibraries();  // a second call starts nothing more
  std::string error;
  EXPECT_TRUE(platform::OpenMediaLibraries(&error)) << error;
}

}  // namespace
