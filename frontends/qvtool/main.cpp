// qvtool: packs, scenarios, pictures and save files for people who maintain
// games and translations.
#include <cstdio>
#include <cstring>

#include "frontends/qvtool/commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int, char**);
  const char* summary;
};

const Command kCommands[] = {
    {"pack", RunPackCommand, "list, extract and create pack archives"},
    {"gr", RunGrCommand, "encode and decode GR (LZSS-compressed BMP) pictures"},
    {"scenario", RunScenarioCommand, "compile and decompile scenario files"},
    {"save", RunSaveCommand, "dump and edit the save file"},
    {"check", RunCheckCommand, "check a game folder for what the engine would stumble over"},
    {"text", RunTextCommand, "export the scenarios' texts to a PO file and import a translation"},
};

int Usage() {
  std::fprintf(stderr, "usage: qvtool COMMAND ...\n\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  %-9s %s\n", c.name, c.summary);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  }
  return Usage();
}
