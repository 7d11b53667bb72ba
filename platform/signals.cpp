#include "platform/signals.h"

#include <signal.h>

#include <atomic>

#include "platform/clock.h"

namespace platform {

namespace {

// Written by the handler: a lock-free atomic is safe to store from one.
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void NoteStopSignal(int signal) {
  int none = 0;
  g_stopSignal.compare_exchange_strong(none, signal);
  NotifyWindowWakeFromSignal();
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignal() { return g_stopSignal.load(); }

}  // namespace platform
