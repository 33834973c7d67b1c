/*
 * Builds the game's content pack in memory: one fixed-size slot per entry, laid end to end in list
 * order. GamePackEntries turns the font and media tables into entries that name their content
 * files, and BuildPack walks such a list, handing each entry and its slot to PlaceEntry. There the
 * files are read, checked by the converter for their type, padded to the slot and scrambled. A
 * converter that refuses a file leaves a sentence fragment such as "is not a WAV file", which
 * travels back up until BuildPack puts the entry's type, number, name and first file in front of
 * it.
 */
#include "tools/pack/PackBuilder.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game/assets/MediaTable.h"
#include "game/assets/PackFormat.h"

namespace packtool {

namespace {

typedef std::vector<unsigned char> Bytes;

constexpr uint32_t kMaxVertices = 65536;
constexpr uint32_t kMeshHeader = 24;
constexpr uint32_t kSoundHeader = 12;
constexpr uint32_t kFontHeader = 12;
// Four 32-bit words stand before each glyph's PNG: FontEntry reads the first as the character and
// the last, at offset 12, as the PNG's length.
constexpr uint32_t kGlyphHeader = 16;

// Reads a little-endian word, so the bytes 10 01 00 00 (hex) give 272. It does no bounds check:
// callers must have made sure that at + 4 lies within the data.
uint32_t Get32(const Bytes& b, size_t at)
{
  // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would be
  // shifted into the sign bit.
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint32_t Get16(const Bytes& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }

void Put32(unsigned char* p, uint32_t value)
{
  for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(value >> (8 * i));
}

void Put16(unsigned char* p, uint32_t value)
{
  p[0] = (unsigned char)(value & 0xFF);
  p[1] = (unsigned char)(value >> 8);
}

// An empty file counts as read and gives an empty buffer. The image, model, sound and font
// converters then refuse it by its size, while a shader text may be empty.
bool ReadFile(const std::string& path, Bytes& out)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Decodes PNG file data into 8-bit RGBA pixels; false with libpng's reason.
bool DecodePng(const Bytes& data, uint32_t& width, uint32_t& height, Bytes* rgba, std::string& why)
{
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng checks the version before it reads anything, so it has to be set on the zeroed struct
  // first.
  image.version = PNG_IMAGE_VERSION;
  if (data.empty() || !png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    why = data.empty() ? "no data" : image.message;
    return false;
  }
  // Reading the header fills in the file's own format. Replacing it before the size is computed
  // makes libpng convert every kind of PNG to four bytes per pixel, and makes the buffer fit that.
  image.format = PNG_FORMAT_RGBA;
  Bytes pixels(PNG_IMAGE_SIZE(image));
  // The pixels are decoded even when the caller passes no rgba, as FontEntry does, because damage
  // in the pixel data shows up only here. The row stride of 0 means rows packed without gaps.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    why = image.message;
    png_image_free(&image);
    return false;
  }
  width = image.width;
  height = image.height;
  if (rgba) rgba->swap(pixels);
  return true;
}

// Formats through a stream, so an unsigned char would come out as a character instead of a number;
// byte values are widened to unsigned before they are passed in.
template <typename T>
std::string Text(const T& value)
{
  std::ostringstream out;
  out << value;
  return out.str();
}

// An image memblock: width, height, 32, the RGBA pixels.
bool ImageEntry(const Bytes& file, uint32_t slot, Bytes& out, std::string& error)
{
  uint32_t width = 0, height = 0;
  Bytes pixels;
  std::string why;
  if (!DecodePng(file, width, height, &pixels, why)) {
    error = "is not a PNG file that decodes (" + why + ")";
    return false;
  }
  // An image has to fill its slot exactly, as no padding is allowed: 64 x 64 pixels need 12 + 4 *
  // 4096 = 16396 bytes. The 64-bit product keeps large dimensions from wrapping round to a
  // matching size.
  const uint64_t size = 12 + 4 * uint64_t(width) * height;
  if (size != slot) {
    error = "has " + Text(width) + " x " + Text(height) + " pixels; its slot holds exactly " +
            Text((slot - 12) / 4) + " pixels";
    return false;
  }
  out.assign(12, 0);
  Put32(&out[0], width);
  Put32(&out[4], height);
  Put32(&out[8], 32);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return true;
}

// A mesh memblock, unchanged, once its layout holds together and every
// index names a vertex.
bool ModelEntry(const Bytes& file, Bytes& out, std::string& error)
{
  const uint64_t size = file.size();
  if (size < kMeshHeader) {
    error = "holds " + Text(size) + " bytes, less than a mesh memblock's 24-byte header";
    return false;
  }
  const uint32_t vertices = Get32(file, 0), indices = Get32(file, 4), attributes = Get32(file, 8);
  const uint32_t vertexSize = Get32(file, 12), vertexStart = Get32(file, 16), indexStart = Get32(file, 20);
  if (attributes > 255) {
    error = "declares " + Text(attributes) + " vertex attributes, more than 255";
    return false;
  }
  // at walks the attribute descriptors while layout adds up the bytes of one vertex. Two type 0
  // attributes of 3 and 2 components with 8-byte name fields give layout 12 + 8 = 20 and at 24 +
  // 12 + 12 = 48, which the header's vertexSize and vertexStart must then match.
  uint64_t at = kMeshHeader, layout = 0;
  for (uint32_t k = 0; k < attributes; ++k) {
    // The first half must stay first: it proves that the descriptor's four fixed bytes exist
    // before the name length is read from the last of them.
    if (at + 4 > size || at + 4 + file[at + 3] > size) {
      error = "has attribute descriptors that run past the file";
      return false;
    }
    const unsigned type = file[at], components = file[at + 1], field = file[at + 3];
    // Name fields in multiples of 4 keep the next descriptor, and in the end the vertices, on a
    // 4-byte boundary.
    if (type > 1 || components < 1 || components > 4 || field % 4 != 0) {
      error = "has a vertex attribute " + Text(k) + " of type " + Text(type) + " with " + Text(components) +
              " components and a name field of " + Text(field) + " bytes";
      return false;
    }
    // Type 0 takes 4 bytes per component; type 1 takes 4 bytes in total, whatever its component
    // count.
    layout += type == 0 ? 4 * components : 4;
    at += 4 + field;
  }
  if (vertices > kMaxVertices) {
    error = "has " + Text(vertices) + " vertices, more than " + Text(kMaxVertices);
    return false;
  }
  if (vertices > 0 && layout == 0) {
    error = "has vertices without any attribute";
    return false;
  }
  if (vertexSize != layout || vertexStart != at) {
    error = "declares vertices of " + Text(vertexSize) + " bytes from byte " + Text(vertexStart) +
            "; its attributes make " + Text(layout) + " bytes from byte " + Text(at);
    return false;
  }
  const uint64_t vertexEnd = at + layout * vertices;
  if (indices % 3 != 0) {
    error = "has " + Text(indices) + " indices, not a multiple of 3";
    return false;
  }
  // A mesh without indices may give 0 as their start; otherwise they must begin right where the
  // vertices end. With 100 vertices of 20 bytes from byte 48, that is byte 2048.
  if (indexStart != vertexEnd && !(indices == 0 && indexStart == 0)) {
    error = "declares its indices from byte " + Text(indexStart) + "; they follow the vertices at byte " +
            Text(vertexEnd);
    return false;
  }
  const uint64_t end = vertexEnd + 4 * uint64_t(indices);
  // This has to pass before the loop below, which reads the indices without further bounds checks.
  // Bytes after the last index are accepted and copied along.
  if (end > size) {
    error = "holds " + Text(size) + " bytes; its vertices and indices need " + Text(end);
    return false;
  }
  // With no vertices every index fails here, so an empty mesh must have no indices either.
  for (uint32_t i = 0; i < indices; ++i) {
    const uint32_t index = Get32(file, size_t(vertexEnd) + 4 * i);
    if (index >= vertices) {
      error =
          "has index " + Text(i) + " = " + Text(index) + ", not below its " + Text(vertices) + " vertices";
      return false;
    }
  }
  out = file;
  return true;
}

// A sound memblock from a 16-bit PCM WAV file: channels, bits, rate, frame
// count, then the samples.
bool SoundEntry(const Bytes& file, Bytes& out, std::string& error)
{
  const uint64_t size = file.size();
  if (size < 12 || std::memcmp(&file[0], "RIFF", 4) != 0 || std::memcmp(&file[8], "WAVE", 4) != 0) {
    error = "is not a WAV file";
    return false;
  }
  uint32_t channels = 0, bits = 0, rate = 0, blockAlign = 0, byteRate = 0, format = 0;
  bool haveFormat = false;
  uint64_t dataAt = 0, dataLength = 0;
  bool haveData = false;
  // Walks the RIFF chunks, each an 8-byte header and its data, skipping unknown kinds. Fewer than
  // 8 bytes left at the end are ignored. Of several data chunks the first counts, of several
  // format chunks the last; a format chunk under 16 bytes is passed over as if absent.
  for (uint64_t at = 12; at + 8 <= size;) {
    const uint64_t length = Get32(file, size_t(at) + 4);
    if (at + 8 + length > size) {
      error = "has a chunk \"" + std::string(reinterpret_cast<const char*>(&file[size_t(at)]), 4) + "\" of " +
              Text(length) + " bytes; the file holds " + Text(size - at - 8) + " after its header";
      return false;
    }
    if (std::memcmp(&file[size_t(at)], "fmt ", 4) == 0 && length >= 16) {
      format = Get16(file, size_t(at) + 8);
      channels = Get16(file, size_t(at) + 10);
      rate = Get32(file, size_t(at) + 12);
      byteRate = Get32(file, size_t(at) + 16);
      blockAlign = Get16(file, size_t(at) + 20);
      bits = Get16(file, size_t(at) + 22);
      haveFormat = true;
    } else if (std::memcmp(&file[size_t(at)], "data", 4) == 0 && !haveData) {
      dataAt = at + 8;
      dataLength = length;
      haveData = true;
    }
    // Chunks start at even offsets, so one of odd length is followed by a pad byte that its length
    // leaves out: 5 bytes of data advance by 14.
    at += 8 + length + (length & 1);
  }
  if (!haveFormat || !haveData) {
    error = haveFormat ? "has no data chunk" : "has no format chunk";
    return false;
  }
  if (format != 1 || bits != 16 || (channels != 1 && channels != 2) || rate == 0) {
    error = "is not 16-bit PCM in 1 or 2 channels (format " + Text(format) + ", " + Text(bits) + " bits, " +
            Text(channels) + " channels, " + Text(rate) + " samples per second)";
    return false;
  }
  // channels is 1 or 2 by now, so the first comparison stops a blockAlign of 0 before it reaches
  // the remainder. 16-bit stereo at 44100 needs frames of 4 bytes and 176400 bytes per second.
  if (blockAlign != channels * 2 || byteRate != rate * blockAlign || dataLength % blockAlign != 0) {
    error = "has a header that disagrees with its data: frames of " + Text(blockAlign) + " bytes, " +
            Text(byteRate) + " bytes per second, " + Text(dataLength) + " bytes of samples";
    return false;
  }
  out.assign(kSoundHeader, 0);
  Put16(&out[0], channels);
  Put16(&out[2], bits);
  Put32(&out[4], rate);
  // Counts frames, not single samples: 4000 bytes of stereo data are 1000 frames.
  Put32(&out[8], uint32_t(dataLength / blockAlign));
  out.insert(out.end(), file.begin() + std::ptrdiff_t(dataAt),
             file.begin() + std::ptrdiff_t(dataAt + dataLength));
  return true;
}

// A font pack, unchanged, once every glyph record lies in the file and its
// PNG decodes.
bool FontEntry(const Bytes& file, Bytes& out, std::string& error)
{
  const uint64_t size = file.size();
  if (size < kFontHeader) {
    error = "holds " + Text(size) + " bytes, less than a font pack's 12-byte header";
    return false;
  }
  const int32_t refSize = int32_t(Get32(file, 0)), count = int32_t(Get32(file, 8));
  if (refSize <= 0) {
    error = "has the reference size " + Text(refSize);
    return false;
  }
  uint64_t at = kFontHeader;
  for (int32_t k = 0; k < count; ++k) {
    // A record header that doesn't fit gives -1, and a stored length with its top bit set also
    // turns negative, so one test below refuses both before the length is used as an unsigned
    // size.
    const int32_t length = at + kGlyphHeader <= size ? int32_t(Get32(file, size_t(at) + 12)) : -1;
    if (length < 0 || at + kGlyphHeader + uint64_t(length) > size) {
      error = "has glyph record " + Text(k) + " of " + Text(count) + " running past the file";
      return false;
    }
    const Bytes png(file.begin() + std::ptrdiff_t(at + kGlyphHeader),
                    file.begin() + std::ptrdiff_t(at + kGlyphHeader + uint64_t(length)));
    uint32_t width = 0, height = 0;
    std::string why;
    if (!DecodePng(png, width, height, nullptr, why)) {
      error = "has glyph " + Text(k) + " (character " + Text(Get32(file, size_t(at))) +
              ") whose PNG does not decode (" + why + ")";
      return false;
    }
    at += kGlyphHeader + uint64_t(length);
  }
  out = file;
  return true;
}

// The first byte of a text outside 1..127, or -1: shader texts are ASCII,
// and a zero would end the text.
int64_t NotAscii(const Bytes& text)
{
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 0 || text[i] > 127) return int64_t(i);
  }
  return -1;
}

