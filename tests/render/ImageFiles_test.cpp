// Image files: PNG, JPEG and GIF decoding from fixtures written here, the
// refusal of broken data, loading by name and extension with the Missing
// image after a failure, saving, and the animation of GIF frames.
#include <gtest/gtest.h>

#include <jerror.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/run/FrameDriver.h"
#include "core/base/Error.h"
#include "render/BuiltinImages.h"
#include "render/Image.h"
#include "render/ImageFiles.h"
#include "ImageFixtures.h"
#include "support/AllocationWatch.h"

namespace {

using tyn_test::Bytes;
using tyn_test::GifWriter;
using tyn_test::Pixels;
// Builds PNG, JPEG and GIF data in memory, damages some of it on purpose, and compares the results
// with pixels worked out by hand. The bytes either go straight to a decoder through a small
// wrapper, or are written with Put and loaded by cImage under a name. Failures are read from the
// last error, which is why tests clear it just before the step they check. The GIF tests share one
// four-colour map, whose colours are written as letters in the expected canvases. The animation
// test also swaps the engine's clock and has to put it back.
typedef tyn_test::ImageFileTest ImageFiles;

// Holds a copy of a decoder's result, so a test can stop at a failed assertion with no buffer left
// to free. After a refusal that gives no buffer, pixels stays empty.
struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  bool alpha = false;
  Bytes pixels;
};

Decoded DecodePNG(const Bytes& data)
{
  Decoded d;
  unsigned char* pixels = nullptr;
  d.ok = ReadPNGMemory(data.data(), data.size(), &d.width, &d.height, &d.alpha, &pixels);
  // Four bytes a pixel with alpha, three without: 2 x 2 with alpha copies 16 bytes. The size_t
  // comes first so that the whole product is worked out in that type.
  if (pixels) d.pixels.assign(pixels, pixels + size_t(d.width) * d.height * (d.alpha ? 4 : 3));
  // The caller owns the buffer, which is an array. Deleting null does nothing, so a refusal needs
  // no special case.
  delete[] pixels;
  return d;
}

Decoded DecodeJPEG(const Bytes& data)
{
  Decoded d;
  unsigned char* pixels = nullptr;
  d.ok = ReadJPEGMemory(data.data(), data.size(), &d.width, &d.height, &d.alpha, &pixels);
  // JPEG has no alpha, so the size is three bytes a pixel: 16 x 8 gives 384.
  if (pixels) d.pixels.assign(pixels, pixels + size_t(d.width) * d.height * 3);
  delete[] pixels;
  return d;
}

// --- PNG -------------------------------------------------------------------

TEST_F(ImageFiles, PNGKindsComeOutAsEightBitRGBOrRGBA)
{
  struct Case {
    const char* name;
    tyn_test::PNGFixture fixture;
    bool alpha;
    Bytes pixels;
  };
  // Packed samples start at the high bits. With 2-bit samples 0x10 begins 00 01 and 0xB0 begins 10
  // 11, giving colours 0, 1 and 2, 3. The tRNS list has three entries, so the fourth colour is
  // opaque. 0xB0 as 1-bit grey is 1011 0000, with 1 as white. Samples of 16 bits keep their high
  // byte: 0x12 0x34 becomes 0x12.
  const Case cases[] = {
      {"palette with tRNS",
       {2,
        2,
        2,
        PNG_COLOR_TYPE_PALETTE,
        {0x10, 0xB0},
        {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255},
        {255, 128, 0}},
       true,
       {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255}},
      {"grey with alpha",
       {2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {10, 200, 250, 0}, {}, {}},
       true,
       {10, 10, 10, 200, 250, 250, 250, 0}},
      {"grey with a tRNS key",
       {2, 1, 8, PNG_COLOR_TYPE_GRAY, {0, 77}, {}, {0, 0}},
       true,
       {0, 0, 0, 0, 77, 77, 77, 255}},
      {"1-bit grey",
       {8, 1, 1, PNG_COLOR_TYPE_GRAY, {0xB0}, {}, {}},
       false,
       {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"16-bit RGB",
       {1, 1, 16, PNG_COLOR_TYPE_RGB, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}, {}, {}},
       false,
       {0x12, 0xAB, 0xFF}},
      {"16-bit RGBA",
       {1, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, {1, 2, 3, 4, 5, 6, 0x80, 0xFF}, {}, {}},
       true,
       {1, 3, 5, 0x80}},
  };
  for (const Case& c : cases) {
    const Decoded d = DecodePNG(tyn_test::EncodePNG(c.fixture));
    // The sizes and pixels below mean nothing after a failed decode, so the test stops here.
    ASSERT_TRUE(d.ok) << c.name;
    EXPECT_EQ(d.width, c.fixture.width) << c.name;
    EXPECT_EQ(d.height, c.fixture.height) << c.name;
    EXPECT_EQ(d.alpha, c.alpha) << c.name;
    EXPECT_EQ(d.pixels, c.pixels) << c.name;
  }
}

