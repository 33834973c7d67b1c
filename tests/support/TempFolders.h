// Fresh temporary read and write folders for one test, with the current
// folder at their root; the previous folders come back when it goes.
#pragma once

#include <filesystem>
#include <string>

#include "core/base/Folders.h"
#include "core/base/String.h"
#include "support/TestSupport.h"

namespace tyn_test {

class TempFolders {
 public:
  TempFolders()
  {
    static int caseNumber = 0;
    root = TempHome() + "/case" + std::to_string(++caseNumber);
    readDir = root + "/read/";
    writeDir = root + "/write/";
    std::filesystem::create_directories(readDir);
    std::filesystem::create_directories(writeDir);
    m_savedRead.SetStr(TYN::g_ReadFolder);
    m_savedWrite.SetStr(TYN::g_WriteFolder);
    m_savedCurrent.SetStr(TYN::g_CurrentFolder);
    TYN::g_ReadFolder.SetStr(readDir.c_str());
    TYN::g_WriteFolder.SetStr(writeDir.c_str());
    TYN::g_CurrentFolder.SetStr("");
  }
  ~TempFolders()
  {
    TYN::g_ReadFolder.SetStr(m_savedRead);
    TYN::g_WriteFolder.SetStr(m_savedWrite);
    TYN::g_CurrentFolder.SetStr(m_savedCurrent);
  }
  TempFolders(const TempFolders&) = delete;
  TempFolders& operator=(const TempFolders&) = delete;

  std::string root, readDir, writeDir;

 private:
  cString m_savedRead, m_savedWrite, m_savedCurrent;
};

}  // namespace tyn_test
