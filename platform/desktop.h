// Handing an address to the desktop's own handler (a web page to the browser).
#pragma once
#include <string>

namespace platform {

// Opens the address with `xdg-open`, given to it as one argument and never
// through a shell; the trace records an "open" event. The headless runner
// only records it. False when the handler could not be started.
bool OpenWithDesktop(const std::string& address);

}  // namespace platform
