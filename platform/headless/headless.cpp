#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/dialog_host.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace platform {

namespace {

struct Command {
  std::string verb;
  std::vector<std::string> args;
  int line;
};

struct Pending {
  uint32_t due;
  WindowMessage message;
};

HeadlessOptions g_opts;
std::vector<Command> g_commands;
size_t g_next = 0;
std::deque<Pending> g_pending;
uint32_t g_resumeAt = 0;
bool g_idling = false;
bool g_idleHasLimit = false;
uint32_t g_idleUntil = 0;
int64_t g_consumedWait = 0;
bool g_ended = false;
bool g_started = false;
uint32_t g_startTime = 0;
std::mutex g_answerMutex;
std::deque<int> g_answers;
Backend g_backend;

struct KeyName {
  const char* name;
  uint8_t vk;
};
const KeyName kKeys[] = {
    {"RETURN", kVkReturn}, {"ENTER", kVkReturn}, {"ESCAPE", kVkEscape}, {"BACK", kVkBack},
    {"LEFT", kVkLeft}, {"UP", kVkUp}, {"RIGHT", kVkRight}, {"DOWN", kVkDown},
    {"CONTROL", kVkControl}, {"CTRL", kVkControl}, {"MENU", kVkMenu}, {"ALT", kVkMenu},
    {"INSERT", kVkInsert}, {"F4", kVkF4}, {"F5", kVkF5}, {"F9", kVkF9}, {"F12", kVkF12},
    {"SHIFT", kVkShift}, {"SPACE", kVkSpace},
    {"TAB", kVkTab}, {"HOME", kVkHome}, {"END", kVkEnd}, {"PRIOR", kVkPrior}, {"NEXT", kVkNext},
};

int KeyCode(const std::string& name) {
  std::string upper;
  for (char c : name) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  for (const KeyName& k : kKeys)
    if (upper == k.name) return k.vk;
  if (upper.size() == 1 && (std::isalnum(static_cast<unsigned char>(upper[0])))) return upper[0];
  return -1;
}

bool ParseInt(const std::string& s, long* out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end) return false;
  *out = v;
  return true;
}

// Checks a command's arguments; returns an error text or "".
std::string Validate(const Command& c) {
  auto want = [&](size_t lo, size_t hi) { return c.args.size() >= lo && c.args.size() <= hi; };
  long v;
  if (c.verb == "wait") return want(1, 1) && ParseInt(c.args[0], &v) && v >= 0 ? "" : "wait MS";
  if (c.verb == "idle" || c.verb == "next")
    return want(0, 1) && (c.args.empty() || (ParseInt(c.args[0], &v) && v >= 0)) ? "" : c.verb + " [MS]";
  if (c.verb == "click" || c.verb == "rclick" || c.verb == "mclick" || c.verb == "move")
    return want(2, 2) && ParseInt(c.args[0], &v) && ParseInt(c.args[1], &v) ? "" : c.verb + " X Y";
  if (c.verb == "wheel") return want(1, 1) && (c.args[0] == "up" || c.args[0] == "down") ? "" : "wheel up|down";
  if (c.verb == "key" || c.verb == "keydown" || c.verb == "keyup")
    return want(1, 1) && KeyCode(c.args[0]) >= 0 ? "" : c.verb + " NAME (unknown key)";
  if (c.verb == "answer") return want(1, 1) && (c.args[0] == "ok" || c.args[0] == "cancel") ? "" : "answer ok|cancel";
  if (c.verb == "shot") return want(1, 1) ? "" : "shot NAME";
  if (c.verb == "press") return want(1, 1) && ParseInt(c.args[0], &v) ? "" : "press ID";
  if (c.verb == "select")
    return want(2, 2) && ParseInt(c.args[0], &v) && ParseInt(c.args[1], &v) && v >= 0 ? "" : "select ID INDEX";
  if (c.verb == "tab") return want(1, 1) && ParseInt(c.args[0], &v) && v >= 0 ? "" : "tab INDEX";
  if (c.verb == "slide") return want(2, 2) && ParseInt(c.args[0], &v) && ParseInt(c.args[1], &v) ? "" : "slide ID POS";
  if (c.verb == "quit" || c.verb == "end") return want(0, 0) ? "" : c.verb + " takes no argument";
  return "unknown command '" + c.verb + "'";
}

WindowMessage Message(uint32_t msg, uint32_t wparam, int32_t lparam, int x, int y) {
  WindowMessage m;
  m.message = msg;
  m.wparam = wparam;
  m.lparam = lparam;
  m.x = x;
  m.y = y;
  return m;
}

void Queue(uint32_t due, const WindowMessage& m) { g_pending.push_back({due, m}); }

