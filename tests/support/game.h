// Small game folders built by tests: packs, scenarios and pictures written
// byte by byte from the file formats, independently of the engine's code.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/support.h"

namespace qvtest {

// A pack index and data file with the members in order; the index scrambled
// with seed and key (the generator state * 214013 + 2531011, bits 16-30).
void WritePackFiles(const std::string& basePath, const std::vector<std::pair<std::string, std::string>>& members,
                    uint32_t seed = 12345, const char* key = kTestScrambleKey);

// A scenario file: the 136,000-byte label table, then the text XORed with key.
std::string ScenarioFile(const std::string& sjisText, const std::vector<std::pair<std::string, int32_t>>& labels,
                         const char* key = kTestScriptKey);
// From UTF-8 lines: a line "*name" is a label at the position of the next
// line; every other line is script text, ended by CR LF; a NUL ends the text.
std::string ScenarioFromLines(const std::string& utf8Lines, const char* key = kTestScriptKey);

// A 16-bit 5-5-5 BMP file filled by pixel(x, y) (top-down coordinates).
std::string Bmp16(int width, int height, uint16_t (*pixel)(int x, int y));
std::string SolidBmp16(int width, int height, uint16_t color);

// A blinking character picture, 800 x 1200: red, its eye frames below row 600
// (open white, half grey 0x4210, closed blue), 40 x 20 each; and the
// profile's eye-blink entry 1 that puts them at (100, 50).
std::string BlinkCharacterBmp();
extern const char* const kBlinkProfileEntry;

// A screenshot's pixel (x, y from the top) as 5-5-5; 0xFFFF when it cannot be read.
uint16_t ShotPixel(const std::string& pngPath, int x, int y);

struct TestGame {
  TempDir dir;
  std::string profile = DefaultProfileText();
  std::vector<std::pair<std::string, std::string>> cg, script, wave;  // pack members
  bool cgPack = true, scriptPack = true, wavePack = true;
  std::map<std::string, std::string> loose;  // path relative to the game folder -> bytes

  TestGame();  // has the five message-window pictures and an empty wave pack
  void AddScenario(const std::string& name, const std::string& utf8Lines) {
    script.push_back({name, ScenarioFromLines(utf8Lines)});
  }
  void RemoveCg(const std::string& name);
  // Writes everything; returns the game folder.
  const std::string& Build();
  RunResult Run(const std::string& input = "", std::vector<std::string> extra = {});
};

}  // namespace qvtest
