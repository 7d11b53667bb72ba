#include "platform/desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "platform/backend.h"
#include "platform/trace.h"

extern char** environ;

namespace platform {

bool OpenWithDesktop(const std::string& address) {
  TraceEvent("open").Utf8("address", address);
  Backend* backend = CurrentBackend();
  if (!backend || std::strcmp(backend->name, "headless") == 0) return true;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // no child is left a zombie
  return true;
}

}  // namespace platform
