// The check of a stream's Vorbis setup headers, on mono streams written here
// bit by bit: one floor, and residues whose values are coded by a first
// codebook, the one each case changes, and their classes by a second.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <vorbis/vorbisenc.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "core/audio/Music.h"
#include "core/audio/VorbisSetup.h"
#include "support/AllocationWatch.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// The codebook of the residue's values.
struct Book {
  long dimensions;
  std::vector<int> lengths;  // a code length for each entry, 0 for unused
  int mapping;               // 1: lattice values, 2: a value per dimension of each entry
  // Else, in place of the lengths, 2^orderedLength entries of that length,
  // written as one run: a complete code in a few bits.
  int orderedLength = 0;
};

// The residues and their class book, of 2^length entries of that length in
// `dimensions`, with `classifications` classes (to the power of the
// dimensions, the residue's partition patterns), the floors (of type 1, or
// 0), mappings and modes beside them, each as many, and the bytes of
// padding after the setup header's last bit, which libvorbis never reads.
struct Residues {
  int count = 1;
  long dimensions = 1;
  int length = 1;
  int classifications = 1;
  std::size_t padding = 0;
  int others = 1;
  bool floor0 = false;
};

int BitsFor(long value)
{
  int bits = 0;
  for (; value > 0; value >>= 1) ++bits;
  return bits;
}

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

// A comment header of the vendor's bytes, and no comments.
Bytes Comment(const Bytes& vendor = {})
{
  Packet p;
  p.Type(3).Put(unsigned(vendor.size()), 32);
  for (unsigned char c : vendor) p.Put(c, 8);
  return p.Put(0, 32).Put(1, 1).Take();
}

void PutBook(Packet* p, const Book& book)
{
  const long entries = book.orderedLength ? 1L << book.orderedLength : long(book.lengths.size());
  p->Put(0x564342, 24).Put(unsigned(book.dimensions), 16).Put(unsigned(entries), 24);
  if (book.orderedLength) {
    p->Put(1, 1).Put(unsigned(book.orderedLength - 1), 5).Put(unsigned(entries), BitsFor(entries));
  } else {
    bool sparse = false;
    for (int length : book.lengths) sparse = sparse || length == 0;
    p->Put(0, 1).Put(sparse, 1);
    for (int length : book.lengths) {
      if (sparse) p->Put(length > 0, 1);
      if (length > 0) p->Put(unsigned(length - 1), 5);
    }
  }
  p->Put(unsigned(book.mapping), 4);
  if (book.mapping == 0) return;
  // Least value 0, step 1 (as Vorbis floats), values of one bit, no sequence.
  p->Put(0, 32).Put(788u << 21 | 1, 32).Put(0, 4).Put(0, 1);
  // Lattice values: the greatest v whose dimensions-th power is at most the
  // entries.
  auto fits = [&](long v) {
    long power = 1;
    for (long i = 0; i < book.dimensions; ++i) {
      if (power > entries / v) return false;
      power *= v;
    }
    return true;
  };
  long values = 0;
  if (book.mapping == 2) values = entries * book.dimensions;
  else if (book.dimensions > 0)
    while (fits(values + 1)) ++values;
  for (long i = 0; i < values; ++i) p->Put(0, 1);
}