const char* TypeWord(int32_t type)
{
  switch (type) {
    case kPackImage:
      return "image";
    case kPackModel:
      return "model";
    case kPackSound:
      return "sound";
    case kPackShader:
      return "shader";
    case kPackFontPack:
      return "font pack";
    default:
      return "entry";
  }
}

// Writes one entry into its slot of the pack, scrambled.
bool PlaceEntry(const std::string& contentDir, const PackEntry& entry, unsigned char* slot,
                std::string& error, std::vector<std::string>* inputs)
{
  std::vector<Bytes> files(entry.files.size());
  const size_t wanted = entry.type == kPackShader ? 2 : 1;
  if (entry.files.size() != wanted) {
    error = "needs " + Text(wanted) + " content files, has " + Text(entry.files.size());
    return false;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string path = contentDir + "/" + entry.files[i];
    // Noted before the read, so a file that cannot be read is listed too.
    if (inputs) inputs->push_back(path);
    if (!ReadFile(path, files[i])) {
      error = "cannot read " + path;
      return false;
    }
  }
  if (entry.type == kPackShader) {
    for (size_t i = 0; i < 2; ++i) {
      const int64_t at = NotAscii(files[i]);
      if (at >= 0) {
        error = "has the byte " + Text(unsigned(files[i][size_t(at)])) + " at " + Text(at) + " of " +
                entry.files[i] + ", outside ASCII text";
        return false;
      }
    }
    const uint64_t length = 4 + uint64_t(files[0].size()) + files[1].size();
    if (length > entry.slot) {
      error = "needs " + Text(length) + " bytes; its slot holds " + Text(entry.slot);
      return false;
    }
    // Slot layout: the vertex text's length, left unscrambled, then the vertex text, then the
    // pixel text up to the slot's end. The two texts are scrambled by separate calls. In a slot of
    // 1000 bytes with texts of 300 and 500, the pixel text starts at 304 and is followed by 196
    // spaces.
    const uint32_t vertexLength = uint32_t(files[0].size());
    Put32(slot, vertexLength);
    std::memcpy(slot + 4, files[0].data(), vertexLength);
    PackScramble(slot + 4, vertexLength);
    unsigned char* pixel = slot + 4 + vertexLength;
    const size_t pixelRoom = entry.slot - 4 - vertexLength;
    // No length is stored for the pixel text, so the rest of the slot becomes part of it. Spaces
    // leave the shader's meaning alone, where a zero would end the text.
    std::memset(pixel, ' ', pixelRoom);
    std::memcpy(pixel, files[1].data(), files[1].size());
    PackScramble(pixel, pixelRoom);
    return true;
  }
  Bytes plain;
  bool ok = false;
  if (entry.type == kPackImage) ok = ImageEntry(files[0], entry.slot, plain, error);
  else if (entry.type == kPackModel) ok = ModelEntry(files[0], plain, error);
  else if (entry.type == kPackSound) ok = SoundEntry(files[0], plain, error);
  else if (entry.type == kPackFontPack) ok = FontEntry(files[0], plain, error);
  else error = "has the type " + Text(entry.type) + ", which the pack does not hold";
  if (!ok) return false;
  if (plain.size() > entry.slot) {
    error = "needs " + Text(plain.size()) + " bytes; its slot holds " + Text(entry.slot);
    return false;
  }
  std::memcpy(slot, plain.data(), plain.size());
  std::memset(slot + plain.size(), 0, entry.slot - plain.size());
  // Comes last, so that the zero padding is scrambled together with the content.
  PackScramble(slot, entry.slot);
  return true;
}

}  // namespace

