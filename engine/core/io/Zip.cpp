/*
 * Unpacks a zip archive through minizip, either directly in the calling thread with ExtractZip or
 * on a worker thread whose Run calls it with the strings stored by SetPaths. ExtractZip opens the
 * archive and walks it, and ExtractEntry works on whichever entry minizip currently stands at, so
 * the walk must advance between calls. An entry that is skipped or refused does not end the walk.
 * Progress and the stop request pass between threads as atomics; the strings are plain, so they
 * are set only while no thread runs.
 */
#include "core/io/Zip.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <ioapi.h>
#include <unzip.h>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/Folders.h"

namespace TYN {

ZipExtracter g_ZipExtracter;

namespace {

const unsigned int kCopyBufferSize = 16000;
const unsigned int kNameSize = 512;

void Report(const char* text) { ReportErrorText(text); }

void SetProgress(std::atomic<float>* progress, float value)
{
  if (progress) progress->store(value);
}

// minizip's file functions with 64-bit positions (archives past 2 GB open
// on Windows too) and the engine's UTF-8 opener.
voidpf OpenUtf8(voidpf opaque, const void* path, int mode)
{
  return OpenFileUtf8(static_cast<const char*>(path), "rb");
}

zlib_filefunc64_def Utf8FileFunctions()
{
  zlib_filefunc64_def functions;
  fill_fopen64_filefunc(&functions);
  // Replaced after the fill, which would otherwise overwrite it. The default read, seek and close
  // functions stay, so the opener must return a FILE*.
  functions.zopen64_file = OpenUtf8;
  return functions;
}

// An archive of no entries is its end record alone, which minizip does not
// find at the very start of a file.
bool IsEmptyArchive(const char* path)
{
  FILE* file = OpenFileUtf8(path, "rb");
  if (!file) return false;
  unsigned char record[22];
  bool read = std::fread(record, 1, sizeof record, file) == sizeof record;
  int64_t size = SeekFile(file, 0, SEEK_END) ? TellFile(file) : -1;
  std::fclose(file);
  if (!read || std::memcmp(record, "PK\5\6", 4) != 0) return false;
  for (int i = 4; i < 20; ++i)
    if (record[i] != 0) return false;
  // The last two bytes are the length of the archive comment, low byte first: 5 and 1 give 261, so
  // the file must be 283 bytes long. A failed seek leaves -1, which never matches.
  return size == 22 + (record[20] | record[21] << 8);
}

// Writes the current entry to the target; false when it cannot be opened.
bool WriteEntry(unzFile zip, const cString& target)
{
  cFile out;
  if (!out.OpenToWrite(target.GetStr())) return false;
  char buffer[kCopyBufferSize];
  int read;
  while ((read = unzReadCurrentFile(zip, buffer, kCopyBufferSize)) > 0)
    out.WriteData(buffer, (unsigned int)read);
  out.Close();
  return true;
}

void ExtractEntry(unzFile zip, const char* destination, const char* password)
{
  char name[kNameSize];
  unz_file_info info;
  if (unzGetCurrentFileInfo(zip, &info, name, kNameSize, nullptr, 0, nullptr, 0) != UNZ_OK) return;
  // A name that does not fit is not terminated, and cut short it could
  // name another file.
  if (info.size_filename >= kNameSize) return;
  // The length is at most 511 here, so the terminator stays within the buffer.
  name[info.size_filename] = 0;
  // Plain entries open without the password (this zip library refuses any
  // password); encrypted ones need it.
  bool encrypted = (info.flag & 1) != 0;
  if (encrypted && !password) return;
  if ((encrypted ? unzOpenCurrentFilePassword(zip, password) : unzOpenCurrentFile(zip)) != UNZ_OK) return;

  // Tested with the entry already open, so a refused entry still reaches the close below.
  if (ZipEntryLeavesFolder(name)) {
    cString error("Failed to extract zip file - Entry name leaves the destination folder: ");
    error.Append(name);
    ReportError(error);
  } else {
    cString target(destination);
    target.ReplaceChar('\\', '/');
    // "out\data" and "a/b.txt" give "out/data/a/b.txt"; an empty destination gives "/a/b.txt".
    if (target.GetLength() == 0 || target.GetStr()[target.GetLength() - 1] != '/') target.AppendChar('/');
    target.Append(name);
    // A name ending in a slash is a folder entry, which has no file to write.
    bool folder = target.GetStr()[target.GetLength() - 1] == '/';
    if (!folder && !WriteEntry(zip, target))
      Report("Failed to extract zip file - Could not write extracted file");
  }
  unzCloseCurrentFile(zip);
}

}  // namespace

bool ZipEntryLeavesFolder(const char* name)
{
  if (HasParentStep(name)) return true;
  if (name[0] == '/' || name[0] == '\\') return true;
  // A drive prefix such as "C:" counts as absolute. The cast keeps bytes above 127 from reaching
  // isalpha as negative values.
  return std::isalpha((unsigned char)name[0]) && name[1] == ':';
}

bool ExtractZip(const char* zipPath, const char* destination, const char* password,
                std::atomic<float>* progress, const std::atomic<bool>* stop)
{
  SetProgress(progress, 0);
  cString path(zipPath ? zipPath : "");
  if (!GetRealPath(path)) {
    cString error;
    error.Format("Failed to extract zip file - Could not find file at path: %s", zipPath ? zipPath : "");
    ReportError(error);
    return false;
  }
  if (stop && stop->load()) return false;
  SetProgress(progress, 1);

  zlib_filefunc64_def functions = Utf8FileFunctions();
  unzFile zip = unzOpen2_64(path.GetStr(), &functions);
  if (!zip && IsEmptyArchive(path.GetStr())) {
    SetProgress(progress, 100);
    return true;
  }
  if (!zip) {
    cString error("Failed to extract zip file - Could not open the zip file: ");
    error.Append(path);
    ReportError(error);
    return false;
  }
  unz_global_info global;
  if (unzGetGlobalInfo(zip, &global) != UNZ_OK) {
    Report("Failed to extract zip file - File may be corrupt");
    unzClose(zip);
    return false;
  }

  if (password && !*password) password = nullptr;
  const char* folder = destination ? destination : "";
  unsigned long count = global.number_entry;
  for (unsigned long i = 0; i < count; ++i) {
    // Four entries give 2, 26.5, 51 and 75.5; 100 is set only after the loop. With no entries the
    // division is never reached.
    SetProgress(progress, 2.0f + 98.0f * (float)i / (float)count);
    ExtractEntry(zip, folder, password);
    // No move follows the last entry, since minizip would answer with an end-of-list code that
    // would be reported as an error.
    if (i + 1 < count && unzGoToNextFile(zip) != UNZ_OK) {
      Report("Failed to extract zip file - Error moving to the next zip entry");
      break;
    }
    // Also looked at after the last entry, so a stop arriving then still gives false and leaves
    // progress below 100.
    if (stop && stop->load()) {
      unzClose(zip);
      return false;
    }
  }
  unzClose(zip);
  SetProgress(progress, 100);
  return true;
}

ZipExtracter::~ZipExtracter()
{
  // Run reads the paths: the thread ends before they go.
  Stop();
  // Waiting in the base destructor would be too late, as this class's members are destroyed before
  // it runs.
  Join();
}

bool ZipExtracter::SetPaths(const char* zipPath, const char* destination, const char* password)
{
  if (IsRunning()) return false;
  m_sZipPath.SetStr(zipPath ? zipPath : "");
  m_sDestination.SetStr(destination ? destination : "");
  m_sPassword.SetStr(password ? password : "");
  return true;
}

void ZipExtracter::Run()
{
  if (m_sZipPath.GetLength() == 0) return;
  const char* password = m_sPassword.GetLength() > 0 ? m_sPassword.GetStr() : nullptr;
  ExtractZip(m_sZipPath.GetStr(), m_sDestination.GetStr(), password, &m_fProgress, &m_bTerminate);
  // Cleared after failure too, so another start without new paths returns at once and keeps the
  // last progress value.
  m_sZipPath.SetStr("");
}

}  // namespace TYN
