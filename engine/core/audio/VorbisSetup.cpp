#include "core/audio/VorbisSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "core/audio/Music.h"

namespace {

// A packet's bits, read as libvorbis reads them (least significant first):
// -1 past the packet's end, and ever after.
class cBits {
 public:
  explicit cBits(const ogg_packet& packet) { oggpack_readinit(&m_Buffer, packet.packet, int(packet.bytes)); }
  long Read(int bits) { return oggpack_read(&m_Buffer, bits); }
  void Skip(std::int64_t bits)
  {
    constexpr int kStep = 1 << 24;
    for (; bits > kStep; bits -= kStep) oggpack_adv(&m_Buffer, kStep);
    if (bits > 0) oggpack_adv(&m_Buffer, int(bits));
  }
  bool Past() { return oggpack_look(&m_Buffer, 0) < 0; }
  // The bytes read so far, the one begun among them.
  long BytesRead() { return oggpack_bytes(&m_Buffer); }

 private:
  oggpack_buffer m_Buffer;
};

// The number of bits the value needs.
int BitsFor(long value)
{
  int bits = 0;
  for (; value > 0; value >>= 1) ++bits;
  return bits;
}

// The values along each dimension of a lattice codebook: the greatest v
// whose dimensions-th power is at most the entries.
long LatticeValues(long entries, long dimensions)
{
  if (entries < 1 || dimensions < 1) return 0;
  auto fits = [&](long v) {
    long power = 1;
    for (long i = 0; i < dimensions; ++i) {
      if (power > entries / v) return false;
      power *= v;
    }
    return true;
  };
  long v = long(std::floor(std::pow(double(entries), 1.0 / double(dimensions))));
  if (v < 1) v = 1;
  while (v > 1 && !fits(v)) --v;
  while (fits(v + 1)) ++v;
  return v;
}

struct cCodebook {
  long dimensions = 0;
  long entries = 0;
  long used = 0;  // entries with a code
};

// What each thing that libvorbis's open and set-up make costs: nanoseconds
// of the set-up's work, and bytes that the decoder keeps.
struct cUnitCost {
  std::int64_t work, kept;
};
// A codebook entry's length, read and kept.
constexpr cUnitCost kEntry = {4, 1};
// A used entry's code, made, sorted and indexed; its code, index and length
// kept.
constexpr cUnitCost kCode = {128, 9};
// A value listed in a codebook with values (mapping type 1 or 2), kept as a
// long by the open.
constexpr cUnitCost kListedValue = {0, 8};
// A value of a used entry of a codebook with values, computed and kept as a
// float.
constexpr cUnitCost kValue = {10, 4};
// A residue's partition pattern (its classes to the power of its class
// book's dimensions): an allocation and its pointer, and a class for each
// dimension.
constexpr cUnitCost kPattern = {64, 8};
constexpr cUnitCost kPatternValue = {4, 4};
// What the open keeps of a link's setup whatever it holds, and for each
// codebook, floor (of type 0 or 1), residue, mapping and mode: libvorbis
// 1.3.7's structures on a 64-bit build.
constexpr cUnitCost kLinkSetup = {0, 5784};
constexpr cUnitCost kCodebook = {0, 72};
constexpr cUnitCost kFloor0 = {0, 112};
constexpr cUnitCost kFloor1 = {0, 1120};
constexpr cUnitCost kResidue = {0, 2848};
constexpr cUnitCost kMapping = {0, 3208};
constexpr cUnitCost kMode = {0, 16};

void Add(cVorbisSetupCost* cost, cUnitCost unit, std::int64_t count)
{
  cost->work += unit.work * count;
  cost->kept += unit.kept * count;
}

// The budget of a stream's set-ups: a base, and so much for each byte that
// the walk reads of its setup headers (bytes past what it reads ask nothing).
constexpr std::int64_t kBaseBudget = 4000000;
constexpr std::int64_t kByteBudget = 1000;
// Whatever the budget: the codes of a codebook, whose sort libvorbis keeps
// on the stack (12 bytes a code), and a link's partition patterns, which
// every set-up of the link makes again (at each entry into it, a seek or a
// loop's pass in a chain). Real streams' books have at most 625 codes, and
// their residues some 100 patterns.
constexpr long kMostCodes = 1 << 15;
constexpr std::int64_t kMostPatterns = 4096;
// Reads a codebook and adds what the decoder's open and set-up of it cost;
// kEndless for lattice values of no dimensions (read to its end), kCostly
// for more codes than any real codebook has, kUnread where libvorbis's open
// refuses it too.
cVorbisSetupCheck ReadCodebook(cBits* bits, cCodebook* book, cVorbisSetupCost* cost)
{
  if (bits->Read(24) != 0x564342) return cVorbisSetupCheck::kUnread;
  book->dimensions = bits->Read(16);
  const long entries = bits->Read(24);
  book->entries = entries;
  if (book->dimensions < 0 || entries < 0) return cVorbisSetupCheck::kUnread;
  if (BitsFor(book->dimensions) + BitsFor(entries) > 24) return cVorbisSetupCheck::kUnread;
  const long ordered = bits->Read(1);
  if (ordered == 0) {
    // Each entry's length, or with the sparse flag a used flag first.
    const long sparse = bits->Read(1);
    for (long i = 0; i < entries; ++i) {
      const long used = sparse ? bits->Read(1) : 1;
      if (used < 0) return cVorbisSetupCheck::kUnread;
      if (used == 0) continue;
      if (bits->Read(5) < 0) return cVorbisSetupCheck::kUnread;
      ++book->used;
    }
  } else if (ordered == 1) {
    // Runs of entries of one length, each length one more than the last;
    // a run of more entries than its length has codes is refused.
    long length = bits->Read(5) + 1;
    for (long i = 0; i < entries; ++length) {
      if (length < 1 || length > 32) return cVorbisSetupCheck::kUnread;
      const long run = bits->Read(BitsFor(entries - i));
      if (run < 0 || run > entries - i || (run > 0 && (run - 1) >> (length - 1) > 1))
        return cVorbisSetupCheck::kUnread;
      i += run;
    }
    book->used = entries;
  } else {
    return cVorbisSetupCheck::kUnread;
  }
  if (book->used > kMostCodes) return cVorbisSetupCheck::kCostly;
  Add(cost, kEntry, entries);
  Add(cost, kCode, book->used);
  cVorbisSetupCheck check = cVorbisSetupCheck::kDecodable;
  const long mapping = bits->Read(4);
  if (mapping == 1 || mapping == 2) {
    bits->Skip(64);  // the least value and the step, as floats
    const long valueBits = bits->Read(4) + 1;
    bits->Read(1);  // the sequence flag
    const long values = mapping == 1 ? LatticeValues(entries, book->dimensions) : entries * book->dimensions;
    bits->Skip(std::int64_t(values) * valueBits);
    // libvorbis's set-up looks for the lattice's values along no dimensions
    // without end.
    if (mapping == 1 && book->dimensions == 0 && book->used > 0) check = cVorbisSetupCheck::kEndless;
    Add(cost, kListedValue, values);
    Add(cost, kValue, std::int64_t(book->used) * book->dimensions);
  } else if (mapping != 0) {
    return cVorbisSetupCheck::kUnread;
  }
  return bits->Past() ? cVorbisSetupCheck::kUnread : check;
}

// Reads a floor; its type (0 or 1), or -1 where the walk cannot go on.
long SkipFloor(cBits* bits)
{
  const long type = bits->Read(16);
  if (type == 0) {
    bits->Skip(8 + 16 + 16 + 6 + 8);  // order, rate, Bark map size, amplitude bits and offset
    const long books = bits->Read(4) + 1;
    if (books < 1) return -1;
    bits->Skip(8 * books);
  } else if (type == 1) {
    const long partitions = bits->Read(5);
    if (partitions < 0) return -1;
    std::vector<long> classes(static_cast<std::size_t>(partitions), 0);
    long last = -1;
    for (long& c : classes) {
      c = bits->Read(4);
      if (c < 0) return -1;
      if (c > last) last = c;
    }
    std::vector<long> dimensions(static_cast<std::size_t>(last + 1), 0);
    for (long& d : dimensions) {
      d = bits->Read(3) + 1;
      const long subclasses = bits->Read(2);
      if (subclasses < 0) return -1;
      if (subclasses) bits->Skip(8);  // the master book
      bits->Skip(8 << subclasses);    // the sub-class books
    }
    bits->Skip(2);  // the multiplier
    const long rangeBits = bits->Read(4);
    if (rangeBits < 0) return -1;
    for (long c : classes) bits->Skip(dimensions[std::size_t(c)] * rangeBits);
  } else {
    return -1;
  }
  return bits->Past() ? -1 : type;
}

// Reads a residue, adds what its set-up costs and its partition patterns;
// kUndecodable when a type-0 residue's books have one of no dimensions with
// used entries.
cVorbisSetupCheck ReadResidue(cBits* bits, const std::vector<cCodebook>& books, cVorbisSetupCost* cost,
                              std::int64_t* patternsInAll)
{
  const long type = bits->Read(16);
  if (type < 0 || type > 2) return cVorbisSetupCheck::kUnread;
  bits->Skip(24 + 24 + 24);  // begin, end, partition size
  const long classifications = bits->Read(6) + 1;
  const long classbook = bits->Read(8);
  if (classbook < 0 || classbook >= long(books.size())) return cVorbisSetupCheck::kUnread;
  // libvorbis refuses a class book of no dimensions, or one with fewer
  // entries than patterns.
  const cCodebook& classes = books[std::size_t(classbook)];
  if (classes.dimensions < 1) return cVorbisSetupCheck::kUnread;
  std::int64_t patterns = 1;
  for (long d = 0; d < classes.dimensions; ++d) {
    patterns *= classifications;
    if (patterns > classes.entries) return cVorbisSetupCheck::kUnread;
  }
  *patternsInAll += patterns;
  if (*patternsInAll > kMostPatterns) return cVorbisSetupCheck::kCostly;
  Add(cost, kPattern, patterns);
  Add(cost, kPatternValue, patterns * classes.dimensions);
  std::vector<long> cascades(std::size_t(classifications > 0 ? classifications : 0), 0);
  for (long& cascade : cascades) {
    cascade = bits->Read(3);
    const long more = bits->Read(1);
    if (more < 0) return cVorbisSetupCheck::kUnread;
    if (more) {
      const long high = bits->Read(5);
      if (high < 0) return cVorbisSetupCheck::kUnread;
      cascade |= high << 3;
    }
  }
  cVorbisSetupCheck check = cVorbisSetupCheck::kDecodable;
  for (long cascade : cascades) {
    for (; cascade; cascade &= cascade - 1) {
      const long book = bits->Read(8);
      if (book < 0 || book >= long(books.size())) return cVorbisSetupCheck::kUnread;
      // A type-0 residue decodes a partition as the book's dimensions
      // interleaved, and divides by them.
      const cCodebook& b = books[std::size_t(book)];
      if (type == 0 && b.dimensions == 0 && b.used > 0) check = cVorbisSetupCheck::kUndecodable;
    }
  }
  return bits->Past() ? cVorbisSetupCheck::kUnread : check;
}

// Reads a mapping of type 0 for a stream of so many channels, as libvorbis
// does: false where it refuses it, or the walk cannot go on.
bool SkipMapping(cBits* bits, long channels, long floors, long residues)
{
  if (bits->Read(16) != 0 || channels < 1) return false;
  long submaps = 1;
  const long several = bits->Read(1);
  if (several < 0) return false;
  if (several) submaps = bits->Read(4) + 1;
  const long coupled = bits->Read(1);
  if (submaps < 1 || coupled < 0) return false;
  if (coupled) {
    const long steps = bits->Read(8) + 1;
    if (steps < 1) return false;
    const int channelBits = BitsFor(channels - 1);
    for (long i = 0; i < steps; ++i) {
      const long magnitude = bits->Read(channelBits), angle = bits->Read(channelBits);
      if (magnitude < 0 || angle < 0 || magnitude == angle || magnitude >= channels || angle >= channels)
        return false;
    }
  }
  if (bits->Read(2) != 0) return false;
  if (submaps > 1)
    for (long i = 0; i < channels; ++i) {
      const long submap = bits->Read(4);
      if (submap < 0 || submap >= submaps) return false;
    }
  for (long i = 0; i < submaps; ++i) {
    bits->Read(8);  // the time submap, unused
    const long floor = bits->Read(8), residue = bits->Read(8);
    if (floor < 0 || floor >= floors || residue < 0 || residue >= residues) return false;
  }
  return !bits->Past();
}

// Pages, and one stream's packets, read from where the source is, as
// vorbisfile reads a link's headers: no more than `limit` bytes of the
// source.
class cOggReader {
 public:
  cOggReader(cOggSource* source, long serial, std::int64_t limit = INT64_MAX)
      : m_pSource(source), m_iSerial(int(serial)), m_iLeft(limit)
  {
    ogg_sync_init(&m_Sync);
    ogg_stream_init(&m_Stream, m_iSerial);
  }
  ~cOggReader()
  {
    ogg_stream_clear(&m_Stream);
    ogg_sync_clear(&m_Sync);
  }
  cOggReader(const cOggReader&) = delete;
  cOggReader& operator=(const cOggReader&) = delete;

