// The check of an OGG Vorbis stream's setup headers before the decoder uses
// them.
//
// libvorbis 1.3.7 opens streams whose setup headers it then cannot use
// safely:
// - a codebook whose code lengths form no code (more codes than the lengths
//   leave room for, or fewer): the decoder's set-up of the link fails and
//   leaves the link's codebooks half made; every later set-up of the link
//   takes them as they are, and an audio packet then divides by their zero
//   dimensions;
// - a codebook of no dimensions with lattice values (mapping type 1) for its
//   used entries: the set-up never ends;
// - a codebook of no dimensions with used entries among a type-0 residue's
//   books: an audio packet divides by its dimensions;
// - codebooks and residues that ask the set-up for millions of entries,
//   values or partition patterns in a few bytes, such as a lattice codebook
//   of thousands of entries in thousands of dimensions: the set-up takes
//   seconds, a codebook of a million codes overflows the stack, and a
//   residue's patterns are made again at every set-up of the link;
// - ordered codebooks of millions of entries in a few bits each: the open
//   itself keeps a byte for each entry, of every stream whose headers it
//   reads, before any set-up.
// vorbisfile decodes the pages of a link's serial number wherever a read or
// a seek meets them, inside other pages' bytes too, so no scan of the file
// can promise that a link is never decoded: a link that cannot be used is
// kept from the decoder altogether.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <ogg/ogg.h>

class cOggSource;
struct OggVorbis_File;

enum class cVorbisSetupCheck {
  kDecodable,
  // The decoder's set-up from the headers never ends.
  kEndless,
  // The decoder cannot be set up from them, or would divide by zero.
  kUndecodable,
  // The set-up asks more work of the decoder than a real stream's does.
  kCostly,
  // A search for the stream's pages costs far more than the stream's bytes:
  // heads of pages that are none, whose checksums a sync sums, or long
  // stretches where no page begins, which vorbisfile reads again and again.
  kCostlyPages,
  // The headers could not be read again, or made no sense to the walk;
  // never after an open that took them.
  kUnread,
};

// What a setup header asks of the decoder, as the walk counts it.
struct cVorbisSetupCost {
  // Nanoseconds of a desktop core of 2020 that the decoder's set-up takes:
  // libvorbis's takes some 130 of them for each code, 10 for each value of a
  // codebook's used entries and 80 for each of a residue's partition
  // patterns.
  std::int64_t work = 0;
  // Bytes that the decoder keeps for the setup, from its open (its
  // structures, a byte for each codebook entry, a long for each value
  // listed) and its set-up.
  std::int64_t kept = 0;
  // Bytes of the header that the walk read.
  std::int64_t bytes = 0;
};

// Walks a setup header of a stream of so many channels through its
// codebooks, floors, residues, mappings and modes as the Vorbis I format
// lays them out and libvorbis reads them, to its end, and counts their
// cost: kCostly for a codebook of more codes or a link of more partition
// patterns than real streams have by far (the walk stops there), kUnread
// where the walk cannot go on (or libvorbis's open refuses the header too),
// else the first of kEndless and kUndecodable (for a type-0 residue's book
// of no dimensions) met, or kDecodable.
cVorbisSetupCheck WalkVorbisSetup(const ogg_packet& setup, long channels, cVorbisSetupCost* cost);

// The most work that the set-ups of a stream may ask, for setup headers of
// which the walk read so many bytes in all: 4 ms, and 1 us for each byte,
// where real streams' setups ask some 0.5 to 0.75 ms, 130 to 210 ns a byte.
std::int64_t VorbisSetupBudget(std::int64_t setupBytes);

// The most that the decoder may keep for setup headers of which the walk
// read so many bytes in all: 4 MB, and 48 bytes for each byte, where real
// streams' setups keep some 20 to 35 bytes for each (60 to 110 KB a link).
std::int64_t VorbisKeptBudget(std::int64_t setupBytes);

// Every setup header that the decoder's open could read from the source,
// walked before it reads any. The open reads a stream's headers at a first
// page that its reads or its search for the links meet, inside other pages'
// bytes too, and keeps a byte for each entry of each codebook and a long for
// each value listed, which an ordered codebook asks for 16 million times
// over in a few bits: each page that could begin a Vorbis stream has its
// headers read from it as the open reads them (no further than 64 KB of
// bytes without a page). kCostlyPages where a search for the pages would
// sum more than 1 MB and four bytes for each of the source's: every page
// head's claimed length, anywhere, and for each stretch where a read from
// the first byte finds no page, its length squared over 128 KB;
// kCostly where a walk is, where what the headers ask the decoder to keep
// passes its budget, or where those reads, with the pages whose checksums
// the sync sums in vain, take more than that; else kDecodable. The source
// is left at the place it had.
cVorbisSetupCheck ScanVorbisSetups(cOggSource* source);

struct cVorbisSetups {
  cVorbisSetupCheck check = cVorbisSetupCheck::kDecodable;
  // The links that cannot be used and claim no samples, as ranges of bytes
  // (the first, and the one past the last), in the stream's order.
  std::vector<std::pair<std::int64_t, std::int64_t>> unusable;
};

// Every link of the open decoder: its setup header is read again from the
// source, from the link's first byte, and walked; where the links' set-ups
// ask no more work in all than their bytes' budget, the decoder's own
// set-up of each link is made, and kept for its reads. A link whose set-up
// never ends, fails, or would divide by zero cannot be used: kUndecodable
// where it claims samples or every link is such, else its bytes are in the
// list (up to the stream's end for the last link). kCostly over the budget
// or a cap, kUnread when a link could not be read again (or the decoder
// cannot seek: it keeps no places of links). The source is left at the
// place it had.
cVorbisSetups CheckVorbisSetups(OggVorbis_File* decoder, cOggSource* source);
