#include "tests/support/script_fixture.h"

#include <cstring>
#include <sstream>

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/save/records.h"
#include "engine/script/compile.h"
#include "engine/script/interpreter.h"
#include "engine/script/registers.h"
#include "engine/script/scenario.h"
#include "engine/script/script_commands.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "platform/trace.h"

namespace qvtest {

std::string Sjis(const std::string& utf8) { return platform::Utf8ToSjis(utf8.c_str()); }
std::string Utf8(const char* sjis) { return platform::SjisToUtf8(sjis); }

void ScriptFixture::SetUp() {
  platform::ResetClockForTests();
  platform::ResetFsForTests();
  platform::UseSimulatedClock(10000);
  platform::RegisterMainThread();
  platform::SetWorkingFolder(dir.path);
  MakeFolders(dir / "Script");
  std::memcpy(qv::g_profile.scriptKey, kTestScriptKey, 7);
  std::memset(&qv::g_game, 0, sizeof qv::g_game);
  std::memset(&qv::g_persist, 0, sizeof qv::g_persist);
  std::memset(qv::g_speakers, 0, sizeof qv::g_speakers);
  std::memset(qv::g_timers, 0, sizeof qv::g_timers);
  std::memset(qv::g_scriptPack.index, 0, sizeof qv::g_scriptPack.index);
  qv::g_scriptPack.data = platform::kInvalidFile;
  qv::g_pendingSpeaker[0] = 0;
  qv::g_globalWriteEnable = 1;
  qv::g_stopRequest.store(0);
  qv::g_interpreterEnded.store(0);
  qv::g_input.skipMode.store(0);
  qv::g_input.leftClick.store(0);
  qv::ResetScenarioForTests();
  boxes_ = std::make_unique<BoxCapture>();
}

void ScriptFixture::TearDown() {
  boxes_.reset();
  platform::CloseTrace();
  qv::g_input.skipMode.store(0);
  platform::UnregisterThisThread();
  platform::ResetClockForTests();
  platform::ResetFsForTests();
}

void ScriptFixture::WriteScenario(const std::string& name, const std::string& source) {
  std::string bytes, error;
  ASSERT_EQ(qv::CompileScenario(source, &bytes, kTestScriptKey, &error), 1) << error;
  WriteFile(dir / ("Script/" + name), bytes);
}

void ScriptFixture::Load(const std::string& source, const std::string& name) {
  WriteScenario(name, source);
  ASSERT_EQ(qv::LoadScenario(name.c_str()), 1);
}

int ScriptFixture::Run(int maxStatements) {
  for (int i = 0; i < maxStatements; ++i) {
    int step = qv::ExecuteStatement();
    if (step != qv::kStepNext) return step;
  }
  return -1;
}

int32_t ScriptFixture::PositionOf(const std::string& utf8Marker) const {
  std::string marker = Sjis(utf8Marker);
  std::string text(qv::g_scriptArea, qv::g_scriptLength);
  size_t at = text.find(marker);
  return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

void ScriptFixture::StartTrace() { platform::OpenTrace((dir / "trace.jsonl").c_str()); }

std::vector<json> ScriptFixture::Events(const std::string& ev) {
  platform::CloseTrace();
  std::vector<json> events;
  std::istringstream lines(ReadFile(dir / "trace.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    json e = json::parse(line);
    if (e["ev"] == ev) events.push_back(e);
  }
  return events;
}

}  // namespace qvtest
