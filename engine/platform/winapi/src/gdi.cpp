// Device contexts, pixel formats, WGL contexts and the buffer swap over
// SDL2's OpenGL support.
#include <windows.h>

#include "crt_heap_internal.h"
#include "window_internal.h"
#include "standin/gl_testing.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// WGL_ARB_pixel_format attributes the stand-in understands.
const int kDrawToWindow = 0x2001;
const int kAcceleration = 0x2003;
const int kSupportOpenGL = 0x2010;
const int kDoubleBuffer = 0x2011;
const int kColorBits = 0x2014;
const int kAlphaBits = 0x201B;
const int kDepthBits = 0x2022;
const int kStencilBits = 0x2023;
const int kFullAcceleration = 0x2027;
const int kSampleBuffers = 0x2041;
const int kSamples = 0x2042;

const int kPlainFormat = 1;
const int kMultisampleFormat = 2;
const int kFormatCount = 2;
const int kFormatSamples = 4;

// One window's own DC. Keyed by SDL's window ID, which SDL never reuses, so a
// new window at the address of a destroyed one gets a new DC.
struct DeviceContext {
  HWND window = nullptr;
  Uint32 sdlId = 0;
  int pixelFormat = 0;
};

struct RenderingContext {
  SDL_GLContext sdl = nullptr;
  DeviceContext* dc = nullptr;
  bool described = false;  // version and extensions read
  int version = 0;         // major * 10 + minor
  std::set<std::string> extensions;
  bool swapControl = false;
};

std::map<Uint32, std::unique_ptr<DeviceContext>> g_dcs;
std::set<RenderingContext*> g_contexts;
RenderingContext* g_current = nullptr;

// While on (a test control), every context is made in one share group, which
// a context of the stand-in's own keeps, on a hidden window of its own: the
// objects outlast the deletion of every context the program made.
bool g_keepObjects = false;
SDL_GLContext g_keeper = nullptr;

// A hidden 1 x 1 window of the stand-in's own, that contexts are bound to
// for a moment; null when none can be made.
SDL_Window* AsideWindow()
{
  static SDL_Window* aside = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  return aside;
}

// With the keeper current, so that the context SDL makes next shares its
// objects; false when there is no keeper to share with.
bool MakeKeeperCurrent()
{
  if (!g_keepObjects) return false;
  if (!AsideWindow()) return false;
  if (!g_keeper) g_keeper = SDL_GL_CreateContext(AsideWindow());
  return g_keeper && SDL_GL_MakeCurrent(AsideWindow(), g_keeper) == 0;
}

DeviceContext* FromHandle(HDC dc)
{
  for (auto& entry : g_dcs)
    if (reinterpret_cast<HDC>(entry.second.get()) == dc) return entry.second.get();
  return nullptr;
}

RenderingContext* FromHandle(HGLRC context)
{
  auto* record = reinterpret_cast<RenderingContext*>(context);
  return g_contexts.count(record) ? record : nullptr;
}

// The SDL window behind a DC, null when the window is gone.
SDL_Window* SdlWindowOf(DeviceContext* dc)
{
  if (!dc) return nullptr;
  winapi::Window* window = winapi::WindowFromHandle(dc->window);
  if (!window || !window->sdl || window->sdlId != dc->sdlId) return nullptr;
  return window->sdl;
}

bool HasFourSamples(DeviceContext* dc)
{
  winapi::Window* window = winapi::WindowFromHandle(dc->window);
  return window && window->samples >= kFormatSamples;
}

void Describe(int format, PIXELFORMATDESCRIPTOR* d)
{
  std::memset(d, 0, sizeof(*d));
  d->nSize = sizeof(PIXELFORMATDESCRIPTOR);
  d->nVersion = 1;
  d->dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_SUPPORT_COMPOSITION;
  d->iPixelType = PFD_TYPE_RGBA;
  d->cColorBits = 32;
  d->cRedBits = d->cGreenBits = d->cBlueBits = d->cAlphaBits = 8;
  d->cRedShift = 16;
  d->cGreenShift = 8;
  d->cBlueShift = 0;
  d->cAlphaShift = 24;
  d->cDepthBits = 24;
  d->cStencilBits = 0;
  d->iLayerType = PFD_MAIN_PLANE;
  (void)format;  // both formats share the descriptor; samples are not part of it
}

