// The resource pack reader on packs written by the pack builder from small
// content: the scrambling, the offset table, every entry read back into its
// engine item under the registry's names, a changed byte changing only its
// item, and damaged packs, each ending with its message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/audio/Sound.h"
#include "core/base/Folders.h"
#include "core/face/App.h"
#include "game/assets/PackFormat.h"
#include "game/assets/ResourcePack.h"
#include "render/face/Images.h"
#include "render/face/Shaders.h"
#include "scene3d/face/Objects.h"
#include "support/PackContent.h"
#include "support/AssetsFixture.h"

namespace {

using tyn_test::Bytes;
using tyn_test::TakeReports;

// The number of UTF-8 characters of a text.
size_t Characters(const std::string& text)
{
  // Counts the bytes that start a character: continuation bytes have the form 10xxxxxx and are
  // skipped, so the two bytes C3 A9 count as one.
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

TEST(PackScramble, RunsTheCounterDownFromTheTopForEveryBlock)
{
  // Plain zeros are stored as the counter itself: from the top, 227, down
  // to the bottom, 29, and from the top again.
  Bytes zeros(400, 0);
  PackScramble(zeros.data(), zeros.size());
  EXPECT_EQ(Bytes(zeros.begin(), zeros.begin() + 4), Bytes({227, 226, 225, 224}));
  // One run of the counter is 199 bytes long, from 227 to 29. Byte 198 therefore gets 29 and byte
  // 199 gets 227 again; the second run ends at byte 397.
  EXPECT_EQ(Bytes(zeros.begin() + 197, zeros.begin() + 202), Bytes({30, 29, 227, 226, 225}));
  EXPECT_EQ(zeros[397], 29);
  EXPECT_EQ(zeros[398], 227);
  // A stored byte above the counter wraps: counter - byte + 256.
  Bytes stored = {65, 230, 255, 0};
  PackScramble(stored.data(), stored.size());
  // Byte by byte: 227 - 65 = 162, 226 - 230 + 256 = 252, 225 - 255 + 256 = 226, 224 - 0 = 224.
  EXPECT_EQ(stored, Bytes({162, 252, 226, 224}));
  // Unscrambling is the same operation.
  Bytes all(1000);
  // The step of 7 passes through all 256 byte values, and 1000 bytes cover five full runs of the
  // counter.
  for (size_t i = 0; i < all.size(); ++i) all[i] = uint8_t(i * 7 + 3);
  Bytes round = all;
  PackScramble(round.data(), round.size());
  EXPECT_NE(round, all);
  // Subtracting from the same counter twice gives the byte back, as c - (c - b) = b. This needs
  // the same block start both times, because the counter begins at the top with each call.
  PackScramble(round.data(), round.size());
  EXPECT_EQ(round, all);
}

TEST(PackIndex, GivesTheFixedOffsets)
{
  // An unknown type or an index outside its range gives 0, which is also the true offset of type
  // 1, index 0, so 0 alone does not show a failed lookup. Type 9 gives the pack's end whatever the
  // index.
  const struct {
    int32_t type, index, offset;
  } rows[] = {
      {1, 0, 0},        {1, 1, 16396},    {1, 2, 1064984},  {1, 3, 2113572},  {1, 27, 7815492},
      {1, 28, 8864080}, {1, 29, 0},       {1, -1, 0},       {2, 0, 8929628},  {2, 6, 9557284},
      {2, 7, 0},        {3, 0, 9597284},  {3, 7, 12202856}, {4, 0, 12232856}, {4, 6, 12247456},
      {8, 0, 12249302}, {8, 1, 12320117}, {8, 2, 0},        {9, 0, 12456322}, {9, 77, 12456322},
      {5, 0, 0},        {0, 3, 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(PackIndex::Lookup(row.type, row.index), row.offset) << row.type << ", " << row.index;
  }
  // The types lie back to back: each end is the offset where the next type's first entry starts,
  // and the last is the size of the whole pack.
  const struct {
    int32_t type;
    uint32_t end;
  } ends[] = {{1, 8929628}, {2, 9597284}, {3, 12232856}, {4, 12249302}, {8, 12456322}};
  for (const auto& row : ends) EXPECT_EQ(PackTypeEnd(row.type), row.end) << row.type;
}

class PackReader : public tyn_test::AssetsTest {
 protected:
  static void SetUpTestSuite()
  {
    // Building the pack once for the suite saves repeating it for each test. Without a display it
    // stays empty, and SetUp leaves a skipped test before comparing the size.
    if (tyn_test::HaveDisplay()) Pack() = tyn_test::BuildGamePack(tyn_test::TempHome() + "/pack_reader");
  }
  static Bytes& Pack()
  {
    // Shared by all tests of the suite, so a test that wants different bytes has to change a copy.
    static Bytes pack;
    return pack;
  }

  void SetUp() override
  {
    AssetsTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so this one has
    // to stop by itself before it uses the folders.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(Pack().size(), kPackSize);
    WritePack(Pack());
    g_Game.LoadMedia();
  }
  void TearDown() override
  {
    // The engine's sound table is static and outlives the registry. The pointers are cleared after
    // the delete because some tests call TearDown themselves, and it then runs again at their end.
    for (unsigned int id = 1; id <= 8; ++id) {
      delete cSoundMgr::m_pSoundFiles[id];
      cSoundMgr::m_pSoundFiles[id] = nullptr;
    }
    tyn_test::CatchMessageBoxes(false);
    tyn_test::CaughtMessageBoxes().clear();
    AssetsTest::TearDown();
  }

  void WritePack(const Bytes& pack) { tyn_test::WriteBytes(folders->writeDir + "rp.pck", pack); }

  // The pack with one byte of an entry's slot changed.
  static Bytes Changed(int32_t type, int32_t index, uint32_t at, uint8_t value)
  {
    Bytes pack = Pack();
    // The byte is changed in its stored form. Scrambling treats every byte on its own, so exactly
    // one plain byte changes with it. The position counts from the start of the slot, header
    // included.
    pack[PackSlotOffset(type, index) + at] = value;
    return pack;
  }

  // What an item of the pack holds, to compare items.
  static std::string Image(int32_t id)
  {
    cImage* image = TYN::GetImagePtr(uint32_t(id));
    if (!image) return "none";
    unsigned char* data = nullptr;
    // GetPixelData hands over an array that the caller has to delete, so the pixels are copied
    // into the string first.
    const uint32_t size = image->GetPixelData(&data);
    std::string out(reinterpret_cast<char*>(data), size);
    delete[] data;
    return std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight()) + ":" + out;
  }
  static std::string Sound(int32_t id)
  {
    cSoundFile* sound = cSoundMgr::GetFile(uint32_t(id));
    if (!sound) return "none";
    return std::to_string(sound->m_fmt.nChannels) + "/" + std::to_string(sound->m_fmt.nSamplesPerSec) + ":" +
           std::string(reinterpret_cast<char*>(sound->m_pRawData), sound->m_uDataSize);
  }
  static std::string Model(int32_t id)
  {
    const uint32_t object = uint32_t(id);
    // A model is compared by three of its bounds only, so a changed vertex shows here only if it
    // moves one of them.
    return std::to_string(TYN::GetObjectSizeMinX(object)) + "," +
           std::to_string(TYN::GetObjectSizeMaxX(object)) + "," +
           std::to_string(TYN::GetObjectSizeMaxY(object));
  }
  // The texts of a shader entry, read as the reader reads them.
  static std::string ShaderTexts(int32_t index)
  {
    g_Assets.keepPackOpen = true;
    EXPECT_TRUE(ResourcePack::Open());
    const int32_t offset = PackIndex::Lookup(kPackShader, index);
    // ReadShaderTexts reads on from the current file position, so the position has to be set to
    // the entry first.
    TYN::SetFilePos(1, offset);
    const uint32_t memblock = uint32_t(g_Assets.NextId(kIdMemblock));
    std::string vertex, pixel;
    ResourcePack::ReadShaderTexts(memblock, offset, index, vertex, pixel);
    g_Assets.GiveBack(kIdMemblock, memblock);
    // The hold has to be lifted before CloseUnlessHeld, which would otherwise leave the pack open.
    g_Assets.keepPackOpen = false;
    ResourcePack::CloseUnlessHeld();
    return vertex + "|" + pixel;
  }
  static std::string Font(int32_t n)
  {
    const FontPack* pack = g_FontPacks.Find(n);
    if (!pack) return "none";
    std::string out = std::to_string(pack->refSize);
    for (const FontPackGlyph& glyph : pack->glyphs) {
      // Advance and picture both go into the text, so a change to either the glyph's record or its
      // image shows.
      out +=
          ";" + std::to_string(glyph.code) + "," + std::to_string(glyph.advance) + "," + Image(glyph.imageId);
    }
    return out;
  }

  // Every item of a type, loaded from the pack as it is.
  static std::vector<std::string> LoadAll(int32_t type)
  {
    std::vector<std::string> items;
    const int32_t count = PackEntryCount(type);
    for (int32_t i = 0; i < count; ++i) {
      switch (type) {
        case kPackImage:
          // Position i in the names is entry i of the pack, which is why an image can be asked for
          // by name here.
          items.push_back(Image(g_Assets.GetImage(g_Assets.images.names[size_t(i)])));
          break;
        case kPackModel:
          items.push_back(Model(g_Assets.GetModelAt(i)));
          break;
        case kPackSound:
          items.push_back(Sound(ResourcePack::Load(kPackSound, i)));
          break;
        case kPackShader:
          items.push_back(ShaderTexts(i));
          break;
        case kPackFontPack:
          // AddFromPack appends, so pack i is found under number i only when the list was empty at
          // the start and the packs are added in order.
          g_FontPacks.AddFromPack(i);
          items.push_back(Font(i));
          break;
      }
    }
    return items;
  }

  static std::string Padded(std::string text, size_t length)
  {
    // The pack fills the rest of a shader entry with blanks, and these come back as part of the
    // pixel text, so an expected text needs them too.
    text.resize(length, ' ');
    return text;
  }
};

TEST_F(PackReader, ReadsEveryEntryIntoItsEngineItem)
{
  // Start-up's loads, the pack held open.
  g_Assets.keepPackOpen = true;
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(ResourcePack::Load(kPackSound, i), i + 1);
    cSoundFile* sound = cSoundMgr::GetFile(uint32_t(i + 1));
    ASSERT_NE(sound, nullptr) << i;
    // A frame is one 16-bit sample, hence two bytes for each.
    ASSERT_EQ(sound->m_uDataSize, uint32_t(2 * tyn_test::SoundFrames(i))) << i;
    for (int32_t f = 0; f < tyn_test::SoundFrames(i); ++f) {
      int16_t sample;
      // The raw data is a byte buffer, so the sample is copied out instead of being read through a
      // cast pointer.
      std::memcpy(&sample, sound->m_pRawData + 2 * f, 2);
      EXPECT_EQ(sample, tyn_test::SoundSample(i, f)) << i << ", " << f;
    }
  }
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(g_Assets.GetModelAt(i), i + 1);
    // Each test model has its own width, model i reaching to i + 1, so two models read in the
    // wrong order would be noticed.
    EXPECT_FLOAT_EQ(TYN::GetObjectSizeMaxX(uint32_t(i + 1)), float(i + 1)) << i;
    EXPECT_EQ(TYN::g_Objects3D.GetItem(uint32_t(i + 1))->GetFlags() & TYN::cMeshOwner::kVisible, 0u);
  }
  g_FontPacks.AddFromPack(0);
  g_FontPacks.AddFromPack(1);
  EXPECT_EQ(g_Assets.packFile, 1);
  // While the pack is held, loads do not close it, so it is closed by hand. The file number goes
  // back to 0 along with it, so that the next load opens the pack again.
  TYN::CloseFile(1);
  g_Assets.packFile = 0;
  g_Assets.keepPackOpen = false;

