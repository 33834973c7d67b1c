// The global entry-point table and its OpenGL 1.1 members.
#include "render/GLFunctions.h"

// Builds the table through which the renderer reaches OpenGL, and creates its one global instance
// from it. The empty initialiser nulls every member first, so whatever is not assigned here stays
// null until LoadGLEntryPoints fills it, and users of the optional members can test for that.
cGLFunctions SystemGLFunctions()
{
  cGLFunctions t = {};
  t.BindTexture = glBindTexture;
  t.BlendFunc = glBlendFunc;
  t.Clear = glClear;
  t.ClearColor = glClearColor;
  t.ClearDepth = glClearDepth;
  t.ClearStencil = glClearStencil;
  t.ColorMask = glColorMask;
  t.CullFace = glCullFace;
  t.DeleteTextures = glDeleteTextures;
  t.DepthFunc = glDepthFunc;
  t.DepthMask = glDepthMask;
  t.DepthRange = glDepthRange;
  t.Disable = glDisable;
  t.DrawArrays = glDrawArrays;
  t.DrawBuffer = glDrawBuffer;
  t.DrawElements = glDrawElements;
  t.Enable = glEnable;
  t.Finish = glFinish;
  t.Flush = glFlush;
  t.FrontFace = glFrontFace;
  t.GenTextures = glGenTextures;
  t.GetBooleanv = glGetBooleanv;
  t.GetError = glGetError;
  t.GetFloatv = glGetFloatv;
  t.GetIntegerv = glGetIntegerv;
  t.GetString = glGetString;
  t.GetTexImage = glGetTexImage;
  t.GetTexLevelParameteriv = glGetTexLevelParameteriv;
  t.GetTexParameteriv = glGetTexParameteriv;
  t.Hint = glHint;
  t.IsEnabled = glIsEnabled;
  t.IsTexture = glIsTexture;
  t.LineWidth = glLineWidth;
  t.PixelStorei = glPixelStorei;
  t.PolygonOffset = glPolygonOffset;
  t.ReadBuffer = glReadBuffer;
  t.ReadPixels = glReadPixels;
  t.Scissor = glScissor;
  t.TexImage2D = glTexImage2D;
  t.TexParameterf = glTexParameterf;
  t.TexParameteri = glTexParameteri;
  t.TexSubImage2D = glTexSubImage2D;
  t.Viewport = glViewport;
  return t;
}

// Filled during static initialisation; the order against initialisers in other source files is not
// fixed, so none of those should make GL calls.
cGLFunctions gl = SystemGLFunctions();
