// The memblock table, the byte-level commands and the conversions between
// memblocks and files.
#include "core/io/Memblock.h"

#include <cstring>
#include <memory>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/String.h"

namespace TYN {

cIdTable<cMemblock> g_Memblocks(cIdBuckets::kMemblocks);

namespace {

const uint32_t kMaxCreateSize = 100000000;

// prefix + ID + " does not exist".
void ReportMissing(const char* prefix, unsigned int id)
{
  cString error(prefix);
  error.AppendUInt(id);
  error.Append(" does not exist");
  ReportError(error);
}

// The memblock under the ID holding bytes bytes at the offset; null after
// the command's report. Neither sum can wrap: it is taken in 64 bits.
cMemblock* ValueAt(unsigned int id, unsigned int offset, unsigned int bytes, const char* missing,
                   const char* outside)
{
  cMemblock* memblock = g_Memblocks.GetItem(id);
  if (!memblock) {
    ReportMissing(missing, id);
    return nullptr;
  }
  if (uint64_t(offset) + bytes > memblock->m_iSize) {
    cString error;
    error.Format(outside, id, int(offset), int(memblock->m_iSize));
    ReportError(error);
    return nullptr;
  }
  return memblock;
}

// The storages of the memblocks of a megabyte or more deleted last, one of
// each size, the three sizes deleted most recently, kept for the next
// memblocks made at their sizes. A program that makes and deletes large
// memblocks of a few sizes again and again (generated images, images read
// from a pack) then zeroes and writes memory it already has: memory new to
// the program costs a page fault at the first write of every 4 KB, a
// millisecond or more a megabyte on a busy machine, all of it in the call
// that zeroes it. The heap gives a block this large back to the system when
// it is freed, on Windows as in the stand-in, so only the engine can keep it.
// Sizes above the largest image memblock made again and again, a 2048 x 2048
// image with its 12-byte header (the sky's), are given back: a block that
// large is made once, and kept it would stay resident for nothing.
constexpr uint32_t kKeptFrom = 1u << 20;
constexpr uint32_t kKeptUpTo = 2048u * 2048u * 4u + 12u;
bool KeptSize(uint32_t size) { return size >= kKeptFrom && size <= kKeptUpTo; }
struct KeptStorage {
  std::unique_ptr<unsigned char[]> data;
  uint32_t size = 0;
};
constexpr size_t kKeptCount = 3;
KeptStorage g_kept[kKeptCount];  // the most recently deleted first; size 0 when none

// The kept storage of that size, zeroed, taken out of the kept ones; null
// when none is kept.
unsigned char* TakeKept(uint32_t size)
{
  for (size_t i = 0; i < kKeptCount; ++i) {
    if (!g_kept[i].data || g_kept[i].size != size) continue;
    unsigned char* data = g_kept[i].data.release();
    for (size_t j = i; j + 1 < kKeptCount; ++j) g_kept[j] = std::move(g_kept[j + 1]);
    g_kept[kKeptCount - 1] = KeptStorage();
    std::memset(data, 0, size);
    return data;
  }
  return nullptr;
}

// Keeps the storage of a deleted memblock as the most recent, in place of
// one of its size, or else of the least recent.
void Keep(unsigned char* data, uint32_t size)
{
  size_t dropped = 0;
  while (dropped + 1 < kKeptCount && g_kept[dropped].size != size) ++dropped;
  for (size_t i = dropped; i > 0; --i) g_kept[i] = std::move(g_kept[i - 1]);
  g_kept[0].data.reset(data);
  g_kept[0].size = size;
}

cMemblock* NewMemblock(unsigned int id, uint32_t size)
{
  cMemblock* memblock = new cMemblock();
  memblock->m_iID = id;
  memblock->m_iSize = size;
  memblock->m_pData = KeptSize(size) ? TakeKept(size) : nullptr;
  if (!memblock->m_pData) memblock->m_pData = new unsigned char[size]();
  g_Memblocks.AddItem(memblock, id);
  return memblock;
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

bool GetMemblockBytes(unsigned int id, const unsigned char** data, unsigned int* size)
{
  const cMemblock* memblock = g_Memblocks.GetItem(id);
  if (!memblock) return false;
  *data = memblock->m_pData;
  *size = memblock->m_iSize;
  return true;
}

void CreateMemblock(unsigned int id, unsigned int size)
{
  cString error;
  if (size > kMaxCreateSize) {
    error.Format("Failed to create memblock %u with size %d, max size is 100,000,000 bytes", id, int(size));
    return ReportError(error);
  }
  if (id == 0) return ReportErrorText("Failed to create memblock 0, ID must be greater than 0");
  if (g_Memblocks.GetItem(id)) {
    error.SetStr("Failed to create memblock ");
    error.AppendUInt(id);
    error.Append(" - ID already exists");
    return ReportError(error);
  }
  NewMemblock(id, size);
}

void DeleteMemblock(unsigned int id)
{
  cMemblock* memblock = g_Memblocks.RemoveItem(id);
  if (memblock && memblock->m_pData && KeptSize(memblock->m_iSize)) {
    Keep(memblock->m_pData, memblock->m_iSize);
    memblock->m_pData = nullptr;
  }
  delete memblock;
}

int GetMemblockExists(unsigned int id) { return g_Memblocks.GetItem(id) ? 1 : 0; }

unsigned int GetMemblockSize(unsigned int id)
{
  const cMemblock* memblock = g_Memblocks.GetItem(id);
  if (!memblock) {
    ReportMissing("Failed to get memblock size, memblock ", id);
    return 0;
  }
  return memblock->m_iSize;
}

unsigned char* GetMemblockData(unsigned int id)
{
  cMemblock* memblock = g_Memblocks.GetItem(id);
  return memblock ? memblock->m_pData : nullptr;
}

int GetMemblockByte(unsigned int id, unsigned int offset)
{
  const cMemblock* m =
      ValueAt(id, offset, 1, "Failed to get memblock byte, memblock ",
              "Failed to get byte from memblock %u, offset %d is greater than memblock size %d");
  return m ? m->m_pData[offset] : 0;
}

int GetMemblockInt(unsigned int id, unsigned int offset)
{
  const cMemblock* m =
      ValueAt(id, offset, 4, "Failed to get memblock int, memblock ",
              "Failed to get int from memblock %u, offset %d is greater than memblock size %d");
  if (!m) return 0;
  const unsigned char* p = m->m_pData + offset;
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

float GetMemblockFloat(unsigned int id, unsigned int offset)
{
  const cMemblock* m =
      ValueAt(id, offset, 4, "Failed to get memblock float, memblock ",
              "Failed to get float from memblock %u, offset %d is greater than memblock size %d");
  if (!m) return 0;
  float value;
  std::memcpy(&value, m->m_pData + offset, 4);
  return value;
}

void SetMemblockByte(unsigned int id, unsigned int offset, int value)
{
  cMemblock* m = ValueAt(id, offset, 1, "Failed to write memblock byte, memblock ",
                         "Failed to write byte to memblock %u, offset %d is greater than memblock size %d");
  if (m) m->m_pData[offset] = (unsigned char)Clamp(value, 0, 255);
}

void SetMemblockShort(unsigned int id, unsigned int offset, int value)
{
  cMemblock* m = ValueAt(id, offset, 2, "Failed to write memblock short, memblock ",
                         "Failed to write short to memblock %u, offset %d is greater than memblock size %d");
  if (!m) return;
  const uint16_t bits = uint16_t(int16_t(Clamp(value, -32768, 32767)));
  m->m_pData[offset] = (unsigned char)(bits & 0xFF);
  m->m_pData[offset + 1] = (unsigned char)(bits >> 8);
}

void CreateFileFromMemblock(const char* path, unsigned int memblockID)
{
  if (!path) path = "";
  cString error;
  const cMemblock* memblock = g_Memblocks.GetItem(memblockID);
  if (!memblock) {
    error.Format("Failed to create file %s from memblock %u, memblock does not exist", path, memblockID);
    return ReportError(error);
  }
  cFile file;
  if (!file.OpenToWrite(path, false)) {
    error.Format("Failed to create file %s from memblock %u, could not open file for writing", path,
                 memblockID);
    return ReportError(error);
  }
  file.WriteData(memblock->m_pData, memblock->m_iSize);
  file.Close();
}

void CreateMemblockFromFile(unsigned int memblockID, const char* path)
{
  if (!path) path = "";
  cString error;
  if (g_Memblocks.GetItem(memblockID)) {
    error.Format("Failed to create memblock %u from file %s, memblock already exists", memblockID, path);
    return ReportError(error);
  }
  cFile file;
  if (!file.OpenToRead(path)) {
    error.Format("Failed to create memblock %u from file %s, file does not exist", memblockID, path);
    return ReportError(error);
  }
  const int size = file.GetSize();
  cMemblock* memblock = NewMemblock(memblockID, uint32_t(size > 0 ? size : 0));
  file.ReadData(memblock->m_pData, memblock->m_iSize);
  file.Close();
}

}  // namespace TYN
