// The engine's own table of OpenGL entry points.
//
// Every GL call of the renderer, the shaders, the images and the frame
// buffers goes through the one global table `gl`, by the GL name without its
// "gl" prefix:
//
//     gl.BindTexture(GL_TEXTURE_2D, name);
//     gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
//
// Never call a gl* function directly: a test puts a table of its own in
// place of `gl` (copy the table, replace the members it wants to record,
// assign it to `gl`, and put the saved table back afterwards) and then sees
// every call the engine makes.
//
// The OpenGL 1.1 members come from the system's OpenGL library and are set
// before the program starts. The others are null until
// cRenderer::LoadGLExtensions fills them through the context's lookup
// (LoadGLEntryPoints below). Four groups are optional and their users test
// for null: SwapIntervalEXT, the *EXT frame-buffer set, GenerateMipmap and
// DetachShader.
#pragma once

#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#endif
#if defined(_WIN32) && !defined(WINGDIAPI)
#define WINGDIAPI __declspec(dllimport)
#endif
#include <GL/gl.h>
#include <GL/glext.h>

struct cGLFunctions {
  // --- OpenGL 1.1 (the system library) ---
  void(APIENTRY* BindTexture)(GLenum target, GLuint texture);
  void(APIENTRY* BlendFunc)(GLenum sfactor, GLenum dfactor);
  void(APIENTRY* Clear)(GLbitfield mask);
  void(APIENTRY* ClearColor)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
  void(APIENTRY* ClearDepth)(GLdouble depth);
  void(APIENTRY* ClearStencil)(GLint s);
  void(APIENTRY* ColorMask)(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
  void(APIENTRY* CullFace)(GLenum mode);
  void(APIENTRY* DeleteTextures)(GLsizei n, const GLuint* textures);
  void(APIENTRY* DepthFunc)(GLenum func);
  void(APIENTRY* DepthMask)(GLboolean flag);
  void(APIENTRY* DepthRange)(GLdouble nearVal, GLdouble farVal);
  void(APIENTRY* Disable)(GLenum cap);
  void(APIENTRY* DrawArrays)(GLenum mode, GLint first, GLsizei count);
  void(APIENTRY* DrawBuffer)(GLenum mode);
  void(APIENTRY* DrawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices);
  void(APIENTRY* Enable)(GLenum cap);
  void(APIENTRY* Finish)();
  void(APIENTRY* Flush)();
  void(APIENTRY* FrontFace)(GLenum mode);
  void(APIENTRY* GenTextures)(GLsizei n, GLuint* textures);
  void(APIENTRY* GetBooleanv)(GLenum pname, GLboolean* data);
  GLenum(APIENTRY* GetError)();
  void(APIENTRY* GetFloatv)(GLenum pname, GLfloat* data);
  void(APIENTRY* GetIntegerv)(GLenum pname, GLint* data);
  const GLubyte*(APIENTRY* GetString)(GLenum name);
  void(APIENTRY* GetTexImage)(GLenum target, GLint level, GLenum format, GLenum type, void* pixels);
  void(APIENTRY* GetTexLevelParameteriv)(GLenum target, GLint level, GLenum pname, GLint* params);
  void(APIENTRY* GetTexParameteriv)(GLenum target, GLenum pname, GLint* params);
  void(APIENTRY* Hint)(GLenum target, GLenum mode);
  GLboolean(APIENTRY* IsEnabled)(GLenum cap);
  GLboolean(APIENTRY* IsTexture)(GLuint texture);
  void(APIENTRY* LineWidth)(GLfloat width);
  void(APIENTRY* PixelStorei)(GLenum pname, GLint param);
  void(APIENTRY* PolygonOffset)(GLfloat factor, GLfloat units);
  void(APIENTRY* ReadBuffer)(GLenum mode);
  void(APIENTRY* ReadPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                             void* pixels);
  void(APIENTRY* Scissor)(GLint x, GLint y, GLsizei width, GLsizei height);
  void(APIENTRY* TexImage2D)(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels);
  void(APIENTRY* TexParameterf)(GLenum target, GLenum pname, GLfloat param);
  void(APIENTRY* TexParameteri)(GLenum target, GLenum pname, GLint param);
  void(APIENTRY* TexSubImage2D)(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                GLsizei height, GLenum format, GLenum type, const void* pixels);
  void(APIENTRY* Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);

  // --- loaded at run time ---
  // Swap interval (optional; null when the interval cannot be set).
  int(APIENTRY* SwapIntervalEXT)(int interval);

  // Frame-buffer objects (optional set).
  void(APIENTRY* BindFramebufferEXT)(GLenum target, GLuint framebuffer);
  void(APIENTRY* GenFramebuffersEXT)(GLsizei n, GLuint* framebuffers);
  void(APIENTRY* FramebufferTexture2DEXT)(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                          GLint level);
  void(APIENTRY* FramebufferRenderbufferEXT)(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                             GLuint renderbuffer);
  GLenum(APIENTRY* CheckFramebufferStatusEXT)(GLenum target);
  void(APIENTRY* DeleteFramebuffersEXT)(GLsizei n, const GLuint* framebuffers);
  void(APIENTRY* BindRenderbufferEXT)(GLenum target, GLuint renderbuffer);
  void(APIENTRY* DeleteRenderbuffersEXT)(GLsizei n, const GLuint* renderbuffers);
  void(APIENTRY* GenRenderbuffersEXT)(GLsizei n, GLuint* renderbuffers);
  void(APIENTRY* RenderbufferStorageEXT)(GLenum target, GLenum internalformat, GLsizei width, GLsizei height);

  // Mipmap generator (optional): glGenerateMipmap, else glGenerateMipmapEXT.
  void(APIENTRY* GenerateMipmap)(GLenum target);

  // Detaches a shader object from a program (optional, no message; without
  // it a shader compiled again gets a new program).
  void(APIENTRY* DetachShader)(GLuint program, GLuint shader);

  // Required set: GLSL programs.
  GLuint(APIENTRY* CreateShader)(GLenum type);
  void(APIENTRY* ShaderSource)(GLuint shader, GLsizei count, const GLchar* const* string,
                               const GLint* length);
  void(APIENTRY* CompileShader)(GLuint shader);
  void(APIENTRY* GetShaderiv)(GLuint shader, GLenum pname, GLint* params);
  void(APIENTRY* DeleteShader)(GLuint shader);
  void(APIENTRY* AttachShader)(GLuint program, GLuint shader);
  void(APIENTRY* BindAttribLocation)(GLuint program, GLuint index, const GLchar* name);
  void(APIENTRY* LinkProgram)(GLuint program);
  void(APIENTRY* GetProgramiv)(GLuint program, GLenum pname, GLint* params);
  GLint(APIENTRY* GetUniformLocation)(GLuint program, const GLchar* name);
  void(APIENTRY* DisableVertexAttribArray)(GLuint index);
  void(APIENTRY* EnableVertexAttribArray)(GLuint index);
  void(APIENTRY* VertexAttribPointer)(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                      GLsizei stride, const void* pointer);
  void(APIENTRY* VertexAttrib4fv)(GLuint index, const GLfloat* v);
  GLuint(APIENTRY* CreateProgram)();
  void(APIENTRY* DeleteProgram)(GLuint program);
  void(APIENTRY* UseProgram)(GLuint program);
  void(APIENTRY* UniformMatrix2fv)(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
  void(APIENTRY* UniformMatrix3fv)(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
  void(APIENTRY* UniformMatrix4fv)(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
  void(APIENTRY* Uniform1i)(GLint location, GLint v0);
  void(APIENTRY* Uniform1f)(GLint location, GLfloat v0);
  void(APIENTRY* Uniform2f)(GLint location, GLfloat v0, GLfloat v1);
  void(APIENTRY* Uniform3f)(GLint location, GLfloat v0, GLfloat v1, GLfloat v2);
  void(APIENTRY* Uniform4f)(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3);
  void(APIENTRY* Uniform1fv)(GLint location, GLsizei count, const GLfloat* value);
  void(APIENTRY* Uniform2fv)(GLint location, GLsizei count, const GLfloat* value);
  void(APIENTRY* Uniform3fv)(GLint location, GLsizei count, const GLfloat* value);
  void(APIENTRY* Uniform4fv)(GLint location, GLsizei count, const GLfloat* value);
  void(APIENTRY* GetShaderInfoLog)(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
  void(APIENTRY* GetProgramInfoLog)(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
  void(APIENTRY* GetActiveUniform)(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length,
                                   GLint* size, GLenum* type, GLchar* name);
  void(APIENTRY* GetActiveAttrib)(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
                                  GLenum* type, GLchar* name);
  GLint(APIENTRY* GetAttribLocation)(GLuint program, const GLchar* name);

  // Required set: vertex and index buffers, texture units, blending.
  void(APIENTRY* GenBuffers)(GLsizei n, GLuint* buffers);
  void(APIENTRY* BindBuffer)(GLenum target, GLuint buffer);
  void(APIENTRY* BufferData)(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
  void(APIENTRY* DeleteBuffers)(GLsizei n, const GLuint* buffers);
  void(APIENTRY* ActiveTexture)(GLenum texture);
  void(APIENTRY* BlendFuncSeparate)(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha,
                                    GLenum dfactorAlpha);
};

// The table every GL call goes through.
extern cGLFunctions gl;

// A table with the OpenGL 1.1 members taken from the system library and
// every other member null.
cGLFunctions SystemGLFunctions();

// Looks up one entry point by name; null when the driver lacks it.
typedef void* (*GLProcLookup)(const char* name);

// Fills every member beyond OpenGL 1.1 through the lookup, in the engine's
// order: the swap interval, the frame-buffer set (each missing name is shown
// as "Failed to get OpenGL extension <name>" and loading goes on), the mipmap
// generator, then the required set. The first missing required entry point
// is shown as "Failed to load OpenGL extension <name>" and the answer is
// false, with nothing after it loaded. Messages go to TYN::ShowMessage.
bool LoadGLEntryPoints(cGLFunctions& table, GLProcLookup lookup);