// Reads the current context's version and extensions once.
void ReadDescription(RenderingContext* rc)
{
  if (rc->described) return;
  rc->described = true;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  if (version) std::sscanf(version, "%d.%d", &major, &minor);
  rc->version = major * 10 + minor;
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (list) {
    std::istringstream words(list);
    std::string word;
    while (words >> word) rc->extensions.insert(word);
  } else {
    // A core profile lists its extensions one by one.
    typedef const GLubyte*(APIENTRY * GetStringi)(GLenum, GLuint);
    auto getStringi = reinterpret_cast<GetStringi>(SDL_GL_GetProcAddress("glGetStringi"));
    GLint count = 0;
    glGetIntegerv(0x821D /* GL_NUM_EXTENSIONS */, &count);
    for (GLint i = 0; getStringi && i < count; ++i) {
      const char* name = reinterpret_cast<const char*>(getStringi(GL_EXTENSIONS, i));
      if (name) rc->extensions.insert(name);
    }
  }
  // The interval is set to what it is: success means it can really be set.
  rc->swapControl = SDL_GL_SetSwapInterval(SDL_GL_GetSwapInterval()) == 0;
}

// Where an OpenGL entry point comes from: a core version (major * 10 +
// minor, 0 = none) or one of up to two extensions.
struct EntrySource {
  const char* name;
  int version;
  const char* extension;
  const char* otherExtension;
};

const EntrySource kEntrySources[] = {
    {"glBindFramebufferEXT", 0, "GL_EXT_framebuffer_object", nullptr},
    {"glGenFramebuffersEXT", 0, "GL_EXT_framebuffer_object", nullptr},
    {"glFramebufferTexture2DEXT", 0, "GL_EXT_framebuffer_object", nullptr},
    {"glFramebufferRenderbufferEXT", 0, "GL_EXT_framebuffer_object", nullptr},
    {"glCheckFramebufferStatusEXT", 0, "GL_EXT_framebuffer_object", nullptr},
    {"glDeleteFramebuffersEXT", 0, "GL_EXT_framebuffer_object", nullptr},
    {"glBindRenderbufferEXT", 0, "GL_EXT_framebuffer_object", nullptr},
    {"glDeleteRenderbuffersEXT", 0, "GL_EXT_framebuffer_object", nullptr},
    {"glGenRenderbuffersEXT", 0, "GL_EXT_framebuffer_object", nullptr},
    {"glRenderbufferStorageEXT", 0, "GL_EXT_framebuffer_object", nullptr},
    {"glGetRenderbufferParameterivEXT", 0, "GL_EXT_framebuffer_object", nullptr},
    {"glGenerateMipmapEXT", 0, "GL_EXT_framebuffer_object", nullptr},
    {"glGenerateMipmap", 30, "GL_ARB_framebuffer_object", nullptr},
    {"glShaderSourceARB", 0, "GL_ARB_shader_objects", nullptr},
    {"glCompileShaderARB", 0, "GL_ARB_shader_objects", nullptr},
    {"glLinkProgramARB", 0, "GL_ARB_shader_objects", nullptr},
    {"glBlendFuncSeparateEXT", 0, "GL_EXT_blend_func_separate", nullptr},
    {"glBlendFuncSeparate", 14, nullptr, nullptr},
    {"glActiveTexture", 13, nullptr, nullptr},
    {"glGenBuffers", 15, nullptr, nullptr},
    {"glBindBuffer", 15, nullptr, nullptr},
    {"glBufferData", 15, nullptr, nullptr},
    {"glDeleteBuffers", 15, nullptr, nullptr},
    {"glCreateShader", 20, nullptr, nullptr},
    {"glDetachShader", 20, nullptr, nullptr},
    {"glShaderSource", 20, nullptr, nullptr},
    {"glCompileShader", 20, nullptr, nullptr},
    {"glGetShaderiv", 20, nullptr, nullptr},
    {"glDeleteShader", 20, nullptr, nullptr},
    {"glAttachShader", 20, nullptr, nullptr},
    {"glBindAttribLocation", 20, nullptr, nullptr},
    {"glLinkProgram", 20, nullptr, nullptr},
    {"glGetProgramiv", 20, nullptr, nullptr},
    {"glGetUniformLocation", 20, nullptr, nullptr},
    {"glDisableVertexAttribArray", 20, nullptr, nullptr},
    {"glEnableVertexAttribArray", 20, nullptr, nullptr},
    {"glVertexAttribPointer", 20, nullptr, nullptr},
    {"glVertexAttrib4fv", 20, nullptr, nullptr},
    {"glCreateProgram", 20, nullptr, nullptr},
    {"glDeleteProgram", 20, nullptr, nullptr},
    {"glUseProgram", 20, nullptr, nullptr},
    {"glUniformMatrix2fv", 20, nullptr, nullptr},
    {"glUniformMatrix3fv", 20, nullptr, nullptr},
    {"glUniformMatrix4fv", 20, nullptr, nullptr},
    {"glUniform1i", 20, nullptr, nullptr},
    {"glUniform1f", 20, nullptr, nullptr},
    {"glUniform2f", 20, nullptr, nullptr},
    {"glUniform3f", 20, nullptr, nullptr},
    {"glUniform4f", 20, nullptr, nullptr},
    {"glUniform1fv", 20, nullptr, nullptr},
    {"glUniform2fv", 20, nullptr, nullptr},
    {"glUniform3fv", 20, nullptr, nullptr},
    {"glUniform4fv", 20, nullptr, nullptr},
    {"glGetShaderInfoLog", 20, nullptr, nullptr},
    {"glGetProgramInfoLog", 20, nullptr, nullptr},
    {"glGetActiveUniform", 20, nullptr, nullptr},
    {"glGetActiveAttrib", 20, nullptr, nullptr},
    {"glGetAttribLocation", 20, nullptr, nullptr},
};

