// One open file of the engine, and the file commands by ID.
//
// A file opens for reading from a "raw:" path, the write folder or the read
// folder (in that order), or for writing into a "raw:" path or the write
// folder, always in binary mode. Numbers are 4 little-endian bytes.
// Positions and sizes are ints: past 2 GB they read as INT_MAX, while the
// file itself is still read and written on.
#pragma once

#include "core/base/IdTable.h"

#include <cstdint>
#include <cstdio>

#include "core/base/String.h"

// Opens a file by a UTF-8 path with a C runtime mode such as "rb"; null when
// it does not open. Reports nothing.
FILE* OpenFileUtf8(const char* path, const char* mode);
// The position of an open file, and the move to one (origin SEEK_SET,
// SEEK_CUR or SEEK_END), in 64 bits on every system; -1 and false when they
// fail.
int64_t TellFile(FILE* file);
bool SeekFile(FILE* file, int64_t position, int origin);

// The full path a write to a "raw:" path (its absolute path) or an application
// path (in the write folder) goes to, with its missing folders created;
// false after the folder routine reported why not.
bool PrepareWritePath(const char* path, cString& full);

class cFile {
 public:
  cFile() = default;
  ~cFile() { Close(); }
  cFile(const cFile&) = delete;
  cFile& operator=(const cFile&) = delete;

  bool OpenToRead(const char* path);
  bool OpenToWrite(const char* path, bool append = false);
  void Close();
  void Flush();

  bool IsOpen() const { return m_pFile != nullptr; }
  bool IsEOF() const;
  int GetPos() const;
  int GetSize() const;
  void Seek(int position);

  // Reads answer 0 at the end of the file; missing bytes of a number are 0.
  int ReadByte();
  int ReadInteger();
  float ReadFloat();
  // Bytes read, or -1 after an error report.
  int ReadData(void* buffer, unsigned int numBytes);
  // Reads one line of any length without its line ending; answers its byte
  // length, or -1 after an error report.
  int ReadLine(cString& out);

  void WriteData(const void* buffer, unsigned int numBytes);
  void WriteInteger(int value);

 private:
  // True when a read may go ahead; reports a file opened for writing.
  bool CanRead();
  bool CanWrite();

  FILE* m_pFile = nullptr;
  int m_iMode = 0;  // 0 read, 1 write
};

namespace TYN {

// File commands: files live in the file table from their open until
// CloseFile.
void OpenToRead(unsigned int id, const char* path);
void OpenToWrite(unsigned int id, const char* path);
void CloseFile(unsigned int id);
int FileEOF(unsigned int id);
int GetFileExists(const char* path);
int GetFilePos(unsigned int id);
int GetFileSize(unsigned int id);
void SetFilePos(unsigned int id, int position);
int ReadByte(unsigned int id);
int ReadInteger(unsigned int id);
float ReadFloat(unsigned int id);
// A new array (delete[]) holding the next line; the empty text at an error.
char* ReadLine(unsigned int id);
void WriteInteger(unsigned int id, int value);

// Closes and destroys every file of the file table, then clears the table.
void CloseAllFiles();

}  // namespace TYN

namespace TYN {
// The file table of the file commands.
extern cIdTable<cFile> g_Files;
}  // namespace TYN
