/*
 * Tests file access by two routes: the TYN commands, which find an open file by its number in the
 * shared table g_Files, and cFile objects used directly. Tests usually write under a relative
 * name, which lands in the temporary write folder, then close the file and check its bytes on disk
 * or read them back. Closing comes before checking, because written data may still sit in a
 * buffer. Errors do not throw here, so the failure tests compare the last error text.
 */
#include "core/base/File.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "core/base/IdTable.h"
#include "core/base/FolderFixture.h"

namespace {

class FileTest : public FolderTest {
 protected:
  void TearDown() override
  {
    // Runs before the base class removes the folders, since Windows does not delete a file that is
    // still open. It also frees the IDs: one left in use would make the next test's open fail with
    // "already exists".
    TYN::CloseAllFiles();
    FolderTest::TearDown();
  }

  // Copies the line and frees the array that ReadLine hands over. An unknown or write-only ID
  // yields an empty text as well, so the error cases can use this helper too.
  static std::string Line(unsigned int id)
  {
    char* text = TYN::ReadLine(id);
    std::string out = text;
    delete[] text;
    return out;
  }
};

TEST_F(FileTest, NumbersRoundTripById)
{
  TYN::OpenToWrite(1, "deep/new/folder/numbers.bin");
  ASSERT_TRUE(Exists(writeDir + "deep/new/folder"));
  const int values[] = {0, -1, 0x12345678, INT_MIN, INT_MAX};
  for (int v : values) TYN::WriteInteger(1, v);
  TYN::CloseFile(1);
  // The third value starts at 2 * 4 = 8. Integers are stored low byte first, so 0x12345678 becomes
  // 78 56 34 12.
  EXPECT_EQ(ReadText(writeDir + "deep/new/folder/numbers.bin").substr(8, 4),
            std::string("\x78\x56\x34\x12", 4));

  TYN::OpenToRead(2, "deep/new/folder/numbers.bin");
  EXPECT_EQ(TYN::GetFileSize(2), 20);
  for (int v : values) EXPECT_EQ(TYN::ReadInteger(2), v);
  EXPECT_EQ(TYN::GetFilePos(2), 20);
  EXPECT_EQ(TYN::FileEOF(2), 0);  // no read has met the end yet
  // A read at the end answers 0, just like a stored zero byte; only FileEOF tells the two apart.
  EXPECT_EQ(TYN::ReadByte(2), 0);
  EXPECT_EQ(TYN::FileEOF(2), 1);

  TYN::SetFilePos(2, 4);
  EXPECT_EQ(TYN::FileEOF(2), 0);  // a seek clears the end
  // Offset 4 is the first byte of -1, which is FF throughout. The byte comes back unsigned, as 255
  // and not -1.
  EXPECT_EQ(TYN::ReadByte(2), 0xFF);
  TYN::SetFilePos(2, 18);
  // INT_MAX fills bytes 16 to 19 as FF FF FF 7F. From 18 only FF 7F remain, and the missing high
  // bytes count as zero.
  EXPECT_EQ(TYN::ReadInteger(2), 0x7FFF);  // two bytes left: the low bytes
  TYN::CloseFile(2);
}

TEST_F(FileTest, FloatsBytesAndData)
{
  cFile out;
  ASSERT_TRUE(out.OpenToWrite("data.bin"));
  float f = -1.25f;
  out.WriteData(&f, 4);
  out.WriteData("\x01\xFE", 2);
  out.Close();

  cFile in;
  ASSERT_TRUE(in.OpenToRead("data.bin"));
  EXPECT_EQ(in.ReadFloat(), -1.25f);
  EXPECT_EQ(in.ReadByte(), 1);
  EXPECT_EQ(in.ReadByte(), 0xFE);
  in.Seek(0);
  char buffer[16];
  // Asks for 16 bytes and gets the 6 there are, 4 of the float and 2 single ones. Coming up short
  // is what sets the end of file checked next.
  EXPECT_EQ(in.ReadData(buffer, sizeof buffer), 6);
  EXPECT_TRUE(in.IsEOF());
  EXPECT_EQ(in.GetSize(), 6);

  // Appending keeps what is there.
  ASSERT_TRUE(out.OpenToWrite("data.bin", true));
  // Four more bytes after the 6 already there make the 10 expected below.
  out.WriteInteger(7);
  out.Close();
  EXPECT_EQ(ReadText(writeDir + "data.bin").size(), 10u);
  // Writing without appending empties the file first.
  ASSERT_TRUE(out.OpenToWrite("data.bin"));
  out.Close();
  EXPECT_EQ(ReadText(writeDir + "data.bin").size(), 0u);
}

TEST_F(FileTest, LinesOfAnyLength)
{
  // The lengths around 256 and the longer ones would expose a reader that loses or repeats a
  // character where one fixed block meets the next.
  std::vector<std::string> lines = {
      "first",
      "",
      std::string(255, 'a'),
      std::string(256, 'b'),
      std::string(257, 'c'),
      std::string(384, 'd'),
      std::string(1000, 'e'),
      "\xC3\xA9t\xC3\xA9",
      "last",
  };
  std::string content;
  for (const std::string& l : lines) content += l + "\r\n";
  // The count of 10 is needed because a string built from the bare literal would stop at the NUL.
  // "\xE9" stands apart from "1252" because a hex escape would take in the digits that follow.
  // These lines end in a bare line feed, the earlier ones in "\r\n".
  content += std::string("nul\0after\n", 10) + "\xE9" + "1252\n" + "tail";
  WriteText(writeDir + "lines.txt", content);
  lines.push_back("nul");  // a NUL ends the line, the position moves on
  lines.push_back(
      "\xC3\xA9"
      "1252");              // ill-formed bytes are read as Windows-1252
  lines.push_back("tail");  // the end of the file ends the last line

  TYN::OpenToRead(3, "lines.txt");
  for (const std::string& l : lines) {
    EXPECT_EQ(TYN::FileEOF(3), 0);
    EXPECT_EQ(Line(3), l);
  }
  EXPECT_EQ(TYN::FileEOF(3), 1);
  EXPECT_EQ(Line(3), "");
}

// Past 2 GB (where the C runtime's long positions end on Windows) the
// position and size read as INT_MAX and lines are still read where they are.
// Only the file's last bytes are written: the rest is a hole.
TEST_F(FileTest, PastTwoGigabytesPositionsClampAndLinesReadOn)
{
  // The shift is done in 64 bits because 2 to the 31st does not fit an int.
  const int64_t twoGB = int64_t(1) << 31;
  FILE* out = OpenFileUtf8((writeDir + "big.txt").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(SeekFile(out, twoGB - 1, SEEK_SET));
  std::fputs("\nabc\ndef", out);  // the line feed at INT_MAX, "abc" from 2 GB on
  // Eight bytes written from 2 GB - 1 end at 2 GB + 7.
  EXPECT_EQ(TellFile(out), twoGB + 7);
  std::fclose(out);

  cFile in;
  ASSERT_TRUE(in.OpenToRead("big.txt"));
  EXPECT_EQ(in.GetSize(), INT_MAX);
  in.Seek(INT_MAX);
  cString line;
  EXPECT_EQ(in.ReadLine(line), 0);
  // The line feed at INT_MAX has been consumed, so the real position is now 2 GB, but the int
  // result stays clamped. Only the next line read shows that the file has moved on.
  EXPECT_EQ(in.GetPos(), INT_MAX);
  EXPECT_EQ(in.ReadLine(line), 3);
  EXPECT_STREQ(line.GetStr(), "abc");
  EXPECT_EQ(in.ReadLine(line), 3);
  EXPECT_STREQ(line.GetStr(), "def");
  EXPECT_TRUE(in.IsEOF());
}

TEST_F(FileTest, TrailingLineFeedGivesOneEmptyLine)
{
  WriteText(writeDir + "two.txt", "one\ntwo\n");
  cFile file;
  ASSERT_TRUE(file.OpenToRead("two.txt"));
  std::vector<std::string> seen;
  cString line;
  // After "two\n" no read has met the end yet, so the loop runs once more and gets an empty line.
  // A file without the last line feed would give just "one" and "two".
  while (!file.IsEOF()) {
    int length = file.ReadLine(line);
    EXPECT_EQ(length, (int)line.GetLength());
    seen.push_back(line.GetStr());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", ""}));
}

TEST_F(FileTest, FoldersAndRawPaths)
{
  // The same name with different contents in each folder shows which one an open picks: the write
  // folder comes first.
  WriteText(writeDir + "both.txt", "from write\n");
  WriteText(readDir + "both.txt", "from read\n");
  WriteText(readDir + "sub/only.txt", "read only\n");

  TYN::OpenToRead(1, "both.txt");
  EXPECT_EQ(Line(1), "from write");
  TYN::SetFolder("sub");
  TYN::OpenToRead(2, "only.txt");
  EXPECT_EQ(Line(2), "read only");
  // Back to the root, because the plain names below would otherwise be looked up under "sub".
  TYN::SetFolder("");

  // A parent step in a write path lands in the write folder's root.
  TYN::OpenToWrite(3, "../../escaped.txt");
  TYN::CloseFile(3);
  EXPECT_TRUE(Exists(writeDir + "escaped.txt"));
  EXPECT_FALSE(Exists(root + "/escaped.txt"));

  // A raw path names its file in full and bypasses both folders. Opening it for writing also
  // creates the missing "raw/dir" folders.
  const std::string raw = "raw:" + root + "/raw/dir/file.txt";
  TYN::OpenToWrite(4, raw.c_str());
  TYN::WriteInteger(4, 0x0A636261);  // "abc\n"
  TYN::CloseFile(4);
  EXPECT_EQ(ReadText(root + "/raw/dir/file.txt"), "abc\n");
  TYN::OpenToRead(5, raw.c_str());
  EXPECT_EQ(Line(5), "abc");
  EXPECT_EQ(TYN::GetFileExists(raw.c_str()), 1);
  EXPECT_EQ(TYN::GetFileExists("both.txt"), 1);
  EXPECT_EQ(TYN::GetFileExists("missing.txt"), 0);
}

TEST_F(FileTest, CommandErrors)
{
  WriteText(writeDir + "present.txt", "x");
  // Files 10 and 11 stay open through the whole table: the "in use" cases need their IDs taken,
  // and the wrong-direction cases need one file open for writing and one for reading.
  TYN::OpenToWrite(10, "written.bin");
  TYN::OpenToRead(11, "present.txt");

  struct Case {
    const char* what;
    std::function<void()> run;
    std::string error;
  };
  const Case cases[] = {
      {"read ID 0", [] { TYN::OpenToRead(0, "present.txt"); },
       "Failed to open file for reading, ID must be greater than 0"},
      {"write ID 0", [] { TYN::OpenToWrite(0, "x.txt"); },
       "Failed to open file for writing, ID must be greater than 0"},
      {"read ID in use", [] { TYN::OpenToRead(11, "present.txt"); },
       "Failed to open file for reading, File 11 already exists"},
      {"write ID in use", [] { TYN::OpenToWrite(10, "x.txt"); },
       "Failed to open file for writing, File 10 already exists"},
      {"missing", [] { TYN::OpenToRead(12, "missing.txt"); }, "Could not find file missing.txt"},
      {"unknown ID", [] { EXPECT_EQ(TYN::FileEOF(77), 1); }, "File 77 does not exist"},
      {"unknown close", [] { TYN::CloseFile(78); }, "File 78 does not exist"},
      {"unknown line", [] { EXPECT_EQ(Line(79), ""); }, "File 79 does not exist"},
      {"read a written file", [] { EXPECT_EQ(TYN::ReadByte(10), 0); },
       "Cannot read from file opened for writing"},
      {"line of a written file", [] { EXPECT_EQ(Line(10), ""); }, "Cannot read from file opened for writing"},
      {"write a read file", [] { TYN::WriteInteger(11, 5); }, "Cannot write to file opened for reading"},
      {"read data when closed",
       [] {
         char b[4];
         EXPECT_EQ(cFile().ReadData(b, 4), -1);
       },
       "cFile::ReadData() cannot not read from file, file not open"},
      {"read line when closed",
       [] {
         cString l;
         EXPECT_EQ(cFile().ReadLine(l), -1);
       },
       "Cannot read from file, file not open"},
  };
  for (const Case& c : cases) {
    // Without the marker, a case that reports nothing could pass on the text left by the case
    // before it, as two neighbours expect the same message.
    MarkLastError();
    c.run();
    EXPECT_EQ(LastError(), c.error) << c.what;
  }
  // The failed open of ID 12 left no entry in the table, and the refused write to file 11 left its
  // content alone.
  EXPECT_EQ(TYN::g_Files.GetItem(12), nullptr);
  EXPECT_EQ(ReadText(writeDir + "present.txt"), "x");

  // A file that is not open answers 0 and reports nothing.
  MarkLastError();
  // Unlike ReadData and ReadLine, which report an error and return -1 on a closed file, these
  // calls are silent. Opening an empty or null name also just returns false.
  cFile closed;
  EXPECT_EQ(closed.ReadByte(), 0);
  EXPECT_EQ(closed.ReadInteger(), 0);
  EXPECT_EQ(closed.ReadFloat(), 0.0f);
  EXPECT_EQ(closed.GetSize(), 0);
  EXPECT_EQ(closed.GetPos(), 0);
  EXPECT_TRUE(closed.IsEOF());
  closed.WriteInteger(1);
  EXPECT_FALSE(closed.OpenToRead(""));
  EXPECT_FALSE(closed.OpenToWrite(nullptr));
  EXPECT_EQ(LastError(), "marker");
}

TEST_F(FileTest, CloseAllFilesFlushesAndEmptiesTheTable)
{
  TYN::OpenToWrite(1, "a.txt");
  TYN::OpenToWrite(2, "b.txt");
  // Four equal bytes, so the expected text does not depend on byte order.
  TYN::WriteInteger(1, 0x41414141);
  TYN::WriteInteger(2, 0x42424242);
  TYN::CloseAllFiles();
  EXPECT_EQ(TYN::g_Files.GetCount(), 0u);
  EXPECT_EQ(ReadText(writeDir + "a.txt"), "AAAA");
  EXPECT_EQ(ReadText(writeDir + "b.txt"), "BBBB");
}

}  // namespace