bool Offers(const RenderingContext* rc, const EntrySource& source)
{
  if (source.version && rc->version >= source.version) return true;
  if (source.extension && rc->extensions.count(source.extension)) return true;
  return source.otherExtension && rc->extensions.count(source.otherExtension);
}

BOOL WINAPI ChoosePixelFormatARB(HDC hdc, const int* intAttributes, const FLOAT* floatAttributes,
                                 UINT maxFormats, int* formats, UINT* formatCount)
{
  DeviceContext* dc = FromHandle(hdc);
  if (!dc || !formatCount) {
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return FALSE;
  }
  // Every requested minimum must be met by the format.
  int samples = 0;
  bool possible = true;
  for (const int* a = intAttributes; a && a[0] != 0; a += 2) {
    const int value = a[1];
    switch (a[0]) {
      case kDrawToWindow:
      case kSupportOpenGL:
      case kDoubleBuffer:
        break;
      case kAcceleration:
        possible = possible && value == kFullAcceleration;
        break;
      case kColorBits:
        possible = possible && value <= 24;
        break;
      case kAlphaBits:
        possible = possible && value <= 8;
        break;
      case kDepthBits:
        possible = possible && value <= 24;
        break;
      case kStencilBits:
        possible = possible && value <= 0;
        break;
      case kSampleBuffers:
        if (value > 0 && samples == 0) samples = 1;
        break;
      case kSamples:
        samples = value;
        break;
      default:
        break;
    }
  }
  (void)floatAttributes;
  *formatCount = 0;
  if (!possible) return TRUE;
  int candidates[2];
  UINT found = 0;
  if (samples > 0) {
    if (samples <= kFormatSamples && HasFourSamples(dc)) candidates[found++] = kMultisampleFormat;
  } else {
    candidates[found++] = kPlainFormat;
    if (HasFourSamples(dc)) candidates[found++] = kMultisampleFormat;
  }
  for (UINT i = 0; i < found && i < maxFormats; ++i) formats[i] = candidates[i];
  *formatCount = found < maxFormats ? found : maxFormats;
  return TRUE;
}

BOOL WINAPI SwapIntervalEXT(int interval) { return SDL_GL_SetSwapInterval(interval) == 0 ? TRUE : FALSE; }

}  // namespace

HDC WINAPI GetDC(HWND window)
{
  winapi::Window* record = winapi::WindowFromHandle(window);
  if (!record || !record->sdl) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const Uint32 id = record->sdlId;
  std::unique_ptr<DeviceContext>& dc = g_dcs[id];
  if (!dc) {
    dc.reset(new DeviceContext());
    dc->window = window;
    dc->sdlId = id;
  }
  return reinterpret_cast<HDC>(dc.get());
}

int WINAPI ReleaseDC(HWND window, HDC dc)
{
  // A window's own DC stays with the window.
  return FromHandle(dc) ? 1 : 0;
}

int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* descriptor)
{
  if (!FromHandle(hdc) || !descriptor) {
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return 0;
  }
  return kPlainFormat;
}

BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* descriptor)
{
  DeviceContext* dc = FromHandle(hdc);
  const bool valid = dc && SdlWindowOf(dc) &&
                     (format == kPlainFormat || (format == kMultisampleFormat && HasFourSamples(dc)));
  // A window's pixel format is set once.
  if (!valid || (dc->pixelFormat != 0 && dc->pixelFormat != format)) {
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return FALSE;
  }
  dc->pixelFormat = format;
  return TRUE;
}

int WINAPI GetPixelFormat(HDC hdc)
{
  DeviceContext* dc = FromHandle(hdc);
  return dc ? dc->pixelFormat : 0;
}

int WINAPI DescribePixelFormat(HDC hdc, int format, UINT bytes, LPPIXELFORMATDESCRIPTOR descriptor)
{
  if (!FromHandle(hdc) || format < 0 || format > kFormatCount) {
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return 0;
  }
  if (descriptor && format > 0 && bytes >= sizeof(PIXELFORMATDESCRIPTOR)) Describe(format, descriptor);
  return kFormatCount;
}

