// qv: the game, in a window when a display is there. With --headless it runs
// without a window, from an input script, writing a trace, screenshots and a
// final dump.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/process.h"
#include "engine/install/uninstall.h"
#include "engine/shell/startup.h"
#include "frontends/common/cli.h"
#include "frontends/qv/dump.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/headless/headless.h"
#include "platform/launch.h"
#include "platform/media_libraries.h"
#include "platform/movie.h"
#include "platform/registry.h"
#include "platform/signals.h"
#include "platform/sysinfo.h"
#include "platform/trace.h"
#include "platform/window.h"
#if QV_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

struct Options {
  bool headless = false;
  std::string game;
  std::vector<std::string> drives;
  bool simClock = false;
  uint32_t simSeed = 1;
  std::string input, trace, shots, dump, os = "5.1", screen = "1024x768", mediaRoot, registry;
  int64_t timeoutMs = -1;
  int bpp = 32;
  bool noStartupWait = false;
  bool tracePresents = false;
  bool traceWakes = false;
  bool noMoviePlayer = false;
  std::string windowScale, fullScreenScaling;  // empty: the player's settings file says
  std::string audioOut;
  int audioBufferFrames = 1024;
  bool startPrograms = false;
  bool uninstall = false, yes = false, keepSaves = false, removeSaves = false;
};

bool ApplyDrives(const Options& o, std::string* error) {
  for (const std::string& d : o.drives) {
    char letter = 0;
    platform::DriveMapping mapping;
    if (!platform::ParseDriveOption(d, &letter, &mapping, error)) return false;
    std::string why;
    if (!platform::MapDrive(letter, mapping, &why)) {
      *error = "--drive " + d + ": " + why;
      return false;
    }
  }
  return true;
}

bool ApplyGame(const Options& o, std::string* error) {
  if (o.game.empty()) return true;
  for (const std::string& d : o.drives) {
    if (std::toupper(static_cast<unsigned char>(d[0])) == qv::g_options.gameDrive) {
      *error = std::string("--game uses drive ") + qv::g_options.gameDrive + ": and --drive maps it too";
      return false;
    }
  }
  qv::g_options.useGameFolder = true;
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(o.game, ignored)) {
    platform::MapDrive(qv::g_options.gameDrive, o.game);
    platform::SetWorkingFolder(o.game);
    return true;
  }
  // a disc image: the game drive is a CD-ROM drive reading it, and the working folder its root
  platform::DriveMapping image;
  image.path = o.game;
  std::string why;
  if (!platform::MapDrive(qv::g_options.gameDrive, image, &why)) {
    *error = "--game " + o.game + ": " + why;
    return false;
  }
  platform::SetWorkingFolderOnDrive(std::string(1, qv::g_options.gameDrive) + ":\\");
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "qv: %s\n", message.c_str());
  return 2;
}

// The game window when there is a display; false to run headless instead.
bool StartWindow(const Options& o, std::string* error, bool* failed) {
  *failed = false;
#if QV_HAVE_SDL
  platform::SdlOptions so;
  so.windowScaleGiven = !o.windowScale.empty();
  so.fullScreenFilterGiven = !o.fullScreenScaling.empty();
  if (so.windowScaleGiven && !platform::ParseWindowScale(o.windowScale.c_str(), &so.windowScale)) {
    *error = "--window-scale wants 1, 2, fit, integer or free";
  } else if (so.fullScreenFilterGiven && !platform::ParseScaleFilter(o.fullScreenScaling.c_str(), &so.fullScreenFilter)) {
    *error = "--fullscreen-scaling wants auto, integer, sharp or smooth";
  } else if (o.simClock || !o.input.empty() || !o.shots.empty()) {
    *error = "--sim-clock, --input and --shots need --headless";
  } else {
    std::string why;
    if (platform::StartSdl(so, &why)) return true;
    std::fprintf(stderr, "qv: no display for the game window (%s); running headless\n", why.c_str());
    return false;
  }
  *failed = true;
  return false;
#else
  (void)o;
  (void)error;
  std::fprintf(stderr, "qv: the game window is not available in this build; running headless\n");
  return false;
#endif
}

