// The pack builder: the game's entry list and slots, each kind of entry
// converted, padded and scrambled into its slot, and the content it refuses,
// each refusal naming the entry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/assets/PackFormat.h"
#include "support/PackContent.h"
#include "support/TempFolders.h"
#include "tools/pack/PackBuilder.h"

namespace {

using packtool::PackEntry;
using tyn_test::Bytes;

// The plain bytes of a slot of the pack, unscrambled as one block.
Bytes Plain(const Bytes& pack, size_t offset, size_t length)
{
  // The range is copied, so the pack itself stays scrambled for the next check. The offset must be
  // where a block begins, because the scramble counter starts afresh there; a start further in
  // would give wrong bytes. The length may stop short of the block's end. The range must lie
  // inside the pack, as nothing here checks it.
  Bytes out(pack.begin() + std::ptrdiff_t(offset), pack.begin() + std::ptrdiff_t(offset + length));
  // The same call that scrambles also restores, so the tests need no separate inverse.
  PackScramble(out.data(), out.size());
  return out;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Extends the expected bytes to the length of a slot. A size below the current length would cut
// them instead, so callers pass at least the length they have.
Bytes Padded(Bytes bytes, size_t size, unsigned char pad = 0)
{
  bytes.resize(size, pad);
  return bytes;
}

// Each test gets its own instance, so content files, pack and error never carry over from one test
// to another. Within one test they do, which matters where several builds run in a loop.
class PackBuilder : public ::testing::Test {
 protected:
  void SetUp() override { content = folders.root + "/content"; }

  void Write(const std::string& file, const Bytes& bytes)
  {
    tyn_test::WriteBytes(content + "/" + file, bytes);
  }

  // Clears the error first, so that a message found afterwards comes from this build. The pack is
  // not cleared here: what it holds after a refusal is what BuildPack left in it.
  bool Build(const std::vector<PackEntry>& entries)
  {
    error.clear();
    return packtool::BuildPack(content, entries, pack, error);
  }

  tyn_test::TempFolders folders;
  std::string content;
  Bytes pack;
  std::string error;
};

TEST(GamePack, HoldsTheMediaListInPackOrderInTheFixedSlots)
{
  const std::vector<PackEntry> entries = packtool::GamePackEntries();
  // Stops the test here on a wrong count, since the rows below index the list up to position 52.
  ASSERT_EQ(entries.size(), 53u);
  struct Row {
    size_t position;
    int32_t type;
    const char* name;
    std::vector<std::string> files;
    uint32_t slot;
  };
  // A sample of the 53 entries, chosen around the places where one type gives way to the next,
  // such as 28 to 29 and 50 to 51. An image's slot is 12 header bytes plus 4 per pixel: 16396 is
  // 12 + 4 * 64 * 64, and 1048588 is 12 + 4 * 512 * 512.
  const Row rows[] = {
      {0, 1, "explode", {"media/explode.png"}, 16396},
      {1, 1, "random", {"media/random.png"}, 1048588},
      {3, 1, "sight", {"media/sight.png"}, 65548},
      {26, 1, "asteroid", {"media/ast2.png"}, 4194316},
      {27, 1, "holoback_1", {"media/holoback_1.png"}, 1048588},
      {28, 1, "tyn", {"media/tyn.png"}, 65548},
      {29, 2, "shuttle", {"model/shuttle.mesh"}, 90000},
      {32, 2, "asteroid", {"model/asteroid.mesh"}, 50000},
      {35, 2, "gate", {"model/gate.mesh"}, 40000},
      {36, 3, "engine", {"sound/engine.wav"}, 300000},
      {42, 3, "enginestop", {"sound/enginestop.wav"}, 245572},
      {44, 4, "tech", {"shader/tech_vc.txt", "shader/tech_pc.txt"}, 3000},
      {47, 4, "asteroid", {"shader/asteroid_vc.txt", "shader/asteroid_pc.txt"}, 2800},
      {50, 4, "holo", {"shader/holo_vc.txt", "shader/holo_pc.txt"}, 1846},
      {51, 8, "Xolonium64.fpk", {"font/Xolonium64.fpk"}, 70815},
      {52, 8, "Xolonium128.fpk", {"font/Xolonium128.fpk"}, 136205},
  };
  for (const Row& row : rows) {
    const PackEntry& entry = entries[row.position];
    EXPECT_EQ(entry.type, row.type) << row.name;
    EXPECT_EQ(entry.name, row.name);
    EXPECT_EQ(entry.files, row.files) << row.name;
    EXPECT_EQ(entry.slot, row.slot) << row.name;
  }
  // The sum also covers the entries that have no row above. Slots lie end to end, so one changed
  // size would move everything after it.
  uint64_t total = 0;
  for (const PackEntry& entry : entries) total += entry.slot;
  EXPECT_EQ(total, 12456322u);
}

TEST_F(PackBuilder, WritesTheGamePackOfExactlyItsLength)
{
  tyn_test::WritePackContent(content, packtool::GamePackEntries());
  std::vector<std::string> inputs;
  // The optional last argument collects the paths read, in pack order. With 53 entries, seven of
  // them shaders with a second file, that makes 60.
  ASSERT_TRUE(packtool::BuildPack(content, packtool::GamePackEntries(), pack, error, &inputs)) << error;
  EXPECT_EQ(pack.size(), 12456322u);
  // Every content file is read, the shaders' two each.
  EXPECT_EQ(inputs.size(), 60u);
  EXPECT_EQ(inputs.front(), content + "/media/explode.png");
  EXPECT_EQ(inputs.back(), content + "/font/Xolonium128.fpk");
  // Image 0 fills its slot to the last byte, and the next image starts at
  // its fixed offset.
  const Bytes first = Plain(pack, 0, 16396);
  // Width 64, height 64 and depth 32, each as four bytes with the lowest first, then the first
  // pixel.
  EXPECT_EQ(Bytes(first.begin(), first.begin() + 16),
            Bytes({64, 0, 0, 0, 64, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 255}));
  EXPECT_EQ(Bytes(first.end() - 4, first.end()), Bytes({0, 63, 63, 255}));
  // Byte 12 is the first one after the image header. The test content puts the image's position
  // there, so 1 shows that this slot belongs to the second image.
  EXPECT_EQ(Plain(pack, 16396, 16)[12], 1);
  // The same content gives the same bytes.
  Bytes again;
  ASSERT_TRUE(packtool::BuildPack(content, packtool::GamePackEntries(), again, error));
  EXPECT_TRUE(again == pack);
}

TEST_F(PackBuilder, ConvertsPadsAndScramblesEachKindIntoItsSlot)
{
  Write("a.png", tyn_test::EncodePng(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
  Write("m.mesh", tyn_test::TriangleMeshMemblock());
  Write("s.wav", tyn_test::SoundWav(2, 2));
  Write("v.txt", Text("void main() {}\n"));
  Write("p.txt", Text("uniform x;\n"));
  Write("f.fpk", tyn_test::FontPackFile(0, 2));
  const uint32_t fontSize = uint32_t(tyn_test::FontPackFile(0, 2).size());
  // The slots start at 0, 20, 140, 200 and 240, the offsets used below. The image (12 + 8) and the
  // sound (12 + 12 * 4) fill theirs exactly; the mesh leaves 8 bytes, the shader 10 and the font
  // pack 3.
  const std::vector<PackEntry> entries = {{1, "a", {"a.png"}, 20},
                                          {2, "m", {"m.mesh"}, 120},
                                          {3, "s", {"s.wav"}, 60},
                                          {4, "sh", {"v.txt", "p.txt"}, 40},
                                          {8, "f", {"f.fpk"}, fontSize + 3}};
  ASSERT_TRUE(Build(entries)) << error;
  ASSERT_EQ(pack.size(), 20u + 120 + 60 + 40 + fontSize + 3);

  // The image memblock, exactly its slot.
  EXPECT_EQ(Plain(pack, 0, 20), Bytes({2, 0, 0, 0, 1, 0, 0, 0, 32, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // The mesh memblock unchanged, zeros after it.
  EXPECT_EQ(Plain(pack, 20, 120), Padded(tyn_test::TriangleMeshMemblock(), 120));
  // The sound memblock: 2 channels, 16 bits, 22050 per second, 12 frames,
  // then the samples; zeros after them.
  Bytes sound = {2, 0, 16, 0, 0x22, 0x56, 0, 0, 12, 0, 0, 0};
  // Both channels carry the same sample, low byte first: frame 0 is 2000, or 0x07D0, giving D0 07
  // D0 07.
  for (int f = 0; f < 12; ++f) {
    const uint16_t s = uint16_t(2000 + f);
    sound.insert(sound.end(), {uint8_t(s & 0xFF), uint8_t(s >> 8), uint8_t(s & 0xFF), uint8_t(s >> 8)});
  }
  sound.resize(60, 0);
  ASSERT_EQ(sound.size(), 60u) << "12 + 48 bytes of samples";
  EXPECT_EQ(Plain(pack, 140, 60), sound);
  // The shader: its vertex length plain, then two blocks, each scrambled
  // from the top of the counter; spaces pad the pixel text.
  EXPECT_EQ(Bytes(pack.begin() + 200, pack.begin() + 204), Bytes({15, 0, 0, 0}));
  // The two texts need separate calls because the counter restarts at 219. The second block is the
  // rest of the slot, 40 - 4 - 15 = 21 bytes: 11 of text and 10 spaces, which are scrambled along
  // with it.
  EXPECT_EQ(Plain(pack, 204, 15), Text("void main() {}\n"));
  EXPECT_EQ(Plain(pack, 219, 21), Text("uniform x;\n          "));
  // The font pack unchanged, zeros after it.
  EXPECT_EQ(Plain(pack, 240, fontSize + 3), Padded(tyn_test::FontPackFile(0, 2), fontSize + 3));
}

TEST_F(PackBuilder, RefusesWhatDoesNotFitNamingTheEntry)
{
  // Applies one change to a fresh copy of the valid 112-byte mesh, so each case breaks a single
  // thing. The vertex count is at 0, the index count at 4, and the three indices fill the last 12
  // bytes, which puts index 1 at 104.
  auto mesh = [](std::function<void(Bytes&)> change) {
    Bytes m = tyn_test::TriangleMeshMemblock();
    change(m);
    return m;
  };
  Bytes wav = tyn_test::SoundWav(0);
  Bytes badAlign = wav, shortData = wav, oddData = wav, eightBit = wav;
  badAlign[32] = 4;                      // frames of 4 bytes in one channel
  tyn_test::Set32(shortData, 40, 1000);  // more samples than the file holds
  // The chunk length and the file shrink together, so the chunk still fits the file and only the
  // half frame left by 19 bytes in frames of 2 can cause the refusal.
  tyn_test::Set32(oddData, 40, 19);
  oddData.pop_back();
  eightBit[34] = 8;
  Bytes font = tyn_test::FontPackFile(0, 2);
  Bytes fontLong = font, fontBadPng = font, fontPastEnd = font;
  // The glyph count is at 8 and the records start at 12. Each has 16 bytes before its PNG, with
  // the PNG's length in the last four of them, hence 12 + 12 for the first record's length.
  tyn_test::Set32(fontLong, 8, 3);  // a third record that is not there
  fontBadPng[12 + 16 + 1] = 'X';    // the first glyph's PNG signature broken
  tyn_test::Set32(fontPastEnd, 12 + 12, 100000);

  // The message is only a part of the expected error, so a case can leave out the wording it does
  // not test. The second file is used only by entries that name two.
  struct Case {
    const char* what;
    PackEntry entry;
    Bytes file;
    Bytes second;
    const char* message;
  };
  // The numbers in the messages follow from the inputs. The shader texts need 4 + 5 + 3 = 12
  // bytes, the sound 12 + 20 = 32, and byte 195 is 0xC3, which comes after the six characters "//
  // caf".
  const Case cases[] = {
      {"an image of the wrong size",
       {1, "sight", {"x.png"}, 12 + 4 * 16},
       tyn_test::EncodePng(2, 2, Bytes(16, 9)),
       {},
       "image 0 \"sight\" (x.png) has 2 x 2 pixels; its slot holds exactly 16 pixels"},
      {"an image that is no PNG", {1, "sight", {"x.png"}, 28}, Text("not a png"), {}, "is not a PNG file"},
      {"a mesh past its slot",
       {2, "gate", {"x.mesh"}, 100},
       tyn_test::TriangleMeshMemblock(),
       {},
       "model 0 \"gate\" (x.mesh) needs 112 bytes; its slot holds 100"},
      {"an index not below the vertex count",
       {2, "gate", {"x.mesh"}, 200},
       mesh([](Bytes& m) { tyn_test::Set32(m, 104, 3); }),
       {},
       "has index 1 = 3, not below its 3 vertices"},
      {"an index count not a multiple of 3",
       {2, "gate", {"x.mesh"}, 200},
       mesh([](Bytes& m) { tyn_test::Set32(m, 4, 2); }),
       {},
       "has 2 indices, not a multiple of 3"},
      {"more than 65536 vertices",
       {2, "gate", {"x.mesh"}, 200},
       mesh([](Bytes& m) { tyn_test::Set32(m, 0, 65537); }),
       {},
       "has 65537 vertices, more than 65536"},
      {"a mesh cut short",
       {2, "gate", {"x.mesh"}, 200},
       mesh([](Bytes& m) { m.resize(108); }),
       {},
       "holds 108 bytes; its vertices and indices need 112"},
      {"a frame size that disagrees with the channels",
       {3, "beep", {"x.wav"}, 1000},
       badAlign,
       {},
       "sound 0 \"beep\" (x.wav) has a header that disagrees with its data"},
      {"a data chunk longer than the file",
       {3, "beep", {"x.wav"}, 1000},
       shortData,
       {},
       "has a chunk \"data\" of 1000 bytes; the file holds 20 after its header"},
      {"samples that are not whole frames",
       {3, "beep", {"x.wav"}, 1000},
       oddData,
       {},
       "has a header that disagrees with its data"},
      {"8-bit samples", {3, "beep", {"x.wav"}, 1000}, eightBit, {}, "is not 16-bit PCM"},
      {"a sound past its slot", {3, "beep", {"x.wav"}, 20}, wav, {}, "needs 32 bytes; its slot holds 20"},
      {"a non-ASCII shader text",
       {4, "holo", {"v.txt", "p.txt"}, 100},
       Text("void main() {}"),
       Text("// caf\xc3\xa9"),
       "shader 0 \"holo\" (v.txt) has the byte 195 at 6 of p.txt, outside ASCII text"},
      {"a zero byte in a shader text",
       {4, "holo", {"v.txt", "p.txt"}, 100},
       Bytes({'a', 0, 'b'}),
       Text("x"),
       "has the byte 0 at 1 of v.txt"},
      {"shader texts past their slot",
       {4, "holo", {"v.txt", "p.txt"}, 10},
       Text("12345"),
       Text("678"),
       "needs 12 bytes; its slot holds 10"},
      {"a font pack past its slot",
       {8, "Xolonium64.fpk", {"x.fpk"}, 20},
       font,
       {},
       "font pack 0 \"Xolonium64.fpk\" (x.fpk) needs"},
      {"a glyph record past the file",
       {8, "f", {"x.fpk"}, 100000},
       fontLong,
       {},
       "has glyph record 2 of 3 running past the file"},
      {"a glyph image length past the file",
       {8, "f", {"x.fpk"}, 100000},
       fontPastEnd,
       {},
       "has glyph record 0 of 2 running past the file"},
      {"a glyph whose PNG does not decode",
       {8, "f", {"x.fpk"}, 100000},
       fontBadPng,
       {},
       "has glyph 0 (character 33) whose PNG does not decode"},
  };
  // File names repeat between cases, but each case writes every file its entry names before
  // building, so leftovers from an earlier case are not read.
  for (const Case& c : cases) {
    Write(c.entry.files[0], c.file);
    if (c.entry.files.size() > 1) Write(c.entry.files[1], c.second);
    EXPECT_FALSE(Build({c.entry})) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    // A refusal must leave no partial pack behind for a caller to write out.
    EXPECT_TRUE(pack.empty()) << c.what;
  }
  // A file that is not there, in the second entry: the message names it.
  Write("a.png", tyn_test::EncodePng(1, 1, {1, 2, 3, 4}));
  // The first entry is valid and fills its slot (12 + 4 = 16), so the error has to come from the
  // second, and one bad entry fails the whole build.
  EXPECT_FALSE(Build({{1, "a", {"a.png"}, 16}, {1, "b", {"gone.png"}, 16}}));
  EXPECT_EQ(error, "image 1 \"b\" (gone.png) cannot read " + content + "/gone.png");
}

}  // namespace