TEST_F(ImageFiles, AnInterlacedPNGComesOutInRowOrder)
{
  Bytes rows;
  // Each pixel gets its own colour, up to 7 x 30 = 210, so one pixel put in the wrong place by the
  // interlacing would show.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      rows.insert(rows.end(), {(unsigned char)(x * 30), (unsigned char)(y * 30), 7});
  tyn_test::PNGFixture fixture = {8, 8, 8, PNG_COLOR_TYPE_RGB, rows, {}, {}};
  fixture.interlaced = true;
  const Decoded d = DecodePNG(tyn_test::EncodePNG(fixture));
  ASSERT_TRUE(d.ok);
  EXPECT_FALSE(d.alpha);
  EXPECT_EQ(d.pixels, rows);
}

TEST_F(ImageFiles, BrokenPNGDataIsRefused)
{
  const Bytes good = tyn_test::EncodeRGBA(2, 2, Bytes(16, 90));
  Bytes cgbi(good.begin(), good.begin() + 8);
  // A PNG starts with 8 signature bytes. This chunk goes straight after them, ahead of the header
  // chunk: a length of 4, the name, four data bytes and four for the check sum.
  cgbi.insert(cgbi.end(), {0, 0, 0, 4, 'C', 'g', 'B', 'I', 0x50, 0x00, 0x20, 0x06, 0, 0, 0, 0});
  cgbi.insert(cgbi.end(), good.begin() + 8, good.end());
  // A 70000 x 70000 header: refused before anything is made for it.
  Bytes huge = good;
  // The width is at byte 16 and the height at byte 20, high byte first. 0x00011170 is 70000; the
  // top byte is already 0 in the small picture.
  for (int at : {16, 20}) {
    huge[size_t(at) + 1] = 0x01;
    huge[size_t(at) + 2] = 0x11;
    huge[size_t(at) + 3] = 0x70;
  }
  Bytes badCrc = good;
  // The end chunk takes 12 bytes and the data chunk's check sum 4, so 20 from the end falls in the
  // data before that check sum.
  badCrc[badCrc.size() - 20] ^= 0xFF;  // inside the image data

  struct Case {
    const char* name;
    Bytes data;
    const char* error;  // null: none reported
  };
  const Case cases[] = {
      {"empty", {}, nullptr},
      {"not a PNG", Bytes(40, 'x'), nullptr},
      {"truncated", Bytes(good.begin(), good.begin() + long(good.size() / 2)), nullptr},
      {"CgBI", cgbi, "Cannot load Apple's proprietary CgBI PNGs"},
      {"huge", huge, nullptr},
      {"bad data", badCrc, nullptr},
  };
  for (const Case& c : cases) {
    ClearLastError();
    const Decoded d = DecodePNG(c.data);
    EXPECT_FALSE(d.ok) << c.name;
    EXPECT_TRUE(d.pixels.empty()) << c.name;
    // The decoder reports only the CgBI case itself. For the others the message comes from the
    // loading code above it, as the test of files by extension shows.
    EXPECT_EQ(LastError(), c.error ? c.error : "-") << c.name;
  }
}

// --- JPEG ------------------------------------------------------------------

TEST_F(ImageFiles, GreyJPEGComesOutAsRGB)
{
  Bytes grey(16 * 8);
  // The step from 40 to 200 is at x 8, where one 8 x 8 JPEG block ends and the next begins. Each
  // block is therefore flat, which keeps the loss within the tolerance of 2.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) grey[size_t(y) * 16 + x] = x < 8 ? 40 : 200;
  const Decoded d = DecodeJPEG(tyn_test::EncodeGreyJPEG(16, 8, grey));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 16);
  EXPECT_EQ(d.height, 8);
  EXPECT_FALSE(d.alpha);
  for (size_t i = 0; i < grey.size(); ++i) {
    // Grey has to come out as three equal channels, whatever small loss the value itself has.
    EXPECT_EQ(d.pixels[i * 3], d.pixels[i * 3 + 1]) << i;
    EXPECT_EQ(d.pixels[i * 3], d.pixels[i * 3 + 2]) << i;
    EXPECT_NEAR(d.pixels[i * 3], grey[i], 2) << i;
  }
}

TEST_F(ImageFiles, BrokenJPEGDataIsRefusedWithTheLibrarysCode)
{
  const Bytes good = tyn_test::EncodeGreyJPEG(8, 8, Bytes(64, 128));
  struct Case {
    const char* name;
    Bytes data;
    int code;
  };
  // The 20 bytes of the second case still open as a JPEG, so the library gets past the start
  // marker and fails for want of a picture.
  const Case cases[] = {
      {"not a JPEG", Bytes(64, 'x'), JERR_NO_SOI},
      {"header cut", Bytes(good.begin(), good.begin() + 20), JERR_NO_IMAGE},
  };
  for (const Case& c : cases) {
    ClearLastError();
    EXPECT_FALSE(DecodeJPEG(c.data).ok) << c.name;
    // The expected number comes from the library's own header, so the test does not fix a number
    // that belongs to the library.
    EXPECT_EQ(LastError(), "JPEG Error: " + std::to_string(c.code)) << c.name;
  }
}

