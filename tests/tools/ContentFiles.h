// What the content tests share: the files the build's content tools wrote,
// read whole, and their PNG data decoded by the engine's own decoder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/io/Memblock.h"
#include "render/Image.h"
#include "render/ImageCommands.h"
#include "render/ImageFiles.h"
#include "render/ImageGLContext.h"

namespace tyn_test {

typedef std::vector<unsigned char> Bytes;

// A file of the content folder (ORVANE_CONTENT_DIR) or beside the program
// (ORVANE_PROGRAM_DIR).
inline std::string ContentPath(const std::string& name)
{
  return std::string(ORVANE_CONTENT_DIR) + "/" + name;
}
inline std::string ProgramPath(const std::string& name)
{
  return std::string(ORVANE_PROGRAM_DIR) + "/" + name;
}

// The file's bytes; empty when it cannot be read.
inline Bytes ReadWhole(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline int32_t Int32At(const Bytes& data, size_t at)
{
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | data[at + i];
  return int32_t(v);
}

inline float FloatAt(const Bytes& data, size_t at)
{
  uint32_t bits = uint32_t(Int32At(data, at));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// A decoded picture: RGBA rows top to bottom.
struct Picture {
  bool ok = false;
  int width = 0, height = 0;
  bool alpha = false;
  Bytes rgba;

  const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

inline Picture DecodePNG(const unsigned char* data, size_t size)
{
  Picture p;
  unsigned char* pixels = nullptr;
  p.ok = ReadPNGMemory(data, size, &p.width, &p.height, &p.alpha, &pixels);
  if (p.ok && p.alpha) p.rgba.assign(pixels, pixels + size_t(p.width) * p.height * 4);
  delete[] pixels;
  return p;
}

inline Picture ReadPicture(const std::string& path)
{
  Bytes data = ReadWhole(path);
  return DecodePNG(data.data(), data.size());
}

// On the GL context, reports collected: the content becomes engine items,
// images under the IDs 1 to kLastImageId from memblock 1; they are gone
// after the test.
class ContentGLTest : public ImageGLTest {
 protected:
  void SetUp() override
  {
    CaptureReports(true);
    ImageGLTest::SetUp();
    TakeReports();
  }
  void TearDown() override
  {
    CaptureReports(false);
    for (unsigned id = 1; id <= kLastImageId; ++id)
      if (TYN::GetImageExists(id)) TYN::DeleteImage(id);
    TYN::DeleteMemblock(1);
  }

  static constexpr unsigned kLastImageId = 100;

  // Memblock 1 holding the bytes.
  static void MakeMemblock(const Bytes& bytes)
  {
    TYN::DeleteMemblock(1);
    TYN::CreateMemblock(1, unsigned(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) TYN::SetMemblockByte(1, unsigned(i), bytes[i]);
  }
};

}  // namespace tyn_test
