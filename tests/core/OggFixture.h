// OGG Vorbis files made in the test with the Vorbis encoder, and their PCM
// as vorbisfile decodes it on its own.
#pragma once

#include <vorbis/vorbisenc.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tyn_test {

typedef std::vector<unsigned char> Bytes;

// A tone of `frames` frames: channel c holds a sine of hz x (c + 1), with an
// amplitude of 0.5 that falls by a tenth per channel.
inline std::vector<float> OggTone(unsigned frames, int channels, int rate, float hz = 441)
{
  std::vector<float> pcm(std::size_t(frames) * channels);
  for (unsigned i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[std::size_t(i) * channels + c] =
          (0.5f - 0.1f * c) * std::sin(2 * 3.14159265f * hz * (c + 1) * float(i) / float(rate));
  return pcm;
}

// Encodes interleaved float frames at the quality (-0.1 to 1). With a bad
// packet number, that audio packet claims a granule position far past the
// stream's end and ends a page of its own. With `pagePerPacket`, each audio
// packet ends its page.
inline Bytes EncodeOgg(const std::vector<float>& pcm, int channels, int rate, float quality = 0.6f,
                       int badPacket = 0, bool pagePerPacket = false)
{
  Bytes out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) std::abort();
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1234);

  auto writePage = [&](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) writePage(page);

  int packets = 0;
  auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        bool bad = ++packets == badPacket;
        if (bad) packet.granulepos += 100000;
        ogg_stream_packetin(&stream, &packet);
        while ((bad || pagePerPacket) && ogg_stream_flush(&stream, &page)) writePage(page);
        while (ogg_stream_pageout(&stream, &page)) writePage(page);
      }
    }
  };
  const std::size_t frames = pcm.size() / channels;
  for (std::size_t at = 0; at < frames; at += 4096) {
    std::size_t n = frames - at < 4096 ? frames - at : 4096;
    float** buffer = vorbis_analysis_buffer(&dsp, int(n));
    for (std::size_t i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) buffer[c][i] = pcm[(at + i) * channels + c];
    vorbis_analysis_wrote(&dsp, int(n));
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  while (ogg_stream_flush(&stream, &page)) writePage(page);

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// The fields of an Ogg page's header that libogg reads and has no setter
// for, little-endian: its granule position, its stream's serial number and
// its sequence number.
enum PageField { kGranule = 6, kSerial = 14, kSequence = 18 };

inline void SetPageValue(ogg_page* page, PageField field, std::int64_t value)
{
  const int bytes = field == kGranule ? 8 : 4;
  for (int i = 0; i < bytes; ++i) page->header[field + i] = (unsigned char)(std::uint64_t(value) >> (8 * i));
}

inline void AppendPage(Bytes* out, const ogg_page& page)
{
  out->insert(out->end(), page.header, page.header + page.header_len);
  out->insert(out->end(), page.body, page.body + page.body_len);
}

// The stream with each page changed by `change(&page, &out)`, which may also
// add pages of its own to the output before it, and the page's checksum set
// again.
template <typename Change>
Bytes RewritePagesInto(const Bytes& file, Change change)
{
  Bytes out;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* in = ogg_sync_buffer(&sync, long(file.size()));
  std::memcpy(in, file.data(), file.size());
  ogg_sync_wrote(&sync, long(file.size()));
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    change(&page, &out);
    ogg_page_checksum_set(&page);
    AppendPage(&out, page);
  }
  ogg_sync_clear(&sync);
  return out;
}

// The stream with each page's header changed by `change(&page)`, and the
// page's checksum set again.
template <typename Change>
Bytes RewritePages(const Bytes& file, Change change)
{
  return RewritePagesInto(file, [&change](ogg_page* page, Bytes*) { change(page); });
}

// The stream with `count` empty pages before its page number `before`, each
// following a page missing from the count, as where a stream lost pages: the
// pages from `before` on are numbered on from the last empty one, after a
// page missing too.
inline Bytes WithHolesBeforePage(const Bytes& file, std::int64_t before, int count)
{
  return RewritePagesInto(file, [before, count](ogg_page* page, Bytes* out) {
    const std::int64_t sequence = ogg_page_pageno(page);
    if (sequence == before) {
      for (int i = 0; i < count; ++i) {
        unsigned char header[27] = {'O', 'g', 'g', 'S'};
        ogg_page empty = {header, 27, header + 27, 0};
        SetPageValue(&empty, kGranule, -1);
        SetPageValue(&empty, kSerial, ogg_page_serialno(page));
        SetPageValue(&empty, kSequence, before + 2 * i + 1);
        ogg_page_checksum_set(&empty);
        AppendPage(out, empty);
      }
    }
    if (sequence >= before) SetPageValue(page, kSequence, sequence + 2 * count + 1);
  });
}

// The whole stream as 16-bit samples, interleaved, decoded from memory,
// read past holes in its pages as oggdec reads.
inline std::vector<std::int16_t> DecodeOgg(const Bytes& file)
{
  struct Memory {
    const Bytes* bytes;
    std::size_t at;
  } memory = {&file, 0};
  ov_callbacks callbacks = {[](void* out, std::size_t size, std::size_t count, void* source) -> std::size_t {
                              auto* m = static_cast<Memory*>(source);
                              std::size_t items = std::min(count, (m->bytes->size() - m->at) / size);
                              std::memcpy(out, m->bytes->data() + m->at, items * size);
                              m->at += items * size;
                              return items;
                            },
                            nullptr, nullptr, nullptr};
  OggVorbis_File decoder;
  std::vector<std::int16_t> pcm;
  if (ov_open_callbacks(&memory, &decoder, nullptr, 0, callbacks) != 0) return pcm;
  char buffer[4096];
  int bitstream = 0;
  long read;
  while ((read = ov_read(&decoder, buffer, sizeof(buffer), 0, 2, 1, &bitstream)) > 0 || read == OV_HOLE) {
    if (read < 0) continue;
    std::size_t at = pcm.size();
    pcm.resize(at + std::size_t(read) / 2);
    std::memcpy(pcm.data() + at, buffer, std::size_t(read));
  }
  ov_clear(&decoder);
  return pcm;
}

}  // namespace tyn_test