  ASSERT_EQ(g_FontPacks.packs.size(), 2u);
  for (int32_t n = 0; n < 2; ++n) {
    const FontPack& pack = g_FontPacks.packs[size_t(n)];
    EXPECT_EQ(pack.name, "");
    EXPECT_EQ(pack.refSize, tyn_test::FontRefSize(n));
    ASSERT_EQ(pack.glyphs.size(), 3u);
    for (int32_t k = 0; k < 3; ++k) {
      const FontPackGlyph& glyph = pack.glyphs[size_t(k)];
      EXPECT_EQ(glyph.code, 33 + k);
      EXPECT_EQ(glyph.advance, 8.0f * float(k + 1));
      // The glyph images follow each other, the first packs' first.
      EXPECT_EQ(glyph.imageId, 1 + 3 * n + k);
      ASSERT_NE(TYN::GetImagePtr(uint32_t(glyph.imageId)), nullptr);
      EXPECT_EQ(TYN::GetImagePtr(uint32_t(glyph.imageId))->GetWidth(), 4);
    }
  }

  // Later images open and close the pack around their own entry.
  for (int32_t i = 0; i < 29; ++i) {
    const int32_t id = g_Assets.GetImage(g_Assets.images.names[size_t(i)]);
    EXPECT_EQ(id, 7 + i);
    EXPECT_EQ(g_Assets.packFile, 0);
    cImage* image = TYN::GetImagePtr(uint32_t(id));
    ASSERT_NE(image, nullptr) << i;
    // The side follows from the slot size: an image takes 12 bytes and then 4 for each pixel, so a
    // slot of 16396 bytes holds 64 by 64.
    const uint32_t side = tyn_test::ImageSide(PackSlotSize(kPackImage, i));
    EXPECT_EQ(uint32_t(image->GetWidth()), side) << i;
    EXPECT_EQ(image->GetWrapU(), 1u);
    // Three images are compared pixel by pixel; for the others the size has to do.
    if (i == 0 || i == 3 || i == 26) {
      const Bytes expected = tyn_test::ImagePixels(i, side);
      EXPECT_EQ(Image(id), std::to_string(side) + "x" + std::to_string(side) + ":" +
                               std::string(expected.begin(), expected.end()))
          << i;
    }
  }
  for (int32_t i = 0; i < 7; ++i) {
    const int32_t id = g_Assets.LoadShader(g_Assets.shaders.names[size_t(i)]);
    EXPECT_EQ(id, i + 1);
    cShader* shader = TYN::g_Shaders.GetItem(uint32_t(id));
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsValid()) << i << shader->GetVertexLog() << shader->GetPixelLog();
  }
  // The pixel text gets what the slot has left after the 4-byte length and the vertex text, padded
  // with blanks to that size.
  EXPECT_EQ(ShaderTexts(2), tyn_test::ShaderVertex(2) + "|" +
                                Padded(tyn_test::ShaderPixel(2),
                                       PackSlotSize(kPackShader, 2) - 4 - tyn_test::ShaderVertex(2).size()));
  EXPECT_TRUE(TakeReports().empty());
  // Every memblock taken was given back, once each.
  EXPECT_EQ(g_Assets.liveMemblocks, 0);
  EXPECT_EQ(g_Assets.nextMemblockId, 1);
  EXPECT_EQ(TYN::g_Memblocks.GetCount(), 0u);
  EXPECT_EQ(TYN::g_Files.GetItem(1), nullptr);
}

