// A fixture for tests of paths and files: the read and write folders point at
// fresh temporary folders, the current folder is the root, and errors are
// reported without throwing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "core/base/String.h"
#include "support/TempFolders.h"
#include "support/TestSupport.h"

using tyn_test::LastError;

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN::SetErrorMode(1);
    m_folders.reset(new tyn_test::TempFolders());
    root = m_folders->root;
    readDir = m_folders->readDir;
    writeDir = m_folders->writeDir;
  }

  void TearDown() override { m_folders.reset(); }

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
  std::unique_ptr<tyn_test::TempFolders> m_folders;
};