// The frame header of a JPEG set to claim another size.
Bytes WithJPEGSize(Bytes data, int width, int height)
{
  // The frame header follows the marker FF C0: two length bytes, one for the precision, then
  // height and width, high byte first. From the marker they are at 5 and 7, and 4096 is written as
  // 0x10 0x00. The loop bound keeps the last write, at i + 8, inside the data. Without the marker
  // the data comes back unchanged.
  for (size_t i = 0; i + 9 < data.size(); ++i) {
    if (data[i] == 0xFF && data[i + 1] == 0xC0) {
      data[i + 5] = (unsigned char)(height >> 8);
      data[i + 6] = (unsigned char)height;
      data[i + 7] = (unsigned char)(width >> 8);
      data[i + 8] = (unsigned char)width;
      break;
    }
  }
  return data;
}

TEST_F(ImageFiles, AJPEGDecodesNoMorePixelsThanItsBytesCanHold)
{
  // The decoder makes up the rows that cut data lacks: a few hundred bytes
  // that claim 16 million pixels are refused, a flat picture that has them
  // is not.
  const Bytes small = tyn_test::EncodeGreyJPEG(8, 8, Bytes(64, 128));
  // 4096 x 4096 is 16777216 pixels, 2048 x 2048 a quarter of that. The flat picture has 8388608,
  // more than the accepted small claim, but also the coded blocks to go with them. The limit must
  // therefore follow the byte count and not be one fixed number of pixels.
  struct Case {
    const char* name;
    Bytes data;
    bool ok;
  } cases[] = {
      {"8 x 8 data claiming 4096 x 4096", WithJPEGSize(small, 4096, 4096), false},
      {"8 x 8 data claiming 2048 x 2048", WithJPEGSize(small, 2048, 2048), true},
      {"a flat 4096 x 2048 picture", tyn_test::EncodeGreyJPEG(4096, 2048, Bytes(size_t(4096) * 2048, 90)),
       true},
  };
  for (const Case& c : cases) {
    const Decoded d = DecodeJPEG(c.data);
    EXPECT_EQ(d.ok, c.ok) << c.name << " (" << c.data.size() << " bytes)";
  }
}

// --- loading by name ---------------------------------------------------------

TEST_F(ImageFiles, BuiltInImagesHaveTheirSizesAndKinds)
{
  struct Case {
    const char* name;
    int width, height;
    int colourType, bitDepth;  // as stored
  };
  const Case cases[] = {
      {"ascii.png", 160, 96, 4, 8},
      {"asciiExt.png", 160, 128, 4, 8},
      {"JoystickOuter.png", 128, 128, 3, 8},
      {"JoystickInner.png", 80, 80, 3, 8},
      {"Button.png", 64, 64, 3, 8},
      {"ButtonDown.png", 64, 64, 3, 8},
      {"Arial.png", 512, 512, 3, 4},
      {"Missing.png", 64, 64, 3, 2},
      {"Avenir.png", 256, 256, 3, 4},
      {"interpreter-backdrop.png", 1024, 1024, 3, 1},
      {"interpreter-power.png", 128, 128, 3, 8},
      {"interpreter-logo.png", 512, 512, 3, 8},
      {"interpreter-spinner.png", 512, 512, 3, 8},
      {"TYN-Help.png", 640, 800, 3, 8},
      {"TYN-Help-Icon.png", 128, 128, 3, 1},
  };
  for (const Case& c : cases) {
    const cBuiltinImage* builtin = FindBuiltinImage(c.name);
    ASSERT_NE(builtin, nullptr) << c.name;
    // Bytes 24 and 25 are read next, so the data must reach past them.
    ASSERT_GT(builtin->size, 26u) << c.name;
    // After 8 signature bytes, 8 of chunk length and name, and 4 each for width and height, the
    // bit depth is at 24 and the colour type at 25.
    EXPECT_EQ(builtin->data[24], c.bitDepth) << c.name;
    EXPECT_EQ(builtin->data[25], c.colourType) << c.name;
    // A leading slash must find the same image, and GetPath must return the path as it was given.
    for (const std::string& path : {std::string(c.name), "/" + std::string(c.name)}) {
      ClearLastError();
      cImage image(path.c_str());
      EXPECT_EQ(image.GetWidth(), c.width) << path;
      EXPECT_EQ(image.GetHeight(), c.height) << path;
      EXPECT_STREQ(image.GetPath(), path.c_str());
      EXPECT_EQ(LastError(), "-") << path;
    }
  }
  // The lookup minds the case of the name and does not strip folders, so a file of the program's
  // own in a folder is not mistaken for a built-in one.
  EXPECT_EQ(FindBuiltinImage("ASCII.png"), nullptr);
  EXPECT_EQ(FindBuiltinImage("fonts/ascii.png"), nullptr);
}