void QueuePress(uint32_t now, uint32_t down, uint32_t up, uint32_t wparam, int x, int y) {
  Queue(now, Message(down, wparam, 0, x, y));
  Queue(now + kHeadlessHoldMs, Message(up, wparam, 0, x, y));
  g_consumedWait = InputWaitSequence();
}

// The dialog commands act on the dialog on top at once, as a click on the
// control would; a command that finds no such control says so on stderr.
void DialogCommand(const Command& c) {
  int a = std::atoi(c.args[0].c_str());
  bool done = c.verb == "press"    ? DialogPress(a)
              : c.verb == "select" ? DialogSelect(a, std::atoi(c.args[1].c_str()))
              : c.verb == "slide"  ? DialogSlide(a, std::atoi(c.args[1].c_str()))
                                   : DialogSelectPage(a);
  if (!done) std::fprintf(stderr, "qv: input line %d: %s: no such control in an open dialog\n", c.line, c.verb.c_str());
  g_consumedWait = InputWaitSequence();
}

// Runs commands until one produces input or takes time; false when done.
void RunCommands(uint32_t now) {
  while (g_next < g_commands.size() && g_pending.empty() && !g_idling) {
    if (static_cast<int32_t>(now - g_resumeAt) < 0) return;
    const Command& c = g_commands[g_next++];
    int x, y;
    GetCursorPos(&x, &y);
    if (c.verb == "wait") {
      g_resumeAt = now + static_cast<uint32_t>(std::atol(c.args[0].c_str()));
    } else if (c.verb == "idle" || c.verb == "next") {
      if (c.verb == "next") g_consumedWait = InputWaitSequence();  // the wait on now does not count
      g_idling = true;
      g_idleHasLimit = !c.args.empty();
      g_idleUntil = now + (c.args.empty() ? 0 : static_cast<uint32_t>(std::atol(c.args[0].c_str())));
    } else if (c.verb == "move") {
      Queue(now, Message(kMsgMouseMove, 0, 0, std::atoi(c.args[0].c_str()), std::atoi(c.args[1].c_str())));
    } else if (c.verb == "click" || c.verb == "rclick" || c.verb == "mclick") {
      int cx = std::atoi(c.args[0].c_str()), cy = std::atoi(c.args[1].c_str());
      uint32_t down = c.verb == "click" ? kMsgLButtonDown : c.verb == "rclick" ? kMsgRButtonDown : kMsgMButtonDown;
      Queue(now, Message(kMsgMouseMove, 0, 0, cx, cy));
      QueuePress(now, down, down + 1, 0, cx, cy);
    } else if (c.verb == "wheel") {
      int32_t delta = c.args[0] == "up" ? 120 : -120;
      Queue(now, Message(kMsgMouseWheel, static_cast<uint32_t>(delta) << 16, 0, x, y));
      g_consumedWait = InputWaitSequence();
    } else if (c.verb == "key") {
      QueuePress(now, kMsgKeyDown, kMsgKeyUp, static_cast<uint32_t>(KeyCode(c.args[0])), x, y);
    } else if (c.verb == "keydown" || c.verb == "keyup") {
      Queue(now, Message(c.verb == "keydown" ? kMsgKeyDown : kMsgKeyUp, static_cast<uint32_t>(KeyCode(c.args[0])), 0, x, y));
      g_consumedWait = InputWaitSequence();
    } else if (c.verb == "answer") {
      std::lock_guard<std::mutex> lock(g_answerMutex);
      g_answers.push_back(c.args[0] == "ok" ? kIdOk : kIdCancel);
    } else if (c.verb == "shot") {
      std::string path = g_opts.shotsDir.empty() ? c.args[0] + ".png" : g_opts.shotsDir + "/" + c.args[0] + ".png";
      if (!WriteBackingImagePng(path.c_str())) std::fprintf(stderr, "qv: cannot write %s\n", path.c_str());
      TraceEvent("shot").Utf8("name", c.args[0]);
    } else if (c.verb == "press" || c.verb == "select" || c.verb == "tab" || c.verb == "slide") {
      DialogCommand(c);
    } else if (c.verb == "quit") {
      Queue(now, Message(kMsgClose, 0, 0, x, y));
      g_consumedWait = InputWaitSequence();
    } else if (c.verb == "end") {
      Queue(now, Message(kMsgQuit, kEndByScript, 0, x, y));
      g_ended = true;
      return;
    }
  }
}

