// A GL entry-point table that records the state calls the engine makes, for
// tests of code that goes through `gl`. While a RecordingGL lives it is the
// table in use, and the renderer's cache is back at its start values; the
// previous table comes back when it goes.
#pragma once

#include "render/GLFunctions.h"
#include "render/Renderer.h"

#include <cstdio>
#include <string>
#include <vector>

// Swaps the global function table `gl` for a copy whose state calls append a line of text to a
// log, and puts the old table back on destruction. The new entries are lambdas that capture
// nothing, so the log and the pending error live in function statics, not in the object; instances
// share them, and constructing one resets both. Entries the constructor does not replace still
// point where the old table did. A test creates the object, runs code that calls through `gl`,
// then compares Take with the lines it expects, such as "Enable BLEND".
class RecordingGL {
 public:
  RecordingGL() : m_saved(gl)
  {
    Log().clear();
    PendingError() = GL_NO_ERROR;
    // Starts as a copy of the old table, so an entry not replaced below can still be called; such
    // a call goes to the old target and leaves no line in the log.
    cGLFunctions t = m_saved;
    t.Enable = [](GLenum cap) { Add("Enable " + Name(cap)); };
    t.Disable = [](GLenum cap) { Add("Disable " + Name(cap)); };
    t.BlendFuncSeparate = [](GLenum s, GLenum d, GLenum sa, GLenum da) {
      Add("BlendFuncSeparate " + Name(s) + " " + Name(d) + " " + Name(sa) + " " + Name(da));
    };
    // GLboolean is a byte, but std::to_string promotes it to int, so GL_TRUE is written as 1.
    t.DepthMask = [](GLboolean on) { Add("DepthMask " + std::to_string(on)); };
    t.DepthFunc = [](GLenum f) { Add("DepthFunc " + Name(f)); };
    t.DepthRange = [](GLdouble n, GLdouble f) { Add("DepthRange " + Num(n) + " " + Num(f)); };
    t.CullFace = [](GLenum m) { Add("CullFace " + Name(m)); };
    t.FrontFace = [](GLenum m) { Add("FrontFace " + Name(m)); };
    t.PolygonOffset = [](GLfloat f, GLfloat u) { Add("PolygonOffset " + Num(f) + " " + Num(u)); };
    t.Scissor = [](GLint x, GLint y, GLsizei w, GLsizei h) {
      Add("Scissor " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
          std::to_string(h));
    };
    t.Viewport = [](GLint x, GLint y, GLsizei w, GLsizei h) {
      Add("Viewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
          std::to_string(h));
    };
    // Written relative to the first unit: GL_TEXTURE3 becomes "ActiveTexture 3".
    t.ActiveTexture = [](GLenum unit) { Add("ActiveTexture " + std::to_string(unit - GL_TEXTURE0)); };
    t.BindTexture = [](GLenum target, GLuint name) { Add("BindTexture " + std::to_string(name)); };
    t.BindBuffer = [](GLenum target, GLuint name) {
      Add("BindBuffer " + Name(target) + " " + std::to_string(name));
    };
    // The line holds the first name only, whatever n is, so the array needs at least one entry.
    t.DeleteBuffers = [](GLsizei n, const GLuint* names) {
      Add("DeleteBuffers " + std::to_string(names[0]));
    };
    t.ClearColor = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
      Add("ClearColor " + Num(r) + " " + Num(g) + " " + Num(b) + " " + Num(a));
    };
    t.ClearDepth = [](GLdouble d) { Add("ClearDepth " + Num(d)); };
    t.Clear = [](GLbitfield mask) { Add("Clear " + std::to_string(mask)); };
    t.UseProgram = [](GLuint program) { Add("UseProgram " + std::to_string(program)); };
    t.DisableVertexAttribArray = [](GLuint i) { Add("DisableVertexAttribArray " + std::to_string(i)); };
    t.PixelStorei = [](GLenum p, GLint v) { Add("PixelStorei " + Name(p) + " " + std::to_string(v)); };
    // Whatever is asked, the first element gets 4096 and further elements stay as the caller left
    // them.
    t.GetIntegerv = [](GLenum p, GLint* v) {
      Add("GetIntegerv " + Name(p));
      *v = 4096;
    };
    // The error is handed out once and then cleared, as in GL itself, so a loop that reads until
    // GL_NO_ERROR ends after one round.
    t.GetError = []() -> GLenum {
      GLenum e = PendingError();
      PendingError() = GL_NO_ERROR;
      return e;
    };
    gl = t;
    // A value cached under the old table would make a setter skip a call that the test expects to
    // see.
    cRenderer::ResetStateCache();
  }

  ~RecordingGL()
  {
    gl = m_saved;
    // The cache now holds values that went to the log and not to the restored table; if they
    // stayed, later setters could skip calls which that table still needs.
    cRenderer::ResetStateCache();
  }

  // The calls recorded since the last Take, and a fresh start.
  std::vector<std::string> Take()
  {
    std::vector<std::string> calls;
    // Swapping with an empty vector hands the lines over without copying them and leaves the log
    // empty for the next Take.
    calls.swap(Log());
    return calls;
  }

  // The error the next glGetError answers.
  void SetPendingError(GLenum error) { PendingError() = error; }

 private:
  // The static is made on first use, and since the function is defined in the class, test files
  // that include this header share one log.
  static std::vector<std::string>& Log()
  {
    static std::vector<std::string> log;
    return log;
  }
  static GLenum& PendingError()
  {
    static GLenum error = GL_NO_ERROR;
    return error;
  }
  static void Add(const std::string& call) { Log().push_back(call); }
  // %g keeps six significant digits and drops trailing zeros: 1.0 gives "1" and 0.25 gives "0.25".
  // The longest result fits well within the buffer.
  static std::string Num(double v)
  {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%g", v);
    return buffer;
  }
  // Different GL constants can share a value, and a switch takes each value once, so 0 reads ZERO
  // whatever the caller meant by it. A value not listed comes out in decimal: GL_CW gives "2304".
  static std::string Name(GLenum e)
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
        return std::to_string(e);
    }
  }

  // Copied in the initializer list, before the constructor body overwrites `gl`.
  cGLFunctions m_saved;
};
