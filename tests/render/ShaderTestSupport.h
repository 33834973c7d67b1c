// The fixture of the shader tests on the image tests' GL context, the capture
// of shown messages, and a GL table that records the shader's calls.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ImageGLContext.h"
#include "core/Display.h"
#include "core/base/Error.h"
#include "core/base/String.h"
#include "render/FrameBuffer.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "standin/testing.h"
#include "support/TestSupport.h"

namespace tyn_test {

inline std::vector<std::string>& ShownMessages()
{
  static std::vector<std::string> messages;
  return messages;
}

inline int CatchMessage(HWND, const char* text, const char*, UINT)
{
  ShownMessages().push_back(text ? text : "");
  return IDOK;
}

// Draws go to the whole of a width x height target with no scissor,
// blending, depth test or culling, from client-side vertex arrays.
inline void PlainDrawState(int width, int height)
{
  cRenderer::SetViewport(0, 0, width, height);
  cRenderer::SetScissor(0, 0, 0, 0);
  cRenderer::SetBlendEnabled(0);
  cRenderer::SetDepthTest(0);
  cRenderer::SetCullMode(0);
  cRenderer::BindVertexBuffer(0);
  cRenderer::BindIndexBuffer(0);
}

class ShaderGLTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    ASSERT_TRUE(StartGL());
    TYN::SetErrorMode(1);
    TYN::ReportWarning(cString("-"));
    ShownMessages().clear();
    standin::SetMessageBoxHook(CatchMessage);
  }

  void TearDown() override
  {
    standin::SetMessageBoxHook(nullptr);
    if (StartGL()) cShader::ClearActive();
  }

  // The last error or warning; "-" when nothing was reported.
  static std::string LastError()
  {
    char* text = TYN::GetLastErrorText();
    std::string result = text ? text : "";
    delete[] text;
    return result;
  }

  // A shader compiled from the texts, or null after a failure.
  static cShader* Compile(const char* vertex, const char* pixel)
  {
    cShader* shader = new cShader();
    if (shader->CompileAndLink(vertex, pixel)) return shader;
    delete shader;
    return nullptr;
  }
};

// One GL call the shader made: the entry point, its first integer argument
// and its float values.
struct GLCall {
  std::string name;
  GLint target;
  std::vector<float> values;
};

// While it lives, the uniform, attribute-array, program, winding, detach
// and draw calls are recorded and passed on to GL.
class GLRecorder {
 public:
  GLRecorder()
  {
    Saved() = gl;
    Calls().clear();
#define TYN_RECORD(member) gl.member = Record##member
    TYN_RECORD(Uniform1i);
    TYN_RECORD(Uniform1f);
    TYN_RECORD(Uniform2f);
    TYN_RECORD(Uniform3f);
    TYN_RECORD(Uniform4f);
    TYN_RECORD(Uniform1fv);
    TYN_RECORD(Uniform2fv);
    TYN_RECORD(Uniform3fv);
    TYN_RECORD(Uniform4fv);
    TYN_RECORD(UniformMatrix3fv);
    TYN_RECORD(UniformMatrix4fv);
    TYN_RECORD(EnableVertexAttribArray);
    TYN_RECORD(DisableVertexAttribArray);
    TYN_RECORD(UseProgram);
    TYN_RECORD(FrontFace);
    TYN_RECORD(DrawArrays);
    TYN_RECORD(DrawElements);
#undef TYN_RECORD
    if (gl.DetachShader) gl.DetachShader = RecordDetachShader;
  }
  ~GLRecorder() { gl = Saved(); }
  GLRecorder(const GLRecorder&) = delete;
  GLRecorder& operator=(const GLRecorder&) = delete;

  static std::vector<GLCall>& Calls()
  {
    static std::vector<GLCall> calls;
    return calls;
  }

  // The calls of one entry point, optionally at one location or target.
  static std::vector<GLCall> Of(const std::string& name)
  {
    std::vector<GLCall> found;
    for (const GLCall& c : Calls()) {
      if (c.name == name) found.push_back(c);
    }
    return found;
  }
  static std::vector<GLCall> Of(const std::string& name, GLint target)
  {
    std::vector<GLCall> found;
    for (const GLCall& c : Of(name)) {
      if (c.target == target) found.push_back(c);
    }
    return found;
  }
  // The names of the calls in order.
  static std::vector<std::string> Names()
  {
    std::vector<std::string> names;
    for (const GLCall& c : Calls()) names.push_back(c.name);
    return names;
  }

