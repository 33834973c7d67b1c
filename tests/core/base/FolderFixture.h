// A fixture for tests of paths and files: the read and write folders point at
// fresh temporary folders, the current folder is the root, and errors are
// reported without throwing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "core/base/String.h"
#include "support/TestSupport.h"

using tyn_test::LastError;

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN::SetErrorMode(1);
    static int caseNumber = 0;
    root = tyn_test::TempHome() + "/case" + std::to_string(++caseNumber);
    readDir = root + "/read/";
    writeDir = root + "/write/";
    std::filesystem::create_directories(readDir);
    std::filesystem::create_directories(writeDir);
    savedRead.SetStr(TYN::g_ReadFolder);
    savedWrite.SetStr(TYN::g_WriteFolder);
    savedCurrent.SetStr(TYN::g_CurrentFolder);
    TYN::g_ReadFolder.SetStr(readDir.c_str());
    TYN::g_WriteFolder.SetStr(writeDir.c_str());
    TYN::g_CurrentFolder.SetStr("");
  }

  void TearDown() override
  {
    TYN::g_ReadFolder.SetStr(savedRead);
    TYN::g_WriteFolder.SetStr(savedWrite);
    TYN::g_CurrentFolder.SetStr(savedCurrent);
  }

  static void WriteText(const std::string& path, const std::string& content)
  {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  static std::string ReadText(const std::string& path)
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  // Sets a known last error, so that a silent operation can be told apart.
  static void MarkLastError() { TYN::ReportWarning(cString("marker")); }

  std::string root, readDir, writeDir;

 private:
  cString savedRead, savedWrite, savedCurrent;
};
