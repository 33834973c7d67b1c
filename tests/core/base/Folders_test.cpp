/*
 * Tests how the names a program passes in become real paths, and which of them are refused. The
 * functions under test share global state: the read folder, the write folder, the current folder
 * and the company name. Most tests run a table of cases through one function, often planting a
 * marker as the last error first, so that a silent result can be told from a reported one.
 * Resolving and looking up treat parent steps differently: the resolvers reduce such a path to its
 * last name inside the folder, while the existence checks refuse it.
 */
#include "core/base/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/base/FolderFixture.h"
#include "platform/seam/Files.h"

namespace fs = std::filesystem;

namespace {

// The program's own path and the per-user data folder, with "/" separators,
// as the system tells them.
std::string ProgramPath()
{
#ifdef _WIN32
  // The generic form uses "/" even on Windows, which the search for the last "/" in the folder
  // test relies on.
  return fs::path(_wpgmptr).generic_u8string();
#else
  return fs::read_symlink("/proc/self/exe").string();
#endif
}

// The environment variable must be set before the tests run, as getenv returns null for a missing
// one and a string cannot be built from null.
std::string PerUserDataFolder()
{
#ifdef _WIN32
  return fs::path(std::getenv("LOCALAPPDATA")).generic_u8string();
#else
  return std::getenv("XDG_DATA_HOME");
#endif
}

// The resolvers rewrite their argument in place, so the path is copied into a cString first.
// Passing the resolver as a pointer lets one table check both the read and the write side.
std::string Resolved(void (*resolve)(cString&), const char* path)
{
  cString text(path);
  resolve(text);
  return text.GetStr();
}

TEST_F(FolderTest, BuildsTheFoldersOfThisProgram)
{
  std::string exe = ProgramPath();
  // Adding 1 keeps the final slash: "/x/bin/foundation_tests" gives "/x/bin/". The folders it is
  // compared with end in a slash too.
  std::string exeFolder = exe.substr(0, exe.rfind('/') + 1);
  std::string data = PerUserDataFolder();

  struct Case {
    const char* company;
    std::string write;
  };
  // The last level is the name of the test executable, so renaming that program breaks these
  // cases. An empty company name drops its level altogether instead of leaving an empty one.
  const Case cases[] = {
      {"Kelvane", data + "/TYNApps/Kelvane/foundation_tests/"},
      {"", data + "/TYNApps/foundation_tests/"},
  };
  for (const Case& c : cases) {
    TYN::SetCompanyName(c.company);
    // The company name has to be set before this call, as it becomes part of the write path. The
    // checks below also expect the write folder to exist on disk and the process to work from the
    // program's folder.
    TYN::InitWriteFolder();
    EXPECT_EQ(std::string(TYN::g_ReadFolder.GetStr()), exeFolder);
    EXPECT_EQ(std::string(TYN::g_WriteFolder.GetStr()), c.write);
    EXPECT_TRUE(fs::is_directory(fs::u8path(c.write))) << c.write;
    EXPECT_EQ(fs::current_path().generic_u8string() + "/", exeFolder);
  }
  // The name is global, so it is emptied again for the tests that follow.
  TYN::SetCompanyName("");
}

TEST_F(FolderTest, ApplicationFolderNameRules)
{
  struct Case {
    const char* exe;
    const char* name;
  };
  // Slashes of both kinds become "_", while spaces, dots, colons, stars and tabs are dropped. The
  // alphabet case keeps 26 capitals and 4 small letters, which makes the limit of 30.
  const Case cases[] = {
      {"Orvane", "Orvane"},
      {"My Game 1.2.3", "MyGame123"},
      {"a/b\\c", "a_b_c"},
      {"x:y*z\tw", "xyzw"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"},
      // Thirty characters, not bytes.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "xyz",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
  };
  for (const Case& c : cases) {
    cString name;
    TYN::MakeAppFolderName(c.exe, name);
    EXPECT_STREQ(name.GetStr(), c.name) << c.exe;
  }
}

TEST_F(FolderTest, CompanyNameRules)
{
  struct Case {
    const char* given;
    const char* kept;
  };
  // The rules differ from those for the application name: a space is kept, and a dot or colon
  // becomes "_" instead of vanishing. Tabs and stars are dropped in both.
  const Case cases[] = {
      {"Kel/vane", "Kel_vane"},
      {"A.B:C\\D", "A_B_C_D"},
      {"Tab\tStar*", "TabStar"},
      {"Big Co", "Big Co"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"},
      // 40 bytes: the 10 bytes too many drop the last 10 characters.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
  };
  for (const Case& c : cases) {
    TYN::SetCompanyName(c.given);
    EXPECT_STREQ(TYN::g_CompanyName.GetStr(), c.kept) << c.given;
  }
  TYN::SetCompanyName("");
}

TEST_F(FolderTest, SetFolderSteps)
{
  const std::string relative = "Invalid path for SetFolder, must be a relative path";
  const std::string backwards =
      "Invalid path for SetFolder, must not traverse backwards up the directory tree using ../";
  struct Step {
    const char* path;
    int result;
    const char* current;
    std::string error;
  };
  // Each step starts from the folder the previous one left, so the order matters. A plain name is
  // appended, a leading slash starts again from the root, and "/" or an empty path returns to it.
  // A lone ".." goes up one level and stays put at the root. Combined with other names, ".." is
  // refused, and the current folder remains as it was.
  const Step steps[] = {
      {"a", 1, "a/", ""},
      {"b\\c", 1, "a/b/c/", ""},
      {"d/", 1, "a/b/c/d/", ""},
      {"..", 1, "a/b/c/", ""},
      {"..", 1, "a/b/", ""},
      {"..", 1, "a/", ""},
      {"..", 1, "", ""},
      {"..", 1, "", ""},
      {"x/y", 1, "x/y/", ""},
      {"/top", 1, "top/", ""},
      {"\\other\\level", 1, "other/level/", ""},
      {"../z", 0, "other/level/", backwards},
      {"z/..", 0, "other/level/", backwards},
      {"..\\z", 0, "other/level/", backwards},
      {"C:/z", 0, "other/level/", relative},
      {"/", 1, "", ""},
      {"q", 1, "q/", ""},
      {"", 1, "", ""},
  };
  for (const Step& s : steps) {
    MarkLastError();
    EXPECT_EQ(TYN::SetFolder(s.path), s.result) << s.path;
    EXPECT_STREQ(TYN::g_CurrentFolder.GetStr(), s.current) << s.path;
    // An empty expected error means that the marker must survive, so a successful step has to be
    // silent.
    EXPECT_EQ(LastError(), s.error.empty() ? "marker" : s.error) << s.path;
  }
  // Null is accepted, with the same result as the empty path.
  EXPECT_EQ(TYN::SetFolder(nullptr), 1);
}

TEST_F(FolderTest, ResolvingStaysInsideTheFolder)
{
  TYN::SetFolder("lvl");
  struct Case {
    const char* path;
    const char* inside;
  };
  // A leading slash skips the current folder "lvl". A path with a parent step loses all but its
  // last name, and the current folder too: "x/../y.txt" becomes "y.txt", not "lvl/y.txt". When the
  // last part is itself "..", nothing remains and the result is the folder itself.
  const Case cases[] = {
      {"/top.txt", "top.txt"},
      {"f.txt", "lvl/f.txt"},
      {"a\\b.txt", "lvl/a/b.txt"},
      {"../../etc/passwd", "passwd"},
      {"x/../y.txt", "y.txt"},
      {"..\\secret", "secret"},
      {"..", ""},
      {"sub/..", ""},
      {"sub\\..", ""},
      {"/..", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resolved(TYN::PlatformResolveReadPath, c.path), readDir + c.inside) << c.path;
    EXPECT_EQ(Resolved(TYN::PlatformResolveWritePath, c.path), writeDir + c.inside) << c.path;
  }
}

TEST_F(FolderTest, ParentStepsAreRefusedEverywhere)
{
  // A file inside both folders, and files just outside them.
  WriteText(writeDir + "sub/inside.txt", "w");
  WriteText(readDir + "sub/inside.txt", "r");
  WriteText(root + "/outside.txt", "o");

  // The targets exist, so a refusal comes from the form of the path and not from a missing file.
  // Besides parent steps, the table covers a closing slash or backslash, "raw:" before a relative
  // path, a drive letter and the empty path.
  const char* refused[] = {
      "../outside.txt",
      "..\\outside.txt",
      "sub/../../outside.txt",
      "sub\\..\\..\\outside.txt",
      "..",
      "sub/..",
      "sub\\..",
      "/..",
      "sub/../..",
      "sub/inside.txt/",
      "sub\\",
      "raw:sub/inside.txt",
      "c:sub/inside.txt",
      "",
  };
  for (const char* path : refused) {
    EXPECT_FALSE(TYN::WriteFileExists(path)) << path;
    EXPECT_FALSE(TYN::ReadFileExists(path)) << path;
    EXPECT_FALSE(TYN::FileExists(path)) << path;
    cString real(path);
    EXPECT_EQ(TYN::GetRealPath(real), 0) << path;
    // A refused path is left exactly as it was given, with no partly resolved text in it.
    EXPECT_STREQ(real.GetStr(), path);
  }
  EXPECT_FALSE(TYN::FileExists(nullptr));

  // With the current folder at the root, a leading slash changes nothing, and a backslash
  // separates folders just as "/" does.
  for (const char* path : {"sub/inside.txt", "/sub/inside.txt", "sub\\inside.txt"}) {
    EXPECT_TRUE(TYN::WriteFileExists(path)) << path;
    EXPECT_TRUE(TYN::ReadFileExists(path)) << path;
  }
  // A folder is not a file.
  EXPECT_FALSE(TYN::FileExists("sub"));
}

TEST_F(FolderTest, RawPaths)
{
  std::string file = root + "/raw file.txt";
  WriteText(file, "raw");
  const std::string raw = "raw:" + file;

  EXPECT_TRUE(TYN::IsAbsolutePath(raw.c_str()));
  EXPECT_TRUE(TYN::IsAbsolutePath(file.c_str()));
  // The prefix alone does not make a path absolute; what follows "raw:" must be absolute itself.
  for (const char* notAbsolute : {"raw:", "raw:relative/x", "relative", ""})
    EXPECT_FALSE(TYN::IsAbsolutePath(notAbsolute)) << notAbsolute;

  EXPECT_TRUE(TYN::RawFileExists(raw.c_str()));
  EXPECT_TRUE(TYN::FileExists(raw.c_str()));
  // The plain absolute path is in this list because RawFileExists insists on the prefix, although
  // IsAbsolutePath accepts the same text without it. Folders are refused with or without a closing
  // slash.
  const std::string refused[] = {
      "raw:",
      "raw:raw file.txt",
      raw + "/",
      "raw:" + root,
      "raw:" + root + "/",
      file,
      "raw:" + root + "/missing.txt",
  };
  for (const std::string& path : refused) EXPECT_FALSE(TYN::RawFileExists(path.c_str())) << path;

  cString real(raw.c_str());
  EXPECT_EQ(TYN::GetRealPath(real), 1);
  // A successful lookup strips "raw:" and leaves the plain path.
  EXPECT_EQ(std::string(real.GetStr()), file);
}

TEST_F(FolderTest, WriteFolderIsReadFirstAndOnlyItIsDeletedFrom)
{
  WriteText(writeDir + "both.txt", "write");
  WriteText(readDir + "both.txt", "read");
  WriteText(readDir + "readonly.txt", "read");

  cString real("both.txt");
  ASSERT_EQ(TYN::GetRealPath(real), 1);
  EXPECT_EQ(std::string(real.GetStr()), writeDir + "both.txt");
  // The previous call replaced the name with a full path, so it is set anew before each lookup.
  real.SetStr("readonly.txt");
  ASSERT_EQ(TYN::GetRealPath(real), 1);
  EXPECT_EQ(std::string(real.GetStr()), readDir + "readonly.txt");

  TYN::DeleteFile("both.txt");
  EXPECT_FALSE(Exists(writeDir + "both.txt"));
  EXPECT_TRUE(Exists(readDir + "both.txt"));
  real.SetStr("both.txt");
  ASSERT_EQ(TYN::GetRealPath(real), 1);
  // With the write copy gone, the same name now finds the read copy it had been hiding.
  EXPECT_EQ(std::string(real.GetStr()), readDir + "both.txt");

  // Missing files and the read folder's files: nothing happens, silently.
  MarkLastError();
  // The name still exists, but only in the read folder, so this second delete must leave that file
  // in place.
  TYN::DeleteFile("both.txt");
  TYN::DeleteFile("missing.txt");
  TYN::DeleteFile("");
  TYN::DeleteFile(nullptr);
  EXPECT_TRUE(Exists(readDir + "both.txt"));
  EXPECT_EQ(LastError(), "marker");

  // A parent step never reaches a file outside the write folder.
  WriteText(root + "/victim.txt", "keep");
  TYN::DeleteFile("../victim.txt");
  TYN::DeleteFile("sub/../../victim.txt");
  EXPECT_TRUE(Exists(root + "/victim.txt"));

  // Unlike a missing file, a closing slash is reported.
  TYN::DeleteFile("folder/");
  EXPECT_EQ(LastError(), "Invalid path for DeleteFile file, must not end in a forward or backward slash");

  // A raw path is the way to delete outside the write folder: the file that the parent steps could
  // not reach goes away here.
  const std::string raw = "raw:" + root + "/victim.txt";
  TYN::DeleteFile(raw.c_str());
  EXPECT_FALSE(Exists(root + "/victim.txt"));
}

TEST_F(FolderTest, CreatePath)
{
  struct Case {
    std::string path;
    int result;
    std::string error;
  };
  const std::string base = root + "/made";
  // Only the part up to the last slash is created, so "/d/e/file.txt" makes the folders d and e
  // but no file. For the same reason the last error names ".../plain.txt/sub" without the "x".
  // Folders that already exist count as success.
  const Case cases[] = {
      {base + "/a/b/c/", 1, ""},
      {base + "/d/e/file.txt", 1, ""},
      {base + "/a/b/c/", 1, ""},  // already there
      {base + "/f//g/", 0,
       "Invalid path \"" + base + "/f//g/\", folder names must have at least one character"},
      {"relative/x/", 0, "Invalid path \"relative/x/\", must be absolute"},
#ifdef _WIN32
      {"/rooted/x/", 0, "Invalid path \"/rooted/x/\", must be absolute"},  // no drive
#endif
      {root + "/plain.txt/sub/x", 0,
       "Failed to create path \"" + root + "/plain.txt/sub\", the app may not have permission to create it"},
  };
  // Must exist before the loop: a plain file standing where a folder is needed is what makes the
  // last case fail.
  WriteText(root + "/plain.txt", "a file, not a folder");
  for (const Case& c : cases) {
    MarkLastError();
    EXPECT_EQ(TYN::PlatformCreatePath(c.path.c_str()), c.result) << c.path;
    EXPECT_EQ(LastError(), c.error.empty() ? "marker" : c.error) << c.path;
  }
  EXPECT_TRUE(fs::is_directory(base + "/a/b/c"));
  EXPECT_TRUE(fs::is_directory(base + "/d/e"));
  EXPECT_FALSE(Exists(base + "/d/e/file.txt"));

  MarkLastError();
  // Empty and null paths fail without a report, whereas a relative path fails with one.
  EXPECT_EQ(TYN::PlatformCreatePath(""), 0);
  EXPECT_EQ(TYN::PlatformCreatePath(nullptr), 0);
  EXPECT_EQ(LastError(), "marker");
}

}  // namespace
