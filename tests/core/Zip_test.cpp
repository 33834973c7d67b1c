// Zip extraction: archives made here with minizip, extracted on the
// extractor's thread and by the extraction routine itself.
#include "core/io/Zip.h"
#include "core/base/Error.h"
#include "core/base/File.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "support/TestEngine.h"
#include "support/TempFolders.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string name;
  std::string data;
  const char* password = nullptr;  // encrypts the entry
};

void MakeZip(const std::string& path, const std::vector<Entry>& entries, int append = APPEND_STATUS_CREATE)
{
  zipFile zip = zipOpen(path.c_str(), append);
  ASSERT_NE(zip, nullptr);
  for (const Entry& entry : entries) {
    zip_fileinfo info = {};
    ASSERT_EQ(
        zipOpenNewFileInZip3(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6,
                             0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, entry.password, 0),
        ZIP_OK);
    if (!entry.data.empty()) {
      ASSERT_EQ(zipWriteInFileInZip(zip, entry.data.data(), (unsigned)entry.data.size()), ZIP_OK);
    }
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

std::string ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Bytes that do not compress much, longer than one copy block.
std::string Noise(size_t size)
{
  std::string bytes(size, 0);
  unsigned state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = char(state >> 16);
  }
  return bytes;
}

// Every file and folder below root, as paths relative to it.
std::vector<std::string> Tree(const std::string& root)
{
  std::vector<std::string> found;
  for (auto& item : fs::recursive_directory_iterator(root))
    found.push_back(fs::relative(item.path(), root).generic_string());
  std::sort(found.begin(), found.end());
  return found;
}

class Zip : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN::SetErrorMode(1);
    tyn_test::CaptureReports(true);
  }
  void TearDown() override { tyn_test::CaptureReports(false); }

  tyn_test::TempFolders folders;
  std::string archive = folders.root + "/archive.zip";
  std::string out = folders.root + "/out/";
};

