/*
 * Holds the run's temporary folder path and reads or resets the engine's error state.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <memory>

#include "core/base/Error.h"

namespace tyn_test {

static std::string g_home;

void SetTempHome(const std::string& path) { g_home = path; }

const std::string& TempHome() { return g_home; }

bool HaveDisplay()
{
  const char* display = std::getenv("DISPLAY");
  // A DISPLAY that is set but empty counts as none.
  return display && *display;
}

std::string LastError()
{
  // Owns the returned array, so delete[] frees it after the copy.
  std::unique_ptr<char[]> text(TYN::GetLastErrorText());
  return text ? text.get() : "";
}

void ResetFoundationState()
{
  TYN::ClearLastError();
  TYN::SetErrorMode(2);
}

}  // namespace tyn_test