  // Takes the page that begins at the reader's first byte as its stream's
  // first: false where no page begins there, or it begins no stream. The
  // packets are then that page's stream's, until the headers' search ends
  // as vorbisfile's does: at the second first page of another stream after
  // the run of first pages that the stream's first page is in.
  bool BeginsStream()
  {
    ogg_page page;
    long found;
    while ((found = PageSeek(&page)) == 0)
      if (!Feed()) return false;
    if (found < 0 || !ogg_page_bos(&page)) return false;
    m_iSerial = ogg_page_serialno(&page);
    ogg_stream_reset_serialno(&m_Stream, m_iSerial);
    ogg_stream_pagein(&m_Stream, &page);
    m_bSearch = true;
    return true;
  }

  // The next page of any stream; false at the source's end, the reader's
  // limit, or where no page begins within 64 KB, as vorbisfile's search
  // for a link's headers gives up there. The page's bytes are the reader's
  // until the next call.
  bool NextPage(ogg_page* page)
  {
    for (std::int64_t skipped = 0;;) {
      const long found = PageSeek(page);
      if (found > 0) return true;
      if (m_iLeft <= 0) {
        m_bExhausted = true;
        return false;
      }
      if (found < 0) {
        skipped -= found;
        if (skipped >= kMostSkipped) return false;
      } else if (!Feed()) {
        return false;
      }
    }
  }

