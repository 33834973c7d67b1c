// The file readers on outside file content: bytes, numbers, blocks and lines
// in a random order with random seeks, through a file object and through the
// file commands. Every read stays inside what it was given, and a line comes
// back well-formed, without its line feed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/File.h"
#include "core/base/Folders.h"
#include "core/base/String.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr unsigned int kFileId = 7;

// The returned length must match the string's own, so a reader cannot report bytes that it did not
// store.
void CheckLine(const cString& line, int length)
{
  FUZZ_CHECK(length == int(line.GetLength()));
  FUZZ_CHECK(std::strchr(line.GetStr(), '\n') == nullptr);
  FUZZ_CHECK(Utf8IsValid(line.GetStr()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Runs once per process, before the first open: the input file is written under write/ and then
  // opened by its bare name, which needs the write folder set.
  static const std::string folder = [] {
    std::string write = tyn_fuzz::TempHome() + "/write/";
    std::filesystem::create_directories(write);
    TYN::g_WriteFolder.SetStr(write.c_str());
    TYN::g_ReadFolder.SetStr((tyn_fuzz::TempHome() + "/read/").c_str());
    return write;
  }();
  TYN::g_CurrentFolder.SetStr("");

  FuzzedDataProvider in(data, size);
  // The length is drawn first, then the content, and what is left drives the loop below. With 100
  // bytes of input, one goes to the length; a length of 99 or 100 takes all the rest, and no
  // operation runs.
  std::vector<uint8_t> content = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, size));
  tyn_fuzz::WriteTempFile("write/fuzz.bin", content.data(), content.size());
  const int fileSize = int(content.size());

  cFile file;
  FUZZ_CHECK(file.OpenToRead("fuzz.bin"));
  TYN::OpenToRead(kFileId, "fuzz.bin");
  FUZZ_CHECK(TYN::GetFileSize(kFileId) == fileSize);

  // The 16 spare bytes let a read ask for more than the file holds, and keep the block non-empty
  // for an empty file.
  std::vector<char> block(fileSize + 16);
  // Each pass uses up input at least for its choice of operation, so the loop ends.
  while (in.remaining_bytes() > 0) {
    switch (in.ConsumeIntegralInRange(0, 9)) {
      case 0:
        // Targets reach 8 bytes before the start and 8 past the end, so the later reads also begin
        // from refused or out-of-range seeks.
        file.Seek(in.ConsumeIntegralInRange(-8, fileSize + 8));
        break;
      case 1: {
        int byte = file.ReadByte();
        FUZZ_CHECK(byte >= 0 && byte <= 255);
        break;
      }
      case 2:
        file.ReadInteger();
        file.ReadFloat();
        break;
      case 3: {
        unsigned int wanted = in.ConsumeIntegralInRange<unsigned int>(0, unsigned(block.size()));
        int got = file.ReadData(block.data(), wanted);
        FUZZ_CHECK(got >= 0 && unsigned(got) <= wanted);
        break;
      }
      case 4: {
        cString line;
        // The line is passed by reference, so the check sees what ReadLine stored, though both
        // stand in one call.
        CheckLine(line, file.ReadLine(line));
        break;
      }
      case 5:
        FUZZ_CHECK(file.GetSize() == fileSize);
        FUZZ_CHECK(file.GetPos() >= 0);
        file.IsEOF();
        break;
      case 6:
        TYN::SetFilePos(kFileId, in.ConsumeIntegralInRange(-8, fileSize + 8));
        break;
      case 7: {
        // The command hands over an array that the caller must release with delete[].
        char* line = TYN::ReadLine(kFileId);
        FUZZ_CHECK(std::strchr(line, '\n') == nullptr);
        delete[] line;
        break;
      }
      case 8:
        TYN::ReadByte(kFileId);
        TYN::ReadInteger(kFileId);
        TYN::ReadFloat(kFileId);
        break;
      default:
        TYN::FileEOF(kFileId);
        FUZZ_CHECK(TYN::GetFilePos(kFileId) >= 0);
        break;
    }
  }
  // Frees the fixed id, which the next input opens again.
  TYN::CloseFile(kFileId);
  return 0;
}