TEST_F(ImageFiles, BuiltInFontsCarryTheirGlyphTables)
{
  struct Case {
    const char* name;
    // The x, y, width and height of the glyphs for codes 32 and 126, the two ends of the range.
    float first[4], last[4];
  };
  const Case cases[] = {
      {"Arial.png", {4, 9, 18, 64}, {263, 441, 33, 64}},
      {"Avenir.png", {0, 0, 12, 32}, {15, 224, 15, 32}},
  };
  for (const Case& c : cases) {
    cImage image(c.name);
    int count = 0;
    const cSubImageDef* space = nullptr;
    const cSubImageDef* tilde = nullptr;
    // The glyphs form a linked list and are named by their character code in decimal, so the two
    // wanted ones are found by name and not by position.
    for (const cSubImageDef* def = image.GetSubImageDefs(); def; def = def->m_pNext) {
      ++count;
      if (def->m_sName.Compare("32") == 0) space = def;
      if (def->m_sName.Compare("126") == 0) tilde = def;
    }
    // Codes 32 to 126 are 126 - 32 + 1 = 95 glyphs.
    EXPECT_EQ(count, 95) << c.name;
    ASSERT_TRUE(space && tilde) << c.name;
    EXPECT_EQ((std::vector<float>{space->x, space->y, space->width, space->height}),
              std::vector<float>(c.first, c.first + 4))
        << c.name;
    EXPECT_EQ((std::vector<float>{tilde->x, tilde->y, tilde->width, tilde->height}),
              std::vector<float>(c.last, c.last + 4))
        << c.name;
  }
}

TEST_F(ImageFiles, TheLetterImagesHoldTheirLettersInTheirCells)
{
  // A cell of the grid holds opaque pixels unless it is a blank.
  struct Case {
    const char* name;
    int code;
    bool blank;
  };
  const Case cases[] = {{"ascii.png", 32, true},
                        {"ascii.png", 65, false},
                        {"ascii.png", 126, false},
                        {"asciiExt.png", 0xA0, true},
                        {"asciiExt.png", 0xC9, false}};
  for (const Case& c : cases) {
    cImage image(c.name);
    const Pixels pixels = PixelData(image);
    // Both images are 160 pixels wide: 16 columns of 10 x 16 cells, the first starting at code 32
    // and the second at 128. Code 65 is cell 33, so column 1 and row 2: x 10 to 19, y 32 to 47.
    // Code 0xC9 is cell 73, column 9 and row 4.
    const int first = c.code < 128 ? 32 : 128;
    const int column = (c.code - first) % 16, row = (c.code - first) / 16;
    int opaque = 0;
    for (int y = row * 16; y < row * 16 + 16; ++y)
      for (int x = column * 10; x < column * 10 + 10; ++x)
        opaque += pixels[(size_t(y) * 160 + x) * 4 + 3] > 128;
    // Checks both ways: a blank cell must have no opaque pixel, and a letter's cell must have at
    // least one.
    EXPECT_EQ(opaque == 0, c.blank) << c.name << " code " << c.code;
  }
}

TEST_F(ImageFiles, FilesAreReadByTheirExtensionAndFailuresGiveTheMissingImage)
{
  const Bytes png = tyn_test::EncodeRGBA(3, 2, Bytes(24, 200));
  const Bytes jpeg = tyn_test::EncodeGreyJPEG(5, 4, Bytes(20, 128));
  // The extension decides how a file is read, in either case of letters. No extension means JPEG,
  // and the good PNG data under .bmp is refused for its name.
  Put("pic.PNG", png);
  Put("pic.jpeg", jpeg);
  Put("pic", jpeg);
  Put("pic.bmp", png);
  // The signature and header chunk take 33 bytes, so 30 bytes end inside that chunk.
  Put("broken.png", Bytes(png.begin(), png.begin() + 30));
  struct Case {
    const char* path;
    int width, height;  // 64 x 64: the Missing image
    const char* error;  // null: none
  };
  // A file that is there but cannot be read says "Failed to load", and one that is not there says
  // "Could not find". Backslashes have become slashes by the time the message is made.
  const Case cases[] = {
      {"pic.PNG", 3, 2, nullptr},
      {"pic.jpeg", 5, 4, nullptr},
      {"pic", 5, 4, nullptr},
      {"pic.bmp", 64, 64, "Failed to load image: pic.bmp"},
      {"broken.png", 64, 64, "Failed to load image: broken.png"},
      {"photo.jpg", 64, 64, "Could not find image: photo.jpg"},
      {"fonts/ascii.png", 64, 64, "Could not find image: fonts/ascii.png"},
      {"fonts\\ascii.png", 64, 64, "Could not find image: fonts/ascii.png"},
  };
  for (const Case& c : cases) {
    ClearLastError();
    cImage image;
    // Load answers true even after a failure, because the Missing image was loaded instead. A
    // caller learns of the failure from the last error.
    EXPECT_TRUE(image.Load(c.path)) << c.path;
    EXPECT_EQ(image.GetWidth(), c.width) << c.path;
    EXPECT_EQ(image.GetHeight(), c.height) << c.path;
    EXPECT_EQ(LastError(), c.error ? c.error : "-") << c.path;
    EXPECT_NE(image.GetTextureID(), 0u) << c.path;
  }
}

