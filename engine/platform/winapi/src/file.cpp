// Files, folders and module paths on POSIX; wide texts are converted to UTF-8
// before they reach the file system.
#include <windows.h>
#include <shlobj.h>

#include "standin/file_testing.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const wchar_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence of at most `left` bytes; ill-formed input
// gives U+FFFD and consumes the bytes accepted before the fault, at least
// one. As on Windows, the second byte of a longer sequence is accepted and
// then judged: when it makes an overlong form, a surrogate or a value above
// 0x10FFFF, those two bytes give one U+FFFD and the rest are strays.
wchar_t DecodeOne(const unsigned char* s, int left, int* used)
{
  unsigned char lead = s[0];
  *used = 1;
  if (lead < 0x80) return lead;
  int extra;
  unsigned int value, min;
  // 0xC0 and 0xC1 are not valid leads, since they could only begin overlong forms of ASCII
  // characters.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    value = lead & 0x1F;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    value = lead & 0x0F;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    value = lead & 0x07;
    min = 0x10000;
  } else return kReplacement;
  for (int k = 1; k <= extra; k++) {
    // The offending byte is not counted in used, so decoding resumes at it: E2 82 41 gives one
    // U+FFFD for two bytes and then the letter A.
    if (k >= left || (s[k] & 0xC0) != 0x80) return kReplacement;
    value = value << 6 | (s[k] & 0x3F);
    *used = k + 1;
    if (k == 1 && extra > 1) {
      // The leading bits known so far, against the limits shifted alike.
      const int rest = 6 * (extra - 1);
      // E0 80 gives 0, below 0x800 >> 6 = 0x20, so it is overlong. F4 90 gives 0x110, above
      // 0x10FFFF >> 12 = 0x10F, so it is too large.
      if (value < (min >> rest) || value > (0x10FFFFu >> rest)) return kReplacement;
      // ED A0 gives 0x360, which is 0xD800 >> 6, the first surrogate prefix.
      if (extra == 2 && value >= (0xD800u >> rest) && value <= (0xDFFFu >> rest)) return kReplacement;
    }
  }
  return (wchar_t)value;
}