// Lists the entries grouped by type in the order of kPackTypes, and within a type in table order.
// That order fixes each entry's place in the pack, since BuildPack lays out slots as listed. File
// names follow from the tables; a shader gets two, vertex text first, as PlaceEntry expects.
std::vector<PackEntry> GamePackEntries()
{
  std::vector<PackEntry> entries;
  for (int32_t type : kPackTypes) {
    int32_t index = 0;
    if (type == kPackFontPack) {
      for (const char* name : kFontPackTable) {
        entries.push_back({type, name, {std::string("font/") + name}, PackSlotSize(type, index++)});
      }
      continue;
    }
    // The whole table is scanned once per type, and index advances only on matching items, so
    // PackSlotSize is asked by position within the type, not by row in the table.
    for (const MediaItem& item : kMediaTable) {
      if (item.kind != type) continue;
      std::vector<std::string> files;
      if (type == kPackImage) files = {std::string("media/") + item.file};
      else if (type == kPackModel) files = {std::string("model/") + item.name + ".mesh"};
      else if (type == kPackSound) files = {std::string("sound/") + item.file};
      else
        files = {std::string("shader/") + item.file + "_vc.txt",
                 std::string("shader/") + item.file + "_pc.txt"};
      entries.push_back({type, item.name, files, PackSlotSize(type, index++)});
    }
  }
  return entries;
}