Bytes Setup(const Book& values, int residueType, const Residues& residues)
{
  Packet p;
  p.Type(5).Put(1, 8);  // two codebooks
  PutBook(&p, values);
  PutBook(&p, {residues.dimensions, {}, 0, residues.length});
  p.Put(0, 6).Put(0, 16);  // one time transform, of type 0
  // Floors of type 1, without partitions, or of type 0 of order 1 on book 0.
  p.Put(unsigned(residues.others - 1), 6);
  for (int f = 0; f < residues.others; ++f) {
    if (residues.floor0) p.Put(0, 16).Put(1, 8).Put(1, 16).Put(1, 16).Put(1, 6).Put(1, 8).Put(0, 4).Put(0, 8);
    else p.Put(1, 16).Put(0, 5).Put(0, 2).Put(8, 4);
  }
  // The residues: over a short block's 128 values, partitions of 1, classes
  // coded by book 1; the first class's first stage is coded by book 0.
  p.Put(unsigned(residues.count - 1), 6);
  for (int r = 0; r < residues.count; ++r) {
    p.Put(unsigned(residueType), 16).Put(0, 24).Put(128, 24).Put(0, 24);
    p.Put(unsigned(residues.classifications - 1), 6).Put(1, 8);
    for (int c = 0; c < residues.classifications; ++c) p.Put(c == 0, 3).Put(0, 1);
    p.Put(0, 8);
  }
  // Mappings of one submap (on the first floor and residue), without
  // coupling; modes of short blocks, on the first mapping.
  p.Put(unsigned(residues.others - 1), 6);
  for (int m = 0; m < residues.others; ++m)
    p.Put(0, 16).Put(0, 1).Put(0, 1).Put(0, 2).Put(0, 8).Put(0, 8).Put(0, 8);
  p.Put(unsigned(residues.others - 1), 6);
  for (int m = 0; m < residues.others; ++m) p.Put(0, 1).Put(0, 16).Put(0, 16).Put(0, 8);
  Bytes setup = p.Put(1, 1).Take();
  setup.resize(setup.size() + residues.padding, 0);
  return setup;
}

