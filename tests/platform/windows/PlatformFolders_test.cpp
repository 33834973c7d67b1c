// The write folder at the engine's start when a folder cannot be made: under
// the per-user data folder first, else beside the program, and the message
// that ends the start naming each folder that was tried and not made.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "platform/seam/Files.h"
#include "standin/file_testing.h"
#include "support/TempFolders.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string Failed(const std::string& folder)
{
  return "Failed to create path \"" + folder + "\", the app may not have permission to create it";
}

// A file in a folder's place: nothing can be made in it, as in a folder
// without write permission (which does not stop the root user that tests
// may run as).
void Block(const std::string& path)
{
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "x";
}

class WriteFolder : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_cwd = fs::current_path();
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    m_data = data ? data : "";
    m_home = home ? home : "";
    TYN::SetCompanyName("Kelvane");
  }
  void TearDown() override
  {
    standin::SetProgramPath(nullptr);
    if (m_data.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", m_data.c_str(), 1);
    setenv("HOME", m_home.c_str(), 1);
    TYN::SetCompanyName("");
    fs::current_path(m_cwd);
  }

 private:
  fs::path m_cwd;
  std::string m_data, m_home;
};

TEST_F(WriteFolder, AFolderThatCannotBeMadeIsNamedWithTheOneTriedBeforeIt)
{
  struct Case {
    const char* what;
    const char* blocked[2];  // below the case's folder
    const char* write;       // below the case's folder, when the start goes on
    std::string error;       // what ends the start ("@" stands for the case's folder)
  };
  const Case cases[] = {
      {"the per-user data folder is made, then the write folder in it",
       {nullptr, nullptr},
       "home/.local/share/TYNApps/Kelvane/Orvane/",
       ""},
      {"HOME takes no folders: the write folder goes beside the program",
       {"home/.local", nullptr},
       "program/TYNApps/Kelvane/Orvane/",
       ""},
      {"HOME and the program's folder take none: both are named",
       {"home/.local", "program/TYNApps"},
       "program/TYNApps/Kelvane/Orvane/",
       Failed("@home/.local/share") + "\n" + Failed("@program/TYNApps/Kelvane")},
      {"the per-user data folder is there but takes none: it alone is tried",
       {"home/.local/share/TYNApps", nullptr},
       "home/.local/share/TYNApps/Kelvane/Orvane/",
       Failed("@home/.local/share/TYNApps/Kelvane")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tyn_test::TempFolders folders;
    const std::string at = folders.root + "/";
    fs::create_directories(at + "home");
    fs::create_directories(at + "program");
    for (const char* blocked : c.blocked)
      if (blocked) Block(at + blocked);
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (at + "home").c_str(), 1);
    standin::SetProgramPath((at + "program/Orvane").c_str());

    // As at the start, where a reported error ends it.
    TYN::SetErrorMode(2);
    bool thrown = false;
    try {
      TYN::PlatformCreateWriteFolder();
    } catch (int) {
      thrown = true;
    }
    TYN::SetErrorMode(1);
    std::string error = c.error;
    for (size_t i = error.find('@'); i != std::string::npos; i = error.find('@', i)) error.replace(i, 1, at);
    EXPECT_EQ(thrown, !error.empty());
    if (thrown) {
      EXPECT_EQ(tyn_test::LastError(), error);
    } else {
      EXPECT_EQ(std::string(TYN::g_ReadFolder.GetStr()), at + "program/");
      EXPECT_EQ(std::string(TYN::g_WriteFolder.GetStr()), at + c.write);
      EXPECT_TRUE(fs::is_directory(at + c.write));
    }
  }
}

}  // namespace
