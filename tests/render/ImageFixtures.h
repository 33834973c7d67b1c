// Small image files made by the tests: PNG data of any kind libpng writes, a
// greyscale JPEG, and GIF data written byte by byte (so that broken files can
// be made too), plus the fixture of the tests that load and save files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The Windows headers come first: libjpeg's header leaves their INT32 alone.
#include "ImageGLContext.h"

#include <jpeglib.h>
#include <png.h>

#include "support/TempFolders.h"

namespace tyn_test {

typedef std::vector<unsigned char> Bytes;

// --- PNG ---------------------------------------------------------------------

struct PNGFixture {
  int width, height;
  int bitDepth;
  int colourType;           // PNG_COLOR_TYPE_...
  Bytes rows;               // packed rows as stored, top to bottom
  Bytes palette;            // RGB triples for palette images
  Bytes transparency;       // tRNS: alpha per palette entry, or the 16-bit grey key
  bool interlaced = false;  // Adam7
};

inline Bytes EncodePNG(const PNGFixture& fixture)
{
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t length) {
        Bytes* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colourType,
               fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (size_t i = 0; i + 2 < fixture.palette.size(); i += 3)
    palette.push_back({fixture.palette[i], fixture.palette[i + 1], fixture.palette[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  if (!fixture.transparency.empty()) {
    if (fixture.colourType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, fixture.transparency.data(), int(fixture.transparency.size()), nullptr);
    } else {
      png_color_16 key = {};
      key.gray = png_uint_16(fixture.transparency[0] << 8 | fixture.transparency[1]);
      png_set_tRNS(png, info, nullptr, 0, &key);
    }
  }
  const size_t rowBytes = fixture.rows.size() / size_t(fixture.height);
  std::vector<png_bytep> rows;
  for (int y = 0; y < fixture.height; ++y)
    rows.push_back(const_cast<png_bytep>(&fixture.rows[size_t(y) * rowBytes]));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An 8-bit RGBA PNG of the given pixels.
inline Bytes EncodeRGBA(int width, int height, const Bytes& pixels)
{
  return EncodePNG({width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, pixels, {}, {}});
}

// --- JPEG --------------------------------------------------------------------

// A one-component JPEG of the grey values at quality 100.
inline Bytes EncodeGreyJPEG(int width, int height, const Bytes& grey)
{
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &data, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&grey[size_t(info.next_scanline) * size_t(width)]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(data, data + size);
  std::free(data);
  return out;
}

// --- GIF ---------------------------------------------------------------------

// GIF data written record by record. Image data is stored without
// compression: every index is its own code, with a clear code often enough
// that the code width never grows.
class GifWriter {
 public:
  // A logical screen; palette holds RGB triples (none: no global table, else
  // 2, 4, ... entries).
  GifWriter(int width, int height, const Bytes& palette = {}, int background = 0)
  {
    const char* header = "GIF89a";
    m_data.assign(header, header + 6);
    Word(width);
    Word(height);
    m_data.push_back(palette.empty() ? 0 : (unsigned char)(0x80 | TableBits(palette)));
    m_data.push_back((unsigned char)background);
    m_data.push_back(0);
    m_data.insert(m_data.end(), palette.begin(), palette.end());
  }

  // A graphics control block: delay in hundredths, disposal, transparent
  // index (-1: none).
  GifWriter& Control(int delay, int disposal, int transparent = -1)
  {
    m_data.insert(m_data.end(), {0x21, 0xF9, 4});
    m_data.push_back((unsigned char)(disposal << 2 | (transparent >= 0 ? 1 : 0)));
    Word(delay);
    m_data.push_back((unsigned char)(transparent >= 0 ? transparent : 0));
    m_data.push_back(0);
    return *this;
  }

  // A frame of width x height indices at left, top; with its own palette
  // when one is given. The indices are written in the order given, so an
  // interlaced frame lists its rows in pass order.
  GifWriter& Frame(int left, int top, int width, int height, const Bytes& indices, const Bytes& palette = {},
                   bool interlaced = false, int codeSize = 2)
  {
    m_data.push_back(0x2C);
    Word(left);
    Word(top);
    Word(width);
    Word(height);
    unsigned char flags = interlaced ? 0x40 : 0;
    if (!palette.empty()) flags |= (unsigned char)(0x80 | TableBits(palette));
    m_data.push_back(flags);
    m_data.insert(m_data.end(), palette.begin(), palette.end());
    ImageData(indices, codeSize);
    return *this;
  }

  // Bytes as they stand (a broken record, say).
  GifWriter& Raw(const Bytes& bytes)
  {
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
    return *this;
  }

  Bytes End()
  {
    m_data.push_back(0x3B);
    return m_data;
  }

 private:
  void Word(int value)
  {
    m_data.push_back((unsigned char)(value & 255));
    m_data.push_back((unsigned char)(value >> 8));
  }

  static int TableBits(const Bytes& palette)
  {
    int bits = 0;
    while ((2u << bits) < palette.size() / 3) ++bits;
    return bits;
  }

  void ImageData(const Bytes& indices, int codeSize)
  {
    m_data.push_back((unsigned char)codeSize);
    const int clear = 1 << codeSize;
    const int width = codeSize + 1;
    Bytes packed;
    unsigned int bits = 0, count = 0;
    auto put = [&](int code) {
      bits |= unsigned(code) << count;
      count += unsigned(width);
      while (count >= 8) {
        packed.push_back((unsigned char)(bits & 255));
        bits >>= 8;
        count -= 8;
      }
    };
    int run = 0;
    put(clear);
    for (unsigned char index : indices) {
      if (run == clear - 2) {
        put(clear);
        run = 0;
      }
      put(index);
      ++run;
    }
    put(clear + 1);
    if (count) packed.push_back((unsigned char)(bits & 255));
    for (size_t at = 0; at < packed.size(); at += 255) {
      const size_t n = std::min<size_t>(255, packed.size() - at);
      m_data.push_back((unsigned char)n);
      m_data.insert(m_data.end(), packed.begin() + long(at), packed.begin() + long(at + n));
    }
    m_data.push_back(0);
  }

  Bytes m_data;
};

// --- the fixture ---------------------------------------------------------------

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

inline Bytes ReadBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Images on the GL context, with fresh read and write folders.
class ImageFileTest : public ImageGLTest {
 protected:
  void SetUp() override
  {
    ImageGLTest::SetUp();
    m_folders.reset(new TempFolders());
  }
  void TearDown() override { m_folders.reset(); }

  // A file of the read folder.
  void Put(const std::string& name, const Bytes& bytes) { WriteBytes(m_folders->readDir + name, bytes); }
  const std::string& WriteDir() const { return m_folders->writeDir; }
  const std::string& ReadDir() const { return m_folders->readDir; }

 private:
  std::unique_ptr<TempFolders> m_folders;
};

}  // namespace tyn_test