// The mix goes to the sound device in the window; headless (or without a
// device) it is rendered by engine time, into --audio-out when given.
bool StartSound(const Options& o, bool windowed, std::string* error) {
#if QV_HAVE_SDL
  if (windowed) {
    std::string why;
    if (platform::StartSdlAudio(o.audioBufferFrames, &why)) return true;
    std::fprintf(stderr, "qv: no sound device (%s); playing silent\n", why.c_str());
  }
#else
  (void)windowed;
#endif
  return platform::StartEngineTimeAudio(o.audioOut, error);
}

// The uninstaller asks on the terminal; without one it takes the fallback.
bool AskOnTerminal(const std::string& question, bool fallback) {
  if (!::isatty(0)) return fallback;
  std::printf("%s %s ", question.c_str(), fallback ? "[Y/n]" : "[y/N]");
  std::fflush(stdout);
  std::string answer;
  if (!std::getline(std::cin, answer) || answer.empty()) return fallback;
  return answer[0] == 'y' || answer[0] == 'Y';
}

void SayOnTerminal(const std::string& line) { std::printf("qv: %s\n", line.c_str()); }

int RunUninstaller(const Options& o) {
  if (o.keepSaves && o.removeSaves) return Fail("--keep-saves and --remove-saves exclude each other");
  qv::UninstallChoices choices;
  choices.assumeYes = o.yes;
  choices.saves = o.keepSaves ? qv::SavesChoice::kKeep : o.removeSaves ? qv::SavesChoice::kRemove : qv::SavesChoice::kAsk;
  if (o.yes && choices.saves == qv::SavesChoice::kAsk) choices.saves = qv::SavesChoice::kKeep;
  return qv::Uninstall(choices, {AskOnTerminal, SayOnTerminal});
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"qv: runs the game", "qv"};
  app.set_version_flag("--version", std::string("qv ") + QV_VERSION);
  app.add_flag("--headless", o.headless, "run without a window, from an input script");
  app.add_option("--game", o.game,
                 "the game folder (CG/, Script/, WAVE/, qv-profile.toml), or an ISO 9660 image of a disc holding "
                 "them (a CD-ROM drive, read-only, labelled as the image is; a disc's install scenario runs from "
                 "it); replaces qv.ifo");
  app.add_option("--drive", o.drives,
                 "map a drive letter: L=PATH (a fixed disk), L=PATH,cdrom (a CD-ROM drive), "
                 "L=PATH,cdrom,label=TEXT (with that volume label); PATH is a folder or an ISO 9660 "
                 "image (a CD-ROM drive, read-only, labelled as the image is unless label= is given)");
  app.add_flag("--sim-clock", o.simClock, "deterministic simulated time");
  app.add_option("--sim-seed", o.simSeed, "the seed of the simulated clock's texture (0: bare ticks)");
  app.add_option("--input", o.input, "headless input script");
  app.add_option("--trace", o.trace, "write the trace (JSON lines) here");
  app.add_option("--shots", o.shots, "folder for screenshots");
  app.add_option("--dump", o.dump, "write the final state as JSON here");
  app.add_option("--timeout-ms", o.timeoutMs, "end the engine after this much engine time");
  app.add_flag("--no-startup-wait", o.noStartupWait, "skip the one-second wait at start-up");
  app.add_flag("--trace-presents", o.tracePresents, "trace every copy into the window");
  app.add_flag("--trace-wakes", o.traceWakes, "trace every time the interpreter thread wakes from a sleep");
  app.add_flag("--no-movie-player", o.noMoviePlayer, "run as on a system without a movie player");
  app.add_option("--os", o.os, "the system the engine sees: 5.1 (XP), 5.0, nt4, 95, win32s, 6.1, ...");
  app.add_option("--screen", o.screen, "desktop size the engine sees, WxH (headless)");
  app.add_option("--bpp", o.bpp, "desktop bits per pixel the engine sees (headless)");
  app.add_option("--media-root", o.mediaRoot, "where disc-resident data lives (a Windows path, e.g. D:\\)");
  app.add_option("--registry", o.registry, "the registry file (host path)");
  app.add_option("--window-scale", o.windowScale,
                 "the window's size: 1, 2, fit (the desktop), integer (the largest whole factor that fits) or "
                 "free (as it was last time); default: the player's settings, else 1");
  app.add_option("--fullscreen-scaling", o.fullScreenScaling,
                 "full screen: integer (whole pixels), sharp (whole pixels, then filtered to fit), smooth (as "
                 "large as fits) or auto (integer when it fills at least 80% of the screen's height or width); "
                 "default: the player's settings, else auto");
  app.add_option("--audio-out", o.audioOut, "headless: write the whole mix to this WAV file");
  app.add_option("--audio-buffer", o.audioBufferFrames, "the sound device's buffer in frames (44,100 a second)")
      ->check(CLI::Range(64, 16384));
  app.add_flag("--start-programs", o.startPrograms,
               "headless: really start the programs the game starts (otherwise they are only traced)");
  app.add_flag("--uninstall", o.uninstall, "remove the installed game, its launcher entries and registry entries");
  app.add_flag("--yes", o.yes, "--uninstall: do not ask; keeps the saved games unless --remove-saves");
  app.add_flag("--keep-saves", o.keepSaves, "--uninstall: keep QVSave.dat and QVQuick.dat without asking");
  app.add_flag("--remove-saves", o.removeSaves, "--uninstall: remove QVSave.dat and QVQuick.dat without asking");
  if (int code = ParseCommandLine(app, argc - 1, argv + 1); code >= 0) return code;
  if (!o.registry.empty()) platform::SetRegistryFile(o.registry);
  if (o.uninstall) return RunUninstaller(o);
  platform::AllowProgramStarts(o.startPrograms);

  std::string error;
  platform::OsVersion version;
  if (!platform::ParseOsVersion(o.os, &version)) return Fail("unknown --os '" + o.os + "'");
  platform::SetOsVersion(version);
  if (!o.registry.empty()) platform::SetRegistryFile(o.registry);
  if (!o.mediaRoot.empty()) std::snprintf(qv::g_options.mediaRoot, sizeof qv::g_options.mediaRoot, "%s", o.mediaRoot.c_str());
  if (!ApplyDrives(o, &error) || !ApplyGame(o, &error)) return Fail(error);
  qv::g_options.startupWait = !o.noStartupWait;

  platform::InstallStopSignals();
  bool windowed = false, failed = false;
  if (!o.headless) windowed = StartWindow(o, &error, &failed);
  if (failed) return Fail(error);
  qv::g_options.headless = !windowed;
  if (!windowed) {
    platform::HeadlessOptions h;
    h.inputScript = o.input;
    h.shotsDir = o.shots;
    std::error_code madeShots;
    if (!o.shots.empty()) std::filesystem::create_directories(o.shots, madeShots);
    if (madeShots) return Fail("cannot make the --shots folder " + o.shots + ": " + madeShots.message());
    h.timeoutMs = o.timeoutMs;
    h.bitsPerPixel = o.bpp;
    if (std::sscanf(o.screen.c_str(), "%dx%d", &h.screenWidth, &h.screenHeight) != 2)
      return Fail("--screen wants WxH");
    if (!platform::StartHeadless(h, &error)) return Fail(error);
    if (o.simClock) platform::UseSimulatedClock(0, o.simSeed);
  } else if (!o.audioOut.empty()) {
    return Fail("--audio-out needs --headless");
  }
  platform::PrepareFonts();
  platform::PreloadMediaLibraries();
  if (!StartSound(o, windowed, &error)) return Fail(error);
  if (!o.trace.empty()) platform::OpenTrace(o.trace.c_str());
  platform::SetPresentTracing(o.tracePresents);
  platform::SetWakeTracing(o.traceWakes);
  platform::SetMoviePlayerAvailable(!o.noMoviePlayer);

  int code = qv::RunEngine();
  platform::FinishScreenshots();
#if QV_HAVE_SDL
  if (windowed) {
    platform::StopSdlAudio();
    platform::StopSdl();
  }
#endif
  platform::StopAudio();
  if (!o.dump.empty() && !WriteDump(o.dump)) std::fprintf(stderr, "qv: cannot write %s\n", o.dump.c_str());
  platform::CloseTrace();
  return code;
}
