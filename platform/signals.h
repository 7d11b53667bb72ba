// The signals that ask the game to end (SIGTERM, SIGINT, SIGHUP: the terminal
// it ran in was closed): the handler only notes the signal, and the main loop
// turns it into the normal close, so the save file is written as at any exit.
#pragma once

namespace platform {

// Installs the handlers; the frontend calls it once, before the backend starts.
// A second signal of the same kind ends the process at once, as if there
// were no handler (for an engine that no longer reaches its shutdown).
void InstallStopSignals();

// The first stop signal received (its number), or 0. Any thread.
int StopSignal();

}  // namespace platform