// A stream of the three headers on pages of their own, then, with audio, two
// audio packets, which claim 128 samples: each uses its floor, and its
// residue's first partition is of class 0.
Bytes Stream(const Book& values, int residueType, bool audio, int serial = 1, const Residues& residues = {},
             const Bytes& vendor = {})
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
  write(Comment(vendor), 1, 0, false);
  write(Setup(values, residueType, residues), 2, 0, !audio);
  if (audio) {
    write(Bytes{2, 0, 0, 0, 0, 0, 0, 0}, 3, 128, false);
    write(Bytes{2, 0, 0, 0, 0, 0, 0, 0}, 4, 256, true);
  }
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
// second is decoded with the first's set-up. A link that cannot be used is
// refused where it claims samples or is the stream's only link, else kept
// from the decoder: in a chain whose first link holds headers alone, the
// bytes of that link.
TEST(VorbisSetup, StreamsTheDecoderCannotSetUpOrDecodeSafelyAreFound)
{
  const Bytes headersOnly = Stream(kOverfull, 2, false, 1);
  const Bytes chain = Joined({Stream(kComplete, 2, true, 1), Stream(kOverfull, 2, true, 2)});
  // An ordered code of 2^14 entries in two dimensions: its set-up asks 2.5 ms,
  // within the budget of a link of its bytes, but not twice over.
  const Book kLargeWithinBudget = {2, {}, 1, 14};
  typedef std::vector<std::pair<std::int64_t, std::int64_t>> Ranges;
  struct Case {
    const char* name;
    Bytes file;
    cVorbisSetupCheck check;
    Ranges unusable;
  } cases[] = {
      {"a complete code", Stream(kComplete, 2, true), cVorbisSetupCheck::kDecodable, {}},
      {"a single entry of one bit", Stream({1, {1}, 1}, 2, true), cVorbisSetupCheck::kDecodable, {}},
      {"lengths that ask for more codes than there is room for",
       Stream(kOverfull, 2, true),
       cVorbisSetupCheck::kUndecodable,
       {}},
      {"lengths that leave a code unused",
       Stream({1, {2, 2, 2}, 1}, 2, true),
       cVorbisSetupCheck::kUndecodable,
       {}},
      {"lengths without a code, in the only link, without audio",
       headersOnly,
       cVorbisSetupCheck::kUndecodable,
       {}},
      {"a second link whose lengths ask for more codes", chain, cVorbisSetupCheck::kUndecodable, {}},
      {"lattice values of no dimensions",
       Stream({0, {1, 1}, 1}, 2, true),
       cVorbisSetupCheck::kUndecodable,
       {}},
      {"lattice values of no dimensions, without audio",
       Stream({0, {1, 1}, 1}, 2, false),
       cVorbisSetupCheck::kUndecodable,
       {}},
      {"lattice values of no dimensions for no used entry",
       Stream({0, {0, 0}, 1}, 2, true),
       cVorbisSetupCheck::kDecodable,
       {}},
      {"values of no dimensions in a type-0 residue",
       Stream(kValuesWithoutDimensions, 0, true),
       cVorbisSetupCheck::kUndecodable,
       {}},
      {"values of no dimensions in a type-2 residue",
       Stream(kValuesWithoutDimensions, 2, true),
       cVorbisSetupCheck::kDecodable,
       {}},
      {"values of no dimensions in a type-0 residue, without audio, joined to a stream of its number",
       Joined({Stream(kValuesWithoutDimensions, 0, false), Stream(kComplete, 2, true)}),
       cVorbisSetupCheck::kUndecodable,
       {}},
      {"lengths without a code, without audio, joined to a stream of its number",
       Joined({headersOnly, Stream(kComplete, 2, true)}),
       cVorbisSetupCheck::kUndecodable,
       {}},
      {"lengths without a code in a first link without audio, then a link of another number",
       Joined({headersOnly, Stream(kComplete, 2, true, 2)}), cVorbisSetupCheck::kDecodable,
       Ranges{{0, std::int64_t(headersOnly.size())}}},
      {"lengths without a code in a last link without audio, after a link of another number",
       Joined({Stream(kComplete, 2, true, 2), headersOnly}), cVorbisSetupCheck::kDecodable,
       Ranges{{std::int64_t(Stream(kComplete, 2, true, 2).size()),
               std::int64_t(Stream(kComplete, 2, true, 2).size() + headersOnly.size())}}},
      {"lengths without a code in a first link without audio, and a later stream of its number",
       Joined({headersOnly, Stream(kComplete, 2, true, 2), Stream(kComplete, 2, true, 1)}),
       cVorbisSetupCheck::kUndecodable,
       {}},
      // 2^12 entries in 1024 dimensions, which ask 4 million values: 40 ms.
      {"lattice values of many entries in many dimensions",
       Stream({1024, {}, 1, 12}, 2, true),
       cVorbisSetupCheck::kCostly,
       {}},
      // Padding after the setup's last bit buys no work.
      {"lattice values of many entries in many dimensions, padded with 200 KB",
       Stream({1024, {}, 1, 12}, 2, true, 1, {1, 1, 1, 1, 200000}),
       cVorbisSetupCheck::kCostly,
       {}},
      // A million codes, whose sort overflowed the stack, also where
      // padding made its header's bytes worth the work.
      {"an ordered code of 2^20 entries", Stream({1, {}, 1, 20}, 2, true), cVorbisSetupCheck::kCostly, {}},
      {"an ordered code of 2^20 entries, padded with 200 KB",
       Stream({1, {}, 1, 20}, 2, true, 1, {1, 1, 1, 1, 200000}),
       cVorbisSetupCheck::kCostly,
       {}},
      {"a code of 2^16 entries, each length written",
       Stream({1, std::vector<int>(65536, 16), 1}, 2, true),
       cVorbisSetupCheck::kCostly,
       {}},
      // 4096 patterns of 64 classes in two dimensions, in each of 64
      // residues: 20 ms.
      {"residues of many partition patterns",
       Stream(kComplete, 2, true, 1, {64, 2, 12, 64}),
       cVorbisSetupCheck::kCostly,
       {}},
      {"a residue of as many partition patterns",
       Stream(kComplete, 2, true, 1, {1, 2, 12, 64}),
       cVorbisSetupCheck::kDecodable,
       {}},
      // Made again at every set-up of the link, as a chain's loop enters it.
      {"two residues of as many partition patterns, padded with 200 KB",
       Stream(kComplete, 2, true, 1, {2, 2, 12, 64, 200000}),
       cVorbisSetupCheck::kCostly,
       {}},
      {"a large code", Stream(kLargeWithinBudget, 2, true), cVorbisSetupCheck::kDecodable, {}},
      {"a large code in each of two links",
       Joined({Stream(kLargeWithinBudget, 2, true, 1), Stream(kLargeWithinBudget, 2, true, 2)}),
       cVorbisSetupCheck::kCostly,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cOggSource source;
    source.SetData(c.file.data(), unsigned(c.file.size()));
    OggVorbis_File decoder;
    ASSERT_EQ(OpenOggStream(&decoder, &source), 0);
    const long place = source.Tell();
    const cVorbisSetups setups = CheckVorbisSetups(&decoder, &source);
    EXPECT_EQ(setups.check, c.check);
    EXPECT_EQ(setups.unusable, c.unusable);
    EXPECT_EQ(source.Tell(), place);
    ov_clear(&decoder);
  }
}

// vorbisfile reads a stream's headers, and keeps a byte for each entry of
// each codebook and a long for each value listed, wherever its open meets a
// first page: each page that could begin a Vorbis stream, inside other
// pages' bytes too (where its search for the links can land), has its
// headers walked before the open, and what they ask the decoder to keep is
// held to its budget. The reads of the headers end where vorbisfile's do,
// and all of them, with the pages whose checksums the sync sums in vain,
// within four bytes for each of the stream's and 1 MB; so does what a sync's
// search through the stream costs, for the heads of pages that are none and
// for the stretches where no page begins.
TEST(VorbisSetup, TheHeadersAnOpenCouldReadAreWalkedBeforeIt)
{
  // A class codebook of 2^22 entries, which vorbisfile's open keeps a 4 MB
  // list for, in a few bits (of 2^23 entries in no dimensions, as many
  // books made it keep 2 GB in 11 KB); and a stream of its bytes in
  // another's comment.
  const Bytes ordered = Stream(kComplete, 2, true, 1, {1, 1, 22, 1});
  const Bytes hidden = Stream(kComplete, 2, true, 1, {}, ordered);
  Bytes checksumless = ordered;
  checksumless[22] ^= 0xff;
  // The first page of a stream of the serial number, and no more of it.
  auto firstPage = [](int serial) {
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    Bytes identification = Identification(), out;
    ogg_packet packet = {identification.data(), long(identification.size()), 1, 0, 0, 0};
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) {
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
    ogg_stream_clear(&stream);
    return out;
  };
  // First pages whose streams' headers never come: each one's read of them
  // goes on through the rest.
  Bytes firstPages;
  for (int serial = 1; serial <= 20000; ++serial) {
    const Bytes page = firstPage(serial);
    firstPages.insert(firstPages.end(), page.begin(), page.end());
  }
  // The stream's headers after its first page come after a whole stream
  // and the first page of another.
  std::size_t firstLength = 27 + ordered[26];
  for (int segment = 0; segment < ordered[26]; ++segment) firstLength += ordered[27 + std::size_t(segment)];
  const Bytes between = Joined({Bytes(ordered.begin(), ordered.begin() + std::ptrdiff_t(firstLength)),
                                Stream(kComplete, 2, true, 2), firstPage(3),
                                Bytes(ordered.begin() + std::ptrdiff_t(firstLength), ordered.end())});
  // Bytes without a page after its first page, up to the next: vorbisfile
  // looks 64 KB far.
  auto gap = [&](std::size_t bytes) {
    return Joined({Bytes(ordered.begin(), ordered.begin() + std::ptrdiff_t(firstLength)), Bytes(bytes, 0),
                   Bytes(ordered.begin() + std::ptrdiff_t(firstLength), ordered.end())});
  };
  // Heads of pages that are none, one every 32 bytes, each of 255 segments
  // that claim some 56 KB, whose checksum the sync sums before it moves on.
  Bytes heads(1 << 20, 0xff);
  for (std::size_t at = 0; at < heads.size(); at += 32) {
    std::memcpy(&heads[at], "OggS", 4);
    heads[at + 4] = heads[at + 5] = 0;
  }
  Bytes structures;
  for (int serial = 1; serial <= 20; ++serial) {
    Residues many;
    many.count = many.others = 64;
    const Bytes link = Stream(kComplete, 2, true, serial, many);
    structures.insert(structures.end(), link.begin(), link.end());
  }
  const char* const costly = " - Its Vorbis setup header asks too much work of the decoder";
  const char* const pages = " - Its pages ask too much work of the decoder";
  struct Case {
    const char* name;
    Bytes file;
    cVorbisSetupCheck check;
    const char* failure;  // the open's
  } cases[] = {
      {"a stream", Stream(kComplete, 2, true), cVorbisSetupCheck::kDecodable, nullptr},
      {"a chain", Joined({Stream(kComplete, 2, true, 1), Stream(kComplete, 2, true, 2)}),
       cVorbisSetupCheck::kDecodable, nullptr},
      {"an ordered code of 2^22 entries", ordered, cVorbisSetupCheck::kCostly, costly},
      {"an ordered code of 2^22 entries in a later link", Joined({Stream(kComplete, 2, true, 2), ordered}),
       cVorbisSetupCheck::kCostly, costly},
      {"a stream of an ordered code of 2^22 entries in a comment", hidden, cVorbisSetupCheck::kCostly,
       costly},
      {"an ordered code of 2^22 entries whose headers come after another stream and a first page", between,
       cVorbisSetupCheck::kCostly, costly},
      {"an ordered code of 2^22 entries behind a first page whose checksum is wrong", checksumless,
       cVorbisSetupCheck::kDecodable, " - Not an OGG Vorbis file"},
      {"an ordered code of 2^22 entries whose headers come 60,000 bytes after its first page", gap(60000),
       cVorbisSetupCheck::kCostly, costly},
      {"an ordered code of 2^22 entries whose headers come 70,000 bytes after its first page", gap(70000),
       cVorbisSetupCheck::kDecodable, " - Not an OGG Vorbis file"},
      // Read on past the book whose set-up would never end.
      {"lattice values of no dimensions, then an ordered class code of 2^22 entries",
       Stream({0, {1, 1}, 1}, 2, true, 1, {1, 1, 22, 1}), cVorbisSetupCheck::kCostly, costly},
      // 4 million values of a bit: the open keeps 32 MB of them, the set-up
      // 16 MB more.
      {"values in 65535 dimensions for 64 entries", Stream({65535, std::vector<int>(64, 6), 2}, 2, true),
       cVorbisSetupCheck::kCostly, costly},
      // Some 2 KB of setup in each of 20 links, which make the open keep 470
      // KB of structures each.
      {"64 floors, residues, mappings and modes in each of 20 links", structures, cVorbisSetupCheck::kCostly,
       costly},
      {"20000 first pages without headers", firstPages, cVorbisSetupCheck::kCostly, costly},
      {"first pages, then heads of pages that are none",
       Joined({firstPage(1), firstPage(2), firstPage(3), firstPage(4), heads}),
       cVorbisSetupCheck::kCostlyPages, pages},
      // vorbisfile's open summed their checksums for 8 s, and so did each
      // end of a pass.
      {"a stream, then heads of pages that are none", Joined({Stream(kComplete, 2, true), heads}),
       cVorbisSetupCheck::kCostlyPages, pages},
      // Bytes where no page begins, which vorbisfile's searches back read
      // again at every step of 64 KB: 64 MB of them held its open for 3.5 s.
      {"a stream, then 256 KB of zeros", Joined({Stream(kComplete, 2, true), Bytes(256 << 10, 0)}),
       cVorbisSetupCheck::kDecodable, nullptr},
      {"a stream, then 4 MB of zeros", Joined({Stream(kComplete, 2, true), Bytes(4 << 20, 0)}),
       cVorbisSetupCheck::kCostlyPages, pages},
      {"a chain with 4 MB of zeros between its links",
       Joined({Stream(kComplete, 2, true, 1), Bytes(4 << 20, 0), Stream(kComplete, 2, true, 2)}),
       cVorbisSetupCheck::kCostlyPages, pages},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cOggSource source;
    source.SetData(c.file.data(), unsigned(c.file.size()));
    EXPECT_EQ(ScanVorbisSetups(&source), c.check);
    EXPECT_EQ(source.Tell(), 0);
    // The decoder's lists are seen where a sanitizer's allocator counts
    // malloc.
    OggVorbis_File decoder;
    tyn_test::WatchAllocations(true);
    const char* failure = OpenMusicStream(&decoder, &source);
    tyn_test::WatchAllocations(false);
    EXPECT_LT(tyn_test::LargestAllocation(), std::size_t(1) << 20);
    if (!failure) ov_clear(&decoder);
    EXPECT_STREQ(failure ? failure : "", c.failure ? c.failure : "");
  }
}

// A stream's three headers, and the packets of them.
struct Headers {
  std::string name;
  long channels;
  Bytes bytes[3];
  ogg_packet Packet(int i) { return {bytes[i].data(), long(bytes[i].size()), i == 0, 0, 0, i}; }
};

// The headers that libvorbis's encoder writes for a stream of so many
// channels at the rate and quality.
Headers EncodersHeaders(int channels, long rate, float quality)
{
  Headers out{std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz, quality " +
                  std::to_string(quality),
              channels,
              {}};
  vorbis_info info;
  vorbis_info_init(&info);
  EXPECT_EQ(vorbis_encode_init_vbr(&info, channels, rate, quality), 0);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  ogg_packet packets[3];
  vorbis_analysis_headerout(&dsp, &comment, &packets[0], &packets[1], &packets[2]);
  for (int i = 0; i < 3; ++i) out.bytes[i].assign(packets[i].packet, packets[i].packet + packets[i].bytes);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// What the walk counts of what the decoder keeps covers what libvorbis's
// open and set-up of the link hold after it (its heap, where it can be
// asked), and is not more than twice that: the encoder's setups, and setups
// of many structures of each kind.
TEST(VorbisSetup, WhatTheWalkCountsCoversWhatTheDecoderKeeps)
{
  if (tyn_test::AllocatedBytes() < 0) GTEST_SKIP() << "the heap cannot be asked what it holds here";
  std::vector<Headers> cases;
  for (int channels : {1, 2})
    for (long rate : {8000L, 44100L})
      for (float quality : {-0.1f, 1.0f}) cases.push_back(EncodersHeaders(channels, rate, quality));
  Residues many;
  many.count = many.others = 64;
  Residues floors0 = many;
  floors0.floor0 = true;
  cases.push_back({"one of each", 1, {Identification(), Comment(), ::Setup(kComplete, 2, {})}});
  cases.push_back({"64 of each", 1, {Identification(), Comment(), ::Setup(kComplete, 2, many)}});
  cases.push_back(
      {"64 of each, floors of type 0", 1, {Identification(), Comment(), ::Setup(kComplete, 2, floors0)}});
  for (Headers& c : cases) {
    SCOPED_TRACE(c.name);
    ogg_packet packets[3] = {c.Packet(0), c.Packet(1), c.Packet(2)};
    cVorbisSetupCost cost;
    ASSERT_EQ(WalkVorbisSetup(packets[2], c.channels, &cost), cVorbisSetupCheck::kDecodable);
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    const long long before = tyn_test::AllocatedBytes();
    for (ogg_packet& packet : packets) ASSERT_EQ(vorbis_synthesis_headerin(&info, &comment, &packet), 0);
    vorbis_dsp_state dsp;
    ASSERT_EQ(vorbis_synthesis_init(&dsp, &info), 0);
    vorbis_dsp_clear(&dsp);
    const long long kept = tyn_test::AllocatedBytes() - before;
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    EXPECT_GE(cost.kept, kept);
    EXPECT_LE(cost.kept, 2 * kept);
  }
}

// The setup headers that libvorbis's encoder writes, for mono and stereo at
// every rate and quality from the lowest to the highest, ask less of the
// decoder's set-up than their budget: their codebooks ask some 0.5 to 0.75
// ms of it, and keep 60 to 110 KB.
TEST(VorbisSetup, AnEncodersSetupsAreWithinTheirBudget)
{
  for (int channels : {1, 2})
    for (long rate : {8000L, 11025L, 22050L, 44100L, 48000L, 96000L})
      for (float quality : {-0.1f, 0.3f, 0.6f, 1.0f}) {
        Headers headers = EncodersHeaders(channels, rate, quality);
        SCOPED_TRACE(headers.name);
        const ogg_packet setup = headers.Packet(2);
        cVorbisSetupCost cost;
        EXPECT_EQ(WalkVorbisSetup(setup, channels, &cost), cVorbisSetupCheck::kDecodable);
        EXPECT_GT(cost.work, 0);
        EXPECT_EQ(cost.bytes, setup.bytes);
        EXPECT_LE(cost.work, VorbisSetupBudget(cost.bytes));
        // A chain of a thousand such links keeps no more than its budget.
        EXPECT_LE(1000 * cost.kept, VorbisKeptBudget(1000 * cost.bytes));
      }
}

}  // namespace
