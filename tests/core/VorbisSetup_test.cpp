// The check of a stream's Vorbis setup headers, on mono streams written here
// bit by bit: one floor, and one residue whose values are coded by a first
// codebook, the one each case changes, and its classes by a second.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "core/audio/Music.h"
#include "core/audio/VorbisSetup.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// The codebook of the residue's values.
struct Book {
  long dimensions;
  std::vector<int> lengths;  // a code length for each entry, 0 for unused
  int mapping;               // 1: lattice values, 2: a value per dimension of each entry
};

class Packet {
 public:
  Packet() { oggpack_writeinit(&m_Buffer); }
  ~Packet() { oggpack_writeclear(&m_Buffer); }
  Packet& Put(unsigned long value, int bits)
  {
    oggpack_write(&m_Buffer, value, bits);
    return *this;
  }
  // The packet type and the "vorbis" tag.
  Packet& Type(int type)
  {
    Put(unsigned(type), 8);
    for (const char* c = "vorbis"; *c; ++c) Put((unsigned char)*c, 8);
    return *this;
  }
  Bytes Take()
  {
    const unsigned char* data = oggpack_get_buffer(&m_Buffer);
    return Bytes(data, data + oggpack_bytes(&m_Buffer));
  }

 private:
  oggpack_buffer m_Buffer;
};

Bytes Identification()
{
  Packet p;
  p.Type(1).Put(0, 32).Put(1, 8).Put(44100, 32).Put(0, 32).Put(0, 32).Put(0, 32);
  return p.Put(8 | 11 << 4, 8).Put(1, 1).Take();  // blocks of 256 and 2048 samples
}

Bytes Comment() { return Packet().Type(3).Put(0, 32).Put(0, 32).Put(1, 1).Take(); }

void PutBook(Packet* p, long dimensions, const std::vector<int>& lengths, int mapping)
{
  p->Put(0x564342, 24).Put(unsigned(dimensions), 16).Put(unsigned(lengths.size()), 24).Put(0, 1);
  bool sparse = false;
  for (int length : lengths) sparse = sparse || length == 0;
  p->Put(sparse, 1);
  for (int length : lengths) {
    if (sparse) p->Put(length > 0, 1);
    if (length > 0) p->Put(unsigned(length - 1), 5);
  }
  p->Put(unsigned(mapping), 4);
  if (mapping == 0) return;
  // Least value 0, step 1 (as Vorbis floats), values of one bit, no sequence.
  p->Put(0, 32).Put(788u << 21 | 1, 32).Put(0, 4).Put(0, 1);
  long values = 0;
  if (mapping == 2) values = long(lengths.size()) * dimensions;
  else if (dimensions > 0)
    while (true) {
      long power = 1;
      for (long i = 0; i < dimensions; ++i) power *= values + 1;
      if (power > long(lengths.size())) break;
      ++values;
    }
  for (long i = 0; i < values; ++i) p->Put(0, 1);
}

Bytes Setup(const Book& values, int residueType)
{
  Packet p;
  p.Type(5).Put(1, 8);  // two codebooks
  PutBook(&p, values.dimensions, values.lengths, values.mapping);
  PutBook(&p, 1, {1, 1}, 0);
  p.Put(0, 6).Put(0, 16);                                // one time transform, of type 0
  p.Put(0, 6).Put(1, 16).Put(0, 5).Put(0, 2).Put(8, 4);  // one floor of type 1, without partitions
  // One residue: over a short block's 128 values, partitions of 1, one
  // class, coded by book 1, whose first stage is coded by book 0.
  p.Put(0, 6).Put(unsigned(residueType), 16).Put(0, 24).Put(128, 24).Put(0, 24).Put(0, 6).Put(1, 8);
  p.Put(1, 3).Put(0, 1).Put(0, 8);
  // One mapping of one submap, without coupling; one mode of short blocks.
  p.Put(0, 6).Put(0, 16).Put(0, 1).Put(0, 1).Put(0, 2).Put(0, 8).Put(0, 8).Put(0, 8);
  p.Put(0, 6).Put(0, 1).Put(0, 16).Put(0, 16).Put(0, 8);
  return p.Put(1, 1).Take();
}