TEST_F(ImageFiles, BlackBecomesTransparentWhenAsked)
{
  // The second pixel is one step of blue away from black: only an exact 0, 0, 0 loses its alpha.
  Put("dots.png", tyn_test::EncodeRGBA(2, 1, {0, 0, 0, 255, 0, 0, 1, 255}));
  cImage image;
  image.Load("dots.png", true);
  EXPECT_EQ(PixelData(image), (Pixels{0, 0, 0, 0, 0, 0, 1, 255}));
}

// --- saving ------------------------------------------------------------------

TEST_F(ImageFiles, SavingWritesPNGWithAlphaAndJPEGWithout)
{
  // Three of the four alphas are below 255. PNG loses nothing, so these bytes must come back
  // exactly, with the colours not scaled by the alpha.
  const Pixels pixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 255, 130, 140, 150, 160};
  cImage image;
  image.LoadFromData(2, 2, pixels.data(), cImage::FORMAT_RGBA);

  image.Save("shots/shot.png");
  Decoded png = DecodePNG(tyn_test::ReadBytes(WriteDir() + "shots/shot.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_TRUE(png.alpha);
  EXPECT_EQ(png.pixels, pixels);

  // A flat picture, so the JPEG's loss stays small.
  const Pixels flat = {200, 100, 50, 7, 200, 100, 50, 255, 200, 100, 50, 0, 200, 100, 50, 128};
  // The same image is loaded a second time and must save the new picture. The alphas differ, even
  // 0, yet the colours in the JPEG must stay the same.
  image.LoadFromData(2, 2, flat.data(), cImage::FORMAT_RGBA);
  const std::string absolute = ReadDir() + "elsewhere.jpeg";
  // A name without an extension is saved as JPEG, as it is when loading. The raw: prefix writes to
  // the path that follows it and not into the write folder.
  for (const std::string& path : {std::string("shot.jpg"), std::string("shot"), "raw:" + absolute}) {
    image.Save(path.c_str());
    // rfind with position 0 only matches at the start, so this asks whether the path begins with
    // raw:.
    const Bytes data = tyn_test::ReadBytes(path.rfind("raw:", 0) == 0 ? absolute : WriteDir() + path);
    ASSERT_GT(data.size(), 3u) << path;
    // FF D8 are the two bytes that open a JPEG, checked before the decoder is trusted with the
    // rest.
    EXPECT_EQ(data[0], 0xFF) << path;
    EXPECT_EQ(data[1], 0xD8) << path;
    const Decoded jpeg = DecodeJPEG(data);
    ASSERT_TRUE(jpeg.ok) << path;
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(jpeg.pixels[i * 3], 200, 3) << path;
      EXPECT_NEAR(jpeg.pixels[i * 3 + 1], 100, 3) << path;
      EXPECT_NEAR(jpeg.pixels[i * 3 + 2], 50, 3) << path;
    }
  }

  ClearLastError();
  // Nothing was loaded into this image, so there are no pixels to write. The save must stop before
  // it makes a file.
  cImage empty;
  empty.Save("empty.png");
  EXPECT_EQ(LastError(), "Failed to get image data");
  EXPECT_FALSE(std::filesystem::exists(WriteDir() + "empty.png"));
}

TEST_F(ImageFiles, AJPEGTheEncoderRefusesIsReportedAndNotWritten)
{
  // Wider than JPEG allows: the encoder fails, and the program goes on.
  const Pixels pixels(70000 * 4, 9);
  ClearLastError();
  // Called directly, so no texture 70000 pixels wide is needed. JPEG stores a width in 16 bits,
  // which end at 65535.
  WriteImageFile("wide.jpg", pixels.data(), 70000, 1);
  EXPECT_EQ(LastError(), "JPEG Error: " + std::to_string(JERR_IMAGE_TOO_BIG));
  EXPECT_FALSE(std::filesystem::exists(WriteDir() + "wide.jpg"));
}

