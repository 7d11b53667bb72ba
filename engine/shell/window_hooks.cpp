#include "engine/shell/window_hooks.h"

#include "engine/graphics/blink.h"
#include "platform/trace.h"

namespace qv {

void BlinkTimerTick() { BlinkerStep(); }

// The register viewer dialog arrives with the diagnostics; until then the
// third press is recorded so that the key handling can be followed.
void OpenRegisterViewer() { platform::TraceEvent("dialog").Int("id", 112); }

}  // namespace qv