  // The next packet (1) or hole (-1) of the reader's stream; 0 at the
  // source's end, the reader's limit or the end of a search that began
  // with BeginsStream. The packet's bytes are the reader's until the next
  // call.
  int NextPacket(ogg_packet* packet)
  {
    for (;;) {
      const int out = ogg_stream_packetout(&m_Stream, packet);
      if (out != 0) return out;
      ogg_page page;
      if (!NextPage(&page)) return 0;
      if (ogg_page_serialno(&page) == m_iSerial) {
        ogg_stream_pagein(&m_Stream, &page);
        m_bInFirstPages = false;
      } else if (!ogg_page_bos(&page)) {
        m_bInFirstPages = false;
      } else if (m_bSearch && !m_bInFirstPages && ++m_iOtherFirstPages == 2) {
        return 0;
      }
    }
  }

  // The bytes read, and those whose checksums the sync summed for heads of
  // pages that were none.
  std::int64_t Work() const { return m_iWork; }
  // Whether it stopped at its limit.
  bool Exhausted() const { return m_bExhausted; }

 private:
  // ogg_sync_pageseek's answer: a page (above 0), the bytes passed over
  // (below 0), or 0 where it needs more. A head that it passes over after
  // summing the checksum of the page it claims is charged for that page.
  long PageSeek(ogg_page* page)
  {
    const long claimed = Claimed();
    const long found = ogg_sync_pageseek(&m_Sync, page);
    if (found < 0) Charge(claimed);
    return found;
  }

