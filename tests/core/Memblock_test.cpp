// Memblocks: creation and its limits, the storage of a large one deleted
// serving the next of its size, the byte and number commands at the
// edges of a block, files written from and read into memblocks, a sound
// made from one, and single vertices of a mesh held in one, read and written
// through the attributes found by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/io/Memblock.h"
#include "core/audio/Sound.h"
#include "core/base/Error.h"
#include "support/AllocationWatch.h"
#include "support/MeshMemblocks.h"
#include "support/TempFolders.h"
#include "support/TestEngine.h"

namespace {

using tyn_test::Bytes;
using tyn_test::PutDescriptor;
using tyn_test::PutFloat;
using tyn_test::TakeReports;
typedef std::vector<std::string> Reports;

// These tests need no window or GL context. They work on the global memblock table through the
// same commands a program calls, and after a command they compare both its result and the list of
// messages it reported.
class Memblock : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN::SetErrorMode(1);
    tyn_test::CaptureReports(true);
  }
  void TearDown() override
  {
    tyn_test::CaptureReports(false);
    for (cMemblock* m = TYN::g_Memblocks.GetFirst(); m; m = TYN::g_Memblocks.GetNext()) {
      TYN::DeleteMemblock(m->m_iID);
    }
  }

  // A memblock holding the bytes.
  static void Make(unsigned int id, const Bytes& bytes)
  {
    TYN::CreateMemblock(id, unsigned(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) TYN::SetMemblockByte(id, unsigned(i), bytes[i]);
  }

  // An unknown ID gives no bytes and leaves a report from GetMemblockSize, which the next
  // TakeReports in the test would show.
  static Bytes Read(unsigned int id)
  {
    Bytes bytes;
    for (unsigned i = 0; i < TYN::GetMemblockSize(id); ++i)
      bytes.push_back((unsigned char)TYN::GetMemblockByte(id, i));
    return bytes;
  }
};

// ------------------------------------------------------------- the table

