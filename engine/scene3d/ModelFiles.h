// Reading model files: whole, for the engine's own readers, and through the
// file callbacks that the model import library reads model files
// through: each opened file is a cFile, so the import sees the engine's read
// and write folders and "raw:" paths.
#pragma once

#include <string>

namespace TYN {
// The whole of a model file, as bytes; false when it does not open.
bool ReadModelFile(const char* path, std::string& bytes);
}  // namespace TYN

#include <assimp/cfileio.h>

#include <cstddef>

namespace TYN {

// The library's file system: the open and close callbacks below.
aiFileIO GetModelFileIO();

// A "a" mode opens the file to append, a "w" mode to write, any other to
// read; null when it does not open.
aiFile* ModelFileOpen(aiFileIO* io, const char* path, const char* mode);
void ModelFileClose(aiFileIO* io, aiFile* file);
// The number of whole items of `size` bytes read, as fread answers.
size_t ModelFileRead(aiFile* file, char* buffer, size_t size, size_t count);
size_t ModelFileWrite(aiFile* file, const char* buffer, size_t size, size_t count);
size_t ModelFileTell(aiFile* file);
size_t ModelFileSize(aiFile* file);
// Origins other than the start, the current position and the end move
// nothing and answer success.
aiReturn ModelFileSeek(aiFile* file, size_t offset, aiOrigin origin);
void ModelFileFlush(aiFile* file);

}  // namespace TYN
