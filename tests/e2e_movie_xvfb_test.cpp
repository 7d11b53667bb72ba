// A movie in the real game window (SDL under Xvfb, the real clock, the sound
// device's clock): its frames fill the window's picture while it plays, and
// the engine's picture is back once it has ended.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game.h"
#include "tests/support/support.h"
#include "tests/support/xvfb.h"

namespace {

using qvtest::Spawn;
using qvtest::WaitFor;
using qvtest::Xvfb;

bool TraceHas(const std::string& path, const std::string& ev, const std::string& key, const std::string& value) {
  for (const qvtest::json& e : qvtest::ReadTrace(path))
    if (e.value("ev", "") == ev && e.value(key, "") == value) return true;
  return false;
}

TEST(MovieInTheWindow, FramesFillThePictureAndThePictureComesBackAfterIt) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "ffmpeg"})
    if (!qvtest::Installed(tool)) GTEST_SKIP() << tool << " is not installed (tools/deps.sh installs it)";
  qvtest::TempDir dir;
  qvtest::TestGame game;
  game.cg.push_back({"bg.bmp", qvtest::SolidBmp16(800, 600, 0x4210)});
  game.AddScenario("QV.dat", "0(bg,5)\n13(5)\n10(1)\n4(0,0,0)\n61(red.mpg)\n47(60000)\n%\n");
  const std::string folder = game.Build();
  std::string out;
  ASSERT_EQ(qvtest::RunCommand("ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=red:s=320x240:r=25:d=5 "
                               "-f lavfi -i sine=duration=5 -c:v mpeg1video -c:a mp2 -ac 2 -f mpeg " +
                                   folder + "/WAVE/red.mpg",
                               &out),
            0)
      << out;

  Xvfb x(dir.path);
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir / "xvfb.log");
  const std::string trace = dir / "trace.jsonl";
  qvtest::MakeFolders(dir / "c");  // the engine's drive C: and registry stay in the test's folder, not the home folder
  pid_t qv = Spawn({std::string(QV_BIN_DIR) + "/qv", "--game", folder, "--no-startup-wait", "--trace", trace, "--registry",
                    dir / "registry.json", "--drive", "C=" + (dir / "c")},
                   {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", dir.path}},
                   dir / "qv.log");
  // The middle of the 1024 x 768 screen lies inside the picture whatever the layout.
  auto middle = [&] {
    x.Run("import -window root -crop 1x1+512+384 -depth 8 rgb:" + (dir / "px.rgb"));
    std::string px = qvtest::ReadFile(dir / "px.rgb");
    return px.size() == 3 ? std::string{static_cast<char>(px[0] >> 4 & 15), static_cast<char>(px[1] >> 4 & 15),
                                         static_cast<char>(px[2] >> 4 & 15)}
                          : std::string();
  };
  const std::string red{15, 0, 0}, grey{8, 8, 8};
  // the movie plays on the real clock: its frames are looked for at once, the trace afterwards
  EXPECT_TRUE(WaitFor([&] { return middle() == red; })) << "the movie's frame in the window\n"
                                                        << qvtest::ReadFile(dir / "qv.log");
  ASSERT_TRUE(WaitFor([&] { return TraceHas(trace, "wait", "kind", "movie"); })) << qvtest::ReadFile(dir / "qv.log");
  ASSERT_TRUE(WaitFor([&] { return TraceHas(trace, "movie", "event", "end"); }));
  EXPECT_TRUE(WaitFor([&] { return middle() == grey; })) << "the engine's picture again";
  qvtest::Stop(qv);
}

}  // namespace
