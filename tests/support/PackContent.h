// Small content for the game's resource pack, written into a content folder
// in the layout the pack builder reads: every image at its slot's pixel
// count, and tiny models, sounds, shaders and font packs whose values tell
// the entries apart. What each entry holds is given by the functions here,
// so a test can check an item against them.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/assets/PackFormat.h"
#include "support/MeshMemblocks.h"
#include "tools/pack/PackBuilder.h"

namespace tyn_test {

// An 8-bit RGBA PNG of the pixels.
inline Bytes EncodePng(uint32_t width, uint32_t height, const Bytes& rgba)
{
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  image.flags = PNG_IMAGE_FLAG_FAST;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return Bytes();
  out.resize(size);
  return out;
}

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes ReadBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Image i: pixel (x, y) is (i, x, y, 255), its channels cut to bytes.
inline Bytes ImagePixels(int32_t i, uint32_t side)
{
  Bytes pixels;
  pixels.reserve(size_t(side) * side * 4);
  for (uint32_t y = 0; y < side; ++y) {
    for (uint32_t x = 0; x < side; ++x)
      pixels.insert(pixels.end(), {uint8_t(i), uint8_t(x), uint8_t(y), 255});
  }
  return pixels;
}

// The side of the square image that fills an image slot.
inline uint32_t ImageSide(uint32_t slot)
{
  uint32_t side = 1;
  while (12 + 4 * side * side < slot) ++side;
  return side;
}

// Model i: the test triangle scaled by i + 1.
inline Bytes ModelMesh(int32_t i) { return TriangleMeshMemblock(float(i + 1)); }

// Sound i: 10 + i mono frames of 22050 Hz; frame f holds 1000 i + f.
inline int16_t SoundSample(int32_t i, int32_t f) { return int16_t(1000 * i + f); }
inline int32_t SoundFrames(int32_t i) { return 10 + i; }

// A 16-bit PCM WAV file of the frames of sound i.
inline Bytes SoundWav(int32_t i, uint32_t channels = 1)
{
  Bytes data;
  for (int32_t f = 0; f < SoundFrames(i); ++f) {
    for (uint32_t c = 0; c < channels; ++c) {
      const uint16_t s = uint16_t(SoundSample(i, f));
      data.insert(data.end(), {uint8_t(s & 0xFF), uint8_t(s >> 8)});
    }
  }
  Bytes out = {'R', 'I', 'F', 'F'};
  Put32(out, uint32_t(36 + data.size()));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  out.insert(out.end(), {1, 0, uint8_t(channels), 0});
  Put32(out, 22050);
  Put32(out, 22050 * 2 * channels);
  out.insert(out.end(), {uint8_t(2 * channels), 0, 16, 0, 'd', 'a', 't', 'a'});
  Put32(out, uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Shader i: a plain colour, its value telling it apart.
inline std::string ShaderVertex(int32_t i)
{
  return "attribute highp vec3 position;\nvoid main() { gl_Position = vec4(position, 1.0); }\n// vertex " +
         std::to_string(i) + "\n";
}
inline std::string ShaderPixel(int32_t i)
{
  return "void main() { gl_FragColor = vec4(0." + std::to_string(i) + "); }\n";
}

// Font pack i: reference size 16 (i + 1), three glyphs for codes 33 to 35,
// glyph k advancing 8 (k + 1) and holding a 4 x 4 white PNG of alpha 50 k.
inline int32_t FontRefSize(int32_t i) { return 16 * (i + 1); }
inline Bytes GlyphPng(int32_t k)
{
  Bytes pixels;
  for (int p = 0; p < 16; ++p) pixels.insert(pixels.end(), {255, 255, 255, uint8_t(50 * k)});
  return EncodePng(4, 4, pixels);
}
inline Bytes FontPackFile(int32_t i, int32_t glyphs = 3)
{
  Bytes out;
  Put32(out, uint32_t(FontRefSize(i)));
  Put32(out, 0);
  Put32(out, uint32_t(glyphs));
  for (int32_t k = 0; k < glyphs; ++k) {
    const Bytes png = GlyphPng(k);
    Put32(out, uint32_t(33 + k));
    PutFloat(out, float(8 * (k + 1)));
    PutFloat(out, 0);
    Put32(out, uint32_t(png.size()));
    out.insert(out.end(), png.begin(), png.end());
  }
  return out;
}

// Writes the content of every entry into the content folder.
inline void WritePackContent(const std::string& dir, const std::vector<packtool::PackEntry>& entries)
{
  int32_t lastType = 0, index = 0;
  for (const packtool::PackEntry& entry : entries) {
    index = entry.type == lastType ? index + 1 : 0;
    lastType = entry.type;
    const std::string path = dir + "/" + entry.files[0];
    switch (entry.type) {
      case kPackImage: {
        const uint32_t side = ImageSide(entry.slot);
        WriteBytes(path, EncodePng(side, side, ImagePixels(index, side)));
        break;
      }
      case kPackModel:
        WriteBytes(path, ModelMesh(index));
        break;
      case kPackSound:
        WriteBytes(path, SoundWav(index));
        break;
      case kPackShader: {
        const std::string vertex = ShaderVertex(index), pixel = ShaderPixel(index);
        WriteBytes(path, Bytes(vertex.begin(), vertex.end()));
        WriteBytes(dir + "/" + entry.files[1], Bytes(pixel.begin(), pixel.end()));
        break;
      }
      case kPackFontPack:
        WriteBytes(path, FontPackFile(index));
        break;
      default:
        break;
    }
  }
}

// The game's pack built from this content, in a content folder under dir.
inline Bytes BuildGamePack(const std::string& dir)
{
  const std::vector<packtool::PackEntry> entries = packtool::GamePackEntries();
  WritePackContent(dir + "/content", entries);
  Bytes pack;
  std::string error;
  if (!packtool::BuildPack(dir + "/content", entries, pack, error)) return Bytes();
  return pack;
}

}  // namespace tyn_test
