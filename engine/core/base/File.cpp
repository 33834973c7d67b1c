/*
 * Reads and writes binary files through C streams, one to a cFile, and offers the same work by
 * number through a shared table. An open turns the caller's path into a full one and notes the
 * direction, which CanRead and CanWrite check before data moves. The commands in TYN find the
 * object with FindFile and pass the call on. A report throws while the error mode is 2 but
 * otherwise returns, so callers still leave by their own return afterwards.
 */
#include "core/base/File.h"

#include <climits>
#include <cstring>
#include <vector>

#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "core/base/IdTable.h"
#include "platform/seam/Files.h"

namespace {

const char kReadFromWrite[] = "Cannot read from file opened for writing";
const char kWriteToRead[] = "Cannot write to file opened for reading";

void ReportWithPath(const char* message, const char* path)
{
  cString error(message);
  error.Append(path);
  TYN::ReportError(error);
}

// Larger values stop at INT_MAX, so 3,000,000,000 gives 2,147,483,647 and not a negative number.
// The -1 of a failed TellFile passes through.
int ClampToInt(int64_t value) { return value > INT_MAX ? INT_MAX : (int)value; }

}  // namespace

bool PrepareWritePath(const char* path, cString& full)
{
  if (std::strncmp(path, "raw:", 4) == 0) {
    full.SetStr(path + 4);
  } else {
    full.SetStr(path);
    TYN::PlatformResolveWritePath(full);
  }
  return TYN::PlatformCreatePath(full.GetStr()) != 0;
}

bool cFile::OpenToRead(const char* path)
{
  // A null or empty path is refused before Close, so a file already open here stays open. Any
  // later failure leaves the object closed.
  if (!path || !*path) return false;
  Close();
  m_iMode = 0;

  cString full(path);
  if (!TYN::GetRealPath(full)) {
    ReportWithPath("Could not find file ", path);
    return false;
  }
  m_pFile = OpenFileUtf8(full.GetStr(), "rb");
  if (!m_pFile) {
    ReportWithPath("Failed to open file for reading ", full.GetStr());
    return false;
  }
  return true;
}

bool cFile::OpenToWrite(const char* path, bool append)
{
  if (!path || !*path) return false;
  Close();
  m_iMode = 1;

  cString full;
  if (!PrepareWritePath(path, full)) return false;
  m_pFile = OpenFileUtf8(full.GetStr(), append ? "ab" : "wb");
  if (!m_pFile) {
    ReportWithPath("Failed to open file for writing ", full.GetStr());
    return false;
  }
  return true;
}

void cFile::Close()
{
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = nullptr;
}

void cFile::Flush()
{
  if (m_pFile) std::fflush(m_pFile);
}

// feof turns true only once a read has tried to pass the end, so even an empty file is not at its
// end right after opening.
bool cFile::IsEOF() const { return !m_pFile || std::feof(m_pFile); }

int cFile::GetPos() const { return m_pFile ? ClampToInt(TellFile(m_pFile)) : 0; }

int cFile::GetSize() const
{
  if (!m_pFile) return 0;
  // The size is found by moving to the end, so the old position is put back for the next read.
  int64_t saved = TellFile(m_pFile);
  SeekFile(m_pFile, 0, SEEK_END);
  int64_t size = TellFile(m_pFile);
  SeekFile(m_pFile, saved, SEEK_SET);
  return ClampToInt(size);
}

void cFile::Seek(int position)
{
  if (m_pFile) SeekFile(m_pFile, position, SEEK_SET);
}

bool cFile::CanRead()
{
  if (!m_pFile) return false;
  if (m_iMode == 1) {
    TYN::ReportErrorText(kReadFromWrite);
    return false;
  }
  return true;
}

bool cFile::CanWrite()
{
  if (!m_pFile) return false;
  if (m_iMode == 0) {
    TYN::ReportErrorText(kWriteToRead);
    return false;
  }
  return true;
}

int cFile::ReadByte()
{
  if (!CanRead()) return 0;
  int c = std::fgetc(m_pFile);
  return c == EOF ? 0 : c;
}