  // The length of the page whose head the sync's bytes begin with, where all
  // of it is there; else 0.
  long Claimed() const
  {
    const long have = m_Sync.fill - m_Sync.returned;
    if (have < 27) return 0;
    const unsigned char* head = m_Sync.data + m_Sync.returned;
    if (std::memcmp(head, "OggS", 4) != 0 || have < 27 + head[26]) return 0;
    long length = 27 + head[26];
    for (int i = 0; i < head[26]; ++i) length += head[27 + i];
    return length <= have ? length : 0;
  }

  void Charge(std::int64_t bytes)
  {
    m_iWork += bytes;
    m_iLeft -= bytes;
  }

  // Gives the sync the next bytes of the source; false at its end or the
  // reader's limit.
  bool Feed()
  {
    if (m_iLeft <= 0) {
      m_bExhausted = true;
      return false;
    }
    const long want = m_iLeft < kChunk ? long(m_iLeft) : kChunk;
    char* buffer = ogg_sync_buffer(&m_Sync, want);
    const std::size_t read = m_pSource->Read(buffer, 1, std::size_t(want));
    if (read == 0) return false;
    ogg_sync_wrote(&m_Sync, long(read));
    Charge(std::int64_t(read));
    return true;
  }

  static constexpr long kChunk = 4096;
  static constexpr std::int64_t kMostSkipped = 65536;
  cOggSource* m_pSource;
  int m_iSerial;
  std::int64_t m_iLeft;
  std::int64_t m_iWork = 0;
  bool m_bExhausted = false;
  // A search for the headers that began with BeginsStream: whether it is
  // in the run of first pages, and the first pages of other streams met
  // after it.
  bool m_bSearch = false;
  bool m_bInFirstPages = true;
  int m_iOtherFirstPages = 0;
  ogg_sync_state m_Sync;
  ogg_stream_state m_Stream;
};

// The channels that an identification header gives, 0 where it gives none.
long Channels(const ogg_packet& identification)
{
  return identification.bytes > 11 ? identification.packet[11] : 0;
}

// A link's three header packets, copied out.
struct cHeaders {
  std::vector<unsigned char> bytes[3];
  ogg_packet packets[3] = {};
};

bool ReadHeaders(cOggReader* reader, cHeaders* headers)
{
  for (int i = 0; i < 3; ++i) {
    ogg_packet packet;
    if (reader->NextPacket(&packet) <= 0) return false;
    headers->bytes[i].assign(packet.packet, packet.packet + packet.bytes);
    packet.packet = headers->bytes[i].data();
    headers->packets[i] = packet;
  }
  return true;
}

// What a sync that searches the source for pages costs, in bytes summed or
// read: every head of a page ("OggS" and a header whose segments are there),
// anywhere, whose checksum a search that meets it sums over all the bytes
// it claims; and each stretch of bytes where no page begins, which
// vorbisfile's searches back from a place (for a stream's last page, or a
// seek's) read again at every step of 64 KB, some G^2 / 128 KB for G bytes.
// Notes the places of the pages that could begin a Vorbis stream, in order:
// "OggS", version 0, the first-page flag, and a body that begins as an
// identification header does. False where the cost passes the budget (the
// look stops there).
bool LookThroughPages(cOggSource* source, std::int64_t budget, std::vector<std::int64_t>* starts)
{
  static const unsigned char kIdentification[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  // A page's header of 255 segments, and the identification's first bytes.
  constexpr std::size_t kMostHead = 27 + 255 + sizeof kIdentification;
  std::int64_t cost = 0, stretch = 0;
  auto endStretch = [&] {
    cost += stretch / (std::int64_t(1) << 17) * stretch;
    stretch = 0;
  };
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  std::vector<unsigned char> window;
  std::int64_t base = 0;  // the place of the window's first byte
  bool end = source->Seek(0, SEEK_SET) != 0;
  while (!end && cost <= budget) {
    const std::size_t kept = window.size();
    window.resize(kept + (1 << 16));
    const std::size_t read = source->Read(window.data() + kept, 1, window.size() - kept);
    window.resize(kept + read);
    end = read == 0;
    // Where the window may still end inside a page's head, the next read
    // tells.
    const std::size_t looked = end ? window.size() : window.size() - std::min(window.size(), kMostHead);
    for (std::size_t at = 0; at < looked; ++at) {
      const void* next = std::memchr(window.data() + at, 'O', looked - at);
      if (!next) break;
      at = std::size_t(static_cast<const unsigned char*>(next) - window.data());
      const unsigned char* page = window.data() + at;
      if (window.size() - at < 27 || std::memcmp(page, "OggS", 4) != 0) continue;
      const std::size_t body = 27 + std::size_t(page[26]);
      if (window.size() - at >= body) {
        cost += std::int64_t(body);
        for (std::size_t i = 27; i < body; ++i) cost += page[i];
      }
      if (page[4] != 0 || !(page[5] & 2)) continue;
      if (window.size() - at >= body + sizeof kIdentification &&
          std::memcmp(page + body, kIdentification, sizeof kIdentification) == 0)
        starts->push_back(base + std::int64_t(at));
    }
    // The pages one after the other, as a read from the first byte finds
    // them; their heads' checksums are summed once each, within the cost.
    if (read > 0 && cost <= budget) {
      std::memcpy(ogg_sync_buffer(&sync, long(read)), window.data() + kept, read);
      ogg_sync_wrote(&sync, long(read));
      ogg_page found;
      for (long at; (at = ogg_sync_pageseek(&sync, &found)) != 0;) {
        if (at > 0) endStretch();
        else stretch -= at;
      }
    }
    window.erase(window.begin(), window.begin() + std::ptrdiff_t(looked));
    base += std::int64_t(looked);
  }
  // After the last page: the bytes the sync kept, which begin no page.
  stretch += sync.fill - sync.returned;
  endStretch();
  ogg_sync_clear(&sync);
  return cost <= budget;
}

// What the scan before an open may read of the source to find the setups:
// a base, and so much for each byte of it.
constexpr std::int64_t kScanBase = 1 << 20;
constexpr std::int64_t kScanByte = 4;
// What the decoder may keep for the codebooks and residues of all the
// setups that its open could read: a base, and so much for each byte that
// the walk read of them.
constexpr std::int64_t kKeptBase = 4 << 20;
constexpr std::int64_t kKeptByte = 48;

}  // namespace

cVorbisSetupCheck WalkVorbisSetup(const ogg_packet& setup, long channels, cVorbisSetupCost* cost)
{
  *cost = cVorbisSetupCost();
  cBits bits(setup);
  if (bits.Read(8) != 5) return cVorbisSetupCheck::kUnread;
  for (const char* c = "vorbis"; *c; ++c)
    if (bits.Read(8) != *c) return cVorbisSetupCheck::kUnread;
  Add(cost, kLinkSetup, 1);
  // The first set-up that cannot be used is the answer, once the rest has
  // been read: libvorbis's open reads on past it.
  cVorbisSetupCheck check = cVorbisSetupCheck::kDecodable;
  auto take = [&](cVorbisSetupCheck read) {
    if (read == cVorbisSetupCheck::kCostly || read == cVorbisSetupCheck::kUnread) return read;
    if (check == cVorbisSetupCheck::kDecodable) check = read;
    return cVorbisSetupCheck::kDecodable;
  };
  const long count = bits.Read(8) + 1;
  if (count < 1) return cVorbisSetupCheck::kUnread;
  std::vector<cCodebook> books(static_cast<std::size_t>(count));
  Add(cost, kCodebook, count);
  for (cCodebook& book : books) {
    cVorbisSetupCheck read = take(ReadCodebook(&bits, &book, cost));
    if (read != cVorbisSetupCheck::kDecodable) return read;
  }
  const long transforms = bits.Read(6) + 1;
  if (transforms < 1) return cVorbisSetupCheck::kUnread;
  for (long i = 0; i < transforms; ++i)
    if (bits.Read(16) != 0) return cVorbisSetupCheck::kUnread;
  const long floors = bits.Read(6) + 1;
  if (floors < 1) return cVorbisSetupCheck::kUnread;
  for (long i = 0; i < floors; ++i) {
    const long type = SkipFloor(&bits);
    if (type < 0) return cVorbisSetupCheck::kUnread;
    Add(cost, type == 0 ? kFloor0 : kFloor1, 1);
  }
  const long residues = bits.Read(6) + 1;
  if (residues < 1) return cVorbisSetupCheck::kUnread;
  std::int64_t patterns = 0;
  Add(cost, kResidue, residues);
  for (long i = 0; i < residues; ++i) {
    cVorbisSetupCheck read = take(ReadResidue(&bits, books, cost, &patterns));
    if (read != cVorbisSetupCheck::kDecodable) return read;
  }
  const long mappings = bits.Read(6) + 1;
  if (mappings < 1) return cVorbisSetupCheck::kUnread;
  Add(cost, kMapping, mappings);
  for (long i = 0; i < mappings; ++i)
    if (!SkipMapping(&bits, channels, floors, residues)) return cVorbisSetupCheck::kUnread;
  const long modes = bits.Read(6) + 1;
  if (modes < 1) return cVorbisSetupCheck::kUnread;
  Add(cost, kMode, modes);
  for (long i = 0; i < modes; ++i) {
    bits.Read(1);  // the block flag
    const long window = bits.Read(16), transform = bits.Read(16), mapping = bits.Read(8);
    if (window >= 1 || transform >= 1 || mapping < 0 || mapping >= mappings)
      return cVorbisSetupCheck::kUnread;
  }
  if (bits.Read(1) != 1) return cVorbisSetupCheck::kUnread;
  cost->bytes = bits.BytesRead();
  return check;
}

std::int64_t VorbisSetupBudget(std::int64_t setupBytes) { return kBaseBudget + kByteBudget * setupBytes; }

std::int64_t VorbisKeptBudget(std::int64_t setupBytes) { return kKeptBase + kKeptByte * setupBytes; }

cVorbisSetups CheckVorbisSetups(OggVorbis_File* decoder, cOggSource* source)
{
  cVorbisSetups result;
  if (!decoder->seekable || !decoder->offsets || !decoder->serialnos || decoder->links < 1) {
    result.check = cVorbisSetupCheck::kUnread;
    return result;
  }
  const long place = source->Tell();
  std::vector<cVorbisSetupCheck> walks(static_cast<std::size_t>(decoder->links), cVorbisSetupCheck::kUnread);
  std::int64_t work = 0, bytes = 0;
  for (int link = 0; link < decoder->links; ++link) {
    cHeaders headers;
    if (source->Seek(decoder->offsets[link], SEEK_SET) == 0) {
      cOggReader reader(source, decoder->serialnos[link]);
      if (ReadHeaders(&reader, &headers)) {
        cVorbisSetupCost cost;
        walks[std::size_t(link)] = WalkVorbisSetup(headers.packets[2], Channels(headers.packets[0]), &cost);
        work += cost.work;
        bytes += cost.bytes;
      }
    }
    const cVorbisSetupCheck walk = walks[std::size_t(link)];
    if (walk == cVorbisSetupCheck::kUnread || walk == cVorbisSetupCheck::kCostly) {
      result.check = walk;
      break;
    }
  }
  source->Seek(place, SEEK_SET);
  if (result.check == cVorbisSetupCheck::kDecodable && work > VorbisSetupBudget(bytes))
    result.check = cVorbisSetupCheck::kCostly;
  if (result.check != cVorbisSetupCheck::kDecodable) return result;

  for (int link = 0; link < decoder->links; ++link) {
    bool usable = walks[std::size_t(link)] == cVorbisSetupCheck::kDecodable;
    if (usable) {
      // The decoder's own set-up: its codebooks stay made for its reads.
      // Zeroed: a set-up that fails clears the state, also where it failed
      // before filling it.
      vorbis_dsp_state dsp = {};
      usable = vorbis_synthesis_init(&dsp, &decoder->vi[link]) == 0;
      vorbis_dsp_clear(&dsp);
    }
    if (usable) continue;
    if (ov_pcm_total(decoder, link) > 0) {
      result.check = cVorbisSetupCheck::kUndecodable;
      break;
    }
    // The last link's place past it is its last page's; the stream's end
    // follows that page.
    result.unusable.emplace_back(decoder->offsets[link],
                                 link + 1 < decoder->links ? decoder->offsets[link + 1] : decoder->end);
  }
  if (result.unusable.size() == std::size_t(decoder->links)) result.check = cVorbisSetupCheck::kUndecodable;
  if (result.check != cVorbisSetupCheck::kDecodable) result.unusable.clear();
  return result;
}

cVorbisSetupCheck ScanVorbisSetups(cOggSource* source)
{
  const long place = source->Tell();
  cVorbisSetupCheck check = cVorbisSetupCheck::kDecodable;
  std::int64_t left = 0;
  if (source->Seek(0, SEEK_END) == 0) left = kScanBase + kScanByte * std::int64_t(source->Tell());
  std::int64_t kept = 0, bytes = 0;
  std::vector<std::int64_t> starts;
  if (!LookThroughPages(source, left, &starts)) {
    source->Seek(place, SEEK_SET);
    return cVorbisSetupCheck::kCostlyPages;
  }
  for (std::int64_t start : starts) {
    if (source->Seek(start, SEEK_SET) != 0) break;
    cOggReader reader(source, 0, left);
    cHeaders headers;
    if (reader.BeginsStream() && ReadHeaders(&reader, &headers)) {
      cVorbisSetupCost cost;
      if (WalkVorbisSetup(headers.packets[2], Channels(headers.packets[0]), &cost) ==
          cVorbisSetupCheck::kCostly)
        check = cVorbisSetupCheck::kCostly;
      kept += cost.kept;
      bytes += cost.bytes;
    }
    left -= reader.Work();
    if (reader.Exhausted()) check = cVorbisSetupCheck::kCostly;
    if (check != cVorbisSetupCheck::kDecodable) break;
  }
  if (kept > VorbisKeptBudget(bytes)) check = cVorbisSetupCheck::kCostly;
  source->Seek(place, SEEK_SET);
  return check;
}
