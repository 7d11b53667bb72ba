#include "tests/support/game.h"

#include <cstring>

#include "platform/codepage.h"

namespace qvtest {

namespace {

void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint16_t g_solid;
uint16_t Solid(int, int) { return g_solid; }

}  // namespace

void WritePackFiles(const std::string& basePath, const std::vector<std::pair<std::string, std::string>>& members,
                    uint32_t seed, const char* key) {
  std::string index(280000, '\0'), data;
  for (size_t i = 0; i < members.size(); ++i) {
    std::strncpy(&index[i * 28], members[i].first.c_str(), 19);
    Put32(index, i * 28 + 20, static_cast<uint32_t>(data.size()));
    Put32(index, i * 28 + 24, static_cast<uint32_t>(members[i].second.size()));
    data += members[i].second;
  }
  uint32_t state = seed;
  for (char& c : index) {
    state = state * 214013u + 2531011u;
    c = static_cast<char>(c ^ key[((state >> 16) & 0x7FFF) % 46]);
  }
  std::string seedBytes(4, '\0');
  Put32(seedBytes, 0, seed);
  WriteFile(basePath + ".idx", index + seedBytes);
  WriteFile(basePath + ".pak", data);
}

std::string ScenarioFile(const std::string& sjisText, const std::vector<std::pair<std::string, int32_t>>& labels,
                         const char* key) {
  std::string file(136000, '\0');
  for (size_t i = 0; i < labels.size() && i < 1000; ++i) {
    std::strncpy(&file[i * 136], labels[i].first.c_str(), 131);
    Put32(file, i * 136 + 132, static_cast<uint32_t>(labels[i].second));
  }
  std::string text = sjisText;
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(text[i] ^ key[i % 6]);
  return file + text;
}

std::string ScenarioFromLines(const std::string& utf8Lines, const char* key) {
  std::string text;
  std::vector<std::pair<std::string, int32_t>> labels;
  size_t start = 0;
  while (start < utf8Lines.size()) {
    size_t end = utf8Lines.find('\n', start);
    if (end == std::string::npos) end = utf8Lines.size();
    std::string line = utf8Lines.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line[0] == '*')
      labels.push_back({platform::Utf8ToSjis(line.c_str() + 1), static_cast<int32_t>(text.size())});
    else
      text += platform::Utf8ToSjis(line.c_str()) + "\r\n";
  }
  text.push_back('\0');
  return ScenarioFile(text, labels, key);
}

std::string Bmp16(int width, int height, uint16_t (*pixel)(int x, int y)) {
  int stride = (width * 2 + 3) & ~3;
  std::string bmp(54 + static_cast<size_t>(stride) * height, '\0');
  bmp[0] = 'B';
  bmp[1] = 'M';
  Put32(bmp, 2, static_cast<uint32_t>(bmp.size()));
  Put32(bmp, 10, 54);
  Put32(bmp, 14, 40);
  Put32(bmp, 18, static_cast<uint32_t>(width));
  Put32(bmp, 22, static_cast<uint32_t>(height));
  bmp[26] = 1;
  bmp[28] = 16;
  Put32(bmp, 34, static_cast<uint32_t>(stride * height));
  for (int y = 0; y < height; ++y) {
    size_t row = 54 + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      uint16_t v = pixel(x, y);
      bmp[row + x * 2] = static_cast<char>(v & 0xFF);
      bmp[row + x * 2 + 1] = static_cast<char>(v >> 8);
    }
  }
  return bmp;
}

std::string SolidBmp16(int width, int height, uint16_t color) {
  g_solid = color;
  return Bmp16(width, height, Solid);
}

TestGame::TestGame() {
  const char* names[] = {"RTWndA", "RTWndAM", "RTWndB", "RTWndBM", "RTWndP"};
  const uint16_t colors[] = {0x0842, 0x4210, 0x1084, 0x7FFF, 0x2108};
  for (int i = 0; i < 5; ++i) cg.push_back({std::string(names[i]) + ".bmp", SolidBmp16(8, 8, colors[i])});
}

void TestGame::RemoveCg(const std::string& name) {
  for (auto it = cg.begin(); it != cg.end(); ++it) {
    if (it->first == name) {
      cg.erase(it);
      return;
    }
  }
}

const std::string& TestGame::Build() {
  WriteFile(dir / "qv-profile.toml", profile);
  MakeFolders(dir / "CG");
  MakeFolders(dir / "Script");
  MakeFolders(dir / "WAVE");
  if (cgPack) WritePackFiles(dir / "CG/CgPack", cg);
  if (scriptPack) WritePackFiles(dir / "Script/ScPack", script);
  if (wavePack) WritePackFiles(dir / "WAVE/WavePack", wave);
  for (const auto& [path, bytes] : loose) WriteFile(dir / path, bytes);
  return dir.path;
}

RunResult TestGame::Run(const std::string& input, std::vector<std::string> extra) {
  Build();
  extra.insert(extra.begin(), {"--game", dir.path});
  return RunQv(extra, input);
}

std::string BlinkCharacterBmp() {
  return Bmp16(800, 1200, [](int x, int y) -> uint16_t {
    if (y < 600) return 0x7C00;
    if (x >= 40 || y >= 660) return 0;
    return y < 620 ? 0x7FFF : y < 640 ? 0x4210 : 0x001F;
  });
}

const char* const kBlinkProfileEntry =
    "\n[[blink]]\nslot = 1\npicture = \"mBlink01\"\nframes = 3\nwidth = 40\nheight = 20\nx = 100\ny = 50\n"
    "anchor = 800\n";

uint16_t ShotPixel(const std::string& pngPath, int x, int y) {
  std::string out;
  const int status = RunCommand("convert " + pngPath + " -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                                    " -depth 8 rgb:-",
                                &out);
  if (status != 0 || out.size() != 3) return 0xFFFF;
  const auto c = [&](int i) { return static_cast<uint8_t>(out[i]) >> 3; };
  return static_cast<uint16_t>(c(0) << 10 | c(1) << 5 | c(2));
}

}  // namespace qvtest
