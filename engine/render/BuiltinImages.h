// The images compiled into the program: PNG files embedded from
// engine/render/builtin/ by the build, found by name, and the glyph tables of
// the two built-in proportional fonts.
#pragma once

// One embedded file (the build writes the table from the folder's files).
struct cEmbeddedFile {
  const char* name;
  const unsigned char* data;
  unsigned int size;
};
extern const cEmbeddedFile kBuiltinFiles[];
extern const unsigned int kBuiltinFileCount;

// Glyph tables: character code, x, y, width, height in pixels of the image.
extern const unsigned int kArialGlyphs[95][5];
extern const unsigned int kAvenirGlyphs[95][5];

struct cBuiltinImage {
  const char* name;
  const unsigned char* data;
  unsigned int size;
  const unsigned int (*glyphs)[5];
  int glyphCount;
};

// The built-in image a path names exactly, with or without a leading "/";
// null for any other path.
const cBuiltinImage* FindBuiltinImage(const char* path);
