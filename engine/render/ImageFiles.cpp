// PNG, JPEG and GIF decoding and PNG and JPEG writing. The codecs never see
// a C runtime file of ours: PNG goes through read and write callbacks, JPEG
// through the library's memory source and destination, GIF through a read
// callback, so the libraries may come with a C runtime of their own.
//
// Both libpng and libjpeg leave a failing call by a long jump, so the code
// between a setjmp and the calls it guards keeps no object with a destructor.
#include "render/ImageFiles.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/Folders.h"
#include "core/base/String.h"

namespace {

bool TooManyPixels(long long width, long long height)
{
  if (width <= 0 || height <= 0 || width > kMaxImagePixels || height > kMaxImagePixels) return true;
  return width * height > kMaxImagePixels;
}

// Whether pixels of decoding work are more than the bytes of compressed data
// can stand for (see kMaxDecodePixelsPerByte).
bool TooMuchWork(unsigned long long pixels, unsigned long long bytes)
{
  return pixels > kFreeDecodePixels + bytes * kMaxDecodePixelsPerByte;
}

// The whole file, or false when it does not open or read.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& out)
{
  FILE* file = OpenFileUtf8(path, "rb");
  if (!file) return false;
  int64_t size = SeekFile(file, 0, SEEK_END) ? TellFile(file) : -1;
  bool ok = size >= 0 && uint64_t(size) <= SIZE_MAX && SeekFile(file, 0, SEEK_SET);
  if (ok) {
    out.resize(size_t(size));
    ok = size == 0 || std::fread(out.data(), 1, out.size(), file) == out.size();
  }
  std::fclose(file);
  return ok;
}

// The lower-cased text after the last "." of a path ("" without one).
cString Extension(const char* path, bool withDot)
{
  cString ext;
  const char* dot = std::strrchr(path, '.');
  if (dot) ext.SetStr(withDot ? dot : dot + 1);
  ext.Lower();
  return ext;
}

// --- PNG -------------------------------------------------------------------

const unsigned char kPNGSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

unsigned int BigEndian32(const unsigned char* p)
{
  return (unsigned int)p[0] << 24 | (unsigned int)p[1] << 16 | (unsigned int)p[2] << 8 | p[3];
}

// Walks the chunks in front of the image data: true when one is Apple's
// "CgBI" chunk.
bool HasCgBIChunk(const unsigned char* data, size_t size)
{
  size_t at = 8;
  while (size - at >= 8) {
    const unsigned int length = BigEndian32(data + at);
    const unsigned char* type = data + at + 4;
    if (std::memcmp(type, "CgBI", 4) == 0) return true;
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return false;
    if (length > size - at - 8 || size - at - 8 - length < 4) return false;
    at += 12 + size_t(length);
  }
  return false;
}

struct PNGMemory {
  const unsigned char* data;
  size_t size;
  size_t at;
};

void PNGRead(png_structp png, png_bytep out, size_t length)
{
  PNGMemory* source = static_cast<PNGMemory*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "truncated");
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
}

void PNGWrite(png_structp png, png_bytep data, size_t length)
{
  FILE* file = static_cast<FILE*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, file) != length) png_error(png, "write failed");
}

void PNGFlush(png_structp png) { std::fflush(static_cast<FILE*>(png_get_io_ptr(png))); }

void PNGError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PNGWarning(png_structp, png_const_charp) {}

void ReportColourType(int type)
{
  cString warning("Color type ");
  warning.AppendInt(type);
  warning.Append(" not supported");
  TYN::ReportWarning(warning);
}

// --- JPEG ------------------------------------------------------------------

struct JPEGError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void JPEGErrorExit(j_common_ptr info)
{
  JPEGError* error = reinterpret_cast<JPEGError*>(info->err);
  {
    cString warning;
    warning.Format("JPEG Error: %d", error->manager.msg_code);
    TYN::ReportWarning(warning);
  }
  std::longjmp(error->jump, 1);
}

// A destination that collects the compressed bytes in a buffer of ours:
// the library's memory destination frees its first buffer when it grows, so
// a failure after that leaves nothing that may safely be freed.
struct JPEGBuffer {
  jpeg_destination_mgr manager;
  unsigned char* data;
  size_t capacity;
  size_t size;
};

