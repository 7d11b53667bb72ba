#include "tests/support/support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/dialogs.h"
#include "tests/support/xvfb.h"

namespace qvtest {

const char* const kTestScrambleKey = "Tq8#vLm2@Xr5!Wn9$Kp3%Hs7^Jd4&Fb6*Gc1(Zy0)Ae+Wu";
const char* const kTestScriptKey = "QWERTY";

TempDir::TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvtest-XXXXXX";
  // a folder that could not be made is never stood in for by a shared one the destructor would empty
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  MakeFolders(std::filesystem::path(path).parent_path().string());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void MakeFolders(const std::string& path) {
  std::error_code ec;
  if (!path.empty()) std::filesystem::create_directories(path, ec);
}

std::string DefaultProfileText() {
  return std::string("scramble_key = \"") + kTestScrambleKey + "\"\nscript_key = \"" + kTestScriptKey +
         "\"\n\n[[speaker]]\nslot = 1\nname = \"係員\"\ncolor = [255, 255, 255]\n\n"
         "[[speaker]]\nslot = 2\nname = \"乗客Ａ\"\ncolor = [255, 140, 192]\n";
}

int RunCommand(const std::string& command, std::string* output) {
  std::string full = command + " 2>&1";
  FILE* pipe = popen(full.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::string text;
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string QvTool() { return std::string(QV_BIN_DIR) + "/qvtool"; }

namespace {
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

std::vector<json> ReadWholeTrace(const std::string& path) {
  std::vector<json> events;
  std::istringstream lines(ReadFile(path));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) events.push_back(json::parse(line));
  }
  return events;
}

// The arguments of a headless run whose files live in work.
std::vector<std::string> QvArguments(const TempDir& work, const std::vector<std::string>& args,
                                     const std::string& inputScript, bool simClock) {
  std::string input = work / "input.txt";
  WriteFile(input, inputScript);
  std::vector<std::string> argv = {std::string(QV_BIN_DIR) + "/qv", "--headless", "--no-startup-wait"};
  if (simClock) argv.push_back("--sim-clock");
  // keep the engine's own drive C: inside the test's folder
  MakeFolders(work.path + "/c");
  std::vector<std::string> files = {"--input", input, "--trace", work / "trace.jsonl", "--dump", work / "dump.json", "--drive",
                                    "C=" + work.path + "/c", "--registry", work / "registry.json"};
  // screenshots go into the run's own folder unless the test names one, never into the current folder
  if (std::find(args.begin(), args.end(), "--shots") == args.end()) files.insert(files.end(), {"--shots", work.path});
  argv.insert(argv.end(), files.begin(), files.end());
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace

RunResult RunQv(const std::vector<std::string>& args, const std::string& inputScript, bool simClock,
                const std::string& configHome) {
  TempDir work;
  return RunQvIn(work, args, inputScript, simClock, configHome);
}

RunResult RunQvIn(const TempDir& work, const std::vector<std::string>& args, const std::string& inputScript,
                  bool simClock, const std::string& configHome) {
  std::string trace = work / "trace.jsonl", dump = work / "dump.json";
  std::string command;
  for (const std::string& a : QvArguments(work, args, inputScript, simClock)) command += " " + Quote(a);
  // a run that hangs is ended (and fails its test) instead of holding the test up
  command = "XDG_RUNTIME_DIR=" + Quote(work.path) + " XDG_CONFIG_HOME=" + Quote(configHome.empty() ? work / "config" : configHome) +
            " timeout -k 10 300" + command + " 2>" + Quote(work / "stderr.txt");
  RunResult r;
  int status = std::system(command.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.trace = ReadWholeTrace(trace);
  std::string dumpText = ReadFile(dump);
  if (!dumpText.empty()) r.dump = json::parse(dumpText);
  r.stderrText = ReadFile(work / "stderr.txt");
  return r;
}

std::vector<std::string> EventTexts(const RunResult& r, const std::string& ev, const std::string& key) {
  std::vector<std::string> texts;
  for (const json& e : r.trace)
    if (e.value("ev", "") == ev && e.contains(key)) texts.push_back(e[key].is_string() ? e[key].get<std::string>() : e[key].dump());
  return texts;
}

const json* FindEvent(const RunResult& r, const std::string& ev) {
  for (const json& e : r.trace)
    if (e.value("ev", "") == ev) return &e;
  return nullptr;
}

namespace {
BoxCapture* g_capture = nullptr;
int CaptureBox(const std::string& text, const std::string& title, uint32_t flags) {
  g_capture->texts.push_back(text);
  g_capture->titles.push_back(title);
  if ((flags & 0xF) == platform::kMbOk || g_capture->answers.empty()) return platform::kIdOk;
  int answer = g_capture->answers.front();
  g_capture->answers.erase(g_capture->answers.begin());
  return answer;
}
}  // namespace

BoxCapture::BoxCapture() : previous_(platform::CurrentBackend()) {
  backend_ = previous_ ? *previous_ : platform::Backend{"test", nullptr, nullptr, nullptr, nullptr, 1024, 768, 32};
  backend_.messageBox = CaptureBox;
  g_capture = this;
  platform::SetBackend(&backend_);
}

BoxCapture::~BoxCapture() {
  platform::SetBackend(previous_);
  g_capture = nullptr;
}

void StartQv(BackgroundQv* run, const std::vector<std::string>& args, const std::string& inputScript, bool simClock) {
  run->pid = Spawn(QvArguments(run->work, args, inputScript, simClock), {{"XDG_RUNTIME_DIR", run->work.path}},
                   run->work / "stderr.txt");
}

std::vector<json> BackgroundQv::Trace() const { return ReadTrace(work / "trace.jsonl"); }

int BackgroundQv::WaitForExit(int seconds) {
  int status = -1;
  if (pid <= 0) return -1;
  if (!qvtest::WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds)) return -1;
  pid = -1;
  return status;
}

BackgroundQv::~BackgroundQv() {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::vector<json> TraceEvents(const RunResult& r, const std::string& ev) {
  std::vector<json> out;
  for (const json& e : r.trace)
    if (e.value("ev", "") == ev) out.push_back(e);
  return out;
}

namespace {
std::string BigEndian(uint32_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}
}  // namespace

std::string MidiFile(int format, int division, const std::vector<std::string>& tracks) {
  std::string s = "MThd" + BigEndian(6, 4) + BigEndian(static_cast<uint32_t>(format), 2) +
                  BigEndian(static_cast<uint32_t>(tracks.size()), 2) + BigEndian(static_cast<uint32_t>(division), 2);
  for (const std::string& t : tracks) s += "MTrk" + BigEndian(static_cast<uint32_t>(t.size()), 4) + t;
  return s;
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

std::string OneNoteMidi(int note, int quarters) {
  uint32_t ticks = static_cast<uint32_t>(quarters) * 96;  // 96 ticks a quarter
  std::string delta;
  for (int shift = 21; shift > 0; shift -= 7)
    if (ticks >> shift) delta.push_back(static_cast<char>(0x80 | ((ticks >> shift) & 0x7F)));
  delta.push_back(static_cast<char>(ticks & 0x7F));
  std::string track = Bytes({0x00, 0xC0, 0x00, 0x00, 0x90, note, 100}) + delta + Bytes({0x80, note, 0, 0x00, 0xFF, 0x2F, 0x00});
  return MidiFile(0, 96, {track});
}

}  // namespace qvtest