// A stream of the three headers on pages of their own, then, with audio, one
// audio packet: its floor is used, and its residue's first partition is of
// class 0.
Bytes Stream(const Book& values, int residueType, bool audio, int serial = 1)
{
  Bytes out;
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  auto write = [&](Bytes bytes, long number, long granule, bool last) {
    ogg_packet packet = {bytes.data(), long(bytes.size()), number == 0, last, granule, number};
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) {
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
  };
  write(Identification(), 0, 0, false);
  write(Comment(), 1, 0, false);
  write(Setup(values, residueType), 2, 0, !audio);
  if (audio) write(Bytes{2, 0, 0, 0, 0, 0, 0, 0}, 3, 128, true);
  ogg_stream_clear(&stream);
  return out;
}

const Book kComplete = {1, {2, 2, 2, 2}, 1};
const Book kOverfull = {1, {1, 2, 2, 2}, 1};
const Book kValuesWithoutDimensions = {0, {1, 1}, 2};

// The streams one after the other, as cat joins them.
Bytes Joined(std::vector<Bytes> streams)
{
  Bytes out;
  for (const Bytes& stream : streams) out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

// vorbisfile takes streams of one serial number joined one after the other
// for one link, whose headers are the first stream's: the audio of the
// second is decoded with the first's set-up. It decodes the pages of a
// link's serial number with that link's set-up also after a link of
// another number.
TEST(VorbisSetup, StreamsTheDecoderCannotSetUpOrDecodeSafelyAreFound)
{
  const Bytes chain = Joined({Stream(kComplete, 2, true, 1), Stream(kOverfull, 2, true, 2)});
  struct Case {
    const char* name;
    Bytes file;
    cVorbisSetupCheck check;
  } cases[] = {
      {"a complete code", Stream(kComplete, 2, true), cVorbisSetupCheck::kDecodable},
      {"a single entry of one bit", Stream({1, {1}, 1}, 2, true), cVorbisSetupCheck::kDecodable},
      {"lengths that ask for more codes than there is room for", Stream(kOverfull, 2, true),
       cVorbisSetupCheck::kUndecodable},
      {"lengths that leave a code unused", Stream({1, {2, 2, 2}, 1}, 2, true),
       cVorbisSetupCheck::kUndecodable},
      {"lengths without a code, in a link without audio", Stream(kOverfull, 2, false),
       cVorbisSetupCheck::kDecodable},
      {"a second link whose lengths ask for more codes", chain, cVorbisSetupCheck::kUndecodable},
      {"lattice values of no dimensions", Stream({0, {1, 1}, 1}, 2, true), cVorbisSetupCheck::kUndecodable},
      {"lattice values of no dimensions, without audio", Stream({0, {1, 1}, 1}, 2, false),
       cVorbisSetupCheck::kUndecodable},
      {"lattice values of no dimensions for no used entry", Stream({0, {0, 0}, 1}, 2, true),
       cVorbisSetupCheck::kDecodable},
      {"values of no dimensions in a type-0 residue", Stream(kValuesWithoutDimensions, 0, true),
       cVorbisSetupCheck::kUndecodable},
      {"values of no dimensions in a type-2 residue", Stream(kValuesWithoutDimensions, 2, true),
       cVorbisSetupCheck::kDecodable},
      {"values of no dimensions in a type-0 residue, without audio, joined to a stream of its number",
       Joined({Stream(kValuesWithoutDimensions, 0, false), Stream(kComplete, 2, true)}),
       cVorbisSetupCheck::kUndecodable},
      {"lengths without a code, without audio, joined to a stream of its number",
       Joined({Stream(kOverfull, 2, false), Stream(kComplete, 2, true)}), cVorbisSetupCheck::kUndecodable},
      {"lengths without a code in a first link without audio, then a link of another number",
       Joined({Stream(kOverfull, 2, false, 1), Stream(kComplete, 2, true, 2)}),
       cVorbisSetupCheck::kDecodable},
      {"lengths without a code in a first link without audio, and a later stream of its number",
       Joined({Stream(kOverfull, 2, false, 1), Stream(kComplete, 2, true, 2), Stream(kComplete, 2, true, 1)}),
       cVorbisSetupCheck::kUndecodable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cOggSource source;
    source.SetData(c.file.data(), unsigned(c.file.size()));
    OggVorbis_File decoder;
    ASSERT_EQ(OpenOggStream(&decoder, &source), 0);
    const long place = source.Tell();
    EXPECT_EQ(CheckVorbisSetups(&decoder, &source), c.check);
    EXPECT_EQ(source.Tell(), place);
    ov_clear(&decoder);
  }
}

}  // namespace