 private:
  static cGLFunctions& Saved()
  {
    static cGLFunctions saved;
    return saved;
  }
  static void Add(const char* name, GLint target, std::vector<float> values = {})
  {
    Calls().push_back(GLCall{name, target, values});
  }
  static std::vector<float> Floats(const GLfloat* v, size_t n) { return std::vector<float>(v, v + n); }

  static void APIENTRY RecordUniform1i(GLint l, GLint v)
  {
    Add("Uniform1i", l, {float(v)});
    Saved().Uniform1i(l, v);
  }
  static void APIENTRY RecordUniform1f(GLint l, GLfloat x)
  {
    Add("Uniform1f", l, {x});
    Saved().Uniform1f(l, x);
  }
  static void APIENTRY RecordUniform2f(GLint l, GLfloat x, GLfloat y)
  {
    Add("Uniform2f", l, {x, y});
    Saved().Uniform2f(l, x, y);
  }
  static void APIENTRY RecordUniform3f(GLint l, GLfloat x, GLfloat y, GLfloat z)
  {
    Add("Uniform3f", l, {x, y, z});
    Saved().Uniform3f(l, x, y, z);
  }
  static void APIENTRY RecordUniform4f(GLint l, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
  {
    Add("Uniform4f", l, {x, y, z, w});
    Saved().Uniform4f(l, x, y, z, w);
  }
  static void APIENTRY RecordUniform1fv(GLint l, GLsizei n, const GLfloat* v)
  {
    Add("Uniform1fv", l, Floats(v, n));
    Saved().Uniform1fv(l, n, v);
  }
  static void APIENTRY RecordUniform2fv(GLint l, GLsizei n, const GLfloat* v)
  {
    Add("Uniform2fv", l, Floats(v, 2 * n));
    Saved().Uniform2fv(l, n, v);
  }
  static void APIENTRY RecordUniform3fv(GLint l, GLsizei n, const GLfloat* v)
  {
    Add("Uniform3fv", l, Floats(v, 3 * n));
    Saved().Uniform3fv(l, n, v);
  }
  static void APIENTRY RecordUniform4fv(GLint l, GLsizei n, const GLfloat* v)
  {
    Add("Uniform4fv", l, Floats(v, 4 * n));
    Saved().Uniform4fv(l, n, v);
  }
  static void APIENTRY RecordUniformMatrix3fv(GLint l, GLsizei n, GLboolean t, const GLfloat* v)
  {
    Add("UniformMatrix3fv", l, Floats(v, 9 * n));
    Saved().UniformMatrix3fv(l, n, t, v);
  }
  static void APIENTRY RecordUniformMatrix4fv(GLint l, GLsizei n, GLboolean t, const GLfloat* v)
  {
    Add("UniformMatrix4fv", l, Floats(v, 16 * n));
    Saved().UniformMatrix4fv(l, n, t, v);
  }
  static void APIENTRY RecordEnableVertexAttribArray(GLuint i)
  {
    Add("EnableVertexAttribArray", GLint(i));
    Saved().EnableVertexAttribArray(i);
  }
  static void APIENTRY RecordDisableVertexAttribArray(GLuint i)
  {
    Add("DisableVertexAttribArray", GLint(i));
    Saved().DisableVertexAttribArray(i);
  }
  static void APIENTRY RecordUseProgram(GLuint p)
  {
    Add("UseProgram", GLint(p));
    Saved().UseProgram(p);
  }
  static void APIENTRY RecordFrontFace(GLenum mode)
  {
    Add("FrontFace", GLint(mode));
    Saved().FrontFace(mode);
  }
  static void APIENTRY RecordDrawArrays(GLenum mode, GLint first, GLsizei count)
  {
    Add("DrawArrays", GLint(mode), {float(first), float(count)});
    Saved().DrawArrays(mode, first, count);
  }
  static void APIENTRY RecordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* p)
  {
    Add("DrawElements", GLint(mode), {float(count), float(type)});
    Saved().DrawElements(mode, count, type, p);
  }
  static void APIENTRY RecordDetachShader(GLuint program, GLuint shader)
  {
    Add("DetachShader", GLint(program), {float(shader)});
    Saved().DetachShader(program, shader);
  }
};

}  // namespace tyn_test
