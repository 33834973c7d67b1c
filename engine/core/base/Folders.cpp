/*
 * Tells which real file a path means, and keeps the folder and name texts. A path is tried as an
 * absolute "raw:" path, then in the write folder, then in the read folder; the platform's
 * resolvers make an application path a full one, and a trial open settles whether the file is
 * there. SetFolder edits the current folder and keeps it either empty or ending in "/", which its
 * step up to the parent relies on.
 */
#include "core/base/Folders.h"

#include <cstdio>
#include <cstring>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "platform/seam/Files.h"

namespace TYN {

cString g_ReadFolder;
cString g_WriteFolder;
cString g_AppFolderName;
cString g_CompanyName;
cString g_CurrentFolder;

namespace {

bool StartsWithRaw(const char* path) { return std::strncmp(path, "raw:", 4) == 0; }

bool EndsInSeparator(const char* path)
{
  size_t length = std::strlen(path);
  return length > 0 && (path[length - 1] == '/' || path[length - 1] == '\\');
}

// The rules an application path meets before it is resolved for reading,
// for existence or for deletion.
bool IsValidAppPath(const char* path)
{
  if (!path || !*path) return false;
  if (StartsWithRaw(path)) return false;
  if (std::strchr(path, ':')) return false;
  if (HasParentStep(path)) return false;
  if (EndsInSeparator(path)) return false;
  return true;
}

bool OpensForReading(const char* fullPath)
{
  // A file that is there but cannot be opened for reading counts as missing.
  FILE* file = OpenFileUtf8(fullPath, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace

void SetCompanyName(const char* name)
{
  cString company(name ? name : "");
  company.ReplaceChar('/', '_');
  company.ReplaceChar('\\', '_');
  company.ReplaceChar('.', '_');
  company.ReplaceChar(':', '_');
  company.RemoveChars("\t*");
  if (company.GetLength() > 30) company.DropLastChars((int)(company.GetLength() - 30));
  g_CompanyName.SetStr(company);
}

void MakeAppFolderName(const char* exeName, cString& out)
{
  out.SetStr(exeName ? exeName : "");
  // Separators become underscores, while dots, colons and blanks vanish: "C:\Games\a.exe" gives
  // "C_Games_aexe".
  out.ReplaceChar('\\', '_');
  out.ReplaceChar('/', '_');
  out.RemoveChars(".: \t*");
  if (out.GetNumChars() > 30) out.DropLastChars((int)(out.GetNumChars() - 30));
}

void InitWriteFolder() { PlatformCreateWriteFolder(); }

int SetFolder(const char* path)
{
  if (!path || !*path) {
    g_CurrentFolder.SetStr("");
    return 1;
  }

  if (std::strcmp(path, "..") == 0) {
    int first = g_CurrentFolder.FindChar('/');
    int last = g_CurrentFolder.FindLastChar('/');
    // A single level such as "a/" has its first "/" at the very end, so going up leads to the
    // root.
    if (first < 0 || first == (int)g_CurrentFolder.GetNumChars() - 1) {
      g_CurrentFolder.SetStr("");
    } else {
      // Drop the last level: keep the text up to the second-to-last "/".
      cString parent;
      // For "a/b/" this takes "a/b", cuts it to "a" and puts the slash back, giving "a/".
      g_CurrentFolder.SubString(parent, 0, last);
      parent.TruncateAtLast('/');
      parent.AppendChar('/');
      g_CurrentFolder.SetStr(parent);
    }
    return 1;
  }

  if (std::strchr(path, ':')) {
    ReportErrorText("Invalid path for SetFolder, must be a relative path");
    return 0;
  }
  // Stricter than HasParentStep: two dots are refused anywhere, even inside a name such as "a..b".
  if (std::strstr(path, "..")) {
    ReportErrorText(
        "Invalid path for SetFolder, must not traverse backwards up the directory tree using ../");
    return 0;
  }

  // A leading slash starts again from the root, other paths add to the current folder: from "a/",
  // "b\c" leads to "a/b/c/" and "/b" to "b/".
  cString folder(path);
  if (path[0] == '/' || path[0] == '\\') {
    g_CurrentFolder.SetStr("");
    folder.SetStr(path + 1);
    // "/" alone names the root itself.
    if (folder.GetLength() == 0) return 1;
  }
  folder.ReplaceChar('\\', '/');
  if (!EndsInSeparator(folder.GetStr())) folder.AppendChar('/');
  g_CurrentFolder.Append(folder);
  return 1;
}

bool HasParentStep(const char* path)
{
  if (std::strstr(path, "../") || std::strstr(path, "..\\")) return true;
  // A last level of ".." shows no separator after it.
  size_t length = std::strlen(path);
  // The length is tested first, so the pointer cannot fall before the text. "a/.." is a step up,
  // "name.." is not.
  if (length < 2 || std::strcmp(path + length - 2, "..") != 0) return false;
  return length == 2 || path[length - 3] == '/' || path[length - 3] == '\\';
}

bool IsAbsolutePath(const char* path)
{
  if (!path) return false;
  if (StartsWithRaw(path)) path += 4;
#ifdef _WIN32
  if (path[0] && path[1] == ':') return true;
  return path[0] == '\\' && path[1] == '\\';
#else
  return path[0] == '/';
#endif
}

bool RawFileExists(const char* path)
{
  // A "raw:" path that is not absolute counts as missing.
  if (!path || !StartsWithRaw(path) || !IsAbsolutePath(path)) return false;
  if (EndsInSeparator(path)) return false;
  return OpensForReading(path + 4);
}

bool WriteFileExists(const char* path)
{
  if (!IsValidAppPath(path)) return false;
  cString full(path);
  PlatformResolveWritePath(full);
  return OpensForReading(full.GetStr());
}

bool ReadFileExists(const char* path)
{
  if (!IsValidAppPath(path)) return false;
  cString full(path);
  PlatformResolveReadPath(full);
  return OpensForReading(full.GetStr());
}

bool FileExists(const char* path)
{
  if (!path || !*path) return false;
  return RawFileExists(path) || WriteFileExists(path) || ReadFileExists(path);
}

int GetRealPath(cString& path)
{
  // The order matters: a file in the write folder hides one of the same name in the read folder.
  // When none is found, the text stays as it was.
  if (RawFileExists(path.GetStr())) {
    // Copied out first, because the source lies inside the text that SetStr replaces.
    cString absolute(path.GetStr() + 4);
    path.SetStr(absolute);
    return 1;
  }
  if (WriteFileExists(path.GetStr())) {
    PlatformResolveWritePath(path);
    return 1;
  }
  if (ReadFileExists(path.GetStr())) {
    PlatformResolveReadPath(path);
    return 1;
  }
  return 0;
}

void GetWritePath(cString& path) { PlatformResolveWritePath(path); }

void GetReadPath(cString& path) { PlatformResolveReadPath(path); }

void DeleteFile(const char* path)
{
  if (!path || !*path) return;
  if (EndsInSeparator(path)) {
    ReportErrorText("Invalid path for DeleteFile file, must not end in a forward or backward slash");
    return;
  }
  if (RawFileExists(path)) {
    PlatformDeleteFile(path + 4);
    return;
  }
  // The read folder is not tried: a file found only there stays, and nothing is reported.
  if (WriteFileExists(path)) {
    cString full(path);
    PlatformResolveWritePath(full);
    PlatformDeleteFile(full.GetStr());
  }
}

}  // namespace TYN
