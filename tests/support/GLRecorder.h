// A GL entry-point table that records the calls the engine makes through
// `gl`, for tests of code that goes through it. While a GLRecorder lives its
// table is the one in use; the previous one comes back when it goes.
//
// Recorded: the state calls of the renderer's cache (enables, blend, depth,
// cull, scissor, viewport, textures, buffer bindings, clears, pixel storage),
// the buffers made, filled and deleted, the program, uniform, attribute,
// draw and detach calls, GetIntegerv and GetError.
//
// kPassOn hands every recorded call on to the table that was in use (entry
// points it lacks stay missing), for tests on a real context. kRecordOnly
// hands nothing on, so it needs no context: GetIntegerv answers 4096,
// GetError the error given to SetPendingError, GenBuffers the names 1, 2,
// 3, ..., and the renderer's cache is at its start values while it lives and
// again afterwards.
#pragma once

#include <string>
#include <vector>

#include "render/GLFunctions.h"

namespace tyn_test {

// One recorded call: the entry point without its "gl", its first integer
// argument (location, capability, target, mode or program), the arguments
// after it as floats, and the whole call as one line ("Enable BLEND",
// "BlendFuncSeparate SRC_ALPHA ONE_MINUS_SRC_ALPHA ONE_MINUS_DST_ALPHA ONE").
// A BufferData call has the buffer bound to its target, the size and 1 when
// it gave data as its values, and the data in bytes.
struct GLCall {
  std::string name;
  GLint target = 0;
  std::vector<float> values;
  std::string text;
  std::vector<unsigned char> bytes;
};

class GLRecorder {
 public:
  enum Mode { kPassOn, kRecordOnly };
  explicit GLRecorder(Mode mode = kPassOn);
  ~GLRecorder();
  GLRecorder(const GLRecorder&) = delete;
  GLRecorder& operator=(const GLRecorder&) = delete;

  // The calls so far, in order.
  static const std::vector<GLCall>& Calls();
  // The lines of the calls since the last Take, and a fresh start.
  static std::vector<std::string> Take();
  // The calls of one entry point, optionally with one first argument.
  static std::vector<GLCall> Of(const std::string& name);
  static std::vector<GLCall> Of(const std::string& name, GLint target);
  // The entry points of the calls in order.
  static std::vector<std::string> Names();

  // The error the next glGetError answers (kRecordOnly).
  static void SetPendingError(GLenum error);
  // The last buffer name GenBuffers handed out (kRecordOnly: counted from
  // the recorder's start).
  static GLuint LastBufferName();

 private:
  cGLFunctions m_saved;
  bool m_passOn;
};

}  // namespace tyn_test