TEST_F(Zip, ExtracterThreadWritesFilesAndFoldersAndReachesFullProgress)
{
  const std::string big = Noise(40000);
  MakeZip(archive, {{"docs/", ""},
                    {"docs/readme.txt", "read me"},
                    {"a/b/c.bin", big},
                    {"empty/", ""},
                    {"top.txt", "top"}});

  // Backslashes of the destination become slashes; "raw:" writes outside the
  // write folder.
  std::string destination = "raw:" + folders.root + "\\out";
  TYN::ZipExtracter extracter;
  ASSERT_TRUE(extracter.SetPaths(("raw:" + archive).c_str(), destination.c_str(), nullptr));
  extracter.Start();
  extracter.Join();

  EXPECT_EQ(extracter.GetProgress(), 100.0f);
  EXPECT_EQ(ReadAll(out + "docs/readme.txt"), "read me");
  EXPECT_EQ(ReadAll(out + "a/b/c.bin"), big);
  EXPECT_EQ(ReadAll(out + "top.txt"), "top");
  // A folder entry makes nothing by itself.
  EXPECT_FALSE(fs::exists(out + "empty"));
  EXPECT_TRUE(tyn_test::TakeReports().empty());

  // The zip path was used up: a second run extracts nothing.
  fs::remove_all(out);
  extracter.Start();
  extracter.Join();
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(Zip, ArchiveAndDestinationResolveThroughTheFolders)
{
  // An archive in the read folder, a destination in the write folder.
  MakeZip(folders.readDir + "pack.zip", {{"sub/one.txt", "1"}});
  EXPECT_TRUE(TYN::ExtractZip("pack.zip", "unpacked", nullptr, nullptr, nullptr));
  EXPECT_EQ(ReadAll(folders.writeDir + "unpacked/sub/one.txt"), "1");

  // The write folder's copy of the archive is found first.
  MakeZip(folders.writeDir + "pack.zip", {{"sub/one.txt", "from write"}});
  EXPECT_TRUE(TYN::ExtractZip("pack.zip", "unpacked", nullptr, nullptr, nullptr));
  EXPECT_EQ(ReadAll(folders.writeDir + "unpacked/sub/one.txt"), "from write");
}

TEST_F(Zip, EntriesThatLeaveTheDestinationAreRefused)
{
  MakeZip(archive, {{"../escape1.txt", "x"},
                    {"a/../../escape2.txt", "x"},
                    {"..\\escape3.txt", "x"},
                    {"sub/..", "x"},
                    {"/escape4.txt", "x"},
                    {"\\escape5.txt", "x"},
                    {"C:/escape6.txt", "x"},
                    {"safe.txt", "safe"},
                    {"dots..in..name.txt", "dots"}});
  std::string destination = "raw:" + folders.root + "/deep/dest/";
  std::atomic<float> progress{0};
  EXPECT_TRUE(TYN::ExtractZip(("raw:" + archive).c_str(), destination.c_str(), nullptr, &progress, nullptr));
  EXPECT_EQ(progress.load(), 100.0f);

  // Nothing was written anywhere but the two plain entries.
  EXPECT_EQ(Tree(folders.root + "/deep"),
            (std::vector<std::string>{"dest", "dest/dots..in..name.txt", "dest/safe.txt"}));
  std::vector<std::string> errors = tyn_test::TakeReports();
  ASSERT_EQ(errors.size(), 7u);
  EXPECT_EQ(errors[0],
            "Failed to extract zip file - Entry name leaves the destination folder: ../escape1.txt");
  EXPECT_EQ(errors[6],
            "Failed to extract zip file - Entry name leaves the destination folder: C:/escape6.txt");
}

TEST_F(Zip, FailuresBeforeTheFirstEntry)
{
  std::ofstream(folders.root + "/garbage.zip") << "this is not an archive";
  MakeZip(archive, {{"one.txt", "1"}});
  struct Case {
    std::string path;
    bool stopFirst;
    float progress;
    std::string error;
  } cases[] = {
      {"nothere.zip", false, 0, "Failed to extract zip file - Could not find file at path: nothere.zip"},
      {"raw:" + folders.root + "/garbage.zip", false, 1,
       "Failed to extract zip file - Could not open the zip file: " + folders.root + "/garbage.zip"},
      {"raw:" + archive, true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::atomic<float> progress{50};
    std::atomic<bool> stop{c.stopFirst};
    EXPECT_FALSE(TYN::ExtractZip(c.path.c_str(), ("raw:" + out).c_str(), nullptr, &progress, &stop));
    EXPECT_EQ(progress.load(), c.progress);
    std::vector<std::string> errors = tyn_test::TakeReports();
    EXPECT_EQ(errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(Zip, AnArchiveWithoutEntriesGoesStraightToTheEnd)
{
  MakeZip(archive, {});
  std::atomic<float> progress{0};
  EXPECT_TRUE(
      TYN::ExtractZip(("raw:" + archive).c_str(), ("raw:" + out).c_str(), nullptr, &progress, nullptr));
  EXPECT_EQ(progress.load(), 100.0f);
  EXPECT_TRUE(tyn_test::TakeReports().empty());
}

// Past 2 GB, where the C runtime's long positions end on Windows: an archive
// behind 2 GB of other bytes (as a self-extractor's is; here a hole in the
// file) extracts.
TEST_F(Zip, AnArchivePastTwoGigabytesExtracts)
{
  FILE* file = OpenFileUtf8(archive.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(SeekFile(file, int64_t(1) << 31, SEEK_SET));
  std::fputc('x', file);
  std::fclose(file);
  MakeZip(archive, {{"far.txt", "far"}}, APPEND_STATUS_CREATEAFTER);

  EXPECT_TRUE(TYN::ExtractZip(("raw:" + archive).c_str(), ("raw:" + out).c_str(), nullptr, nullptr, nullptr));
  EXPECT_EQ(ReadAll(out + "far.txt"), "far");
  EXPECT_TRUE(tyn_test::TakeReports().empty());
}

TEST_F(Zip, EncryptedEntriesAreSkippedWithOrWithoutAPassword)
{
  MakeZip(archive, {{"plain.txt", "plain"}, {"secret.txt", "secret", "pw"}, {"after.txt", "after"}});
  for (const char* password : {"pw", "wrong", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(password ? password : "(none)");
    fs::remove_all(out);
    EXPECT_TRUE(
        TYN::ExtractZip(("raw:" + archive).c_str(), ("raw:" + out).c_str(), password, nullptr, nullptr));
    EXPECT_EQ(Tree(out), (std::vector<std::string>{"after.txt", "plain.txt"}));
    EXPECT_EQ(ReadAll(out + "plain.txt"), "plain");
    EXPECT_TRUE(tyn_test::TakeReports().empty());
  }
}

TEST_F(Zip, ANameLongerThanTheNameBufferIsSkipped)
{
  MakeZip(archive, {{std::string(600, 'n') + ".txt", "long"}, {"short.txt", "short"}});
  EXPECT_TRUE(TYN::ExtractZip(("raw:" + archive).c_str(), ("raw:" + out).c_str(), nullptr, nullptr, nullptr));
  EXPECT_EQ(Tree(out), std::vector<std::string>{"short.txt"});
}

#ifndef _WIN32
// Entry k's file is a pipe, and the entry is longer than a pipe holds, so the
// extraction waits inside entry k until the test reads it; the stop asked for
// before that ends the run after that entry.
TEST_F(Zip, AStopDuringAnEntryKeepsTheEntriesUpToItAndTheProgressOfIt)
{
  const float expected[] = {2, 26.5f, 51, 75.5f};
  std::vector<Entry> entries;
  for (int i = 0; i < 4; ++i) entries.push_back({"e" + std::to_string(i) + ".txt", Noise(300000 + i)});
  MakeZip(archive, entries);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    fs::remove_all(out);
    fs::create_directories(out);
    std::string pipe = out + "e" + std::to_string(k) + ".txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    std::atomic<float> progress{0};
    std::atomic<bool> stop{false};
    bool result = true;
    std::thread worker([&] {
      result = TYN::ExtractZip(("raw:" + archive).c_str(), ("raw:" + out).c_str(), nullptr, &progress, &stop);
    });
    std::ifstream reader(pipe, std::ios::binary);  // opens once the entry is being written
    stop = true;
    std::stringstream received;
    received << reader.rdbuf();
    worker.join();

    EXPECT_FALSE(result);
    EXPECT_EQ(progress.load(), expected[k]);
    EXPECT_EQ(received.str(), entries[(size_t)k].data);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fs::exists(out + "e" + std::to_string(i) + ".txt"), i <= k) << i;
  }
}
#endif

}  // namespace
