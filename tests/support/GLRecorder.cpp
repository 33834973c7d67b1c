/*
 * Stands in for the engine's table of GL functions, `gl`, and keeps a list of the calls made
 * through it, each with its name, main argument, numbers and a line of text to compare. The
 * constructor saves the table and puts recording functions in its members; the destructor puts the
 * table back. Each recording function adds to the list and, in pass-on mode, also calls the saved
 * table; otherwise nothing reaches GL and the few calls that must answer get made-up results. List
 * and mode are shared by the whole file, so only one recorder may live at a time.
 */
#include "support/GLRecorder.h"

#include <cstdio>
#include <initializer_list>

#include "render/Renderer.h"

namespace tyn_test {

namespace {

// In the order of the calls. A new recorder and Take empty it; the end of a recorder does not.
std::vector<GLCall> g_calls;
cGLFunctions g_next;  // the table calls are handed on to
bool g_passOn = false;
// The answer to the next GetError when nothing is handed on; it is given once.
GLenum g_pendingError = GL_NO_ERROR;
// The last buffer name given out: the counter behind the made-up names, or the last one that GL
// returned.
GLuint g_lastBuffer = 0;
// The buffers bound now, kept because BufferData names only a target and its record should tell
// which buffer was filled.
GLuint g_boundArray = 0, g_boundElements = 0;

// Any target other than the array buffer counts as the element buffer.
GLuint& Bound(GLenum target) { return target == GL_ARRAY_BUFFER ? g_boundArray : g_boundElements; }

std::string Num(double v)
{
  char buffer[32];
  // %g keeps six significant digits and drops trailing zeros: 1 gives "1", 0.5 gives "0.5",
  // 1234567 gives "1.23457e+06".
  std::snprintf(buffer, sizeof(buffer), "%g", v);
  return buffer;
}

// Turns a GL constant into its name without the GL_ prefix for the line of text. Constants are
// told apart by value alone, so any 0 reads as ZERO and any 1 as ONE.
std::string Name(GLenum e)
{
  switch (e) {
    case GL_ZERO:
      return "ZERO";
    case GL_ONE:
      return "ONE";
    case GL_SRC_COLOR:
      return "SRC_COLOR";
    case GL_ONE_MINUS_SRC_COLOR:
      return "ONE_MINUS_SRC_COLOR";
    case GL_SRC_ALPHA:
      return "SRC_ALPHA";
    case GL_ONE_MINUS_SRC_ALPHA:
      return "ONE_MINUS_SRC_ALPHA";
    case GL_DST_ALPHA:
      return "DST_ALPHA";
    case GL_ONE_MINUS_DST_ALPHA:
      return "ONE_MINUS_DST_ALPHA";
    case GL_DST_COLOR:
      return "DST_COLOR";
    case GL_ONE_MINUS_DST_COLOR:
      return "ONE_MINUS_DST_COLOR";
    case GL_SRC_ALPHA_SATURATE:
      return "SRC_ALPHA_SATURATE";
    case GL_NEVER:
      return "NEVER";
    case GL_LESS:
      return "LESS";
    case GL_EQUAL:
      return "EQUAL";
    case GL_LEQUAL:
      return "LEQUAL";
    case GL_GREATER:
      return "GREATER";
    case GL_NOTEQUAL:
      return "NOTEQUAL";
    case GL_GEQUAL:
      return "GEQUAL";
    case GL_ALWAYS:
      return "ALWAYS";
    case GL_BLEND:
      return "BLEND";
    case GL_DEPTH_TEST:
      return "DEPTH_TEST";
    case GL_CULL_FACE:
      return "CULL_FACE";
    case GL_SCISSOR_TEST:
      return "SCISSOR_TEST";
    case GL_STENCIL_TEST:
      return "STENCIL_TEST";
    case GL_POLYGON_OFFSET_FILL:
      return "POLYGON_OFFSET_FILL";
    case GL_MULTISAMPLE:
      return "MULTISAMPLE";
    case GL_BACK:
      return "BACK";
    case GL_FRONT:
      return "FRONT";
    case GL_CCW:
      return "CCW";
    case GL_ARRAY_BUFFER:
      return "ARRAY";
    case GL_ELEMENT_ARRAY_BUFFER:
      return "ELEMENT";
    case GL_PACK_ALIGNMENT:
      return "PACK_ALIGNMENT";
    case GL_UNPACK_ALIGNMENT:
      return "UNPACK_ALIGNMENT";
    case GL_MAX_TEXTURE_SIZE:
      return "MAX_TEXTURE_SIZE";
    default:
      // A constant without a name here is shown as its decimal number, GL_TEXTURE_2D as "3553" for
      // example.
      return std::to_string(e);
  }
}

// A call whose line is its name and the words given; target and values come
// from the arguments.
void Add(const char* name, GLint target, std::vector<float> values, std::initializer_list<std::string> words)
{
  // The text starts as the bare name and grows by the words; the values do not show in it unless
  // the caller gives them as words too.
  GLCall call{name, target, std::move(values), name};
  for (const std::string& w : words) call.text += " " + w;
  g_calls.push_back(std::move(call));
}

// A call whose line is its name and its numbers.
void AddNumbers(const char* name, GLint target, std::vector<float> values = {})
{
  std::string text = name;
  text += " " + std::to_string(target);
  // Written before the values are moved into the call below. Uniform2f at location 3 with 0.5 and
  // 1 gives "Uniform2f 3 0.5 1".
  for (float v : values) text += " " + Num(v);
  g_calls.push_back(GLCall{name, target, std::move(values), text});
}

// Copies the numbers, as the caller's array need not outlive the call.
std::vector<float> Floats(const GLfloat* v, size_t n) { return std::vector<float>(v, v + n); }

// --- the recording entry points ---

void APIENTRY Enable(GLenum cap)
{
  Add("Enable", GLint(cap), {}, {Name(cap)});
  // Goes through the saved table: gl.Enable is this very function while the recorder lives and
  // would call itself without end.
  if (g_passOn) g_next.Enable(cap);
}
void APIENTRY Disable(GLenum cap)
{
  Add("Disable", GLint(cap), {}, {Name(cap)});
  if (g_passOn) g_next.Disable(cap);
}
void APIENTRY BlendFuncSeparate(GLenum s, GLenum d, GLenum sa, GLenum da)
{
  // The source colour factor serves as the target and the other three as values; the text names
  // all four in the order of the arguments.
  Add("BlendFuncSeparate", GLint(s), {float(d), float(sa), float(da)},
      {Name(s), Name(d), Name(sa), Name(da)});
  if (g_passOn) g_next.BlendFuncSeparate(s, d, sa, da);
}
void APIENTRY DepthMask(GLboolean on)
{
  Add("DepthMask", GLint(on), {}, {std::to_string(on)});
  if (g_passOn) g_next.DepthMask(on);
}
void APIENTRY DepthFunc(GLenum f)
{
  Add("DepthFunc", GLint(f), {}, {Name(f)});
  if (g_passOn) g_next.DepthFunc(f);
}
void APIENTRY DepthRange(GLdouble n, GLdouble f)
{
  // There is no constant to serve as target, so it is 0. The values are narrowed to float, while
  // the text is made from the doubles.
  Add("DepthRange", 0, {float(n), float(f)}, {Num(n), Num(f)});
  if (g_passOn) g_next.DepthRange(n, f);
}
void APIENTRY CullFace(GLenum m)
{
  Add("CullFace", GLint(m), {}, {Name(m)});
  if (g_passOn) g_next.CullFace(m);
}
void APIENTRY FrontFace(GLenum m)
{
  Add("FrontFace", GLint(m), {}, {Name(m)});
  if (g_passOn) g_next.FrontFace(m);
}
void APIENTRY PolygonOffset(GLfloat f, GLfloat u)
{
  Add("PolygonOffset", 0, {f, u}, {Num(f), Num(u)});
  if (g_passOn) g_next.PolygonOffset(f, u);
}
void APIENTRY Scissor(GLint x, GLint y, GLsizei w, GLsizei h)
{
  // The target holds x and the values the other three, so a search by target finds a scissor by
  // its left edge; Viewport does the same.
  Add("Scissor", x, {float(y), float(w), float(h)},
      {std::to_string(x), std::to_string(y), std::to_string(w), std::to_string(h)});
  if (g_passOn) g_next.Scissor(x, y, w, h);
}
void APIENTRY Viewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
  Add("Viewport", x, {float(y), float(w), float(h)},
      {std::to_string(x), std::to_string(y), std::to_string(w), std::to_string(h)});
  if (g_passOn) g_next.Viewport(x, y, w, h);
}
void APIENTRY ActiveTexture(GLenum unit)
{
  // Units are counted from 0: GL_TEXTURE3 is recorded as 3.
  Add("ActiveTexture", GLint(unit - GL_TEXTURE0), {}, {std::to_string(unit - GL_TEXTURE0)});
  if (g_passOn) g_next.ActiveTexture(unit);
}
void APIENTRY BindTexture(GLenum target, GLuint name)
{
  // The text shows only the texture's name; which target it was bound to is in the call's target.
  Add("BindTexture", GLint(target), {float(name)}, {std::to_string(name)});
  if (g_passOn) g_next.BindTexture(target, name);
}
void APIENTRY BindBuffer(GLenum target, GLuint name)
{
  Add("BindBuffer", GLint(target), {float(name)}, {Name(target), std::to_string(name)});
  Bound(target) = name;
  if (g_passOn) g_next.BindBuffer(target, name);
}
void APIENTRY GenBuffers(GLsizei n, GLuint* names)
{
  // GL goes first here, since the names it returns are what is recorded. Made-up names count up
  // from 1: a request for two gives 1 and 2, the next one 3.
  if (g_passOn) g_next.GenBuffers(n, names);
  else
    for (GLsizei i = 0; i < n; ++i) names[i] = ++g_lastBuffer;
  // The check keeps a request for no buffers from reading in front of the array.
  if (n > 0) g_lastBuffer = names[n - 1];
  AddNumbers("GenBuffers", GLint(n), std::vector<float>(names, names + n));
}
void APIENTRY BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
  // The values are the buffer bound to the target, the size in bytes, and 1 or 0 for whether data
  // came along. 48 bytes for array buffer 1 read "BufferData 34962 1 48 1".
  AddNumbers("BufferData", GLint(target), {float(Bound(target)), float(size), data ? 1.0f : 0.0f});
  // The contents are copied onto the call just added, so a test can look at them later; without
  // data the bytes stay empty.
  if (data) g_calls.back().bytes.assign((const unsigned char*)data, (const unsigned char*)data + size);
  if (g_passOn) g_next.BufferData(target, size, data, usage);
}
void APIENTRY DeleteBuffers(GLsizei n, const GLuint* names)
{
  Add("DeleteBuffers", GLint(n), std::vector<float>(names, names + n), {});
  // The number of names varies, so they are added to the text afterwards: deleting 4 and 5 gives
  // "DeleteBuffers 4 5". The count itself is only in the target.
  for (GLsizei i = 0; i < n; ++i) g_calls.back().text += " " + std::to_string(names[i]);
  if (g_passOn) g_next.DeleteBuffers(n, names);
}
void APIENTRY ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
  Add("ClearColor", 0, {r, g, b, a}, {Num(r), Num(g), Num(b), Num(a)});
  if (g_passOn) g_next.ClearColor(r, g, b, a);
}
void APIENTRY ClearDepth(GLdouble d)
{
  Add("ClearDepth", 0, {float(d)}, {Num(d)});
  if (g_passOn) g_next.ClearDepth(d);
}
void APIENTRY Clear(GLbitfield mask)
{
  Add("Clear", GLint(mask), {}, {std::to_string(mask)});
  if (g_passOn) g_next.Clear(mask);
}
void APIENTRY PixelStorei(GLenum p, GLint v)
{
  Add("PixelStorei", GLint(p), {float(v)}, {Name(p), std::to_string(v)});
  if (g_passOn) g_next.PixelStorei(p, v);
}
void APIENTRY GetIntegerv(GLenum p, GLint* v)
{
  Add("GetIntegerv", GLint(p), {}, {Name(p)});
  // Nothing handed on: every query is answered with the same single 4096, whatever was asked for.
  if (g_passOn) g_next.GetIntegerv(p, v);
  else *v = 4096;
}
GLenum APIENTRY GetError()
{
  Add("GetError", 0, {}, {});
  if (g_passOn) return g_next.GetError();
  GLenum e = g_pendingError;
  // The error is cleared as it is returned, so a loop that reads errors until there are none comes
  // to an end.
  g_pendingError = GL_NO_ERROR;
  return e;
}
void APIENTRY UseProgram(GLuint p)
{
  AddNumbers("UseProgram", GLint(p));
  if (g_passOn) g_next.UseProgram(p);
}
void APIENTRY EnableVertexAttribArray(GLuint i)
{
  AddNumbers("EnableVertexAttribArray", GLint(i));
  if (g_passOn) g_next.EnableVertexAttribArray(i);
}
void APIENTRY DisableVertexAttribArray(GLuint i)
{
  AddNumbers("DisableVertexAttribArray", GLint(i));
  if (g_passOn) g_next.DisableVertexAttribArray(i);
}
void APIENTRY Uniform1i(GLint l, GLint v)
{
  AddNumbers("Uniform1i", l, {float(v)});
  if (g_passOn) g_next.Uniform1i(l, v);
}
void APIENTRY Uniform1f(GLint l, GLfloat x)
{
  AddNumbers("Uniform1f", l, {x});
  if (g_passOn) g_next.Uniform1f(l, x);
}
void APIENTRY Uniform2f(GLint l, GLfloat x, GLfloat y)
{
  AddNumbers("Uniform2f", l, {x, y});
  if (g_passOn) g_next.Uniform2f(l, x, y);
}
void APIENTRY Uniform3f(GLint l, GLfloat x, GLfloat y, GLfloat z)
{
  AddNumbers("Uniform3f", l, {x, y, z});
  if (g_passOn) g_next.Uniform3f(l, x, y, z);
}
void APIENTRY Uniform4f(GLint l, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
  AddNumbers("Uniform4f", l, {x, y, z, w});
  if (g_passOn) g_next.Uniform4f(l, x, y, z, w);
}
void APIENTRY Uniform1fv(GLint l, GLsizei n, const GLfloat* v)
{
  AddNumbers("Uniform1fv", l, Floats(v, n));
  if (g_passOn) g_next.Uniform1fv(l, n, v);
}
void APIENTRY Uniform2fv(GLint l, GLsizei n, const GLfloat* v)
{
  AddNumbers("Uniform2fv", l, Floats(v, 2 * n));
  if (g_passOn) g_next.Uniform2fv(l, n, v);
}
void APIENTRY Uniform3fv(GLint l, GLsizei n, const GLfloat* v)
{
  AddNumbers("Uniform3fv", l, Floats(v, 3 * n));
  if (g_passOn) g_next.Uniform3fv(l, n, v);
}
void APIENTRY Uniform4fv(GLint l, GLsizei n, const GLfloat* v)
{
  // n counts vectors, not floats: two of them are eight values.
  AddNumbers("Uniform4fv", l, Floats(v, 4 * n));
  if (g_passOn) g_next.Uniform4fv(l, n, v);
}
void APIENTRY UniformMatrix3fv(GLint l, GLsizei n, GLboolean t, const GLfloat* v)
{
  // Nine floats for each matrix; the transpose flag is handed on but not recorded.
  AddNumbers("UniformMatrix3fv", l, Floats(v, 9 * n));
  if (g_passOn) g_next.UniformMatrix3fv(l, n, t, v);
}
void APIENTRY UniformMatrix4fv(GLint l, GLsizei n, GLboolean t, const GLfloat* v)
{
  AddNumbers("UniformMatrix4fv", l, Floats(v, 16 * n));
  if (g_passOn) g_next.UniformMatrix4fv(l, n, t, v);
}
void APIENTRY DrawArrays(GLenum mode, GLint first, GLsizei count)
{
  AddNumbers("DrawArrays", GLint(mode), {float(first), float(count)});
  if (g_passOn) g_next.DrawArrays(mode, first, count);
}
void APIENTRY DrawElements(GLenum mode, GLsizei count, GLenum type, const void* p)
{
  // The index offset is not part of the record, nor is the pointer of VertexAttribPointer below.
  AddNumbers("DrawElements", GLint(mode), {float(count), float(type)});
  if (g_passOn) g_next.DrawElements(mode, count, type, p);
}
void APIENTRY VertexAttribPointer(GLuint i, GLint size, GLenum type, GLboolean normalise, GLsizei stride,
                                  const void* p)
{
  AddNumbers("VertexAttribPointer", GLint(i), {float(size), float(type), float(normalise), float(stride)});
  if (g_passOn) g_next.VertexAttribPointer(i, size, type, normalise, stride, p);
}
void APIENTRY DetachShader(GLuint program, GLuint shader)
{
  AddNumbers("DetachShader", GLint(program), {float(shader)});
  if (g_passOn) g_next.DetachShader(program, shader);
}