void JPEGBufferInit(j_compress_ptr info)
{
  JPEGBuffer* buffer = reinterpret_cast<JPEGBuffer*>(info->dest);
  buffer->capacity = 65536;
  buffer->data = static_cast<unsigned char*>(std::malloc(buffer->capacity));
  if (!buffer->data) {
    info->err->msg_code = JERR_OUT_OF_MEMORY;
    info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
  }
  buffer->manager.next_output_byte = buffer->data;
  buffer->manager.free_in_buffer = buffer->capacity;
}

boolean JPEGBufferGrow(j_compress_ptr info)
{
  JPEGBuffer* buffer = reinterpret_cast<JPEGBuffer*>(info->dest);
  unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer->data, buffer->capacity * 2));
  if (!grown) {
    info->err->msg_code = JERR_OUT_OF_MEMORY;
    info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
  }
  buffer->data = grown;
  buffer->manager.next_output_byte = grown + buffer->capacity;
  buffer->manager.free_in_buffer = buffer->capacity;
  buffer->capacity *= 2;
  return TRUE;
}

void JPEGBufferTerm(j_compress_ptr info)
{
  JPEGBuffer* buffer = reinterpret_cast<JPEGBuffer*>(info->dest);
  buffer->size = buffer->capacity - buffer->manager.free_in_buffer;
}

// Compresses RGB rows into buffer (its data is malloc'ed; free() it); false
// after the library reported a failure.
bool CompressJPEG(const unsigned char* rgb, int width, int height, JPEGBuffer* buffer)
{
  jpeg_compress_struct info;
  JPEGError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JPEGErrorExit;
  buffer->data = nullptr;
  buffer->capacity = buffer->size = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer->data);
    buffer->data = nullptr;
    return false;
  }
  jpeg_create_compress(&info);
  buffer->manager.init_destination = JPEGBufferInit;
  buffer->manager.empty_output_buffer = JPEGBufferGrow;
  buffer->manager.term_destination = JPEGBufferTerm;
  info.dest = &buffer->manager;
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(info.next_scanline) * size_t(width) * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

void WriteJPEGFile(const char* path, const unsigned char* pixels, int width, int height)
{
  const size_t count = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0);
  unsigned char* rgb = new (std::nothrow) unsigned char[count * 3 + 1];
  if (!rgb) return;
  for (size_t i = 0; i < count; ++i) std::memcpy(rgb + i * 3, pixels + i * 4, 3);
  JPEGBuffer jpeg;
  const bool compressed = CompressJPEG(rgb, width, height, &jpeg);
  delete[] rgb;
  if (!compressed) return;
  if (FILE* file = OpenFileUtf8(path, "wb")) {
    std::fwrite(jpeg.data, 1, jpeg.size, file);
    std::fclose(file);
  }
  std::free(jpeg.data);
}

// --- GIF -------------------------------------------------------------------

// The source and the bytes read from it so far.
struct GIFInput {
  cGIFSource* source;
  unsigned long long bytes;
};

// A source may answer fewer bytes than asked before its end: it is read
// until the bytes are there or it answers none.
int GIFRead(GifFileType* gif, GifByteType* buffer, int length)
{
  GIFInput* input = static_cast<GIFInput*>(gif->UserData);
  int done = 0;
  while (done < length) {
    const int read = input->source->Read(buffer + done, length - done);
    if (read <= 0 || read > length - done) break;
    done += read;
  }
  input->bytes += (unsigned long long)done;
  return done;
}

struct GIFColour {
  unsigned char rgba[4];
};

// The map's entry at the index with alpha 255, or transparent black when the
// map lacks it.
GIFColour MapColour(const ColorMapObject* map, int index)
{
  GIFColour colour = {{0, 0, 0, 0}};
  if (map && index >= 0 && index < map->ColorCount) {
    colour.rgba[0] = map->Colors[index].Red;
    colour.rgba[1] = map->Colors[index].Green;
    colour.rgba[2] = map->Colors[index].Blue;
    colour.rgba[3] = 255;
  }
  return colour;
}

