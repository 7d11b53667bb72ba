// The register viewer (dialog 112): the current scenario's labels with a jump
// to one, every local and global integer register, and a fortune line.
#pragma once

namespace platform {
struct DialogResource;
}

namespace qv {

const platform::DialogResource& RegisterViewerTemplate();  // benchmarks and tests

// Main thread: runs the viewer modally; the interpreter thread goes on.
void RunRegisterViewer();

}  // namespace qv
