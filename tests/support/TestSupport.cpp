#include "support/TestSupport.h"

#include <cstdlib>

#include "standin/testing.h"

namespace tyn_test {

static std::string g_home;

void SetTempHome(const std::string& path) { g_home = path; }

const std::string& TempHome() { return g_home; }

bool HaveDisplay()
{
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

static std::string g_reports;
static void CollectReport(const char* text) { g_reports += text; }

void CaptureReports(bool on)
{
  g_reports.clear();
  standin::SetDebugOutputHook(on ? CollectReport : nullptr);
}

std::vector<std::string> TakeReports()
{
  std::vector<std::string> reports;
  std::size_t start = 0, end;
  while ((end = g_reports.find('\n', start)) != std::string::npos) {
    std::string line = g_reports.substr(start, end - start);
    if (line.rfind("    > ", 0) == 0) line = line.substr(6);
    reports.push_back(line);
    start = end + 1;
  }
  g_reports.clear();
  return reports;
}

}  // namespace tyn_test
