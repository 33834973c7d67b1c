#include "support/TestSupport.h"

#include <windows.h>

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

bool UnderWine()
{
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace tyn_test
