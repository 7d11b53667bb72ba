#include "engine/shell/window_hooks.h"

#include "platform/trace.h"

namespace qv {

// The eye blinker is driven from here once the scene code provides it.
void BlinkTimerTick() {}

// The register viewer dialog arrives with the diagnostics; until then the
// third press is recorded so that the key handling can be followed.
void OpenRegisterViewer() { platform::TraceEvent("dialog").Int("id", 112); }

}  // namespace qv
