// Helpers shared by the tests: temporary folders, game folders built on the
// fly, running `qv --headless`, and capturing message boxes in-process.
#pragma once
#include <sys/types.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <initializer_list>
#include <vector>

#include "platform/backend.h"

namespace qvtest {

using nlohmann::json;

// A fresh folder under $TMPDIR (or /tmp), removed afterwards.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
void MakeFolders(const std::string& path);

// The profile the test games use: keys and two speakers.
extern const char* const kTestScrambleKey;
extern const char* const kTestScriptKey;
std::string DefaultProfileText();

struct RunResult {
  int exitCode = -1;
  std::vector<json> trace;
  json dump;
  std::string stderrText;
};

// Runs build/bin/qv --headless --sim-clock --no-startup-wait with the extra
// arguments and the input script; collects trace, dump and stderr. The
// player's settings live in configHome (XDG_CONFIG_HOME), by default a
// folder of the run's own.
RunResult RunQv(const std::vector<std::string>& args, const std::string& inputScript = "",
                bool simClock = true, const std::string& configHome = "");
// The same with its files (trace, dump, drive C: in c/, registry.json) in
// work, which the caller keeps and may look into afterwards.
RunResult RunQvIn(const TempDir& work, const std::vector<std::string>& args, const std::string& inputScript = "",
                  bool simClock = true, const std::string& configHome = "");
// The texts of the trace's events of one kind ("errorbox", "msgbox", ...).
std::vector<std::string> EventTexts(const RunResult& r, const std::string& ev, const std::string& key = "text");
const json* FindEvent(const RunResult& r, const std::string& ev);
// Every event of one kind, in order.
std::vector<json> TraceEvents(const RunResult& r, const std::string& ev);

// A qv --headless run in the background, for tests that signal or kill it.
struct BackgroundQv {
  TempDir work;  // input.txt, trace.jsonl, stderr.txt, drive C: and the registry
  pid_t pid = -1;
  ~BackgroundQv();  // kills the run if it is still going
  std::vector<json> Trace() const;  // the events written so far
  // Waits at most seconds for the run to end: its exit status (waitpid's), or -1.
  int WaitForExit(int seconds);
};
// Starts build/bin/qv as RunQv does, without waiting for it.
void StartQv(BackgroundQv* run, const std::vector<std::string>& args, const std::string& inputScript,
             bool simClock = true);

// A standard MIDI file: the header and tracks of raw event bytes.
std::string MidiFile(int format, int division, const std::vector<std::string>& tracks);
std::string Bytes(std::initializer_list<int> bytes);
// A format 0 piece of one note, held for quarters quarter notes at 120 beats a minute.
std::string OneNoteMidi(int note, int quarters);

// Polls every 50 ms until done() holds; false once the given seconds of the
// real clock have passed. The ceiling only bounds a failure: a loaded machine
// may take long over a window or a process, so it is generous by default.
constexpr int kWaitCeilingSeconds = 60;
bool WaitFor(const std::function<bool()>& done, int seconds = kWaitCeilingSeconds);

// Runs a command line; returns its exit status and output (stdout+stderr).
int RunCommand(const std::string& command, std::string* output);
std::string QvTool();  // path of build/bin/qvtool

// Records message boxes shown in-process while it lives (answers OK unless queued).
class BoxCapture {
 public:
  BoxCapture();
  ~BoxCapture();
  std::vector<std::string> texts;   // UTF-8
  std::vector<std::string> titles;  // UTF-8
  std::vector<int> answers;         // queued answers, used front first
 private:
  platform::Backend* previous_;
  platform::Backend backend_;
};

}  // namespace qvtest
