// The check of an OGG Vorbis stream's headers before the decoder uses them.
//
// libvorbis 1.3.7 opens streams whose setup headers it then cannot decode
// safely:
// - a codebook whose code lengths form no code (more codes than the lengths
//   leave room for, or fewer): the decoder's set-up fails at the link's
//   first read and leaves the codebooks from that one on empty; the next
//   read (the next chunk, a rewind, a loop) sets up again without them, and
//   an audio packet then divides by their zero dimensions;
// - a codebook of no dimensions with lattice values (mapping type 1) for
//   its used entries: the set-up never ends;
// - a codebook of no dimensions with used entries among a type-0 residue's
//   books: an audio packet divides by its dimensions.
// Every link is set up once the decoder reaches it. vorbisfile decodes the
// pages of a serial number with the set-up of a link of that number
// wherever the pages lie (a stream joined to another of its number is part
// of that link), so a link decodes nothing only while no page of its number
// begins an audio packet.
#pragma once

#include <ogg/ogg.h>

class cOggSource;
struct OggVorbis_File;

enum class cVorbisSetupCheck {
  kDecodable,
  // The decoder's set-up from the headers never ends.
  kEndless,
  // Audio packets would be decoded with codebooks that the set-up could
  // not make, or divide by zero.
  kUndecodable,
  // The headers could not be read again, or made no sense to the walk;
  // never after an open that took them.
  kUnread,
};

// One link's three header packets (identification, comment, setup), in
// that order: its setup header is walked through its codebooks, floors and
// residues, and then, unless a codebook of no dimensions stops it, the
// decoder's own set-up is made from the three and cleared again.
cVorbisSetupCheck CheckVorbisHeaders(const ogg_packet headers[3]);

// Every link of the open decoder: its header packets are read again from
// the source, from the link's first byte, and checked, and where a link's
// audio could not be decoded, every page of the source is looked through
// for one that begins an audio packet of the link's serial number.
// kUndecodable when a link's set-up never ends or it has audio that could
// not be decoded, else kUnread when a link could not be read (or the
// decoder cannot seek: it keeps no places of links). The source is left at
// the place it had.
cVorbisSetupCheck CheckVorbisSetups(OggVorbis_File* decoder, cOggSource* source);
