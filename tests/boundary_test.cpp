// The boundary check itself: each kind of crossing it exists to catch, in a
// small tree of its own, makes it fail and name the file.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/support.h"

namespace {

struct Crossing {
  const char* file;
  const char* line;
};

const Crossing kCrossings[] = {
    {"engine/graphics/gdi.cpp", "#include \"engine/shell/startup.h\""},  // up into the shell
    {"engine/core/input.cpp", "#include \"engine/save/records.h\""},     // the ground floor reaching up
    {"engine/save/records.h", "#include \"engine/graphics/surface.h\""}, // save beneath graphics
    {"engine/ui/menu.cpp", "#include \"engine/script/interpreter.h\""},  // the dispatcher sits above ui
    {"engine/text/font.cpp", "#include \"engine/nofloor/x.h\""},         // a folder nobody placed
    {"engine/media/sound.cpp", "#include <" "SDL.h>"},                   // a platform library (split: this file includes none)
    {"engine/script/timer.cpp", "  usleep(10);"},                         // the C library's time
};

int CheckTree(const qvtest::TempDir& tree, std::string* output) {
  return qvtest::RunCommand(std::string(QV_SOURCE_DIR) + "/tools/check-boundary.sh " + tree.path, output);
}

void WriteClean(const qvtest::TempDir& tree) {
  qvtest::WriteFile(tree / "engine/ui/menu.cpp",
                    "#include \"engine/ui/menu.h\"\n#include \"engine/graphics/gdi.h\"\n#include \"engine/core/input.h\"\n");
  qvtest::WriteFile(tree / "engine/script/statements.cpp", "#include \"engine/ui/menu.h\"\n");
  qvtest::WriteFile(tree / "engine/shell/startup.cpp", "#include \"engine/script/interpreter.h\"\n");
  qvtest::WriteFile(tree / "frontends/qv/main.cpp", "#include \"engine/shell/startup.h\"\n");
}

TEST(Boundary, ADownwardTreePasses) {
  qvtest::TempDir tree;
  WriteClean(tree);
  std::string output;
  EXPECT_EQ(CheckTree(tree, &output), 0) << output;
}

TEST(Boundary, EachCrossingFailsAndIsNamed) {
  for (const Crossing& crossing : kCrossings) {
    qvtest::TempDir tree;
    WriteClean(tree);
    qvtest::WriteFile(tree / crossing.file, std::string(crossing.line) + "\n");
    std::string output;
    EXPECT_NE(CheckTree(tree, &output), 0) << crossing.file << ": " << crossing.line;
    EXPECT_NE(output.find(crossing.file), std::string::npos) << output;
  }
}

}  // namespace
