// The Windows half of the folders: the executable's folder, the local
// application data folder, the working folder, path resolution and folder
// creation.
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "platform/windows/base/WideText.h"
#include "platform/seam/Files.h"

namespace TYN {

namespace {

// Room for the longest path the wide file calls take.
const DWORD kLongPath = 32768;

// Full path of the folder + (current folder) + the application path.
void ResolveInto(cString& path, const cString& folder)
{
  path.ReplaceChar('\\', '/');
  if (HasParentStep(path.GetStr())) {
    // Only the file name stays, in the folder's root; a path ending in a
    // parent step keeps nothing and names the root itself.
    cString name;
    int slash = path.FindLastChar('/');
    if (slash >= 0) path.SubString(name, slash + 1);
    if (name.Compare("..") == 0) name.SetStr("");
    path.SetStr("/");
    path.Append(name);
  }

  cString full(folder);
  if (path.GetStr()[0] == '/') {
    full.Append(path.GetStr() + 1);
  } else {
    full.Append(g_CurrentFolder);
    full.Append(path);
  }
  path.SetStr(full);
}

// Index of the first character after the path's root, where its folders
// begin; -1 after reporting a malformed server path; -2 when there is no
// folder to create at all.
int FoldersStart(const std::string& path)
{
#ifdef _WIN32
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    if (path.size() == 2) return -2;
    if (path[2] == '/' || path[2] == '\\') {
      cString error;
      error.Format("Invalid path \"%s\", two back slashes must be followed by a server name", path.c_str());
      ReportError(error);
      return -1;
    }
    size_t separator = path.find_first_of("/\\", 2);
    if (separator == std::string::npos) return -2;
    return (int)separator + 1;
  }
  if (path.size() < 3) return -2;
  return 3;
#else
  return 1;
#endif
}

// The message for a folder that could not be made.
cString CreateFailure(const std::string& folder)
{
  cString error;
  error.Format("Failed to create path \"%s\", the app may not have permission to create it", folder.c_str());
  return error;
}

// Creates the path's folders as PlatformCreatePath does and reports a path
// that is not valid; a folder that cannot be made is not reported but comes
// back in failed.
int CreateFolders(const char* path, std::string& failed)
{
  if (!path || !*path) return 0;
  if (!IsAbsolutePath(path) || std::strncmp(path, "raw:", 4) == 0
#ifdef _WIN32
      || path[0] == '/'
#endif
  ) {
    cString error;
    error.Format("Invalid path \"%s\", must be absolute", path);
    ReportError(error);
    return 0;
  }

  std::string full = path;
  int start = FoldersStart(full);
  if (start == -1) return 0;
  if (start == -2) return 1;
  for (char& c : full)
    if (c == '\\') c = '/';

  size_t from = (size_t)start;
  for (;;) {
    size_t separator = full.find('/', from);
    if (separator == std::string::npos) break;  // the rest is a file name
    if (separator == from) {
      cString error;
      error.Format("Invalid path \"%s\", folder names must have at least one character", path);
      ReportError(error);
      return 0;
    }
    std::string folder = full.substr(0, separator);
    std::wstring wide = WideFromUtf8(folder.c_str());
    if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES &&
        !CreateDirectoryW(wide.c_str(), nullptr)) {
      failed = folder;
      return 0;
    }
    from = separator + 1;
  }
  return 1;
}

}  // namespace

void PlatformCreateWriteFolder()
{
  // The executable: its folder is the read folder, its name the application's.
  std::vector<wchar_t> module(kLongPath, 0);
  DWORD got = GetModuleFileNameW(nullptr, module.data(), kLongPath);
  std::string exe = got > 0 && got < kLongPath ? Utf8FromWide(module.data()) : std::string();
  size_t split = exe.find_last_of("/\\");
  std::string readFolder = split == std::string::npos ? std::string() : exe.substr(0, split + 1);
  std::string name = split == std::string::npos ? exe : exe.substr(split + 1);
#ifdef _WIN32
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
#endif
  // Linux executables carry no extension: the whole file name is the name.

  wchar_t appData[MAX_PATH] = {0};
  // unmade: the local application data folder when it could not be made,
  // named too when the folder beside the program cannot be made either.
  std::string base, unmade;
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                 SHGFP_TYPE_CURRENT, appData))) {
    base = Utf8FromWide(appData);
  } else if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr,
                                        SHGFP_TYPE_CURRENT, appData))) {
    unmade = Utf8FromWide(appData);
    for (char& c : unmade)
      if (c == '\\') c = '/';
  }
  if (base.empty()) {
    base = readFolder;
    // The read folder ends in a separator; the write folder adds its own.
    while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
  }

  MakeAppFolderName(name.c_str(), g_AppFolderName);
  cString write(base.c_str());
  write.Append("/TYNApps/");
  if (g_CompanyName.GetLength() > 0) {
    write.Append(g_CompanyName);
    write.Append("/");
  }
  write.Append(g_AppFolderName);
  write.Append("/");

  std::string failed;
  if (!CreateFolders(write.GetStr(), failed)) {
    if (!failed.empty()) {
      // Both folders that were tried, the first on a line of its own.
      cString error;
      if (!unmade.empty()) {
        error = CreateFailure(unmade);
        error.Append("\n");
      }
      error.Append(CreateFailure(failed));
      ReportError(error);
    }
    cString error;
    error.Format("Failed to create write path: %s", write.GetStr());
    ReportError(error);
  }

  write.ReplaceChar('\\', '/');
  g_WriteFolder.SetStr(write);
  g_ReadFolder.SetStr(readFolder.c_str());
  g_ReadFolder.ReplaceChar('\\', '/');

  PlatformSetCurrentFolder(g_ReadFolder.GetStr());
}

bool PlatformSetCurrentFolder(const char* path)
{
  std::wstring wide = WideFromUtf8(path);
  if (wide.empty()) return false;
  return SetCurrentDirectoryW(wide.c_str()) != 0;
}

void PlatformResolveReadPath(cString& path) { ResolveInto(path, g_ReadFolder); }

void PlatformResolveWritePath(cString& path) { ResolveInto(path, g_WriteFolder); }

int PlatformCreatePath(const char* path)
{
  std::string failed;
  const int made = CreateFolders(path, failed);
  if (!failed.empty()) ReportError(CreateFailure(failed));
  return made;
}

bool PlatformDeleteFile(const char* path)
{
  std::wstring wide = WideFromUtf8(path);
  if (wide.empty()) return false;
  return DeleteFileW(wide.c_str()) != 0;
}

}  // namespace TYN