TEST_F(ImageFiles, AFileThatCannotBeOpenedIsReportedAndNotWritten)
{
  // A file holds the place of the folder the image would go in.
  std::ofstream(WriteDir() + "taken", std::ios::binary) << "x";
  const Pixels pixels(4 * 4, 9);
  // One name for each format, since both must report the failure.
  for (const char* name : {"taken/shot.png", "taken/shot.jpg"}) {
    SCOPED_TRACE(name);
    ClearLastError();
    WriteImageFile(name, pixels.data(), 2, 2);
    EXPECT_EQ(LastError(), "Failed to open file for writing " + WriteDir() + name);
  }
}

// --- GIF ---------------------------------------------------------------------

const Bytes kFourColours = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

// Answers at most `step` bytes a read when step is above 0, as a source
// may.
class MemorySource : public cGIFSource {
 public:
  // The source keeps a reference, so the data must live longer than it does and must not be a
  // temporary.
  explicit MemorySource(const Bytes& data, size_t step = 0) : m_data(data), m_step(step) {}
  int Read(unsigned char* buffer, int length) override
  {
    // m_at never passes the end of the data, so the subtraction cannot wrap. With a step of 3 and
    // 5 bytes left, reads of 10 bytes answer 3, then 2, then 0 at the end.
    size_t n = std::min(size_t(length), m_data.size() - m_at);
    if (m_step > 0) n = std::min(n, m_step);
    std::copy(m_data.begin() + long(m_at), m_data.begin() + long(m_at + n), buffer);
    m_at += n;
    return int(n);
  }

 private:
  const Bytes& m_data;
  size_t m_step;
  size_t m_at = 0;
};

// Begin has to come before Frame, which needs the width and height to know how long the canvas is.
struct Recorded : cGIFFrames {
  int width = 0, height = 0;
  std::vector<Pixels> canvases;
  std::vector<float> delays;
  void Begin(int w, int h) override
  {
    width = w;
    height = h;
  }
  void Frame(const unsigned char* canvas, float delay) override
  {
    // The canvas is copied because the pointer is the decoder's and the next frame builds on the
    // same picture. A 3 x 1 canvas is 12 bytes.
    canvases.emplace_back(canvas, canvas + size_t(width) * height * 4);
    delays.push_back(delay);
  }
};

// RGBA pixels of the four colours' names: k black, r red, g green, b blue,
// . transparent black.
Pixels Colours(const char* names)
{
  Pixels out;
  for (const char* c = names; *c; ++c) {
    // Any letter but the four gives a transparent black pixel, so a mistyped name shows up as a
    // failed comparison.
    switch (*c) {
      case 'k':
        out.insert(out.end(), {0, 0, 0, 255});
        break;
      case 'r':
        out.insert(out.end(), {255, 0, 0, 255});
        break;
      case 'g':
        out.insert(out.end(), {0, 255, 0, 255});
        break;
      case 'b':
        out.insert(out.end(), {0, 0, 255, 255});
        break;
      default:
        out.insert(out.end(), {0, 0, 0, 0});
        break;
    }
  }
  return out;
}

