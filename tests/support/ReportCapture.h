// Catches the engine's error and warning reports, from any thread, while it
// lives; error mode 1, so that no report throws.
#pragma once

#include <windows.h>
#include "standin/testing.h"

#include <mutex>
#include <string>
#include <vector>

#include "core/base/Error.h"

namespace tyn_test {

class ReportCapture {
 public:
  ReportCapture() : m_savedMode(TYN::GetErrorMode())
  {
    TYN::SetErrorMode(1);
    Take();
    standin::SetDebugOutputHook(&ReportCapture::Catch);
  }
  ~ReportCapture()
  {
    standin::SetDebugOutputHook(nullptr);
    TYN::SetErrorMode(m_savedMode);
  }
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  // Every report since the last call, without the "    > " in front.
  static std::vector<std::string> Take()
  {
    std::lock_guard<std::mutex> guard(Lock());
    std::vector<std::string> reports;
    std::string& output = Output();
    size_t start = 0, end;
    while ((end = output.find('\n', start)) != std::string::npos) {
      std::string line = output.substr(start, end - start);
      if (line.rfind("    > ", 0) == 0) line = line.substr(6);
      reports.push_back(line);
      start = end + 1;
    }
    output.clear();
    return reports;
  }

 private:
  static void Catch(const char* text)
  {
    std::lock_guard<std::mutex> guard(Lock());
    Output() += text;
  }
  static std::mutex& Lock()
  {
    static std::mutex lock;
    return lock;
  }
  static std::string& Output()
  {
    static std::string output;
    return output;
  }

  int m_savedMode;
};

}  // namespace tyn_test
