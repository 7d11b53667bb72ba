// The headless backend: no window, input from a script, message boxes
// answered from the script, screenshots of the backing image as PNG files.
#pragma once
#include <string>

namespace platform {

struct HeadlessOptions {
  std::string inputScript;  // host path; empty: no input (the runner ends at once)
  std::string shotsDir;     // where "shot NAME" writes NAME.png
  int64_t timeoutMs = -1;   // engine time after which the runner ends the engine
  int screenWidth = 1024, screenHeight = 768, bitsPerPixel = 32;
};

// Parses the input script and installs the backend; false with a message
// (UTF-8, naming the line) on a bad script.
bool StartHeadless(const HeadlessOptions& options, std::string* error);

// Why the runner asked the engine to end: wparam of the kMsgQuit it posts.
enum HeadlessEnd : uint32_t { kEndByScript = 1, kEndByTimeout = 2 };

// How long a click or "key" holds its button or key down, in milliseconds.
constexpr int kHeadlessHoldMs = 50;

}  // namespace platform