void FillCanvas(std::vector<unsigned char>& canvas, GIFColour colour)
{
  for (size_t i = 0; i < canvas.size(); i += 4) std::memcpy(&canvas[i], colour.rgba, 4);
}

// Skips the compressed data of a frame that has no pixels.
bool SkipFrameData(GifFileType* gif)
{
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
  while (block) {
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// The state a graphics control block sets; it lasts until the next one.
struct GIFControl {
  int delay = 10;  // hundredths of a second
  int disposal = 0;
  int transparent = -1;
};

// Reads one frame's rows onto the canvas; false when the data fails.
bool ReadFrame(GifFileType* gif, const GIFControl& control, int width, int height,
               std::vector<unsigned char>& canvas)
{
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (desc.Width <= 0 || desc.Height <= 0) return SkipFrameData(gif);
  std::vector<GifPixelType> line(size_t(desc.Width));
  static const int kPassStart[4] = {0, 4, 2, 1};
  static const int kPassStep[4] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = desc.Interlace ? kPassStart[pass] : 0;
    const int step = desc.Interlace ? kPassStep[pass] : 1;
    for (int row = start; row < desc.Height; row += step) {
      if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return false;
      const long long y = (long long)desc.Top + row;
      if (y < 0 || y >= height) continue;
      for (int column = 0; column < desc.Width; ++column) {
        const long long x = (long long)desc.Left + column;
        if (x >= width) break;
        const int index = line[size_t(column)];
        if (index == control.transparent || index >= map->ColorCount) continue;
        unsigned char* pixel = &canvas[(size_t(y) * size_t(width) + size_t(x)) * 4];
        pixel[0] = map->Colors[index].Red;
        pixel[1] = map->Colors[index].Green;
        pixel[2] = map->Colors[index].Blue;
        pixel[3] = 255;
      }
    }
  }
  return true;
}

// The pixels of the canvas that the frame covers.
unsigned long long CoveredPixels(const GifImageDesc& desc, int width, int height)
{
  const long long left = std::max(0LL, (long long)desc.Left);
  const long long top = std::max(0LL, (long long)desc.Top);
  const long long right = std::min((long long)width, (long long)desc.Left + desc.Width);
  const long long bottom = std::min((long long)height, (long long)desc.Top + desc.Height);
  if (right <= left || bottom <= top) return 0;
  return (unsigned long long)(right - left) * (unsigned long long)(bottom - top);
}

// Reads the records after the screen descriptor; false when the data fails
// (a frame without a colour map counts as failing data) or when the frames
// cost more canvas work than the bytes read allow. The canvas is made with
// the first frame.
bool ReadGIFRecords(GifFileType* gif, const GIFInput& input, std::vector<unsigned char>& canvas,
                    cGIFFrames& frames, int* frameCount)
{
  const int width = gif->SWidth;
  const int height = gif->SHeight;
  const unsigned long long canvasPixels = (unsigned long long)width * (unsigned long long)height;
  unsigned long long work = 0;
  GIFControl control;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE) return true;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        control.delay = block[2] | block[3] << 8;
        control.transparent = (block[1] & 1) ? block[4] : -1;
        control.disposal = (block[1] >> 2) & 7;
      }
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
      }
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) continue;
      const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
      if (!map) return false;
      // Each frame hands out the whole canvas. The part of it that the
      // frame covers is paid for by the frame's data, read next; the rest
      // must be paid for by what was read before the canvas is touched.
      const unsigned long long uncovered = canvasPixels - CoveredPixels(gif->Image, width, height);
      if (TooMuchWork(work + uncovered, input.bytes)) return false;
      if (canvas.empty()) {
        canvas.resize(size_t(canvasPixels) * 4);
        if (gif->SColorMap) FillCanvas(canvas, MapColour(gif->SColorMap, gif->SBackGroundColor));
      }
      if (control.disposal == 2) FillCanvas(canvas, MapColour(map, gif->SBackGroundColor));
      if (!ReadFrame(gif, control, width, height, canvas)) return false;
      work += canvasPixels;
      if (TooMuchWork(work, input.bytes)) return false;
      frames.Frame(canvas.data(), float(control.delay) / 100.0f);
      ++*frameCount;
    }
  }
}

}  // namespace