// Puts the recording entry point in place of one member: always when
// nothing is handed on, else only where the table has the entry point.
template <typename F>
void Hook(F& member, F recording, bool passOn)
{
  // A missing entry point stays null when calls are handed on: the engine can still see that it is
  // missing, and the recording function would have nothing to call.
  if (!passOn || member) member = recording;
}

}  // namespace

// The table is copied before any hook goes in, so m_saved holds the functions that were there
// before this recorder.
GLRecorder::GLRecorder(Mode mode) : m_saved(gl), m_passOn(mode == kPassOn)
{
  g_calls.clear();
  g_pendingError = GL_NO_ERROR;
  g_lastBuffer = 0;
  g_boundArray = g_boundElements = 0;
  // Set before the hooks, which hand their calls on through it.
  g_next = m_saved;
  g_passOn = m_passOn;
  const bool p = g_passOn;
  Hook(gl.Enable, Enable, p);
  Hook(gl.Disable, Disable, p);
  Hook(gl.BlendFuncSeparate, BlendFuncSeparate, p);
  Hook(gl.DepthMask, DepthMask, p);
  Hook(gl.DepthFunc, DepthFunc, p);
  Hook(gl.DepthRange, DepthRange, p);
  Hook(gl.CullFace, CullFace, p);
  Hook(gl.FrontFace, FrontFace, p);
  Hook(gl.PolygonOffset, PolygonOffset, p);
  Hook(gl.Scissor, Scissor, p);
  Hook(gl.Viewport, Viewport, p);
  Hook(gl.ActiveTexture, ActiveTexture, p);
  Hook(gl.BindTexture, BindTexture, p);
  Hook(gl.BindBuffer, BindBuffer, p);
  Hook(gl.GenBuffers, GenBuffers, p);
  Hook(gl.BufferData, BufferData, p);
  Hook(gl.DeleteBuffers, DeleteBuffers, p);
  Hook(gl.ClearColor, ClearColor, p);
  Hook(gl.ClearDepth, ClearDepth, p);
  Hook(gl.Clear, Clear, p);
  Hook(gl.PixelStorei, PixelStorei, p);
  Hook(gl.GetIntegerv, GetIntegerv, p);
  Hook(gl.GetError, GetError, p);
  Hook(gl.UseProgram, UseProgram, p);
  Hook(gl.EnableVertexAttribArray, EnableVertexAttribArray, p);
  Hook(gl.DisableVertexAttribArray, DisableVertexAttribArray, p);
  Hook(gl.Uniform1i, Uniform1i, p);
  Hook(gl.Uniform1f, Uniform1f, p);
  Hook(gl.Uniform2f, Uniform2f, p);
  Hook(gl.Uniform3f, Uniform3f, p);
  Hook(gl.Uniform4f, Uniform4f, p);
  Hook(gl.Uniform1fv, Uniform1fv, p);
  Hook(gl.Uniform2fv, Uniform2fv, p);
  Hook(gl.Uniform3fv, Uniform3fv, p);
  Hook(gl.Uniform4fv, Uniform4fv, p);
  Hook(gl.UniformMatrix3fv, UniformMatrix3fv, p);
  Hook(gl.UniformMatrix4fv, UniformMatrix4fv, p);
  Hook(gl.DrawArrays, DrawArrays, p);
  Hook(gl.DrawElements, DrawElements, p);
  Hook(gl.VertexAttribPointer, VertexAttribPointer, p);
  Hook(gl.DetachShader, DetachShader, p);
  // With the cache started over, requests for state that was set earlier are not held back as
  // already done and show up in the record. When calls are handed on, cache and GL stay in step
  // and neither needs this.
  if (!m_passOn) cRenderer::ResetStateCache();
}