TEST_F(ImageFiles, GIFFramesBuildOnTheCanvas)
{
  struct Case {
    const char* name;
    Bytes data;
    // One letter a pixel, row after row, and one string a frame. On the 3 x 2 screen "kkkkkr" has
    // its only red pixel at the bottom right, where the frame at 2, 1 begins.
    std::vector<const char*> canvases;
    std::vector<float> delays;
  };
  // Colours 0 to 3 are black, red, green and blue. Control takes hundredths of a second, so 20 is
  // 0.2 s, then the disposal and the transparent colour: 2, 3, 2 with 3 transparent over "rrr"
  // gives "grg". The interlaced rows come in the order 0, 4, 2, 1, 3, so 1, 2, 3, 1, 2 lands from
  // top to bottom as 1, 1, 3, 2, 2.
  const Case cases[] = {
      {"no control block: a tenth of a second",
       GifWriter(2, 1, kFourColours, 0).Frame(0, 0, 2, 1, {1, 2}).End(),
       {"rg"},
       {0.1f}},
      {"transparency keeps what is under it, disposal 1 draws over the last frame",
       GifWriter(3, 1, kFourColours, 0)
           .Control(20, 1)
           .Frame(0, 0, 3, 1, {1, 1, 1})
           .Control(30, 1, 3)
           .Frame(0, 0, 3, 1, {2, 3, 2})
           .End(),
       {"rrr", "grg"},
       {0.2f, 0.3f}},
      {"disposal 2 starts from the background colour",
       GifWriter(3, 1, kFourColours, 3)
           .Frame(0, 0, 3, 1, {1, 1, 1})
           .Control(5, 2)
           .Frame(1, 0, 1, 1, {2})
           .End(),
       {"rrr", "bgb"},
       {0.1f, 0.05f}},
      {"the control block lasts to later frames",
       GifWriter(1, 1, kFourColours).Control(40, 0).Frame(0, 0, 1, 1, {1}).Frame(0, 0, 1, 1, {2}).End(),
       {"r", "g"},
       {0.4f, 0.4f}},
      {"a local colour map before the screen's",
       GifWriter(2, 1, kFourColours).Frame(0, 0, 2, 1, {0, 1}, {0, 0, 255, 0, 255, 0}).End(),
       {"bg"},
       {0.1f}},
      {"no screen colour map: a transparent canvas",
       GifWriter(2, 1).Frame(1, 0, 1, 1, {1}, {0, 0, 0, 255, 0, 0}).End(),
       {".r"},
       {0.1f}},
      {"interlaced rows land in their pass's places",
       GifWriter(1, 5, kFourColours).Frame(0, 0, 1, 5, {1, 2, 3, 1, 2}, {}, true).End(),
       {"rrbgg"},
       {0.1f}},
      {"a frame past the screen's edges is cut at them",
       GifWriter(3, 2, kFourColours).Frame(2, 1, 3, 3, {1, 2, 3, 1, 2, 3, 1, 2, 3}).End(),
       {"kkkkkr"},
       {0.1f}},
      {"a colour index past the colour map leaves the pixel",
       GifWriter(3, 1, {0, 0, 0, 255, 0, 0}).Frame(0, 0, 3, 1, {1, 3, 2}).End(),
       {"rkk"},
       {0.1f}},
  };
  // Whole reads, and a source that answers one or three bytes at a time.
  for (size_t step : {0, 1, 3}) {
    // Short reads must not change the result: the decoder has to ask again until it has the bytes
    // it needs.
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(step));
      Recorded frames;
      // A source only moves forward, so each run needs a new one.
      MemorySource source(c.data, step);
      ClearLastError();
      ASSERT_TRUE(DecodeGIF(source, frames)) << LastError();
      // Checked before the loop, which reads both lists by the same index.
      ASSERT_EQ(frames.canvases.size(), c.canvases.size());
      for (size_t i = 0; i < c.canvases.size(); ++i)
        EXPECT_EQ(frames.canvases[i], Colours(c.canvases[i])) << i;
      EXPECT_EQ(frames.delays, c.delays);
    }
  }
}

// An input that the fuzz target found: a frame of 20 x 4 pixels on a screen
// of 1024 x 33024.
const char kTallScreenGIF[] =
    "R0lGODdhAAQAgQD/AAAA//sAAP//////////////////////////////VImXFSUR/"
    "wAAAAAsBAAAABQABAADAAAICAABCBxIUGBAADs=";