// --- decoders ----------------------------------------------------------------

bool ReadPNGMemory(const unsigned char* data, size_t size, int* width, int* height, bool* hasAlpha,
                   unsigned char** pixels)
{
  *pixels = nullptr;
  *width = *height = 0;
  *hasAlpha = false;
  if (!data || size < 8 + 8 + 13 || std::memcmp(data, kPNGSignature, 8) != 0) return false;
  if (HasCgBIChunk(data, size)) {
    TYN::ReportErrorText("Cannot load Apple's proprietary CgBI PNGs");
    return false;
  }
  // The header is the first chunk: refuse a size no image of ours has
  // before the library makes its rows.
  if (std::memcmp(data + 12, "IHDR", 4) == 0 && TooManyPixels(BigEndian32(data + 16), BigEndian32(data + 20)))
    return false;

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PNGMemory source = {data, size, 0};
  unsigned char* volatile out = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    delete[] out;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, PNGRead);
  png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_PACKING | PNG_TRANSFORM_EXPAND, nullptr);

  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  const int type = png_get_color_type(png, info);
  png_bytepp rows = png_get_rows(png, info);
  int channels = 0;  // of the source rows
  bool alpha = false;
  switch (type) {
    case PNG_COLOR_TYPE_GRAY:
      channels = 1;
      break;
    case PNG_COLOR_TYPE_RGB:
      channels = 3;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      channels = 2;
      alpha = true;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      channels = 4;
      alpha = true;
      break;
    default:
      png_destroy_read_struct(&png, &info, nullptr);
      ReportColourType(type);
      return false;
  }
  const int outChannels = alpha ? 4 : 3;
  out = new (std::nothrow) unsigned char[size_t(w) * size_t(h) * size_t(outChannels)];
  if (!out) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < h; ++y) {
    const unsigned char* src = rows[y];
    unsigned char* dst = out + size_t(y) * size_t(w) * size_t(outChannels);
    for (png_uint_32 x = 0; x < w; ++x, src += channels, dst += outChannels) {
      if (channels <= 2) {
        dst[0] = dst[1] = dst[2] = src[0];
        if (alpha) dst[3] = src[1];
      } else {
        std::memcpy(dst, src, size_t(outChannels));
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  *width = int(w);
  *height = int(h);
  *hasAlpha = alpha;
  *pixels = out;
  return true;
}

bool ReadPNGFile(const char* path, int* width, int* height, bool* hasAlpha, unsigned char** pixels)
{
  *pixels = nullptr;
  std::vector<unsigned char> data;
  if (!ReadWholeFile(path, data)) return false;
  return ReadPNGMemory(data.data(), data.size(), width, height, hasAlpha, pixels);
}

bool ReadJPEGMemory(const unsigned char* data, size_t size, int* width, int* height, bool* hasAlpha,
                    unsigned char** pixels)
{
  *pixels = nullptr;
  *width = *height = 0;
  *hasAlpha = false;
  if (!data || size == 0) return false;
  jpeg_decompress_struct info;
  JPEGError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JPEGErrorExit;
  unsigned char* volatile out = nullptr;
  unsigned char* volatile line = nullptr;
  if (setjmp(error.jump)) {
    delete[] out;
    delete[] line;
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, (unsigned long)size);
  jpeg_read_header(&info, TRUE);
  // The decoder makes up the rows that data cut short lacks: a few bytes
  // can claim millions of pixels.
  if (TooManyPixels(info.image_width, info.image_height) ||
      TooMuchWork((unsigned long long)info.image_width * info.image_height, size)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Colour comes out as RGB; a CMYK file, which the library cannot turn
  // into RGB, fails through the error exit.
  if (info.jpeg_color_space != JCS_GRAYSCALE) info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const size_t w = info.output_width;
  const size_t h = info.output_height;
  const size_t components = size_t(info.output_components);
  out = new (std::nothrow) unsigned char[w * h * 3];
  line = new (std::nothrow) unsigned char[w * components];
  if (!out || !line) {
    info.err->msg_code = JERR_OUT_OF_MEMORY;
    info.err->error_exit(reinterpret_cast<j_common_ptr>(&info));
  }
  while (info.output_scanline < info.output_height) {
    unsigned char* dst = out + size_t(info.output_scanline) * w * 3;
    JSAMPROW row = line;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    for (size_t x = 0; x < w; ++x) {
      if (components == 1) dst[x * 3] = dst[x * 3 + 1] = dst[x * 3 + 2] = line[x];
      else std::memcpy(dst + x * 3, &line[x * components], 3);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  delete[] line;
  *width = int(w);
  *height = int(h);
  *pixels = out;
  return true;
}

bool ReadJPEGFile(const char* path, int* width, int* height, bool* hasAlpha, unsigned char** pixels)
{
  *pixels = nullptr;
  std::vector<unsigned char> data;
  if (!ReadWholeFile(path, data)) return false;
  return ReadJPEGMemory(data.data(), data.size(), width, height, hasAlpha, pixels);
}

unsigned char* WidenToRGBA(const unsigned char* rgb, size_t count)
{
  unsigned char* rgba = new (std::nothrow) unsigned char[count * 4 + 1];
  if (!rgba) return nullptr;
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(rgba + i * 4, rgb + i * 3, 3);
    rgba[i * 4 + 3] = 255;
  }
  return rgba;
}

bool DecodeGIF(cGIFSource& source, cGIFFrames& frames)
{
  int error = 0;
  GIFInput input = {&source, 0};
  GifFileType* gif = DGifOpen(&input, GIFRead, &error);
  if (!gif || TooManyPixels(gif->SWidth, gif->SHeight)) {
    if (gif) DGifCloseFile(gif, &error);
    TYN::ReportWarning(cString("Failed to load gif image"));
    return false;
  }
  std::vector<unsigned char> canvas;
  frames.Begin(gif->SWidth, gif->SHeight);
  int frameCount = 0;
  const bool read = ReadGIFRecords(gif, input, canvas, frames, &frameCount);
  DGifCloseFile(gif, &error);
  if (read && frameCount > 0) return true;
  TYN::ReportWarning(cString("Failed to parse gif image"));
  return false;
}

// --- writing -----------------------------------------------------------------

bool WritePNGFile(const char* path, int width, int height, const unsigned char* pixels)
{
  FILE* file = OpenFileUtf8(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  png_bytep* volatile rows = nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    delete[] rows;
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(file);
    return false;
  }
  png_set_write_fn(png, file, PNGWrite, PNGFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  rows = new png_bytep[size_t(height > 0 ? height : 0) + 1];
  for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(pixels + size_t(y) * size_t(width) * 4);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  delete[] rows;
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

void WriteImageFile(const char* path, const unsigned char* pixels, int width, int height)
{
  if (!path || !pixels) return;
  cString full;
  if (!PrepareWritePath(path, full)) return;
  if (Extension(path, false).Compare("png") == 0) WritePNGFile(full.GetStr(), width, height, pixels);
  else WriteJPEGFile(full.GetStr(), pixels, width, height);
}

namespace TYN {

bool PlatformLoadImageFile(const char* path, unsigned char** pixels, int* width, int* height)
{
  *pixels = nullptr;
  cString full(path);
  cString error;
  if (!GetRealPath(full)) {
    error.Format("Could not find image: %s", path);
    ReportError(error);
    return false;
  }
  bool alpha = false;
  unsigned char* decoded = nullptr;
  const bool png = Extension(path, true).Compare(".png") == 0;
  const bool ok = png ? ReadPNGFile(full.GetStr(), width, height, &alpha, &decoded)
                      : ReadJPEGFile(full.GetStr(), width, height, &alpha, &decoded);
  if (!ok) {
    error.Format("Failed to load image: %s", path);
    ReportError(error);
    return false;
  }
  if (!alpha) {
    unsigned char* rgba = WidenToRGBA(decoded, size_t(*width) * size_t(*height));
    delete[] decoded;
    decoded = rgba;
    if (!decoded) return false;
  }
  *pixels = decoded;
  return true;
}

}  // namespace TYN