// Writes one to four bytes without a terminator and returns their count; out needs room for four.
// U+20AC becomes E2 82 AC. Surrogates and values above 0x10FFFF are written as U+FFFD.
int EncodeOne(unsigned int c, char* out)
{
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out[0] = (char)c;
    return 1;
  }
  if (c < 0x800) {
    out[0] = (char)(0xC0 | c >> 6);
    out[1] = (char)(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = (char)(0xE0 | c >> 12);
    out[1] = (char)(0x80 | ((c >> 6) & 0x3F));
    out[2] = (char)(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = (char)(0xF0 | c >> 18);
  out[1] = (char)(0x80 | ((c >> 12) & 0x3F));
  out[2] = (char)(0x80 | ((c >> 6) & 0x3F));
  out[3] = (char)(0x80 | (c & 0x3F));
  return 4;
}

// Each wchar_t is taken as a whole code point, as on Linux, so surrogate pairs are not joined.
std::string ToUtf8(const wchar_t* text)
{
  std::string out;
  char bytes[4];
  for (; *text; text++) out.append(bytes, EncodeOne((unsigned int)*text, bytes));
  return out;
}

// Copies text into out (room for size characters with the NUL); false when
// it does not fit.
bool CopyWide(const std::string& utf8, LPWSTR out, size_t size)
{
  // The first call only measures; with length -1 the count includes the NUL, so it can be compared
  // with size directly.
  int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (needed <= 0 || (size_t)needed > size) return false;
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out, (int)size);
  return true;
}

DWORD ErrorFromErrno(int error)
{
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

// Returns FALSE so that callers can report and return in one statement. Pass errno at once, before
// another call can change it.
BOOL Fail(int error)
{
  SetLastError(ErrorFromErrno(error));
  return FALSE;
}

bool MakeFolders(const std::string& path)
{
  // Makes each parent before its child. Starting at 1 skips the root slash, and running up to
  // size() takes in the last part: "/a/b" tries "/a" at 2 and "/a/b" at 4.
  for (size_t at = 1; at <= path.size(); at++) {
    if (at < path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    struct stat info;
    if (stat(part.c_str(), &info) == 0) {
      // An existing part is accepted only if it is a folder. EEXIST from mkdir is let through
      // because something else may have made the part since stat.
      if (!S_ISDIR(info.st_mode)) return false;
    } else if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      return false;
    }
  }
  return true;
}

}  // namespace

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH text, int length, LPWSTR out, int outLength)
{
  if (!text || length == 0 || outLength < 0 || (codePage != CP_UTF8 && codePage != CP_ACP)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const unsigned char* s = (const unsigned char*)text;
  // A negative length counts the terminator too, so "ab" gives 3. With an explicit length no
  // terminator is added.
  int total = length < 0 ? (int)std::strlen(text) + 1 : length;
  int written = 0;
  for (int i = 0; i < total;) {
    int used;
    wchar_t c = DecodeOne(s + i, total - i, &used);
    i += used;
    // With outLength 0 nothing is written and the needed count is returned. When the buffer is too
    // small the result is 0, though the characters that fitted are already in out.
    if (outLength > 0) {
      if (written >= outLength) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      out[written] = c;
    }
    written++;
  }
  return written;
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH text, int length, LPSTR out, int outLength,
                               LPCCH defaultChar, LPBOOL usedDefault)
{
  if (!text || length == 0 || outLength < 0 || (codePage != CP_UTF8 && codePage != CP_ACP)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // UTF-8 can represent every valid character, so the default character is never needed and this
  // stays FALSE.
  if (usedDefault) *usedDefault = FALSE;
  int total = length < 0 ? (int)std::wcslen(text) + 1 : length;
  int written = 0;
  char bytes[4];
  for (int i = 0; i < total; i++) {
    int n = EncodeOne((unsigned int)text[i], bytes);
    if (outLength > 0) {
      // Checked for the whole sequence, so a character is never split at the end of the buffer.
      if (written + n > outLength) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      std::memcpy(out + written, bytes, n);
    }
    written += n;
  }
  return written;
}

namespace {
// Guards g_programPath, which SetProgramPath may replace while another thread asks for the module
// path.
std::mutex g_programPathLock;
std::string g_programPath;  // empty: the real one
}  // namespace

void standin::SetProgramPath(const char* path)
{
  std::lock_guard<std::mutex> hold(g_programPathLock);
  // Null or an empty text brings back the real path.
  g_programPath = path ? path : "";
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR out, DWORD size)
{
  if ((module && module != GetModuleHandleW(nullptr)) || !out || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string path;
  {
    // The path is copied under the lock, so the conversion below runs without holding it.
    std::lock_guard<std::mutex> hold(g_programPathLock);
    path = g_programPath;
  }
  if (path.empty()) {
    path.assign(PATH_MAX, '\0');
    ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
    if (n <= 0) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    // readlink writes no terminator, so its count sets the length.
    path.resize((size_t)n);
  }
  int needed = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide((size_t)needed, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, &wide[0], needed);
  DWORD length = (DWORD)(needed - 1);
  // length leaves out the NUL, so a 10-character path needs a size of 11. With a size of 10, the
  // 10 characters are copied without a NUL and 10 is returned, which tells the caller of the cut.
  if (length >= size) {
    std::wmemcpy(out, wide.c_str(), size);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::wmemcpy(out, wide.c_str(), length + 1);
  SetLastError(ERROR_SUCCESS);
  return length;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR path)
{
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat info;
  if (stat(ToUtf8(path).c_str(), &info) != 0) {
    Fail(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if (access(ToUtf8(path).c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL stands alone: it is given only when neither the folder nor the read-only
  // bit applies.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
  // EINVAL has no case in ErrorFromErrno and falls to its default, ERROR_INVALID_PARAMETER.
  if (!path) return Fail(EINVAL);
  if (mkdir(ToUtf8(path).c_str(), 0777) != 0) return Fail(errno);
  return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR path)
{
  if (!path) return Fail(EINVAL);
  std::string file = ToUtf8(path);
  struct stat info;
  // Windows deletes files only, never folders.
  if (lstat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Fail(EACCES);
  if (unlink(file.c_str()) != 0) return Fail(errno);
  return TRUE;
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path)
{
  if (!path) return Fail(EINVAL);
  if (chdir(ToUtf8(path).c_str()) != 0) return Fail(errno);
  return TRUE;
}

FILE* _wfopen(const wchar_t* path, const wchar_t* mode)
{
  if (!path || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  std::string file = ToUtf8(path);
  FILE* handle = std::fopen(file.c_str(), ToUtf8(mode).c_str());
  if (!handle) return nullptr;
  struct stat info;
  // On Linux fopen can open a folder for reading, which Windows refuses, so the open handle is
  // checked. errno is set after fclose, which may change it.
  if (fstat(fileno(handle), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(handle);
    errno = EACCES;
    return nullptr;
  }
  return handle;
}

long long _ftelli64(FILE* file) { return file ? (long long)ftello(file) : -1; }

int _fseeki64(FILE* file, long long offset, int origin)
{
  if (!file) {
    errno = EINVAL;
    return -1;
  }
  return fseeko(file, off_t(offset), origin);
}

HRESULT WINAPI SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR out)
{
  // The two flags are masked off before comparing, so they may accompany the one supported folder.
  if (!out || (folder & ~(CSIDL_FLAG_CREATE | CSIDL_FLAG_DONT_VERIFY)) != CSIDL_LOCAL_APPDATA) return E_FAIL;
  std::string path;
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask, and the home folder
  // is used instead.
  if (data && data[0] == '/') {
    path = data;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      // Without an absolute HOME, the home folder comes from the user's passwd entry.
      const passwd* user = getpwuid(getuid());
      home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') return E_FAIL;
    path = std::string(home) + "/.local/share";
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // CSIDL_FLAG_DONT_VERIFY skips creation as well as the check, so it overrides CSIDL_FLAG_CREATE.
  // With neither flag, a missing folder is a failure.
  if (!(folder & CSIDL_FLAG_DONT_VERIFY)) {
    if ((folder & CSIDL_FLAG_CREATE) && !MakeFolders(path)) return E_FAIL;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return E_FAIL;
  }
  if (!CopyWide(path, out, MAX_PATH)) return E_FAIL;
  return S_OK;
}