// Each character adds 6 bits, and a byte is taken from the top as soon as 8 are there. "QQ=="
// gives 16 twice: 16 x 64 + 16 = 1040, shifted right by 4 is 65, and the 4 bits left over are
// dropped. Older bits stay in the variable, but the cast to a byte cuts them off. The text may
// hold only the digits and closing = signs, as other characters are not checked for.
Bytes Base64(const char* text)
{
  static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  Bytes out;
  unsigned bits = 0, count = 0;
  for (const char* c = text; *c && *c != '='; ++c) {
    bits = bits << 6 | unsigned(kDigits.find(*c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back((unsigned char)(bits >> count));
    }
  }
  return out;
}

TEST_F(ImageFiles, BrokenGIFDataIsRefused)
{
  const Bytes oneFrame = GifWriter(2, 2, kFourColours).Frame(0, 0, 2, 2, {1, 2, 3, 1}).End();
  struct Case {
    const char* name;
    Bytes data;
    const char* warning;
  };
  // "Failed to load" is for data refused at the header or the screen size, "Failed to parse" for
  // what goes wrong after that. A canvas takes 4 bytes a pixel: 1024 x 33024 is 129 MB and 4096 x
  // 4096 is 64 MB. At 2048 x 2048 it is 16 MB, which one small frame may have but two may not.
  const Case cases[] = {
      {"not a GIF", Bytes(30, 'x'), "Failed to load gif image"},
      {"a screen of 65535 x 65535", GifWriter(65535, 65535, kFourColours).End(), "Failed to load gif image"},
      {"no frame", GifWriter(2, 2, kFourColours).End(), "Failed to parse gif image"},
      {"a frame without any colour map", GifWriter(2, 1).Frame(0, 0, 2, 1, {1, 0}).End(),
       "Failed to parse gif image"},
      {"rows cut short", Bytes(oneFrame.begin(), oneFrame.end() - 6), "Failed to parse gif image"},
      {"a broken extension", GifWriter(2, 2, kFourColours).Raw({0x21, 0xF9, 4, 0}).End(),
       "Failed to parse gif image"},
      // Screens within the size limit whose canvas work the bytes cannot pay
      // for: each frame hands out the whole canvas.
      {"86 bytes with a screen of 1024 x 33024", Base64(kTallScreenGIF), "Failed to parse gif image"},
      {"a 1 x 1 frame on a screen of 4096 x 4096",
       GifWriter(4096, 4096, kFourColours).Frame(0, 0, 1, 1, {1}).End(), "Failed to parse gif image"},
      {"a second 1 x 1 frame on a screen of 2048 x 2048",
       GifWriter(2048, 2048, kFourColours).Frame(0, 0, 1, 1, {1}).Frame(0, 0, 1, 1, {2}).End(),
       "Failed to parse gif image"},
  };
  for (const Case& c : cases) {
    Recorded frames;
    MemorySource source(c.data);
    ClearLastError();
    // The watch covers only the decoding, so the test's own data does not count. The limit of 32
    // MB lets the 16 MB canvas of the 2048 x 2048 screen through and catches the larger ones.
    tyn_test::WatchAllocations(true);
    EXPECT_FALSE(DecodeGIF(source, frames)) << c.name;
    tyn_test::WatchAllocations(false);
    EXPECT_EQ(LastError(), c.warning) << c.name;
    // No canvas is made that the bytes cannot pay for.
    EXPECT_LT(tyn_test::LargestAllocation(), size_t(32) << 20) << c.name;
  }
}

// A clock the test sets, in microseconds.
struct SetClock {
  // Static because the clock is handed over as plain functions, which have no object to keep the
  // time in.
  static long long now;
  static long long Read() { return now; }
  // A million ticks a second makes one tick a microsecond, the unit of the steps below.
  static long long Frequency() { return 1000000; }
  static void Sleep(unsigned) {}
};
long long SetClock::now = 0;

TEST_F(ImageFiles, GIFFramesChangeByTheEngineClock)
{
  const TYN::cClockSource clock = {SetClock::Read, SetClock::Frequency, SetClock::Sleep};
  SetClock::now = 0;
  TYN::SetClockSource(&clock);
  // Started after the clock is swapped, so that the timer's start is read from the test's clock,
  // which stands at 0.
  TYN::PlatformStartTimer();

  Put("blink.gif", GifWriter(1, 1, kFourColours)
                       .Control(10, 0)
                       .Frame(0, 0, 1, 1, {1})
                       .Control(20, 0)
                       .Frame(0, 0, 1, 1, {2})
                       .End());
  Put("still.gif", GifWriter(1, 1, kFourColours).Frame(0, 0, 1, 1, {3}).End());
  cImage blink("blink.gif");
  cImage still("still.gif");
  ASSERT_EQ(blink.GetFrameCount(), 2u);
  ASSERT_EQ(still.GetFrameCount(), 1u);

  struct Step {
    long long micros;
    uint32_t frame;
    const char* colour;
  };
  // At 1.05 s the first frame has had 0.05 s, at 1.11 s it has had 0.11 s and gives way. At 1.30 s
  // the second has had 0.19 s since that step, at 1.32 s 0.21 s, and the first returns. The last
  // step goes back by 0.22 s, and the frame changes instead of waiting for the clock to catch up.
  const Step steps[] = {
      {1000000, 0, "r"},                     // the first step starts the clock of the first frame
      {1050000, 0, "r"},                     // not past its 0.1 s
      {1110000, 1, "g"}, {1300000, 1, "g"},  // not past its 0.2 s
      {1320000, 0, "r"},                     // back to the first after the last
      {1100000, 1, "g"},                     // the clock went back more than 0.1 s
  };
  for (const Step& step : steps) {
    SetClock::now = step.micros;
    // One call moves every animated image on. The still one has a single frame, so it must stay
    // blue throughout.
    cImage::UpdateAnimatedImages();
    EXPECT_EQ(blink.GetCurrentFrame(), step.frame) << step.micros;
    EXPECT_EQ(PixelData(blink), Colours(step.colour)) << step.micros;
    EXPECT_EQ(PixelData(still), Colours("b")) << step.micros;
  }
  // The timer's start was read from the test's clock and would not fit another one, so the timer
  // is started again after the clock is taken out.
  TYN::SetClockSource(nullptr);
  TYN::PlatformStartTimer();
}

TEST_F(ImageFiles, AGIFThatFailsGivesTheMissingImage)
{
  // The header and screen are good, so the failure comes only when no frame is found.
  Put("empty.gif", GifWriter(2, 2, kFourColours).End());
  struct Case {
    const char* path;
    const char* warning;
  };
  // The missing file is reported by the GIF reader, with its own message and not "Could not find
  // image". The capital letters show that the extension is matched in either case here too.
  const Case cases[] = {{"empty.gif", "Failed to parse gif image"}, {"none.GIF", "Failed to load gif image"}};
  for (const Case& c : cases) {
    ClearLastError();
    cImage image(c.path);
    // 64 is the width of the Missing image; the GIF's own screen is 2 wide.
    EXPECT_EQ(image.GetWidth(), 64) << c.path;
    EXPECT_EQ(LastError(), c.warning) << c.path;
  }
}

}  // namespace
