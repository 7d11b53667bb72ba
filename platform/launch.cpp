#include "platform/launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <ctime>

#include "platform/backend.h"
#include "platform/trace.h"

extern char** environ;

namespace platform {

namespace {

std::atomic<bool> g_allowStarts{false};

std::vector<char*> ArgumentVector(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

std::string ArgumentsJson(const std::vector<std::string>& argv) {
  std::string json = "[";
  for (size_t i = 1; i < argv.size(); ++i) {
    if (i > 1) json += ",";
    json += "\"";
    for (char c : argv[i]) {
      if (c == '"' || c == '\\') json += '\\';
      if (static_cast<unsigned char>(c) < 0x20) continue;
      json += c;
    }
    json += "\"";
  }
  return json + "]";
}

bool Headless() {
  Backend* backend = CurrentBackend();
  return !backend || std::strcmp(backend->name, "headless") == 0;
}

void SleepRealMs(uint32_t ms) {
  timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

}  // namespace

std::string EngineExecutable() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "qv";
  return std::string(path, static_cast<size_t>(n));
}

void AllowProgramStarts(bool allow) { g_allowStarts.store(allow); }

ProgramHandle StartProgram(const std::vector<std::string>& argv, const std::string& folder) {
  const bool really = !argv.empty() && (!Headless() || g_allowStarts.load());
  pid_t pid = -1;
  if (really) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> args = ArgumentVector(argv);
    if (int failed = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ); failed != 0) {
      std::fprintf(stderr, "qv: cannot start %s: %s\n", argv[0].c_str(), std::strerror(failed));
      pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  TraceEvent("start")
      .Utf8("program", argv.empty() ? "" : argv[0])
      .Json("arguments", ArgumentsJson(argv))
      .Utf8("folder", folder)
      .Int("started", pid > 0 ? 1 : 0);
  return pid > 0 ? static_cast<ProgramHandle>(pid) : kNoProgram;
}

int32_t WaitForProgram(ProgramHandle program, uint32_t ms) {
  if (program == kNoProgram) return 0;
  for (uint32_t waited = 0;; waited += 10) {
    int status = 0;
    pid_t done = ::waitpid(static_cast<pid_t>(program), &status, WNOHANG);
    if (done == static_cast<pid_t>(program)) return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (done < 0) return 1;  // not ours to wait for any more
    if (waited >= ms) return kStillActive;
    SleepRealMs(10);
  }
}

bool ReadProgramOutput(const std::vector<std::string>& argv, std::string* out) {
  out->clear();
  int pipeFds[2];
  if (argv.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  std::vector<char*> args = ArgumentVector(argv);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return false;
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out->append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
