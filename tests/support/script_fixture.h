// Runs small scripts in-process: scenario sources are compiled, written as
// loose files under a temporary working folder and loaded; statements run
// on the test's own thread under the simulated clock.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace qvtest {

class ScriptFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Compiles the UTF-8 source (labels "::name") into dir/Script/name.
  void WriteScenario(const std::string& name, const std::string& source);
  // ... and loads it as the current scenario; fails the test when it cannot.
  void Load(const std::string& source, const std::string& name = "T.dat");
  // Runs statements until the script halts or ends; the last step's result,
  // or -1 when maxStatements ran without either.
  int Run(int maxStatements = 100000);
  // Error boxes shown so far (UTF-8).
  const std::vector<std::string>& Errors() const { return boxes_->texts; }
  // The position of the first occurrence of the UTF-8 marker in the loaded text.
  int32_t PositionOf(const std::string& utf8Marker) const;
  // Records the engine's trace from now on; Events() stops and returns it.
  void StartTrace();
  std::vector<json> Events(const std::string& ev);

  TempDir dir;

 private:
  std::unique_ptr<BoxCapture> boxes_;
};

// Shift-JIS bytes of a UTF-8 text.
std::string Sjis(const std::string& utf8);
// UTF-8 of a Shift-JIS text.
std::string Utf8(const char* sjis);

}  // namespace qvtest
