// The stand-in's text conversions, module path, per-user folder and files.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::wstring Wide(const char* text, int length = -1)
{
  int n = MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);
  std::wstring out((size_t)n, L'\0');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, length, &out[0], n), n);
  if (length < 0 && n > 0) out.resize((size_t)n - 1);  // the converted NUL
  return out;
}

std::string Narrow(const std::wstring& text)
{
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out((size_t)n, '\0');
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr), n);
  out.resize((size_t)n - 1);
  return out;
}

TEST(WinapiFile, Utf8Conversions)
{
  struct Case {
    const char* utf8;
    std::wstring wide;
  };
  const Case cases[] = {
    {"plain", L"plain"},
    {"\xC3\xA9t\xC3\xA9", std::wstring{0xE9, 't', 0xE9}},
    {"\xE2\x82\xAC", std::wstring{0x20AC}},
#if WCHAR_MAX > 0xFFFF
    {"\xF0\x9F\x9A\x80!", std::wstring{(wchar_t)0x1F680, '!'}},  // one unit of UTF-32
#else
    {"\xF0\x9F\x9A\x80!", std::wstring{0xD83D, 0xDE80, '!'}},  // a surrogate pair of UTF-16
#endif
    {"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wide(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(Narrow(c.wide), c.utf8) << c.utf8;
  }

  // Ill-formed input becomes U+FFFD, one per fault. A lead byte takes the
  // second byte of its sequence before that is judged; what follows a
  // refused second byte counts as strays.
  struct Bad {
    const char* utf8;
    std::wstring wide;
  };
  const Bad bad[] = {
      {"a\xFF"
       "b",
       std::wstring{'a', 0xFFFD, 'b'}},
      {"\xC3", std::wstring{0xFFFD}},  // cut short
      {"\xE2\x82"
       "x",
       std::wstring{0xFFFD, 'x'}},  // missing last byte
      {"\xF0\x9F\x9A"
       "x",
       std::wstring{0xFFFD, 'x'}},
      {"\x80\x81", std::wstring{0xFFFD, 0xFFFD}},                  // strays
      {"\xC0\xAF", std::wstring{0xFFFD, 0xFFFD}},                  // overlong, a lead that never starts one
      {"\xE0\x80\x80", std::wstring{0xFFFD, 0xFFFD}},              // overlong
      {"\xF0\x8F\xBF\xBF", std::wstring{0xFFFD, 0xFFFD, 0xFFFD}},  // overlong
      {"\xED\xA0\x80", std::wstring{0xFFFD, 0xFFFD}},              // surrogate
      {"\xF4\x90\x80\x80", std::wstring{0xFFFD, 0xFFFD, 0xFFFD}},  // above U+10FFFF
      {"\xF5\x80", std::wstring{0xFFFD, 0xFFFD}},                  // no such lead
      {"\xEF\xBF\xBF", std::wstring{0xFFFF}},                      // a noncharacter is well formed
  };
  for (const Bad& b : bad) EXPECT_EQ(Wide(b.utf8), b.wide) << b.utf8;
  EXPECT_EQ(Narrow(std::wstring{0xD800, 'x'}), "\xEF\xBF\xBDx");  // a lone surrogate is written as U+FFFD

  // An explicit length converts exactly that many bytes; a short buffer fails.
  EXPECT_EQ(Wide("abcdef", 3), L"abc");
  wchar_t small[2];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, small, 2), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

TEST(WinapiFile, ModuleFileName)
{
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
#ifdef _WIN32
  std::string exe = Narrow(_wpgmptr);  // the C runtime's own record of it
#else
  std::string exe = fs::read_symlink("/proc/self/exe").string();
#endif
  ASSERT_GT(length, 0u);
  EXPECT_EQ(Narrow(path), exe);
  EXPECT_EQ(length, (DWORD)exe.size());
  EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), path, MAX_PATH), length);

  // Too small a buffer gets as many characters as it holds, and no NUL;
  // so does one that has no room left for the NUL.
  for (DWORD size : {DWORD(4), length}) {
    std::wstring got(size + 1, L'#');
    EXPECT_EQ(GetModuleFileNameW(nullptr, &got[0], size), size);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(got, std::wstring(path, size) + L"#");
  }
}

#ifdef _WIN32
TEST(WinapiFile, LocalAppDataFolder)
{
  // The shell's folder, which the system also names in LOCALAPPDATA.
  const char* local = std::getenv("LOCALAPPDATA");
  ASSERT_NE(local, nullptr);
  wchar_t path[MAX_PATH];
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(Narrow(path), local);
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr,
                             SHGFP_TYPE_CURRENT, path),
            S_OK);
  EXPECT_EQ(Narrow(path), local);
}
#else
TEST(WinapiFile, LocalAppDataFolder)
{
  std::string saved = std::getenv("XDG_DATA_HOME");
  std::string home = tyn_test::TempHome();
  wchar_t path[MAX_PATH];

  struct Case {
    const char* data;
    std::string folder;
  };
  const Case cases[] = {
      {saved.c_str(), saved},
      {"relative/data", home + "/.local/share"},  // a relative value is ignored
      {"", home + "/.local/share"},
      {nullptr, home + "/.local/share"},
  };
  for (const Case& c : cases) {
    if (c.data) setenv("XDG_DATA_HOME", c.data, 1);
    else unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(Narrow(path), c.folder);
  }

  // The folder is made when asked to.
  std::string fresh = home + "/fresh/data";
  setenv("XDG_DATA_HOME", fresh.c_str(), 1);
  EXPECT_NE(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  // Unverified, its path comes back and nothing is made.
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr,
                             SHGFP_TYPE_CURRENT, path),
            S_OK);
  EXPECT_EQ(Narrow(path), fresh);
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(
      SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path),
      S_OK);
  EXPECT_TRUE(fs::is_directory(fresh));
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
}
#endif

TEST(WinapiFile, FilesAndFolders)
{
  std::string base = tyn_test::TempHome() + "/files \xC3\xA9";
  std::wstring wbase = Wide(base.c_str());
  EXPECT_EQ(GetFileAttributesW(wbase.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(CreateDirectoryW(wbase.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(wbase.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(GetFileAttributesW(wbase.c_str()) & FILE_ATTRIBUTE_DIRECTORY);

  // A folder does not open as a file, for reading or for writing.
  EXPECT_EQ(_wfopen(wbase.c_str(), L"rb"), nullptr);
  EXPECT_EQ(_wfopen(wbase.c_str(), L"wb"), nullptr);

  std::wstring wfile = wbase + L"/f.bin";
  FILE* f = _wfopen(wfile.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  std::fputs("hi", f);
  std::fclose(f);
  EXPECT_TRUE(fs::exists(fs::u8path(base + "/f.bin")));
  EXPECT_FALSE(GetFileAttributesW(wfile.c_str()) & FILE_ATTRIBUTE_DIRECTORY);

  EXPECT_FALSE(DeleteFileW(wbase.c_str()));  // folders are not deleted
  EXPECT_TRUE(DeleteFileW(wfile.c_str()));
  EXPECT_FALSE(DeleteFileW(wfile.c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  EXPECT_TRUE(SetCurrentDirectoryW(wbase.c_str()));
  EXPECT_EQ(fs::current_path(), fs::u8path(base));
  EXPECT_FALSE(SetCurrentDirectoryW(L"/no/such/folder"));
}

}  // namespace
