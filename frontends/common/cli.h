// Parsing a command line (qv's, or a qvtool subcommand's) with CLI11.
#pragma once
#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>
#include <vector>

// Parses argv (without the program's name) into app; returns -1 to go on, or
// the exit code to return (0 after --help, 2 for a usage error, which CLI11
// has already explained).
inline int ParseCommandLine(CLI::App& app, int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  std::reverse(args.begin(), args.end());  // CLI11 takes a vector in reverse order
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;  // --help is not an error
  }
  return -1;
}
