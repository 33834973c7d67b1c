// Loads the entry points beyond OpenGL 1.1 into a table, in the engine's
// order, through the lookup of the current context.
#include "render/GLFunctions.h"

#include "core/base/Error.h"

#include <string>

namespace {

// Stores the lookup's answer for a name in a member of any pointer type.
template <typename F>
bool Load(F& member, GLProcLookup lookup, const char* name)
{
  // The member is overwritten even when the lookup fails, so a missing entry point ends up null
  // whatever the table held before.
  member = reinterpret_cast<F>(lookup(name));
  return member != nullptr;
}

void Show(const char* prefix, const char* name)
{
  std::string text = std::string(prefix) + name;
  TYN::ShowMessage(text.c_str());
}

}  // namespace

// Works directly on the caller's table. When it returns false, the members loaded up to that point
// stay set and the later ones keep their old values, so the table is only partly filled.
bool LoadGLEntryPoints(cGLFunctions& t, GLProcLookup lookup)
{
  // The result is ignored and no message is shown; a null member tells users that the interval
  // cannot be set.
  Load(t.SwapIntervalEXT, lookup, "wglSwapIntervalEXT");

  // Frame buffers: optional, one message per missing name.
#define TYN_OPTIONAL(member, name) \
  if (!Load(t.member, lookup, name)) Show("Failed to get OpenGL extension ", name)
  // HaveFrameBufferFunctions needs all ten of these, so a single missing name turns frame buffers
  // off although loading continues.
  TYN_OPTIONAL(BindFramebufferEXT, "glBindFramebufferEXT");
  TYN_OPTIONAL(GenFramebuffersEXT, "glGenFramebuffersEXT");
  TYN_OPTIONAL(FramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
  TYN_OPTIONAL(FramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
  TYN_OPTIONAL(CheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT");
  TYN_OPTIONAL(DeleteFramebuffersEXT, "glDeleteFramebuffersEXT");
  TYN_OPTIONAL(BindRenderbufferEXT, "glBindRenderbufferEXT");
  TYN_OPTIONAL(DeleteRenderbuffersEXT, "glDeleteRenderbuffersEXT");
  TYN_OPTIONAL(GenRenderbuffersEXT, "glGenRenderbuffersEXT");
  TYN_OPTIONAL(RenderbufferStorageEXT, "glRenderbufferStorageEXT");
#undef TYN_OPTIONAL

  // The second lookup runs only when the first gave null, so the core function wins over the EXT
  // one. With neither, cImage falls back to the GL_GENERATE_MIPMAP texture parameter.
  if (!Load(t.GenerateMipmap, lookup, "glGenerateMipmap"))
    Load(t.GenerateMipmap, lookup, "glGenerateMipmapEXT");

  Load(t.DetachShader, lookup, "glDetachShader");

  // Required: the first one missing ends the loading, shown by its GL name.
#define TYN_REQUIRED_AS(member, asked, shown)        \
  if (!Load(t.member, lookup, asked)) {              \
    Show("Failed to load OpenGL extension ", shown); \
    return false;                                    \
  }
// Builds the GL name from the member name: CreateShader is looked up and shown as
// "glCreateShader".
#define TYN_REQUIRED(member) TYN_REQUIRED_AS(member, "gl" #member, "gl" #member)
  // Three of these are looked up under their ARB names but reported without the suffix.
  // BlendFuncSeparate, at the end, is tried under its core name first, and only a missing EXT
  // version as well makes the load fail.
  TYN_REQUIRED(CreateShader)
  TYN_REQUIRED_AS(ShaderSource, "glShaderSourceARB", "glShaderSource")
  TYN_REQUIRED_AS(CompileShader, "glCompileShaderARB", "glCompileShader")
  TYN_REQUIRED(GetShaderiv)
  TYN_REQUIRED(DeleteShader)
  TYN_REQUIRED(AttachShader)
  TYN_REQUIRED(BindAttribLocation)
  TYN_REQUIRED_AS(LinkProgram, "glLinkProgramARB", "glLinkProgram")
  TYN_REQUIRED(GetProgramiv)
  TYN_REQUIRED(GetUniformLocation)
  TYN_REQUIRED(DisableVertexAttribArray)
  TYN_REQUIRED(EnableVertexAttribArray)
  TYN_REQUIRED(VertexAttribPointer)
  TYN_REQUIRED(VertexAttrib4fv)
  TYN_REQUIRED(CreateProgram)
  TYN_REQUIRED(DeleteProgram)
  TYN_REQUIRED(UseProgram)
  TYN_REQUIRED(UniformMatrix2fv)
  TYN_REQUIRED(UniformMatrix3fv)
  TYN_REQUIRED(UniformMatrix4fv)
  TYN_REQUIRED(Uniform1i)
  TYN_REQUIRED(Uniform1f)
  TYN_REQUIRED(Uniform2f)
  TYN_REQUIRED(Uniform3f)
  TYN_REQUIRED(Uniform4f)
  TYN_REQUIRED(Uniform1fv)
  TYN_REQUIRED(Uniform2fv)
  TYN_REQUIRED(Uniform3fv)
  TYN_REQUIRED(Uniform4fv)
  TYN_REQUIRED(GetShaderInfoLog)
  TYN_REQUIRED(GetProgramInfoLog)
  TYN_REQUIRED(GetActiveUniform)
  TYN_REQUIRED(GetActiveAttrib)
  TYN_REQUIRED(GetAttribLocation)
  TYN_REQUIRED(GenBuffers)
  TYN_REQUIRED(BindBuffer)
  TYN_REQUIRED(BufferData)
  TYN_REQUIRED(DeleteBuffers)
  TYN_REQUIRED(ActiveTexture)
  if (!Load(t.BlendFuncSeparate, lookup, "glBlendFuncSeparate"))
    TYN_REQUIRED_AS(BlendFuncSeparate, "glBlendFuncSeparateEXT", "glBlendFuncSeparate")
#undef TYN_REQUIRED
#undef TYN_REQUIRED_AS
  return true;
}
