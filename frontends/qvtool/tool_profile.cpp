#include <cstdio>
#include <string>

#include "engine/shell/profile.h"
#include "frontends/qvtool/commands.h"

bool LoadToolProfile(const char* command, const std::string& path) {
  char error[512] = "";
  if (qv::LoadProfile(path.c_str(), error, sizeof error)) return true;
  std::fprintf(stderr, "qvtool %s: %s\n", command, error);
  return false;
}
