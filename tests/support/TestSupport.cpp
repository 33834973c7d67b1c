#include "support/TestSupport.h"

#include <cstdlib>

namespace tyn_test {

static std::string g_home;

void SetTempHome(const std::string& path) { g_home = path; }

const std::string& TempHome() { return g_home; }

bool HaveDisplay()
{
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

}  // namespace tyn_test
