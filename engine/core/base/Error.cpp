// Error and warning reports: the last error text, the error mode and the lock
// that serialises reports from every thread. The lock is always the innermost
// one: nothing else is locked while it is held.
#include "core/base/Error.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "core/base/String.h"
#include "platform/seam/Messages.h"

namespace {

struct ErrorState {
  std::mutex lock;
  cString lastError{"", 100};
};

// Made on first use and never destroyed, so that reports made while other
// static objects are built or destroyed find it alive.
ErrorState& State()
{
  static ErrorState* state = new ErrorState;
  return *state;
}

// 2 (report and throw) until the engine's start-up ends, then 1.
std::atomic<int> g_errorMode{2};

void Store(const cString& text)
{
  ErrorState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  state.lastError.SetStr(text);
  TYN::PlatformDebugOutput(text);
}

}  // namespace

namespace TYN {

void ReportError(const cString& text)
{
  Store(text);
  // Thrown after the lock is released, so no unwinding thread holds it.
  if (g_errorMode.load() == 2) throw 1;
}

void ReportErrorText(const char* text)
{
  cString temporary(text ? text : "");
  ReportError(temporary);
}

void ReportWarning(const cString& text) { Store(text); }

char* GetLastErrorText()
{
  ErrorState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  unsigned int length = state.lastError.GetLength();
  char* copy = new char[length + 1];
  std::memcpy(copy, state.lastError.GetStr(), length);
  copy[length] = 0;
  return copy;
}

void ClearLastError()
{
  ErrorState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  state.lastError.Clear();
}

int ShowMessage(const char* text) { return PlatformMessage(text); }

int GetErrorMode() { return g_errorMode.load(); }

void SetErrorMode(int mode) { g_errorMode.store(mode); }

}  // namespace TYN