BOOL WINAPI SwapBuffers(HDC hdc)
{
  SDL_Window* window = SdlWindowOf(FromHandle(hdc));
  if (!window) return FALSE;
  SDL_GL_SwapWindow(window);
  winapi::NoteBufferSwap();
  return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC hdc)
{
  DeviceContext* dc = FromHandle(hdc);
  SDL_Window* window = SdlWindowOf(dc);
  if (!window || dc->pixelFormat == 0) {
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return nullptr;
  }
  // SDL makes a new context current; WGL does not, so the previous one is
  // put back.
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  const bool sharing = MakeKeeperCurrent();
  if (sharing) SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  SDL_GLContext sdl = SDL_GL_CreateContext(window);
  if (sharing) SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  if (previous) SDL_GL_MakeCurrent(previousWindow, previous);
  else SDL_GL_MakeCurrent(window, nullptr);
  if (!sdl) {
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return nullptr;
  }
  auto* rc = new RenderingContext();
  rc->sdl = sdl;
  rc->dc = dc;
  g_contexts.insert(rc);
  return reinterpret_cast<HGLRC>(rc);
}

BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC context)
{
  if (!context) {
    if (g_current) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    g_current = nullptr;
    return TRUE;
  }
  RenderingContext* rc = FromHandle(context);
  DeviceContext* dc = FromHandle(hdc);
  SDL_Window* window = SdlWindowOf(dc);
  if (!rc || !window || dc->pixelFormat == 0 || SDL_GL_MakeCurrent(window, rc->sdl) != 0) {
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return FALSE;
  }
  rc->dc = dc;
  g_current = rc;
  ReadDescription(rc);
  return TRUE;
}

namespace winapi {

void FollowClientSize(Window* window)
{
  // Mesa sizes a window's buffers when a context is bound to its drawable and
  // at the first drawing after each swap. Binding the current context to a
  // drawable of its own for a moment sizes them anew at the next drawing.
  int width = 0, height = 0;
  ClientSize(window, &width, &height);
  if (window->glWidth == width && window->glHeight == height) return;
  window->glWidth = width;
  window->glHeight = height;
  if (!g_current || !g_current->dc || g_current->dc->window != window) return;
  SDL_Window* sdl = SDL_GL_GetCurrentWindow();
  if (!sdl || !AsideWindow()) return;
  if (SDL_GL_MakeCurrent(AsideWindow(), g_current->sdl) != 0) return;
  if (SDL_GL_MakeCurrent(sdl, g_current->sdl) == 0) return;
  // Left on the hidden window, the context would take every later frame:
  // none is current now, as after a failed wglMakeCurrent.
  std::fprintf(stderr, "SDL GL context: %s\n", SDL_GetError());
  std::fflush(stderr);
  SDL_GL_MakeCurrent(sdl, nullptr);
  g_current = nullptr;
}

}  // namespace winapi

BOOL WINAPI wglDeleteContext(HGLRC context)
{
  RenderingContext* rc = FromHandle(context);
  if (!rc) return FALSE;
  if (g_current == rc) wglMakeCurrent(nullptr, nullptr);
  SDL_GL_DeleteContext(rc->sdl);
  g_contexts.erase(rc);
  delete rc;
  return TRUE;
}

HGLRC WINAPI wglGetCurrentContext() { return reinterpret_cast<HGLRC>(g_current); }

HDC WINAPI wglGetCurrentDC() { return g_current ? reinterpret_cast<HDC>(g_current->dc) : nullptr; }

PROC WINAPI wglGetProcAddress(LPCSTR name)
{
  if (!g_current || !name) return nullptr;
  if (std::strcmp(name, "wglChoosePixelFormatARB") == 0)
    return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(&ChoosePixelFormatARB));
  if (std::strcmp(name, "wglSwapIntervalEXT") == 0)
    return g_current->swapControl ? reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(&SwapIntervalEXT))
                                  : nullptr;
  // SDL answers any name, so the context's own version and extensions decide.
  for (const EntrySource& source : kEntrySources) {
    if (std::strcmp(name, source.name) != 0) continue;
    if (!Offers(g_current, source)) return nullptr;
    return reinterpret_cast<PROC>(SDL_GL_GetProcAddress(name));
  }
  return nullptr;
}

void standin::KeepObjectsAcrossContexts(bool keep) { g_keepObjects = keep; }

void standin::SetGrantedSamples(HWND window, int samples)
{
  if (winapi::Window* record = winapi::WindowFromHandle(window)) record->samples = samples;
}
