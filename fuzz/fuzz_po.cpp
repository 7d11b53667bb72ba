// A PO file is a translator's: any bytes. It is read with gettext's reader
// and its translations put into the demo's story scenario, which holds every
// kind of text (messages of both kinds, voice lines' speakers, choice labels,
// save texts, labels after them), as qvtool text import does; the demo's
// English PO file seeds the corpus. Whatever it accepts must
// leave a scenario whose statements are still the same statements: the walk
// finds the same texts in the same order, and the bytes between them stay.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/product.h"
#include "engine/script/compile.h"
#include "frontends/qvtool/translation.h"
#include "fuzz/fuzz_support.h"
#include "platform/fs.h"

namespace {

qvtool::ScenarioFile g_scenario;
std::string g_poPath;

void SetUp() {
  qvfuzz::UseDemoProfile();
  g_poPath = qvfuzz::ScratchFolder("po") + "/input.po";
  std::string source, bytes, error;
  if (!platform::ReadHostFile(QV_SOURCE_DIR "/demo/script/STORY.txt", &source) ||
      !qv::CompileScenario(source, &bytes, qv::g_profile.scriptKey, &error) ||
      !qvtool::SplitScenarioFile("STORY.dat", bytes, qv::g_profile.scriptKey, &g_scenario))
    std::abort();
}

// The bytes outside the texts, in order.
std::string Frame(const qvtool::ScenarioFile& s, const std::vector<qvtool::SceneText>& texts) {
  std::string frame;
  int32_t at = 0;
  for (const qvtool::SceneText& t : texts) {
    frame += s.text.substr(at, t.start - at) + '|';
    at = t.end;
  }
  return frame + s.text.substr(at);
}

}  // namespace

// gettext's lexer copies the name of the file it reads and forgets the copy
// unfreed at the end: one name a read, the library's own. Its frames have no
// frame pointers, so the leak is known by the library alone; and libFuzzer's
// leak check, which a run with more allocations than frees sets off, is left
// out, as it would scan the whole heap after every run (the sanitizer tests of
// qvtool still see a PO file that is never freed).
extern "C" const char* __lsan_default_suppressions() { return "leak:libgettextpo.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args(*argv, *argv + *argc);
  static char noLeakCheck[] = "-detect_leaks=0";
  args.insert(args.begin() + 1, noLeakCheck);  // the flags given after it still count
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUp(), true);
  (void)ready;
  platform::WriteHostFile(g_poPath, data, size);
  qvtool::PoFile po;
  if (!qvtool::ReadPoFile(g_poPath, &po)) return 0;
  qvtool::ScenarioFile s = g_scenario;
  std::vector<qvtool::Problem> errors, warnings;
  int replaced = qvtool::ApplyTranslations(po, &s, &errors, &warnings);
  std::vector<qvtool::SceneText> before = qvtool::FindSceneTexts(g_scenario), after = qvtool::FindSceneTexts(s);
  if (replaced == 0 && s.text != g_scenario.text) std::abort();  // nothing replaced, yet the text changed
  if (before.size() != after.size()) std::abort();               // a translation made or ate a statement
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i].context != after[i].context) std::abort();
  if (Frame(g_scenario, before) != Frame(s, after)) std::abort();  // a byte outside the texts changed
  std::string source, error;
  if (!qv::DecompileScenario(qvtool::JoinScenarioFile(s, qv::g_profile.scriptKey), &source, qv::g_profile.scriptKey,
                             &error))
    std::abort();  // the labels no longer start their lines
  return 0;
}