// On failure the pack comes back empty and error names the entry. inputs may be null; otherwise
// the path of each content file tried is appended to it.
bool BuildPack(const std::string& contentDir, const std::vector<PackEntry>& entries,
               std::vector<unsigned char>& pack, std::string& error, std::vector<std::string>* inputs)
{
  uint64_t total = 0;
  for (const PackEntry& entry : entries) total += entry.slot;
  // Sized in full up front, so each slot's address is simply the sum of the slots before it.
  pack.assign(size_t(total), 0);
  uint64_t at = 0;
  int32_t lastType = 0, index = 0;
  for (const PackEntry& entry : entries) {
    // Numbers entries within a run of equal types, for the error text only; it starts again when
    // the type changes, so it agrees with the numbering in GamePackEntries as long as types stay
    // grouped.
    index = entry.type == lastType ? index + 1 : 0;
    lastType = entry.type;
    std::string why;
    if (!PlaceEntry(contentDir, entry, pack.data() + at, why, inputs)) {
      error = std::string(TypeWord(entry.type)) + " " + Text(index) + " \"" + entry.name + "\" (" +
              (entry.files.empty() ? std::string() : entry.files[0]) + ") " + why;
      pack.clear();
      return false;
    }
    at += entry.slot;
  }
  return true;
}

}  // namespace packtool