GLRecorder::~GLRecorder()
{
  // First of all, so that the calls below reach GL and not the record.
  gl = m_saved;
  if (m_passOn) return;
  // What was only recorded never reached GL: the cache starts over, and GL
  // is given the state that the cache's start takes as known (what it
  // leaves unknown, GL's next request sets).
  cRenderer::ResetStateCache();
  // Without a loaded GL these entry points are null and there is no state to put right.
  if (!gl.ActiveTexture || !gl.BindBuffer || !gl.UseProgram || !gl.DisableVertexAttribArray) return;
  for (GLenum stage = 0; stage < 8; ++stage) {
    gl.ActiveTexture(GL_TEXTURE0 + stage);
    gl.BindTexture(GL_TEXTURE_2D, 0);
  }
  // The loop leaves the last unit active; the first has to be the active one again.
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  gl.Disable(GL_SCISSOR_TEST);
  gl.Disable(GL_POLYGON_OFFSET_FILL);
  gl.DepthRange(0, 1);
  gl.UseProgram(0);
  for (GLuint location = 0; location < 16; ++location) gl.DisableVertexAttribArray(location);
}

const std::vector<GLCall>& GLRecorder::Calls() { return g_calls; }

// Returns the lines and empties the list, so the next Take gives only what was called since.
// Calls, Of and Names find nothing older after it either.
std::vector<std::string> GLRecorder::Take()
{
  std::vector<std::string> lines;
  for (const GLCall& c : g_calls) lines.push_back(c.text);
  g_calls.clear();
  return lines;
}

// Returns copies, which stay good after the list is emptied, and leaves the list as it is.
std::vector<GLCall> GLRecorder::Of(const std::string& name)
{
  std::vector<GLCall> found;
  for (const GLCall& c : g_calls) {
    if (c.name == name) found.push_back(c);
  }
  return found;
}

// What the target means depends on the call: a location for the uniforms, the program for
// DetachShader, the x for Scissor.
std::vector<GLCall> GLRecorder::Of(const std::string& name, GLint target)
{
  std::vector<GLCall> found;
  for (const GLCall& c : Of(name)) {
    if (c.target == target) found.push_back(c);
  }
  return found;
}

// For tests of the order of calls alone; unlike Take it keeps the list.
std::vector<std::string> GLRecorder::Names()
{
  std::vector<std::string> names;
  for (const GLCall& c : g_calls) names.push_back(c.name);
  return names;
}

// Has an effect only when nothing is handed on, as GetError otherwise asks GL.
void GLRecorder::SetPendingError(GLenum error) { g_pendingError = error; }

// 0 until the first buffer is made under this recorder.
GLuint GLRecorder::LastBufferName() { return g_lastBuffer; }

}  // namespace tyn_test