int cFile::ReadInteger()
{
  if (!CanRead()) return 0;
  // Zeroed first because a short read fills only some of them: with just 01 02 left, the result is
  // 0x0201, or 513.
  unsigned char bytes[4] = {0, 0, 0, 0};
  std::fread(bytes, 1, 4, m_pFile);
  uint32_t value =
      (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24;
  return (int)value;
}

float cFile::ReadFloat()
{
  if (!m_pFile) return 0.0f;
  int bits = ReadInteger();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

int cFile::ReadData(void* buffer, unsigned int numBytes)
{
  if (!m_pFile) {
    TYN::ReportErrorText("cFile::ReadData() cannot not read from file, file not open");
    return -1;
  }
  if (!CanRead()) return -1;
  if (!buffer || numBytes == 0) return 0;
  return (int)std::fread(buffer, 1, numBytes, m_pFile);
}

int cFile::ReadLine(cString& out)
{
  if (!m_pFile) {
    TYN::ReportErrorText("Cannot read from file, file not open");
    return -1;
  }
  if (!CanRead()) return -1;

  out.Clear();
  int64_t start = TellFile(m_pFile);
  std::vector<char> buffer(257);
  size_t filled = 0;
  size_t lineEnd = 0;
  bool found = false;
  // Each pass fills the free space and searches only the new bytes for a line feed. The first
  // takes up to 256 bytes; without a feed the buffer grows to 385, which leaves room for 128 more
  // and the closing null.
  for (;;) {
    size_t room = buffer.size() - 1 - filled;
    size_t got = std::fread(buffer.data() + filled, 1, room, m_pFile);
    const void* feed = got ? std::memchr(buffer.data() + filled, '\n', got) : nullptr;
    filled += got;
    if (feed) {
      lineEnd = (size_t)((const char*)feed - buffer.data());
      found = true;
      break;
    }
    if (got < room || std::feof(m_pFile)) break;
    size_t size = buffer.size() - 1;
    buffer.resize(size + size / 2 + 1);
  }

  if (found) {
    // Carry on just after the line feed.
    SeekFile(m_pFile, start + int64_t(lineEnd) + 1, SEEK_SET);
  } else {
    lineEnd = filled;
  }
  buffer[lineEnd] = 0;
  // The text is taken up to its first null byte, so a line holding one comes out shorter than the
  // bytes passed over.
  out.SetStr(buffer.data());
  out.Trim("\r\n");
  // An empty line and the end of the file both give 0.
  return (int)out.GetLength();
}

void cFile::WriteData(const void* buffer, unsigned int numBytes)
{
  if (!CanWrite() || !buffer || numBytes == 0) return;
  std::fwrite(buffer, 1, numBytes, m_pFile);
}

void cFile::WriteInteger(int value)
{
  if (!CanWrite()) return;
  // Unsigned, so the shifts bring in no sign bits; 0x12345678 is written as 78 56 34 12, the order
  // ReadInteger expects.
  uint32_t bits = (uint32_t)value;
  unsigned char bytes[4] = {(unsigned char)bits, (unsigned char)(bits >> 8), (unsigned char)(bits >> 16),
                            (unsigned char)(bits >> 24)};
  std::fwrite(bytes, 1, 4, m_pFile);
}

namespace TYN {

namespace {

// The file under the ID, or null after reporting that it does not exist.
cFile* FindFile(unsigned int id)
{
  cFile* file = g_Files.GetItem(id);
  if (!file) {
    cString error;
    error.Format("File %u does not exist", id);
    ReportError(error);
  }
  return file;
}

// Opens a new file under the caller's ID; `what` names the direction in the
// messages ("reading" or "writing").
void OpenById(unsigned int id, const char* path, bool write)
{
  const char* what = write ? "writing" : "reading";
  cString error;
  if (id == 0) {
    error.Format("Failed to open file for %s, ID must be greater than 0", what);
    ReportError(error);
    return;
  }
  if (g_Files.GetItem(id)) {
    error.Format("Failed to open file for %s, File %u already exists", what, id);
    ReportError(error);
    return;
  }
  cFile* file = new cFile();
  bool opened = write ? file->OpenToWrite(path, false) : file->OpenToRead(path);
  if (!opened) {
    delete file;
    return;
  }
  // Only a file that opened enters the table, which then holds the pointer until CloseFile or
  // CloseAllFiles deletes the object.
  g_Files.AddItem(file, id);
}

}  // namespace

void OpenToRead(unsigned int id, const char* path) { OpenById(id, path, false); }

void OpenToWrite(unsigned int id, const char* path) { OpenById(id, path, true); }

void CloseFile(unsigned int id)
{
  cFile* file = FindFile(id);
  if (!file) return;
  // Taken out before the delete, so the table does not keep a pointer to a destroyed file.
  g_Files.RemoveItem(id);
  delete file;
}

int FileEOF(unsigned int id)
{
  cFile* file = FindFile(id);
  // An unknown ID counts as ended, so a loop that reads until the end can stop.
  return !file || file->IsEOF() ? 1 : 0;
}

int GetFileExists(const char* path) { return FileExists(path) ? 1 : 0; }

int GetFilePos(unsigned int id)
{
  cFile* file = FindFile(id);
  return file ? file->GetPos() : 0;
}

int GetFileSize(unsigned int id)
{
  cFile* file = FindFile(id);
  return file ? file->GetSize() : 0;
}

void SetFilePos(unsigned int id, int position)
{
  if (cFile* file = FindFile(id)) file->Seek(position);
}

int ReadByte(unsigned int id)
{
  cFile* file = FindFile(id);
  return file ? file->ReadByte() : 0;
}

int ReadInteger(unsigned int id)
{
  cFile* file = FindFile(id);
  return file ? file->ReadInteger() : 0;
}

float ReadFloat(unsigned int id)
{
  cFile* file = FindFile(id);
  return file ? file->ReadFloat() : 0.0f;
}

char* ReadLine(unsigned int id)
{
  cString line;
  cFile* file = FindFile(id);
  int length = file ? file->ReadLine(line) : -1;
  // A missing file or a failed read leaves the line empty, and the caller still gets an array to
  // delete.
  if (length < 0) length = 0;
  char* text = new char[length + 1];
  std::memcpy(text, line.GetStr(), (size_t)length);
  text[length] = 0;
  return text;
}

void WriteInteger(unsigned int id, int value)
{
  if (cFile* file = FindFile(id)) file->WriteInteger(value);
}

void CloseAllFiles()
{
  // Destroying a file closes its stream. The table holds dead pointers until ClearAll, so no
  // lookup may come between the two.
  for (cFile* file = g_Files.GetFirst(); file; file = g_Files.GetNext()) delete file;
  g_Files.ClearAll();
}

}  // namespace TYN

namespace TYN {
cIdTable<cFile> g_Files(cIdBuckets::kFiles);
}  // namespace TYN
