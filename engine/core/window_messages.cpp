#include "engine/core/window_messages.h"

#include <atomic>
#include <thread>

#include "engine/core/process.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace qv {

namespace {

struct SentMessage {
  uint32_t message, wparam;
  int32_t lparam;
  int32_t result;
  std::atomic<int> done;
};
std::atomic<SentMessage*> g_sent{nullptr};
std::thread::id g_mainThread;
WindowProcedure g_procedure = nullptr;

}  // namespace

void BindMainWindow(WindowProcedure procedure) {
  g_procedure = procedure;
  g_mainThread = std::this_thread::get_id();
}

int32_t SendMainWindowMessage(uint32_t message, uint32_t wparam, int32_t lparam) {
  if (std::this_thread::get_id() == g_mainThread) return g_procedure(kMainWindow, message, wparam, lparam);
  SentMessage sent{message, wparam, lparam, 0, {0}};
  SentMessage* expected = nullptr;
  while (!g_sent.compare_exchange_strong(expected, &sent)) {
    expected = nullptr;
    platform::Sleep(1);
  }
  platform::WakeWindowThread();
  while (!sent.done.load()) platform::Sleep(1);
  return sent.result;
}

bool ServiceSentMessage() {
  SentMessage* sent = g_sent.load();
  if (!sent) return false;
  sent->result = g_procedure(kMainWindow, sent->message, sent->wparam, sent->lparam);
  g_sent.store(nullptr);
  sent->done.store(1);
  return true;
}

}  // namespace qv
