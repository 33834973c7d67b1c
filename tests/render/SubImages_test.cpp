// Sub-images: definitions from sub-image lists and ".atlas" files, their
// scaling and clipping, sub-images of a parent's texture, the letter tables
// of font images and the alpha mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Error.h"
#include "render/Image.h"
#include "ImageFixtures.h"

namespace {

using tyn_test::Bytes;
using tyn_test::Pixels;
// TEST_F names the suite after its fixture class, so the typedef makes the shared fixture appear
// as SubImages.
typedef tyn_test::ImageFileTest SubImages;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The definitions as "name x y width height", in lookup order.
std::vector<std::string> Defs(const cImage& image)
{
  std::vector<std::string> out;
  // New definitions stand at the front of this list, so the last line of a file comes out first.
  for (const cSubImageDef* def = image.GetSubImageDefs(); def; def = def->m_pNext) {
    char numbers[100];
    // %g drops trailing zeros, so 10 prints as "10" and 1.5 as "1.5". The name is joined on
    // afterwards, since a long one would not fit the 100 bytes.
    std::snprintf(numbers, sizeof(numbers), " %g %g %g %g", def->x, def->y, def->width, def->height);
    out.push_back(def->m_sName.GetStr() + std::string(numbers));
  }
  return out;
}

TEST_F(SubImages, SubImageListLinesMakeDefinitions)
{
  // One byte too long for a name. substr(1) gives the longest accepted one, of 1023 bytes.
  const std::string longName(1024, 'n');
  const std::string longNumber(30, '1');
  struct Case {
    const char* name;
    std::string line;
    // The word "long" is a marker: the result is then compared with the 1023-byte name instead of
    // this text.
    const char* def;  // null: none
  };
  // Crossing the right edge cuts the size: 50 + 30 passes 64, so the width becomes 64 - 50 = 14. A
  // negative corner moves to 0 and keeps the size of 10. 1e39 is a valid decimal but lies above
  // the largest float, about 3.4e38.
  const Case cases[] = {
      {"a definition", "star:10:20:30:40", "star 10 20 30 40"},
      {"decimals and a carriage return", "dot:1.5:2:3:4\r", "dot 1.5 2 3 4"},
      {"past the right edge: cut at it", "wide:50:0:30:8", "wide 50 0 14 8"},
      {"left of the texture: moved onto it", "left:-5:-5:10:10", "left 0 0 10 10"},
      {"a field missing", "short:1:2:3", nullptr},
      {"a fifth field", "extra:1:2:3:4:5", nullptr},
      {"a name of 1024 bytes", longName + ":1:2:3:4", nullptr},
      {"a name of 1023 bytes", longName.substr(1) + ":1:2:3:4", "long"},
      {"a number of 30 characters", "big:" + longNumber + ":2:3:4", nullptr},
      // Sizes that are no finite positive number.
      {"a negative width", "neg:1:2:-3:4", nullptr},
      {"a height of 0", "flat:1:2:3:0", nullptr},
      {"a height past the float range", "huge:1:2:3:1e39", nullptr},
      {"an infinite width", "inf:1:2:inf:4", nullptr},
      {"a width that is no number", "nan:1:2:nan:4", nullptr},
  };
  for (const Case& c : cases) {
    Put("sheet.png", tyn_test::EncodeRGBA(64, 64, Bytes(64 * 64 * 4, 255)));
    // The valid first line shows that the list was read at all, and that a refused line after it
    // does not discard what came before.
    Put("sheet subimages.txt", Text("first:0:0:1:1\n" + c.line + "\n"));
    cImage image("sheet.png");
    const std::vector<std::string> defs = Defs(image);
    if (!c.def) {
      EXPECT_EQ(defs, std::vector<std::string>{"first 0 0 1 1"}) << c.name;
    } else {
      // Must hold before defs[0] is read. That entry is the line under test, although it comes
      // second in the file.
      ASSERT_EQ(defs.size(), 2u) << c.name;
      // Compares 1024 characters, the whole name and the blank after it, so a name cut short would
      // not match.
      if (std::string(c.def) == "long")
        EXPECT_EQ(defs[0].substr(0, 1024), longName.substr(1) + " ") << c.name;
      else EXPECT_EQ(defs[0], c.def) << c.name;
    }
  }
}

TEST_F(SubImages, DefinitionsFollowTheScaleOfAShrunkImage)
{
  // Has to be in place before the image is loaded, as the size limit is applied while loading.
  tyn_test::SmallDevice device;
  Put("big.png", tyn_test::EncodeRGBA(4096, 256, Bytes(4096 * 256 * 4, 255)));
  Put("big subimages.txt", Text("star:10:20:30:40"));
  cImage image("big.png");
  // 4096 is halved to 2048, and the definition, written in the file's own pixels, is halved in
  // both directions: 10 20 30 40 becomes 5 10 15 20.
  ASSERT_EQ(image.GetWidth(), 2048);
  EXPECT_EQ(Defs(image), std::vector<std::string>{"star 5 10 15 20"});
}

TEST_F(SubImages, AtlasFilesGiveTheRegionsOfOnePage)
{
  const std::string header =
      "\nsheet.png\nsize: 64,32\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  // The second region has blanks around its name and none after the comma in xy; both have to be
  // accepted.
  const std::string regions =
      "ship\n  rotate: false\n  xy: 2, 4\n  size: 10, 12\n  orig: 10, 12\n  offset: 0, 0\n  index: -1\n"
      "  rock \n  rotate: false\n  xy: 20,6\n  size: 5, 5\n  orig: 5, 5\n  offset: 0, 0\n  index: -1\n";
  // "1 2" lacks the comma. Only this region is dropped, and the ones after it are still read.
  const std::string broken =
      "bad\n  rotate: false\n  xy: 1 2\n  size: 3, 3\n  orig: 3, 3\n  offset: 0, 0\n  index: -1\n";
  struct Case {
    const char* name;
    std::string atlas;
    std::vector<std::string> defs;
    const char* error;  // "%s": the atlas path; null: none
  };
  // The later region is listed first, hence rock before ship. A second page is reported but leaves
  // the first page's regions in place, while a header without its repeat line yields no region at
  // all.
  const Case cases[] = {
      {"two regions", header + regions, {"rock 20 6 5 5", "ship 2 4 10 12"}, nullptr},
      {"empty lines at the end", header + regions + "\n\n", {"rock 20 6 5 5", "ship 2 4 10 12"}, nullptr},
      {"a region without its comma", header + broken + regions, {"rock 20 6 5 5", "ship 2 4 10 12"}, nullptr},
      {"a second page",
       header + regions + "\nsheet2.png\nsize: 8,8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n",
       {"rock 20 6 5 5", "ship 2 4 10 12"},
       "TYN does not support multiple textures inside a single .atlas file: %s"},
      {"no repeat line", "\nsheet.png\nsize: 64,32\n" + regions, {}, "Unrecognised .atlas file format: %s"},
  };
  for (const Case& c : cases) {
    Put("sheet.png", tyn_test::EncodeRGBA(64, 32, Bytes(64 * 32 * 4, 255)));
    Put("sheet.atlas", Text(c.atlas));
    ClearLastError();
    cImage image("sheet.png");
    EXPECT_EQ(Defs(image), c.defs) << c.name;
    std::string error = "-";
    if (c.error) {
      // Each expected error contains "%s". Without it find would return npos and replace would
      // throw.
      error = c.error;
      error.replace(error.find("%s"), 2, "sheet.atlas");
    }
    EXPECT_EQ(LastError(), error) << c.name;
  }
}

TEST_F(SubImages, TheSubImageListComesBeforeTheAtlas)
{
  Put("sheet.png", tyn_test::EncodeRGBA(64, 32, Bytes(64 * 32 * 4, 255)));
  Put("sheet subimages.txt", Text("list:1:1:1:1"));
  // Names its region "atlas", so the single "list" entry expected below shows that the two sources
  // are not merged.
  Put("sheet.atlas", Text("\n\n\n\n\nrepeat: none\natlas\n\n  xy: 1, 1\n  size: 1, 1\n\n\n\n"));
  // The temporary image lives until the end of the full expression, so Defs walks a list that
  // still exists.
  EXPECT_EQ(Defs(cImage("sheet.png")), std::vector<std::string>{"list 1 1 1 1"});
}

TEST_F(SubImages, SubImagesShowTheirRectangleOfTheRootTexture)
{
  cImage sheet;
  const Pixels pixels = Gradient(64, 32);
  sheet.LoadFromData(64, 32, pixels.data(), cImage::FORMAT_RGBA);
  sheet.AddSubImageDef("part", 16, 8, 32, 16);

  cImage part;
  ASSERT_TRUE(part.LoadSubImage(&sheet, "part", false));
  EXPECT_EQ(part.GetWidth(), 32);
  EXPECT_EQ(part.GetHeight(), 16);
  EXPECT_STREQ(part.GetPath(), "part");
  EXPECT_EQ(part.GetTextureID(), sheet.GetTextureID());
  // Edges divided by the texture size of 64 x 32: 16 / 64 and 8 / 32 give 0.25, 48 / 64 and 24 /
  // 32 give 0.75. These are exact in binary, so plain equality is enough.
  EXPECT_EQ((std::vector<float>{part.GetU1(), part.GetV1(), part.GetU2(), part.GetV2()}),
            (std::vector<float>{0.25f, 0.25f, 0.75f, 0.75f}));
  // A sub-image of the sub-image adds its parent's corner.
  cImage corner;
  corner.MakeSubImage(&part, 8, 4, 4, 4);
  // The corner lies at (16 + 8, 8 + 4) = (24, 12) of the sheet: 24 / 64 and 12 / 32 are 0.375, 28
  // / 64 is 0.4375 and 16 / 32 is 0.5.
  EXPECT_EQ((std::vector<float>{corner.GetU1(), corner.GetV1(), corner.GetU2(), corner.GetV2()}),
            (std::vector<float>{0.375f, 0.375f, 0.4375f, 0.5f}));
  const Pixels cut = PixelData(corner);
  // The first pixel carries its sheet position in red and green, 24 and 12, so the data was cut at
  // the sum of both offsets.
  EXPECT_EQ((Pixels(cut.begin(), cut.begin() + 4)), (Pixels{24, 12, 7, 255}));

  ClearLastError();
  cImage missing;
  // The last argument silences the report of an unknown name: with true the last error stays "-",
  // with false it is set. The result is false either way.
  EXPECT_FALSE(missing.LoadSubImage(&sheet, "whole", true));
  EXPECT_EQ(LastError(), "-");
  EXPECT_FALSE(missing.LoadSubImage(&sheet, "whole", false));
  EXPECT_NE(LastError(), "-");
  EXPECT_FALSE(missing.LoadSubImage(nullptr, "part", true));
}

TEST_F(SubImages, FontImagesWithoutDefinitionsGiveGridLetters)
{
  struct Case {
    const char* name;
    bool extended;
    int count;
    const char* label;
    // With 16 letters a row, index 17 is 1 * 16 + 1. Cells are 10 x 16 pixels, and the plain image
    // is 96 high against 128 for the extended one, so only v differs between the cases.
    float u1Of17, v1Of17;  // the entry of index 17: column 1, row 1
  };
  const Case cases[] = {
      {"ascii.png", false, cImage::LETTER_COUNT, "Fixed Width Letter", 10.0f / 160, 16.0f / 96},
      {"asciiExt.png", true, cImage::EXT_LETTER_COUNT, "Fixed Width LetterExt", 10.0f / 160, 16.0f / 128},
  };
  for (const Case& c : cases) {
    cImage font(c.name);
    cImage** letters = c.extended ? font.GetExtendedLetterImages() : font.GetLetterImages();
    // A second call has to return the same table instead of building another set of letters.
    EXPECT_EQ(c.extended ? font.GetExtendedLetterImages() : font.GetLetterImages(), letters) << c.name;
    for (int i = 0; i < c.count; ++i) {
      ASSERT_NE(letters[i], nullptr) << c.name << " " << i;
      EXPECT_EQ(letters[i]->GetWidth(), 10) << c.name;
      EXPECT_EQ(letters[i]->GetHeight(), 16) << c.name;
      EXPECT_STREQ(letters[i]->GetPath(), c.label);
    }
    EXPECT_FLOAT_EQ(letters[17]->GetU1(), c.u1Of17) << c.name;
    EXPECT_FLOAT_EQ(letters[17]->GetV1(), c.v1Of17) << c.name;
  }
  // "A" (65) is column 1 of row 2.
  cImage font("ascii.png");
  // The table starts at character 32, so "A" has index 33 = 2 * 16 + 1. Its top edge is at 2 * 16
  // = 32 of 96 pixels.
  const cImage* a = font.GetLetterImages()[65 - 32];
  EXPECT_FLOAT_EQ(a->GetU1(), 10.0f / 160);
  EXPECT_FLOAT_EQ(a->GetV1(), 32.0f / 96);
  EXPECT_FLOAT_EQ(a->GetU2(), 20.0f / 160);
  EXPECT_FLOAT_EQ(a->GetV2(), 48.0f / 96);
  // A letter's texture is its font's: its settings are refused.
  font.GetLetterImages()[0]->SetMagFilter(0);
  EXPECT_EQ(LastError(), "Cannot set mag filter on a texture derived from an atlas texture.");
  // The refused call must leave the font's own filter as it was, since all its letters draw from
  // that texture.
  EXPECT_EQ(font.GetMagFilter(), 1u);
}

TEST_F(SubImages, FontImagesWithDefinitionsHaveOnlyTheirLetters)
{
  Put("two.png", tyn_test::EncodeRGBA(32, 16, Bytes(32 * 16 * 4, 255)));
  // The names are character codes in decimal. 200 lies outside the plain table and belongs to the
  // extended one, which starts at 128.
  Put("two subimages.txt", Text("65:0:0:8:16\n66:8:0:10:16\n200:0:0:1:1\n"));
  cImage font("two.png");
  cImage** letters = font.GetLetterImages();
  for (int i = 0; i < cImage::LETTER_COUNT; ++i) {
    if (i + 32 == 65 || i + 32 == 66) ASSERT_NE(letters[i], nullptr) << i;
    else EXPECT_EQ(letters[i], nullptr) << i;
  }
  EXPECT_EQ(letters[66 - 32]->GetWidth(), 10);
  EXPECT_STREQ(letters[66 - 32]->GetPath(), "66");
  EXPECT_NE(font.GetExtendedLetterImages()[200 - 128], nullptr);
}

TEST_F(SubImages, DeletingAFontImageDeletesItsLetters)
{
  // Counts every image in the global list, including any that existed before the test, so the
  // checks compare with the starting count.
  auto count = [] {
    int n = 0;
    for (cImage* image = cImage::GetFirstImage(); image; image = image->GetNextImage()) ++n;
    return n;
  };
  const int before = count();
  cImage* font = new cImage("ascii.png");
  font->GetLetterImages();
  font->GetExtendedLetterImages();
  // The font itself, plus one image for each entry of both tables.
  EXPECT_EQ(count(), before + 1 + cImage::LETTER_COUNT + cImage::EXT_LETTER_COUNT);
  delete font;
  EXPECT_EQ(count(), before);
}

TEST_F(SubImages, TheAlphaMaskHoldsThePixelsAbove128)
{
  // Alpha by row: 0, 128, 129, 255 / 255, 0, 200, 10.
  const unsigned char alphas[8] = {0, 128, 129, 255, 255, 0, 200, 10};
  Pixels pixels;
  for (unsigned char a : alphas) pixels.insert(pixels.end(), {1, 2, 3, a});
  cImage sheet;
  sheet.LoadFromData(4, 2, pixels.data(), cImage::FORMAT_RGBA);
  EXPECT_EQ(sheet.GetMaskBit(0, 0), 255);  // no mask yet

  cImage right;
  right.MakeSubImage(&sheet, 2, 0, 2, 2);
  right.BuildAlphaMask();  // builds the root's
  // The threshold is strict: alpha 128 gives 0 and 129 gives 1.
  const int expected[2][4] = {{0, 0, 1, 1}, {1, 0, 1, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(sheet.GetMaskBit(x, y) != 0, expected[y][x] != 0) << x << "," << y;
  // The sub-image has no mask of its own to read: its column 0 is the sheet's column 2, so (0, 0)
  // sees alpha 129.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      EXPECT_EQ(right.GetMaskBit(x, y) != 0, expected[y][x + 2] != 0) << x << "," << y;
  // Column 4 is the first past the width of 4. Points outside read as empty instead of wrapping
  // into the next row.
  EXPECT_EQ(sheet.GetMaskBit(4, 0), 0);
  EXPECT_EQ(sheet.GetMaskBit(-1, 0), 0);
}

}  // namespace