TEST_F(PackReader, AChangedByteChangesOnlyItsItem)
{
  const struct {
    const char* what;
    int32_t type, index;
    // Counts from the start of the slot. For an image, 12 + 4 * 300 + 1 is the second byte of
    // pixel 300, and 65548 - 2 is the third byte of the last pixel.
    uint32_t at;
  } cases[] = {
      {"a pixel of image 4", kPackImage, 4, 12 + 4 * 300 + 1},
      {"the last pixel of image 28", kPackImage, 28, 65548 - 2},
      {"a vertex of model 2", kPackModel, 2, 52 + 16},
      {"a sample of sound 5", kPackSound, 5, 12 + 6},
      {"the vertex text of shader 3", kPackShader, 3, 4 + 80},
      {"an advance in font pack 1", kPackFontPack, 1, 12 + 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> before = LoadAll(c.type);
    // A full restart of the fixture drops the loaded items, so the second pass reads the changed
    // pack instead of finding assets already loaded. SetUp writes the intact pack, so the changed
    // one has to follow it.
    TearDown();
    SetUp();
    // XOR with a value other than 0 gives a different byte whatever stood there.
    WritePack(Changed(c.type, c.index, c.at, uint8_t(Pack()[PackSlotOffset(c.type, c.index) + c.at] ^ 0x5A)));
    const std::vector<std::string> after = LoadAll(c.type);
    ASSERT_EQ(before.size(), after.size());
    // Demands equality for every item but the changed one, and a difference for that one, so a
    // change that goes unseen fails as well.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i] == after[i], int32_t(i) != c.index) << i;
    TearDown();
    SetUp();
  }
}

TEST_F(PackReader, AMissingOrShortPackEndsTheProgramWithOneMessage)
{
  const std::string writePath = folders->writeDir + "rp.pck", readPath = folders->readDir + "rp.pck";
  const struct {
    const char* what;
    Bytes pack;  // empty: no file
    std::string message;
  } cases[] = {
      {"no pack",
       {},
       "The game's data file \"rp.pck\" was not found. It was looked for as " + writePath + " and as " +
           readPath + "."},
      {"a short pack", Bytes(1000, 7),
       "The game's data file \"rp.pck\" is damaged: " + writePath + " holds 1000 bytes instead of 12456322."},
      {"a pack one byte short", Bytes(Pack().begin(), Pack().end() - 1),
       "The game's data file \"rp.pck\" is damaged: " + writePath +
           " holds 12456321 bytes instead of 12456322."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The flag stays set after a failure, so it is cleared for each case; otherwise the message
    // expected below could be missing.
    g_Assets.packFailed = false;
    // SetUp has already written a good pack, which has to go before the case without a file.
    std::remove(writePath.c_str());
    if (!c.pack.empty()) WritePack(c.pack);
    tyn_test::CatchMessageBoxes(true);
    tyn_test::CaughtMessageBoxes().clear();
    g_Assets.keepPackOpen = true;
    // Five loads of different kinds meet the same bad pack. Each has to come back empty-handed,
    // and together they may show only one message.
    EXPECT_EQ(ResourcePack::Load(kPackSound, 0), 0);
    EXPECT_EQ(g_Assets.GetModelAt(0), 0);
    g_FontPacks.AddFromPack(0);
    EXPECT_EQ(g_Assets.GetImage("sight"), 0);
    EXPECT_EQ(g_Assets.LoadShader("holo"), 0);
    EXPECT_EQ(tyn_test::CaughtMessageBoxes(), std::vector<std::string>({c.message}));
    EXPECT_TRUE(g_Assets.packFailed);
    // Even with the pack asked to be held open, a failed open leaves no file behind.
    EXPECT_EQ(g_Assets.packFile, 0);
    EXPECT_EQ(TYN::g_Files.GetItem(1), nullptr);
    EXPECT_TRUE(g_FontPacks.packs.empty());
    EXPECT_EQ(g_Assets.liveMemblocks, 0);
    EXPECT_EQ(TYN::GetSoundExists(1), 0);
    // The next pass of the main loop ends the program.
    EXPECT_EQ(g_App.Loop(), 1);
  }
}

TEST_F(PackReader, ADamagedEntryIsReadNoFurtherThanItsData)
{
  // Overwrites four bytes in place, lowest first, so the pack keeps its size, unlike
  // tyn_test::Put32, which appends.
  auto put32 = [](Bytes& bytes, uint32_t at, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
  };
  const uint32_t shader2 = PackSlotOffset(kPackShader, 2);
  // Both texts share what is left of the slot after the 4-byte vertex length.
  const uint32_t texts = PackSlotSize(kPackShader, 2) - 4;
  const std::string vertex = tyn_test::ShaderVertex(2);
  struct Case {
    const char* what;
    uint32_t length;
    std::string message;
  };
  const Case cases[] = {
      {"a negative vertex length", 0xFFFFFFF0u,
       "Shader 2 of rp.pck: its vertex text of -16 bytes does not fit the entry's " + std::to_string(texts)},
      {"a vertex length past the entry", 5000,
       "Shader 2 of rp.pck: its vertex text of 5000 bytes does not fit the entry's " + std::to_string(texts)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes pack = Pack();
    // The length is stored plain, so it can be written straight into the pack. The reader takes it
    // as signed: 0xFFFFFFF0 is -16.
    put32(pack, shader2, c.length);
    WritePack(pack);
    g_Assets.keepPackOpen = true;
    ASSERT_TRUE(ResourcePack::Open());
    TYN::SetFilePos(1, int(shader2));
    std::string readVertex, readPixel;
    EXPECT_FALSE(ResourcePack::ReadShaderTexts(1, int32_t(shader2), 2, readVertex, readPixel));
    EXPECT_EQ(TakeReports(), std::vector<std::string>({c.message}));
    // The texts are the entry's bytes, each a character, and the read ends
    // at the entry's end.
    EXPECT_EQ(Characters(readVertex) + Characters(readPixel), texts);
    // With 5000 the vertex block still starts at its proper place with the counter at the top, so
    // the true vertex text comes out first. With -16 it does not.
    EXPECT_EQ(readVertex.compare(0, vertex.size(), vertex) == 0, c.length == 5000);
    EXPECT_EQ(TYN::GetFilePos(1), int(PackSlotOffset(kPackShader, 3)));
    TYN::CloseFile(1);
    g_Assets.packFile = 0;
  }

  // A glyph's PNG length that runs past the font pack's entry ends the
  // glyphs there, and the pack counts as damaged.
  for (const uint32_t length : {0x7FFFFFFFu, 0xFFFFFFFFu, PackSlotSize(kPackFontPack, 0)}) {
    SCOPED_TRACE(length);
    g_FontPacks = FontPackList();
    g_Assets.packFailed = false;
    tyn_test::CatchMessageBoxes(true);
    tyn_test::CaughtMessageBoxes().clear();
    Bytes pack = Pack();
    const uint32_t font0 = PackSlotOffset(kPackFontPack, 0);
    // The second glyph record starts after the 12-byte header, the first record's 16 bytes and its
    // PNG. The PNG length sits 12 bytes into a record.
    const uint32_t second = 12 + 16 + uint32_t(tyn_test::GlyphPng(0).size());
    // A font pack's entry is scrambled as one block, so it has to be unscrambled whole, changed,
    // and scrambled again before it goes back.
    Bytes plain(pack.begin() + font0, pack.begin() + font0 + PackSlotSize(kPackFontPack, 0));
    PackScramble(plain.data(), plain.size());
    put32(plain, second + 12, length);
    PackScramble(plain.data(), plain.size());
    std::copy(plain.begin(), plain.end(), pack.begin() + font0);
    WritePack(pack);
    TakeReports();
    g_FontPacks.AddFromPack(0);
    ASSERT_EQ(g_FontPacks.packs.size(), 1u);
    // The glyph read before the bad record is kept, so the pack exists with one glyph even though
    // it counts as damaged.
    EXPECT_EQ(g_FontPacks.packs[0].glyphs.size(), 1u);
    EXPECT_EQ(TakeReports(),
              std::vector<std::string>(
                  {"Font pack: glyph record 1 of 3 runs past the data; the pack keeps 1 glyphs"}));
    EXPECT_EQ(g_Assets.liveMemblocks, 0);
    EXPECT_TRUE(g_Assets.packFailed);
    ASSERT_EQ(tyn_test::CaughtMessageBoxes().size(), 1u);
    // Checks only how the message begins: rfind from position 0 matches nowhere but at the start.
    EXPECT_EQ(tyn_test::CaughtMessageBoxes()[0].rfind(
                  "The game's data file \"rp.pck\" is damaged: the font pack \"Xolonium64.fpk\" in ", 0),
              0u);
    tyn_test::CatchMessageBoxes(false);
  }
  g_Assets.packFailed = false;
}

TEST_F(PackReader, AShaderEntryThatIsNotSourceTextEndsTheProgramWithOneMessage)
{
  // Shader 2 ("ring") stored as the pack builder stores it: the plain vertex
  // length, then each text scrambled as a block of its own, the pixel text
  // padded with blanks to the entry's end. A damaged text is not compiled,
  // so the compiler's log is no second message.
  const uint32_t offset = PackSlotOffset(kPackShader, 2);
  const size_t texts = PackSlotSize(kPackShader, 2) - 4;
  const std::string vertex = tyn_test::ShaderVertex(2), pixel = tyn_test::ShaderPixel(2);
  // Takes the text by value, so the original stays as it is for the other cases. A zero byte put
  // in this way does not shorten the string.
  auto with = [](std::string text, size_t at, char c) {
    text[at] = c;
    return text;
  };
  const struct {
    const char* what;
    std::string vertex, pixel;
    uint32_t length;  // 0: the vertex text's own
    bool damaged;
  } cases[] = {
      {"the texts as built", vertex, pixel, 0, false},
      {"a byte above 127 in the vertex text", with(vertex, 10, '\xC8'), pixel, 0, true},
      {"a delete byte in the vertex text", with(vertex, 0, '\x7F'), pixel, 0, true},
      {"a control byte in the pixel text", vertex, with(pixel, 5, '\x01'), 0, true},
      {"a zero byte in the pixel text", vertex, with(pixel, 5, '\0'), 0, true},
      {"a vertex length past the entry", vertex, pixel, 5000, true},
      {"a negative vertex length", vertex, pixel, 0xFFFFFFF0u, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh registry and engine, since a good load is expected to get shader ID
    // 1 and the failure flag has to start cleared.
    TearDown();
    SetUp();
    const std::string path = folders->writeDir + "rp.pck";
    Bytes pack = Pack();
    Bytes entry;
    tyn_test::Put32(entry, c.length != 0 ? c.length : uint32_t(c.vertex.size()));
    Bytes vertexBlock(c.vertex.begin(), c.vertex.end()), pixelBlock(c.pixel.begin(), c.pixel.end());
    // The pixel block is sized so that length, vertex and pixel text fill the slot exactly; a
    // longer entry would be copied over shader 3.
    pixelBlock.resize(texts - vertexBlock.size(), ' ');
    // Two calls, because the counter starts again at the top for each text and the reader
    // unscrambles them as separate blocks.
    PackScramble(vertexBlock.data(), vertexBlock.size());
    PackScramble(pixelBlock.data(), pixelBlock.size());
    entry.insert(entry.end(), vertexBlock.begin(), vertexBlock.end());
    entry.insert(entry.end(), pixelBlock.begin(), pixelBlock.end());
    std::copy(entry.begin(), entry.end(), pack.begin() + offset);
    WritePack(pack);
    tyn_test::CatchMessageBoxes(true);
    tyn_test::CaughtMessageBoxes().clear();

    const int32_t id = g_Assets.LoadShader("ring");
    EXPECT_EQ(g_Assets.packFailed, c.damaged);
    EXPECT_EQ(tyn_test::CaughtMessageBoxes(),
              c.damaged ? std::vector<std::string>({"The game's data file \"rp.pck\" is damaged: the shader "
                                                    "\"ring\" in " +
                                                    path + " cannot be used."})
                        : std::vector<std::string>());
    // A damaged text gives ID 0 and leaves no shader item, so nothing half-made stays under ID 1.
    EXPECT_EQ(id, c.damaged ? 0 : 1);
    EXPECT_EQ(TYN::GetShaderExists(1), c.damaged ? 0 : 1);
    if (!c.damaged) EXPECT_TRUE(TYN::g_Shaders.GetItem(1)->IsValid());
    EXPECT_EQ(g_Assets.liveMemblocks, 0);
    EXPECT_EQ(TYN::g_Files.GetItem(1), nullptr);
    // The next pass of the main loop ends the program.
    if (c.damaged) EXPECT_EQ(g_App.Loop(), 1);
  }
}

TEST_F(PackReader, LoadsWithThePackClosedInBetweenUnlessHeld)
{
  EXPECT_EQ(ResourcePack::Load(kPackSound, 5), 6);
  EXPECT_EQ(TYN::GetSoundExists(6), 1);
  EXPECT_EQ(g_Assets.packFile, 0);
  EXPECT_EQ(TYN::g_Files.GetItem(1), nullptr);
  g_Assets.keepPackOpen = true;
  EXPECT_EQ(ResourcePack::Load(kPackSound, 6), 7);
  EXPECT_EQ(g_Assets.packFile, 1);
  // Loading sound 6 uses up its whole slot, which leaves the file at the start of sound 7.
  EXPECT_EQ(TYN::GetFilePos(1), int(PackSlotOffset(kPackSound, 7)));
  // No asset of another type: nothing made, the memblock given back.
  EXPECT_EQ(ResourcePack::Load(5, 0), 0);
  EXPECT_EQ(g_Assets.liveMemblocks, 0);
  EXPECT_TRUE(TakeReports().empty());

  // A block whose memblock cannot be made reads nothing: the ID is taken,
  // or the size is beyond a memblock's.
  const int position = TYN::GetFilePos(1);
  // Occupies ID 9 with a single byte, so the unchanged size of 1 below shows that the refused read
  // left this memblock alone.
  TYN::CreateMemblock(9, 1);
  ResourcePack::ReadBlock(9, 100);
  ResourcePack::ReadBlock(10, 200000000);
  // The memblock is made before anything is read, so a refusal leaves the file position where it
  // was. Each of the two refusals gives one report.
  EXPECT_EQ(TYN::GetFilePos(1), position);
  EXPECT_EQ(TYN::GetMemblockSize(9), 1u);
  EXPECT_EQ(TYN::GetMemblockExists(10), 0);
  EXPECT_EQ(TakeReports().size(), 2u);
}

}  // namespace
