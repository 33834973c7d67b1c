// A GL table for fuzz targets that make images and meshes without a
// context: the texture and buffer calls hand out names and keep nothing.
#pragma once

#include "render/GLFunctions.h"

namespace tyn_fuzz {

inline void APIENTRY GenNames(GLsizei n, GLuint* names)
{
  static GLuint next = 1;
  for (GLsizei i = 0; i < n; ++i) names[i] = next++;
}
inline void APIENTRY NoDeleteNames(GLsizei, const GLuint*) {}
inline void APIENTRY NoBind(GLenum, GLuint) {}
inline void APIENTRY NoActiveTexture(GLenum) {}
inline void APIENTRY NoTexParameteri(GLenum, GLenum, GLint) {}
inline void APIENTRY NoTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)
{
}
inline void APIENTRY NoTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,
                                     const void*)
{
}
inline void APIENTRY NoBufferData(GLenum, GLsizeiptr, const void*, GLenum) {}

// Textures: made, bound, filled and deleted, without mipmaps.
inline void StubTextures()
{
  gl.GenTextures = GenNames;
  gl.BindTexture = NoBind;
  gl.ActiveTexture = NoActiveTexture;
  gl.TexParameteri = NoTexParameteri;
  gl.TexImage2D = NoTexImage2D;
  gl.TexSubImage2D = NoTexSubImage2D;
  gl.DeleteTextures = NoDeleteNames;
  gl.GenerateMipmap = nullptr;
}

// Vertex and index buffers.
inline void StubBuffers()
{
  gl.GenBuffers = GenNames;
  gl.DeleteBuffers = NoDeleteNames;
  gl.BindBuffer = NoBind;
  gl.BufferData = NoBufferData;
}

}  // namespace tyn_fuzz