// Until when PollInput gives nothing and runs no command: its deadlines
// (the time limit, an idle's limit, a queued message, the end of a wait);
// an idle also ends with a new input wait, which wakes the window.
uint32_t MsUntilInput() {
  if (!g_started) return 0;
  uint32_t until = kNoDeadline;
  auto due = [&until](uint32_t at) { until = std::min(until, MsUntil(at)); };
  if (!g_ended && g_opts.timeoutMs >= 0) due(g_startTime + static_cast<uint32_t>(g_opts.timeoutMs));
  if (g_idling) {
    const char* wait = CurrentInputWait();
    if (wait && (InputWaitSequence() > g_consumedWait || std::string(wait) == "halt")) return 0;
    if (g_idleHasLimit) due(g_idleUntil);
  } else if (!g_pending.empty()) {
    due(g_pending.front().due);
  } else if (g_next < g_commands.size() || !g_ended) {
    due(g_resumeAt);
  }
  return until;
}

bool PollInput(WindowMessage* out) {
  uint32_t now = Now();
  if (!g_started) {  // the engine starts on the main loop's first pass: give it that pass
    g_started = true;
    g_startTime = now;
    return false;
  }
  if (!g_ended && g_opts.timeoutMs >= 0 && static_cast<int64_t>(now - g_startTime) >= g_opts.timeoutMs) {
    g_pending.clear();
    g_ended = true;
    *out = Message(kMsgQuit, kEndByTimeout, 0, 0, 0);
    return true;
  }
  if (g_idling) {
    const char* wait = CurrentInputWait();
    bool newWait = wait && InputWaitSequence() > g_consumedWait;
    bool halted = wait && std::string(wait) == "halt";
    if (newWait || halted || (g_idleHasLimit && static_cast<int32_t>(now - g_idleUntil) >= 0)) g_idling = false;
  }
  RunCommands(now);
  if (!g_pending.empty() && static_cast<int32_t>(now - g_pending.front().due) >= 0) {
    *out = g_pending.front().message;
    g_pending.pop_front();
    return true;
  }
  if (!g_ended && g_next >= g_commands.size() && g_pending.empty() && !g_idling &&
      static_cast<int32_t>(now - g_resumeAt) >= 0) {
    g_ended = true;
    *out = Message(kMsgQuit, kEndByScript, 0, 0, 0);
    return true;
  }
  return false;
}

int HeadlessMessageBox(const std::string&, const std::string&, uint32_t flags) {
  if ((flags & 0xF) == kMbOk) return kIdOk;
  std::lock_guard<std::mutex> lock(g_answerMutex);
  if (g_answers.empty()) return kIdOk;
  int answer = g_answers.front();
  g_answers.pop_front();
  return answer;
}

// A dialog a script may answer (the quit confirmation) takes a queued answer;
// without one it is left open for the commands that act on it next, and else
// answered OK, as a box is.
bool HeadlessScriptedAnswer(int* answer) {
  {
    std::lock_guard<std::mutex> lock(g_answerMutex);
    if (!g_answers.empty()) {
      *answer = g_answers.front();
      g_answers.pop_front();
      return true;
    }
  }
  static const std::set<std::string> kActsOnADialog = {"press", "select", "tab", "slide", "key", "keydown", "click", "move", "wheel"};
  if (g_next < g_commands.size() && kActsOnADialog.count(g_commands[g_next].verb)) return false;
  *answer = kIdOk;
  return true;
}

}  // namespace

bool StartHeadless(const HeadlessOptions& options, std::string* error) {
  g_opts = options;
  g_commands.clear();
  g_next = 0;
  g_pending.clear();
  g_idling = false;
  g_ended = false;
  g_started = false;
  g_resumeAt = 0;
  g_consumedWait = 0;
  g_answers.clear();
  if (!options.inputScript.empty()) {
    std::string text;
    if (!ReadHostFile(options.inputScript, &text)) {
      *error = "cannot read the input script " + options.inputScript;
      return false;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      size_t hash = line.find('#');
      if (hash != std::string::npos) line.resize(hash);
      std::istringstream words(line);
      Command c;
      c.line = number;
      if (!(words >> c.verb)) continue;
      for (std::string w; words >> w;) c.args.push_back(w);
      std::string problem = Validate(c);
      if (!problem.empty()) {
        *error = options.inputScript + ":" + std::to_string(number) + ": " + problem;
        return false;
      }
      g_commands.push_back(c);
    }
  }
  g_backend = Backend{"headless", PollInput, HeadlessMessageBox, nullptr, nullptr,
                      options.screenWidth, options.screenHeight, options.bitsPerPixel};
  g_backend.msUntilInput = MsUntilInput;
  g_backend.scriptedAnswer = HeadlessScriptedAnswer;
  SetBackend(&g_backend);
  return true;
}

}  // namespace platform