TEST_F(Memblock, CreatingChecksTheSizeThenTheIDAndStartsWithZeros)
{
  // The rows run in order on one table: the second use of ID 1 fails because the first row made
  // it. The limit itself is still allowed, one byte more is not. unsigned(-5) is 4294967291, which
  // the message prints as a signed number.
  struct Case {
    unsigned int id, size;
    Reports reports;
  } const cases[] = {
      {1, 100000000, {}},
      {2, 100000001, {"Failed to create memblock 2 with size 100000001, max size is 100,000,000 bytes"}},
      // A negative size passed as a signed number is a huge unsigned size.
      {3, unsigned(-5), {"Failed to create memblock 3 with size -5, max size is 100,000,000 bytes"}},
      // The size is checked before the ID.
      {0, 100000001, {"Failed to create memblock 0 with size 100000001, max size is 100,000,000 bytes"}},
      {0, 16, {"Failed to create memblock 0, ID must be greater than 0"}},
      {1, 16, {"Failed to create memblock 1 - ID already exists"}},
      {4, 0, {}},
  };
  for (const Case& c : cases) {
    TYN::CreateMemblock(c.id, c.size);
    EXPECT_EQ(TakeReports(), c.reports) << c.id << " " << c.size;
  }
  EXPECT_EQ(TYN::GetMemblockSize(1), 100000000u);
  // A size of 0 makes a real memblock without bytes; it is not a refusal.
  EXPECT_EQ(TYN::GetMemblockSize(4), 0u);
  EXPECT_EQ(TYN::GetMemblockExists(2) + TYN::GetMemblockExists(3) + TYN::GetMemblockExists(0), 0);

  const cMemblock* big = TYN::g_Memblocks.GetItem(1);
  // Counts the zeros of the whole block, so one byte left unset anywhere in the 100,000,000 would
  // fail it.
  EXPECT_EQ(std::count(big->m_pData, big->m_pData + big->m_iSize, 0), 100000000);
  // 99999996 + 4 is 100000000, so this is the last offset where a whole int fits.
  EXPECT_EQ(TYN::GetMemblockInt(1, 99999996), 0);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(Memblock, DeletingFreesTheIDAndIsSilentForAnUnknownOne)
{
  TYN::CreateMemblock(5, 8);
  TYN::DeleteMemblock(5);
  // The second deletion finds the ID already free and must say nothing, just like the one of 6,
  // which was never made.
  TYN::DeleteMemblock(5);
  TYN::DeleteMemblock(6);
  EXPECT_EQ(TYN::GetMemblockExists(5), 0);
  EXPECT_TRUE(TakeReports().empty());
  TYN::CreateMemblock(5, 8);
  EXPECT_EQ(TYN::GetMemblockExists(5), 1);
  // The 0 alone looks like an empty memblock; the report is what tells that there is none.
  EXPECT_EQ(TYN::GetMemblockSize(9), 0u);
  EXPECT_EQ(TakeReports(), Reports{"Failed to get memblock size, memblock 9 does not exist"});
}

// ---------------------------------------------------- bytes and numbers

TEST_F(Memblock, AMemblockMadeAtTheSizeOfALargeOneDeletedTakesItsStorage)
{
  // Of a megabyte up to a 2048 x 2048 image memblock (the sky's), one of
  // each of the three sizes deleted last: the storage of one deleted serves
  // the next made at its size, zeroed, without an allocation of that size.
  // A larger one is not kept, nor does it push a kept one out.
  constexpr unsigned kMB = 1 << 20, kPlanet = 4 * kMB + 12, kSky = 16 * kMB + 12, kPanel = kMB + 12;
  constexpr unsigned kLarge = 100000000;
  // A row deletes its sizes in order, then makes one. With 2 MB as a fourth size, the oldest kept
  // one, kPlanet, drops out. In the row that lists kPlanet twice, its second block takes the
  // storage of the first and goes back as a recent one, so kPanel does not push it out. Kept
  // storage carries over from row to row, so a new row that expects no reuse needs a size that
  // earlier rows have not left behind.
  const struct {
    std::vector<unsigned> deleted;
    unsigned made;
    bool reused;
  } cases[] = {
      {{kPlanet}, kPlanet, true},
      {{kMB}, kMB, true},
      {{kPlanet}, kPlanet - 4, false},
      {{kMB - 4}, kMB - 4, false},
      {{kPlanet, kSky, kPanel}, kPlanet, true},
      {{kPlanet, kSky, kPanel, 2 * kMB}, kPlanet, false},
      {{kPlanet, kSky, kPlanet, kPanel}, kPlanet, true},
      {{kSky}, kSky, true},
      {{kSky + 4}, kSky + 4, false},
      {{kLarge}, kLarge, false},
      {{kPlanet, kSky, kPanel, kLarge}, kPlanet, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.deleted) + " then " + std::to_string(c.made));
    for (const unsigned size : c.deleted) {
      TYN::CreateMemblock(1, size);
      // Dirties the storage before it is given up, so a reused block that was not cleared would
      // show 0x5A.
      std::memset(TYN::GetMemblockData(1), 0x5A, size);
      TYN::DeleteMemblock(1);
    }
    // The watch covers the creation alone, so allocations by the trace text and the size list are
    // not counted.
    tyn_test::WatchAllocations(true);
    TYN::CreateMemblock(2, c.made);
    tyn_test::WatchAllocations(false);
    // An allocation at least as large as the block means new storage. With reuse, only small
    // bookkeeping allocations may be seen, so the comparison has to come out false.
    EXPECT_EQ(tyn_test::LargestAllocation() >= c.made, !c.reused);
    ASSERT_EQ(TYN::GetMemblockSize(2), c.made);
    const unsigned char* data = TYN::GetMemblockData(2);
    EXPECT_TRUE(std::all_of(data, data + c.made, [](unsigned char b) { return b == 0; }));
    // Frees the ID 2 for the next row. A block of a kept size hands its storage back to the kept
    // ones here.
    TYN::DeleteMemblock(2);
  }
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(Memblock, DeletingALargeOneGivesItsStorageBackUnlessItIsKept)
{
  // kSky is 16777228 bytes, the largest size still kept. The rows sit on both sides of each limit,
  // 4 bytes apart.
  constexpr unsigned kMB = 1 << 20, kSky = 2048 * 2048 * 4 + 12;
  const struct {
    unsigned size;
    bool kept;
  } cases[] = {
      {kMB - 4, false}, {kMB, true}, {kSky, true}, {kSky + 4, false}, {100000000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // The second memblock of its size: a kept storage of the first is taken
    // over and goes back to the kept ones, pushing none of them out.
    for (int i = 0; i < 2; ++i) {
      // In the second round this deletion offers the first block's storage, and the creation below
      // takes it if it was kept. The second block is left alive for the watched deletion.
      if (i) TYN::DeleteMemblock(3);
      TYN::CreateMemblock(3, c.size);
    }
    tyn_test::WatchAllocations(true);
    TYN::DeleteMemblock(3);
    tyn_test::WatchAllocations(false);
    // A release at least as large as the block means its storage was freed. Another kept storage
    // pushed out at this moment would count as well: the 16 MB one would pass for the release of a
    // 1 MB block, which is why the block is made twice above.
    EXPECT_EQ(tyn_test::LargestRelease() >= c.size, !c.kept);
    EXPECT_EQ(TYN::GetMemblockExists(3), 0);
  }
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(Memblock, ItsBytesAreReadAndWrittenInPlace)
{
  TYN::CreateMemblock(4, 6);
  unsigned char* data = TYN::GetMemblockData(4);
  ASSERT_NE(data, nullptr);
  // The pointer leads to the memblock's own storage, not to a copy: a write through it is seen by
  // the byte command, and the other way round below.
  data[5] = 200;
  EXPECT_EQ(TYN::GetMemblockByte(4, 5), 200);
  TYN::SetMemblockByte(4, 0, 7);
  EXPECT_EQ(data[0], 7);
  // An unknown ID gives null without a report, unlike the size and number commands, so a caller
  // has to test the pointer itself.
  EXPECT_EQ(TYN::GetMemblockData(5), nullptr);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(Memblock, ValuesMustLieWhollyInsideTheBlock)
{
  // Bytes 4 to 7 are 0xBF800000, the float -1. Bytes 6 to 9 overlap them and make the int
  // 0xFFFEBF80, negative when read as signed. The block has 10 bytes, so 6 is the last offset for
  // a 4-byte value.
  Make(1, {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0xBF, 0xFE, 0xFF});
  // A double holds each 32-bit int and float exactly, so one column serves all three commands. For
  // the wrapping offset, 0xFFFFFFFE + 4 is 2 in 32 bits, which would look as if it lay inside the
  // block.
  struct Case {
    const char* name;
    std::function<double()> command;
    double value;
    Reports reports;
  } const cases[] = {
      {"byte at the last offset", [] { return TYN::GetMemblockByte(1, 9); }, 0xFF, {}},
      {"byte at the size",
       [] { return TYN::GetMemblockByte(1, 10); },
       0,
       {"Failed to get byte from memblock 1, offset 10 is greater than memblock size 10"}},
      {"int at 0, little-endian", [] { return TYN::GetMemblockInt(1, 0); }, 0x12345678, {}},
      {"int at size - 4, signed", [] { return TYN::GetMemblockInt(1, 6); }, int32_t(0xFFFEBF80), {}},
      {"int at size - 3",
       [] { return TYN::GetMemblockInt(1, 7); },
       0,
       {"Failed to get int from memblock 1, offset 7 is greater than memblock size 10"}},
      {"int at an offset whose end wraps 32 bits",
       [] { return TYN::GetMemblockInt(1, 0xFFFFFFFEu); },
       0,
       {"Failed to get int from memblock 1, offset -2 is greater than memblock size 10"}},
      {"float at an odd offset", [] { return TYN::GetMemblockFloat(1, 4); }, -1.0, {}},
      {"float at size - 3",
       [] { return TYN::GetMemblockFloat(1, 7); },
       0,
       {"Failed to get float from memblock 1, offset 7 is greater than memblock size 10"}},
      {"byte of no memblock",
       [] { return TYN::GetMemblockByte(2, 0); },
       0,
       {"Failed to get memblock byte, memblock 2 does not exist"}},
      {"int of no memblock",
       [] { return TYN::GetMemblockInt(2, 0); },
       0,
       {"Failed to get memblock int, memblock 2 does not exist"}},
      {"float of no memblock",
       [] { return TYN::GetMemblockFloat(2, 0); },
       0,
       {"Failed to get memblock float, memblock 2 does not exist"}},
  };
  for (const Case& c : cases) {
    // A refused read returns 0, which could also be a stored value, so the reports are compared
    // next to it.
    EXPECT_EQ(c.command(), c.value) << c.name;
    EXPECT_EQ(TakeReports(), c.reports) << c.name;
  }
}

TEST_F(Memblock, WritesAreClampedAndStayInsideTheBlock)
{
  TYN::CreateMemblock(1, 6);
  // The rows share one block, so each expected content builds on the row before. 40000 becomes
  // 32767, stored as FF 7F at bytes 1 and 2; -40000 becomes -32768, stored as 00 80 at 3 and 4.
  // The -2 at offset 4 then overwrites that 80. 0xFFFFFFFF + 2 is 1 in 32 bits, so the end must
  // not be computed there.
  struct Case {
    const char* name;
    std::function<void()> command;
    Bytes after;
    Reports reports;
  } const cases[] = {
      {"byte 300 is 255", [] { TYN::SetMemblockByte(1, 0, 300); }, {255, 0, 0, 0, 0, 0}, {}},
      {"byte -5 is 0", [] { TYN::SetMemblockByte(1, 0, -5); }, {0, 0, 0, 0, 0, 0}, {}},
      {"byte at the size",
       [] { TYN::SetMemblockByte(1, 6, 1); },
       {0, 0, 0, 0, 0, 0},
       {"Failed to write byte to memblock 1, offset 6 is greater than memblock size 6"}},
      {"short above 32767", [] { TYN::SetMemblockShort(1, 1, 40000); }, {0, 0xFF, 0x7F, 0, 0, 0}, {}},
      {"short below -32768", [] { TYN::SetMemblockShort(1, 3, -40000); }, {0, 0xFF, 0x7F, 0x00, 0x80, 0}, {}},
      {"short -2 at the last pair",
       [] { TYN::SetMemblockShort(1, 4, -2); },
       {0, 0xFF, 0x7F, 0x00, 0xFE, 0xFF},
       {}},
      {"short over the end",
       [] { TYN::SetMemblockShort(1, 5, 1); },
       {0, 0xFF, 0x7F, 0x00, 0xFE, 0xFF},
       {"Failed to write short to memblock 1, offset 5 is greater than memblock size 6"}},
      {"short at an offset whose end wraps 32 bits",
       [] { TYN::SetMemblockShort(1, 0xFFFFFFFFu, 1); },
       {0, 0xFF, 0x7F, 0x00, 0xFE, 0xFF},
       {"Failed to write short to memblock 1, offset -1 is greater than memblock size 6"}},
      {"byte of no memblock",
       [] { TYN::SetMemblockByte(2, 0, 1); },
       {0, 0xFF, 0x7F, 0x00, 0xFE, 0xFF},
       {"Failed to write memblock byte, memblock 2 does not exist"}},
      {"short of no memblock",
       [] { TYN::SetMemblockShort(2, 0, 1); },
       {0, 0xFF, 0x7F, 0x00, 0xFE, 0xFF},
       {"Failed to write memblock short, memblock 2 does not exist"}},
  };
  for (const Case& c : cases) {
    c.command();
    // The whole block is compared, also after a refused write, so a byte written beside the target
    // or before the refusal would show.
    EXPECT_EQ(Read(1), c.after) << c.name;
    EXPECT_EQ(TakeReports(), c.reports) << c.name;
  }
}

TEST_F(Memblock, TwoShortWritesMakeTheWordsOfAnImageHeader)
{
  // How the game writes the width and height of an image memblock.
  TYN::CreateMemblock(1, 12);
  // A short fills only the low half of the 32-bit word. The word reads as the same number because
  // a new memblock is zeroed and the value is not negative. 32767 is the largest a short can hold,
  // and so the largest width written this way.
  TYN::SetMemblockShort(1, 0, 32767);
  TYN::SetMemblockShort(1, 4, 300);
  EXPECT_EQ(TYN::GetMemblockInt(1, 0), 32767);
  EXPECT_EQ(TYN::GetMemblockInt(1, 4), 300);
}

// ------------------------------------------------------------------ files

TEST_F(Memblock, FilesAreWrittenFromAndReadIntoMemblocks)
{
  // Both folder paths come from this object, so it stands before the first file command and lives
  // to the end of the test.
  tyn_test::TempFolders folders;
  const Bytes bytes = {1, 0, 255, 7, 0, 42};
  Make(1, bytes);
  // Neither "made" nor "here" exists yet; writing the file makes the folders on its path.
  TYN::CreateFileFromMemblock("made/here/data.bin", 1);
  // Read back with a plain stream, so a mistake shared by the two memblock file commands could not
  // cancel itself out.
  std::ifstream in(folders.writeDir + "made/here/data.bin", std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), bytes);

  // An existing file is replaced; the ID 0 is accepted and no limit applies.
  Make(2, {9, 8});
  TYN::CreateFileFromMemblock("made/here/data.bin", 2);
  TYN::CreateMemblockFromFile(0, "made/here/data.bin");
  // The new file has 2 bytes. Had the old one of 6 been overwritten in place, its last 4 would
  // follow.
  EXPECT_EQ(Read(0), (Bytes{9, 8}));
  EXPECT_TRUE(TakeReports().empty());

  // Reads also take files of the read folder and "raw:" paths.
  std::ofstream(folders.readDir + "empty.bin", std::ios::binary).close();
  // The file lies in the read folder only. An empty file is not a failure: it makes a memblock of
  // size 0.
  TYN::CreateMemblockFromFile(3, "empty.bin");
  EXPECT_EQ(TYN::GetMemblockExists(3), 1);
  EXPECT_EQ(TYN::GetMemblockSize(3), 0u);
  const std::string raw = "raw:" + folders.writeDir + "made/here/data.bin";
  TYN::CreateMemblockFromFile(4, raw.c_str());
  EXPECT_EQ(Read(4), (Bytes{9, 8}));
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(Memblock, FileConversionsReportTheirFailures)
{
  tyn_test::TempFolders folders;
  TYN::CreateMemblock(1, 4);
  // Serves twice: as a file standing where a folder is needed, and as a readable file whose
  // memblock ID is taken.
  std::ofstream(folders.writeDir + "a file", std::ios::binary) << "x";

  TYN::CreateFileFromMemblock("out.bin", 2);
  EXPECT_EQ(TakeReports(), Reports{"Failed to create file out.bin from memblock 2, memblock does not exist"});
  // The missing memblock is noticed before the file is opened, so no empty file is left behind.
  EXPECT_FALSE(std::filesystem::exists(folders.writeDir + "out.bin"));

  // A folder on the path is a file: the write cannot open.
  TYN::CreateFileFromMemblock("a file/out.bin", 1);
  // Opening may report a message of its own before this one, so only the last is compared.
  Reports reports = TakeReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(),
            "Failed to create file a file/out.bin from memblock 1, could not open file for writing");

  // The file can be read, so the ID in use is all that stops this. The old block keeps its 4
  // bytes, where the file would have given 1.
  TYN::CreateMemblockFromFile(1, "a file");
  EXPECT_EQ(TakeReports(), Reports{"Failed to create memblock 1 from file a file, memblock already exists"});
  EXPECT_EQ(TYN::GetMemblockSize(1), 4u);

  TYN::CreateMemblockFromFile(2, "none.bin");
  reports = TakeReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), "Failed to create memblock 2 from file none.bin, file does not exist");
  EXPECT_EQ(TYN::GetMemblockExists(2), 0);
}

// ------------------------------------------------------------------ sounds

TEST_F(Memblock, ASoundIsMadeFromASoundMemblock)
{
  // 1 channel, 16 bits, 8000 Hz, 2 frames.
  Make(1, {1, 0, 16, 0, 0x40, 0x1F, 0, 0, 2, 0, 0, 0, 0x34, 0x12, 0xCC, 0xED});
  // The header is 12 bytes: channels and bits as 16-bit numbers, then the rate (0x1F40 is 8000)
  // and the frame count as 32-bit ones. 2 frames of one 16-bit channel are the 4 bytes of sound
  // that follow.
  TYN::CreateSoundFromMemblock(17, 1);
  EXPECT_TRUE(TakeReports().empty());
  ASSERT_EQ(TYN::GetSoundExists(17), 1);
  const cSoundFile* sound = cSoundMgr::GetFile(17);
  EXPECT_EQ(sound->m_fmt.nSamplesPerSec, 8000u);
  ASSERT_EQ(sound->m_uDataSize, 4u);
  EXPECT_EQ(Bytes(sound->m_pRawData, sound->m_pRawData + 4), (Bytes{0x34, 0x12, 0xCC, 0xED}));

  TYN::CreateSoundFromMemblock(18, 2);
  EXPECT_EQ(TakeReports(), Reports{"Failed to create sound 18 from memblock 2, memblock does not exist"});
}

// ------------------------------------------------------ mesh memblocks

// Two vertices of "position" (3 floats), "color" (4 bytes) and "uv" (2
// floats): a vertex of 24 bytes from byte 60.
const unsigned kVertexStart = 60;
// The header takes 24 bytes and a descriptor 4 plus its padded name field: 16, 12 and 8 for the
// three, which ends them at byte 60. Two vertices of 24 bytes bring the block to 108. Within a
// vertex, "position" starts at 0, "color" at 12 and "uv" at 16. The tests below compute with these
// offsets, so a changed attribute moves them all.
Bytes TwoVertexMesh()
{
  Bytes out;
  tyn_test::PutHeader(out, 2, 0, 3, 24, kVertexStart, 0);
  PutDescriptor(out, 0, 3, "position", 12);
  PutDescriptor(out, 1, 4, "color", 8);
  PutDescriptor(out, 0, 2, "uv", 4);
  for (float f : {1.f, 2.f, 3.f}) PutFloat(out, f);
  out.insert(out.end(), {10, 20, 30, 40});
  for (float f : {0.25f, 0.5f}) PutFloat(out, f);
  for (float f : {-4.f, 5.5f, 6.f}) PutFloat(out, f);
  out.insert(out.end(), {250, 0, 128, 255});
  for (float f : {1.f, 0.75f}) PutFloat(out, f);
  return out;
}

TEST_F(Memblock, MeshVerticesAreReadByAttributeName)
{
  Make(1, TwoVertexMesh());
  // The floats are all exact in binary, so they can be compared with == and need no tolerance.
  struct Case {
    unsigned vertex;
    float x, y, z, u, v;
    int red, green, blue, alpha;
  } const cases[] = {
      {0, 1, 2, 3, 0.25f, 0.5f, 10, 20, 30, 40},
      {1, -4, 5.5f, 6, 1, 0.75f, 250, 0, 128, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TYN::GetMeshMemblockVertexX(1, c.vertex), c.x);
    EXPECT_EQ(TYN::GetMeshMemblockVertexY(1, c.vertex), c.y);
    EXPECT_EQ(TYN::GetMeshMemblockVertexZ(1, c.vertex), c.z);
    EXPECT_EQ(TYN::GetMeshMemblockVertexU(1, c.vertex), c.u);
    EXPECT_EQ(TYN::GetMeshMemblockVertexV(1, c.vertex), c.v);
    EXPECT_EQ(TYN::GetMeshMemblockVertexRed(1, c.vertex), c.red);
    EXPECT_EQ(TYN::GetMeshMemblockVertexGreen(1, c.vertex), c.green);
    EXPECT_EQ(TYN::GetMeshMemblockVertexBlue(1, c.vertex), c.blue);
    EXPECT_EQ(TYN::GetMeshMemblockVertexAlpha(1, c.vertex), c.alpha);
  }
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(Memblock, MeshVertexSettersWriteTheirAttributeOnly)
{
  Make(1, TwoVertexMesh());
  // The colour parts are clamped like single bytes: 300 becomes 255 and -5 becomes 0.
  TYN::SetMeshMemblockVertexColor(1, 1, 300, -5, 7, 255);
  // Texture coordinates are floats and are stored as given, also outside 0 to 1.
  TYN::SetMeshMemblockVertexUV(1, 0, 9, -1);
  EXPECT_TRUE(TakeReports().empty());
  Bytes expected = TwoVertexMesh();
  // The second vertex starts at byte 84, so its colour is at 96; the first vertex's uv is at 60 +
  // 16 = 76.
  const unsigned second = kVertexStart + 24;
  std::memcpy(&expected[second + 12], "\xFF\x00\x07\xFF", 4);
  Bytes uv;
  PutFloat(uv, 9);
  PutFloat(uv, -1);
  std::memcpy(&expected[kVertexStart + 16], uv.data(), 8);
  // Comparing the whole block shows that the header, the descriptors and the other vertex's values
  // are untouched.
  EXPECT_EQ(Read(1), expected);
}

TEST_F(Memblock, MeshVertexAccessorsReportWhatStopsThem)
{
  Make(1, TwoVertexMesh());
  // One byte less than the 24 of a mesh header.
  TYN::CreateMemblock(2, 23);
  Bytes noUV = TwoVertexMesh();
  noUV[8] = 2;  // the "uv" descriptor is no longer counted
  Make(3, noUV);
  Bytes cut = TwoVertexMesh();
  // Leaves 104 bytes, while the second vertex runs from 84 to 108.
  cut.resize(cut.size() - 4);  // the last vertex's v is missing
  Make(4, cut);
  TakeReports();
  // The setters return nothing, so a comma expression gives them the 0.0 that a refused getter
  // returns. Vertex 2 would start at 60 + 2 x 24 = 108, exactly the size of the block. In the cut
  // block the second vertex's red, at byte 96, is still there, but it is refused because the
  // vertex as a whole does not fit.
  struct Case {
    const char* name;
    std::function<double()> command;
    Reports reports;
  } const cases[] = {
      {"no memblock",
       [] { return TYN::GetMeshMemblockVertexX(9, 0); },
       {"Failed to get memblock 9 vertex X, memblock does not exist"}},
      {"smaller than a header",
       [] { return TYN::GetMeshMemblockVertexY(2, 0); },
       {"Failed to get memblock 2 vertex Y, memblock is not big enough to be holding a mesh"}},
      {"no uv",
       [] { return TYN::GetMeshMemblockVertexU(3, 0); },
       {"Failed to get memblock 3 vertex U, no UV attribute found for this mesh"}},
      {"no uv to set",
       [] { return TYN::SetMeshMemblockVertexUV(3, 0, 1, 1), 0.0; },
       {"Failed to set memblock 3 vertex UV, no UV attribute found for this mesh"}},
      {"vertex past the end",
       [] { return TYN::GetMeshMemblockVertexZ(1, 2); },
       {"Failed to get memblock 1 vertex Z, memblock is not holding a mesh or it is not formatted "
        "correctly"}},
      // 178956970 x 24 + 60 is 2^32 + 44: in 32 bits it would wrap back to
      // byte 44, inside the block.
      {"vertex whose start wraps 32 bits",
       [] { return TYN::GetMeshMemblockVertexX(1, 178956970); },
       {"Failed to get memblock 1 vertex X, memblock is not holding a mesh or it is not formatted "
        "correctly"}},
      {"colour of a vertex whose start wraps 32 bits",
       [] { return TYN::SetMeshMemblockVertexColor(1, 178956970, 1, 1, 1, 1), 0.0; },
       {"Failed to set memblock 1 vertex color, memblock is not holding a mesh or it is not formatted "
        "correctly"}},
      {"a vertex cut short",
       [] { return TYN::GetMeshMemblockVertexRed(4, 1); },
       {"Failed to get memblock 4 vertex red, memblock is not holding a mesh or it is not formatted "
        "correctly"}},
      {"uv of a vertex cut short",
       [] { return TYN::SetMeshMemblockVertexUV(4, 1, 1, 1), 0.0; },
       {"Failed to set memblock 4 vertex UV, memblock is not holding a mesh or it is not formatted "
        "correctly"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.command(), 0.0) << c.name;
    EXPECT_EQ(TakeReports(), c.reports) << c.name;
  }
  // The refused uv write stored nothing, not even the u that would still have fitted.
  EXPECT_EQ(Read(4), cut);
  // The same vertex of the whole block reads.
  EXPECT_EQ(TYN::GetMeshMemblockVertexRed(1, 1), 250);
}

TEST_F(Memblock, DescriptorsPastTheDataEndTheWalk)
{
  // The "uv" descriptor's name field runs past the block.
  Bytes block = TwoVertexMesh();
  // The header, two whole descriptors, the 4 bytes before the third name and 2 of its 4 name
  // bytes: 58 in all. The letters "uv" are there, but a name field that is not whole must not
  // match.
  block.resize(24 + 16 + 12 + 4 + 2);
  Make(1, block);
  EXPECT_EQ(TYN::GetMeshMemblockVertexU(1, 0), 0);
  EXPECT_EQ(TakeReports(), Reports{"Failed to get memblock 1 vertex U, no UV attribute found for this mesh"});
  // A count far beyond the descriptors there are stops at the end too.
  block = TwoVertexMesh();
  // Sets the attribute count, the third word of the header, to 0x7FFFFFFF. The walk has to be
  // ended by the size of the block, as the count would lead it far outside.
  block[8] = 0xFF, block[9] = 0xFF, block[10] = 0xFF, block[11] = 0x7F;
  // Without this change the third descriptor would match and the walk would end there, never
  // reaching the end of the data.
  block[kVertexStart - 4 + 1] = 'x';  // "ux"
  // Cuts the vertices off, so that no bytes after the descriptors can be taken for further ones.
  block.resize(kVertexStart);
  Make(2, block);
  EXPECT_EQ(TYN::GetMeshMemblockVertexU(2, 0), 0);
  EXPECT_EQ(TakeReports(), Reports{"Failed to get memblock 2 vertex U, no UV attribute found for this mesh"});
}

TEST_F(Memblock, ACachedLocationServesOnlyWhileItsNameStillMatches)
{
  Make(1, TwoVertexMesh());
  EXPECT_EQ(TYN::GetMeshMemblockVertexRed(1, 0), 10);  // caches the location of "color"
  // The header, the whole "position" descriptor and the 4 bytes before the next name: "color"
  // begins at byte 44.
  const unsigned colorName = 24 + 16 + 4;
  // Renamed: the descriptors are walked anew and "color" is gone.
  TYN::SetMemblockByte(1, colorName + 1, 'x');
  // The colour bytes have not moved, so a cached location used without looking at the name would
  // still return 10.
  EXPECT_EQ(TYN::GetMeshMemblockVertexRed(1, 0), 0);
  EXPECT_EQ(TakeReports(),
            Reports{"Failed to get memblock 1 vertex red, no color attribute found for this mesh"});
  // The descriptors rewritten so that "color" comes first and "position"
  // second: the location cached for "position" names "color" now.
  TYN::SetMemblockByte(1, colorName + 1, 'o');
  // Restores the name, then reads an X so that the location of "position" is cached before the
  // descriptors change.
  EXPECT_EQ(TYN::GetMeshMemblockVertexX(1, 1), -4);
  Bytes rewritten;
  // Now two attributes, a vertex of 16 bytes and the vertices from 24 + 16 + 16 = 56. The name
  // field of "color" is 12 bytes long this time, so the second descriptor begins at 40.
  tyn_test::PutHeader(rewritten, 2, 0, 2, 16, 56, 0);
  PutDescriptor(rewritten, 1, 4, "color", 12);
  PutDescriptor(rewritten, 0, 3, "position", 12);
  // The positions are 7, 8, 9 for the first vertex and 8, 9, 10 for the second, each after 4
  // colour bytes.
  for (float f : {7.f, 8.f}) {
    rewritten.insert(rewritten.end(), {1, 2, 3, 4});
    for (int i = 0; i < 3; ++i) PutFloat(rewritten, f + i);
  }
  // Written into the same memblock rather than a new one: ID, storage and size stay as they were,
  // so only the names can tell that the cached location is out of date. The 88 bytes leave the
  // last 20 of the old block behind, past the two vertices.
  for (size_t i = 0; i < rewritten.size(); ++i) TYN::SetMemblockByte(1, unsigned(i), rewritten[i]);
  // The second vertex starts at 56 + 16 = 72 and its position 4 bytes later, at 76. Read at offset
  // 0 of the vertex, as before the change, the colour bytes would come out as a float.
  EXPECT_EQ(TYN::GetMeshMemblockVertexX(1, 1), 8);
  EXPECT_EQ(TYN::GetMeshMemblockVertexZ(1, 0), 9);
  EXPECT_TRUE(TakeReports().empty());
}

}  // namespace
