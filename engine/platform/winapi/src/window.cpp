// Window classes and windows on SDL2. A window's SDL window is its client
// area; the frame that the Windows style would draw is only accounted for in
// window rectangles (the frame margins below), so that sizes and positions
// computed for Windows give the same client area here.
#include <windows.h>

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "module_internal.h"
#include "standin/testing.h"
#include "window_internal.h"

namespace {

constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorCannotFindClass = 1407;
constexpr DWORD kErrorClassAlreadyExists = 1410;
constexpr DWORD kErrorClassDoesNotExist = 1411;
constexpr DWORD kErrorClassHasWindows = 1412;
constexpr DWORD kErrorResourceNotFound = 1814;
constexpr DWORD kErrorFileNotFound = 2;
constexpr DWORD kErrorInvalidIconHandle = 1402;

// The places and sizes that a window rectangle is held to, as Windows holds
// them: X's coordinates are 16-bit, and a window of 65536 pixels or more
// across is one that X refuses.
constexpr int kLeastPlace = -32768;
constexpr int kMostPlace = 32767;
constexpr int kMostSize = 32767;
constexpr int kMostSdlSize = 16384;

int Held(long long value, int least, int most) { return int(std::clamp<long long>(value, least, most)); }

// Larger files are not read: an icon of every size up to 256 x 256 at 32 bits
// takes a small part of this.
constexpr size_t kMaxIconFileBytes = 16u << 20;

// Frame metrics of a desktop at 96 dots per inch.
constexpr LONG kSizingFrame = 8;  // sizing border plus padding
constexpr LONG kFixedFrame = 3;
constexpr LONG kThinBorder = 1;
constexpr LONG kCaption = 23;
constexpr LONG kMenuBar = 20;
constexpr LONG kClientEdge = 2;
// The narrowest window with a caption bar: room for its buttons.
constexpr LONG kMinTrackWidth = 136;

struct WindowClass {
  std::wstring name;
  WNDCLASSEXW info;
  ATOM atom = 0;
};

// The first atom of a registered class's name.
constexpr ATOM kFirstClassAtom = 0xC001;

struct Icon : HICON__ {
  SDL_Surface* surface = nullptr;
  ~Icon() { SDL_FreeSurface(surface); }
};

struct HWND__ g_desktop;
Icon g_stockIcon;
struct HICON__ g_arrowCursor;

std::vector<std::unique_ptr<WindowClass>>& Classes()
{
  static std::vector<std::unique_ptr<WindowClass>> classes;
  return classes;
}

std::vector<std::unique_ptr<winapi::Window>>& Owned()
{
  static std::vector<std::unique_ptr<winapi::Window>> windows;
  return windows;
}

std::vector<winapi::Window*>& Live()
{
  static std::vector<winapi::Window*> windows;
  return windows;
}

std::vector<std::unique_ptr<Icon>>& Icons()
{
  static std::vector<std::unique_ptr<Icon>> icons;
  return icons;
}

WindowClass* FindClass(const wchar_t* name)
{
  if (name == nullptr) return nullptr;
  for (auto& c : Classes())
    if (c->name == name) return c.get();
  return nullptr;
}

SDL_Rect DesktopBounds()
{
  SDL_Rect bounds = {0, 0, 0, 0};
  if (winapi::EnsureVideo()) SDL_GetDisplayBounds(0, &bounds);
  return bounds;
}

// Requests the visual the renderer needs before the window exists: on X11
// the GL visual is chosen when the window is created.
void SetGLAttributes(int samples)
{
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

void CopyOut(const std::wstring& from, LPWSTR to, int maxCount, int* copied)
{
  *copied = 0;
  if (to == nullptr || maxCount <= 0) return;
  int n = int(from.size());
  if (n > maxCount - 1) n = maxCount - 1;
  std::memcpy(to, from.data(), size_t(n) * sizeof(wchar_t));
  to[n] = 0;
  *copied = n;
}

// Reads a little-endian integer from an icon file's bytes.
unsigned ReadLE(const unsigned char* p, int bytes)
{
  unsigned v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Builds an SDL surface from the entry of an .ico file nearest to the wanted
// size. Entries stored as bitmaps (32-bit, or 24-bit with a mask) are read;
// PNG-compressed entries are not.
SDL_Surface* ReadIconFile(const char* path, int wanted)
{
  FILE* file = std::fopen(path, "rb");
  if (!file) return nullptr;
  struct stat info;
  if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) > kMaxIconFileBytes) {
    std::fclose(file);
    return nullptr;
  }
  // Streams that tell no size stop at the limit too.
  std::vector<unsigned char> data;
  unsigned char buffer[4096];
  size_t n;
  while (data.size() <= kMaxIconFileBytes && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    data.insert(data.end(), buffer, buffer + n);
  std::fclose(file);
  if (data.size() > kMaxIconFileBytes || data.size() < 6 || ReadLE(&data[0], 2) != 0 ||
      ReadLE(&data[2], 2) != 1)
    return nullptr;
  unsigned count = ReadLE(&data[4], 2);
  if (data.size() < 6 + size_t(count) * 16) return nullptr;
  int best = -1, bestDistance = 1 << 30;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* e = &data[6 + i * 16];
    int size = e[0] ? e[0] : 256;
    int distance = size > wanted ? size - wanted : wanted - size;
    if (distance < bestDistance) best = int(i), bestDistance = distance;
  }
  if (best < 0) return nullptr;
  const unsigned char* e = &data[6 + best * 16];
  size_t length = ReadLE(e + 8, 4), offset = ReadLE(e + 12, 4);
  if (offset >= data.size() || length > data.size() - offset || length < 40) return nullptr;
  const unsigned char* bmp = &data[offset];
  if (ReadLE(bmp, 4) != 40) return nullptr;  // not a BITMAPINFOHEADER (a PNG entry)
  int width = int(ReadLE(bmp + 4, 4));
  int height = int(ReadLE(bmp + 8, 4)) / 2;  // colour rows, then mask rows
  int bits = int(ReadLE(bmp + 14, 2));
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || (bits != 32 && bits != 24)) return nullptr;
  size_t colourStride = ((size_t(width) * bits / 8) + 3) & ~size_t(3);
  size_t maskStride = ((size_t(width) + 31) / 32) * 4;
  const unsigned char* colour = bmp + 40;
  const unsigned char* mask = colour + colourStride * height;
  if (size_t(mask - bmp) + (bits == 24 ? maskStride * height : 0) > length) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = colour + colourStride * (height - 1 - y);  // rows are stored bottom up
    const unsigned char* maskRow = mask + maskStride * (height - 1 - y);
    unsigned char* out = static_cast<unsigned char*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < width; ++x) {
      const unsigned char* px = row + x * (bits / 8);
      out[x * 4 + 0] = px[2];
      out[x * 4 + 1] = px[1];
      out[x * 4 + 2] = px[0];
      if (bits == 32) out[x * 4 + 3] = px[3];
      else out[x * 4 + 3] = (maskRow[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
    }
  }
  return surface;
}

}  // namespace

namespace winapi {

namespace {
bool g_videoTried = false;
bool g_videoStarted = false;
pthread_t g_videoThread;
bool g_displayHidden = false;  // a test control
}  // namespace

bool EnsureVideo()
{
  if (g_displayHidden) return false;
  if (!g_videoTried) {
    g_videoTried = true;
    // Closing the last window is a WM_CLOSE for the program to handle, not a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A window over the whole screen stays as it is when it loses the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    g_videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    g_videoThread = pthread_self();
    if (!g_videoStarted) std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
    if (g_videoStarted) TellDisplayErrors();
  }
  return g_videoStarted;
}

bool DisplayHidden() { return g_displayHidden; }

bool VideoStarted() { return g_videoStarted; }

bool OnVideoThread() { return g_videoStarted && pthread_equal(g_videoThread, pthread_self()); }

Window* WindowFromHandle(HWND window)
{
  if (window == nullptr) return nullptr;
  for (Window* w : Live())
    if (w == window) return w;
  return nullptr;
}

Window* WindowFromSdlId(Uint32 id)
{
  for (Window* w : Live())
    if (w->sdlId == id) return w;
  return MainWindow();
}

Window* MainWindow() { return Live().empty() ? nullptr : Live().front(); }

const std::vector<Window*>& AllWindows() { return Live(); }

RECT FrameMargins(DWORD style, DWORD exStyle, bool menu)
{
  LONG side = 0;
  if (style & WS_THICKFRAME) side = kSizingFrame;
  else if (style & WS_DLGFRAME) side = kFixedFrame;
  else if (style & WS_BORDER) side = kThinBorder;
  if (exStyle & WS_EX_CLIENTEDGE) side += kClientEdge;
  LONG top = side;
  if ((style & WS_CAPTION) == WS_CAPTION) top += kCaption;
  if (menu) top += kMenuBar;
  return RECT{side, top, side, side};
}

DWORD TopLevelStyle(DWORD style) { return (style & WS_CHILD) ? style : style | WS_CLIPSIBLINGS; }

DWORD TopLevelExStyle(DWORD style, DWORD exStyle)
{
  if (style & (WS_DLGFRAME | WS_THICKFRAME)) return exStyle | WS_EX_WINDOWEDGE;
  return exStyle & ~DWORD(WS_EX_WINDOWEDGE);
}

void ApplyStyle(Window* window)
{
  if (!window || !window->sdl) return;
  bool framed = (window->style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER)) != 0;
  // SDL keeps a full-screen window's border as it is.
  if (framed) LeaveWholeScreen(window);
  SDL_SetWindowBordered(window->sdl, framed ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(window->sdl, (window->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
  FollowWholeScreen(window);
}

namespace {

bool InWholeScreen(Window* window)
{
  return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// A borderless popup whose client area is the whole of a display.
bool CoversDisplay(Window* window, const RECT& client)
{
  if (!(window->style & WS_POPUP) || (window->style & (WS_CHILD | WS_CAPTION | WS_THICKFRAME))) return false;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) == 0 && client.left == b.x && client.top == b.y &&
        client.right == b.x + b.w && client.bottom == b.y + b.h)
      return true;
  }
  return false;
}

}  // namespace

void LeaveWholeScreen(Window* window)
{
  if (window && window->sdl && InWholeScreen(window)) SDL_SetWindowFullscreen(window->sdl, 0);
}

void FollowWholeScreen(Window* window, const RECT* client)
{
  if (!window || !window->sdl) return;
  RECT now;
  if (!client) {
    int cw = 0, ch = 0;
    ClientSize(window, &cw, &ch);
    const POINT origin = ClientOrigin(window);
    now = RECT{origin.x, origin.y, origin.x + cw, origin.y + ch};
    client = &now;
  }
  const bool covers = CoversDisplay(window, *client);
  if (covers == InWholeScreen(window)) return;
  SDL_SetWindowFullscreen(window->sdl, covers ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void ClientSize(Window* window, int* width, int* height)
{
  *width = *height = 0;
  if (!window || !window->sdl) return;
  SDL_GetWindowSize(window->sdl, width, height);
  if (window->emptyWidth && *width == 1) *width = 0;
  if (window->emptyHeight && *height == 1) *height = 0;
}

void SetClientSize(Window* window, int width, int height)
{
  window->emptyWidth = width < 1;
  window->emptyHeight = height < 1;
  SDL_SetWindowSize(window->sdl, width < 1 ? 1 : width, height < 1 ? 1 : height);
  FollowClientSize(window);
}

POINT ClientOrigin(Window* window)
{
  POINT p = {0, 0};
  if (window && window->sdl) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    p.x = x;
    p.y = y;
  }
  return p;
}

bool Shows(Window* window)
{
  if (!window || !window->sdl || !(window->style & WS_VISIBLE) || window->minimizing) return false;
  return !(SDL_GetWindowFlags(window->sdl) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

// The same conversions as the code-page calls, so that every text crossing
// the stand-in is decoded by one rule (ill-formed UTF-8 becomes U+FFFD).
std::string Utf8FromWide(const wchar_t* text)
{
  std::string out;
  if (!text || !*text) return out;
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return out;
  out.resize(size_t(length));
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], length, nullptr, nullptr);
  out.resize(size_t(length) - 1);  // without the NUL
  return out;
}

std::wstring WideFromUtf8(const char* text)
{
  std::wstring out;
  if (!text || !*text) return out;
  int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 1) return out;
  out.resize(size_t(length));
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], length);
  out.resize(size_t(length) - 1);
  return out;
}

}  // namespace winapi

using winapi::Window;

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* windowClass)
{
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
  if (FindClass(windowClass->lpszClassName)) {
    SetLastError(kErrorClassAlreadyExists);
    return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->name = windowClass->lpszClassName;
  c->info = *windowClass;
  c->info.lpszClassName = nullptr;  // the copy in name is the one kept
  c->info.lpszMenuName = nullptr;
  // A class's atom is no other registered class's: the lowest that none
  // holds, as an unregistered class's atom is given again.
  c->atom = kFirstClassAtom;
  while (std::any_of(Classes().begin(), Classes().end(),
                     [&](const auto& other) { return other->atom == c->atom; }))
    ++c->atom;
  Classes().push_back(std::move(c));
  return Classes().back()->atom;
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE)
{
  WindowClass* c = FindClass(className);
  if (!c) {
    SetLastError(kErrorClassDoesNotExist);
    return FALSE;
  }
  for (Window* w : winapi::AllWindows()) {
    if (w->className == c->name) {
      SetLastError(kErrorClassHasWindows);
      return FALSE;
    }
  }
  auto& classes = Classes();
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (it->get() == c) {
      classes.erase(it);
      break;
    }
  }
  return TRUE;
}

namespace {

// A window with a sizing frame, or one that is neither a popup nor a child,
// keeps its outer size between the tracking limits.
void KeepTrackingSize(DWORD style, DWORD exStyle, bool menu, int* width, int* height)
{
  if (!(style & WS_THICKFRAME) && (style & (WS_POPUP | WS_CHILD))) return;
  const RECT frame = winapi::FrameMargins(style, exStyle, menu);
  int minWidth = frame.left + frame.right;
  if ((style & WS_CAPTION) == WS_CAPTION) minWidth = std::max<int>(minWidth, kMinTrackWidth);
  const int minHeight = frame.top + frame.bottom;
  *width = std::min(std::max(*width, minWidth), GetSystemMetrics(SM_CXMAXTRACK));
  *height = std::min(std::max(*height, minHeight), GetSystemMetrics(SM_CYMAXTRACK));
}

// The screen place of a client area whose frame starts at `place`, within
// the places that X takes.
int ClientPlace(int place, LONG margin) { return Held((long long)place + margin, kLeastPlace, kMostPlace); }

}  // namespace

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
  WindowClass* c = FindClass(className);
  if (!c) {
    SetLastError(kErrorCannotFindClass);
    return nullptr;
  }
  if (!winapi::EnsureVideo()) {
    SetLastError(kErrorInvalidWindowHandle);
    return nullptr;
  }
  style = winapi::TopLevelStyle(style);
  if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION;  // an overlapped window has a caption
  exStyle = winapi::TopLevelExStyle(style, exStyle);
  RECT frame = winapi::FrameMargins(style, exStyle, menu != nullptr);
  if (width != CW_USEDEFAULT) KeepTrackingSize(style, exStyle, menu != nullptr, &width, &height);
  const long long askedW = width == CW_USEDEFAULT ? 640 : (long long)width - frame.left - frame.right;
  const long long askedH = width == CW_USEDEFAULT ? 480 : (long long)height - frame.top - frame.bottom;
  int clientW = Held(askedW, 1, kMostSize);
  int clientH = Held(askedH, 1, kMostSize);
  int clientX = x == CW_USEDEFAULT ? int(SDL_WINDOWPOS_UNDEFINED) : ClientPlace(x, frame.left);
  int clientY = x == CW_USEDEFAULT ? int(SDL_WINDOWPOS_UNDEFINED) : ClientPlace(y, frame.top);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  if (!(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER))) flags |= SDL_WINDOW_BORDERLESS;
  if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;

  std::string title = winapi::Utf8FromWide(windowName);
  int samples = 4;
  SetGLAttributes(samples);
  // SDL makes no window larger than its limit; it sizes one larger after.
  const int madeW = std::min(clientW, kMostSdlSize), madeH = std::min(clientH, kMostSdlSize);
  SDL_Window* sdl = SDL_CreateWindow(title.c_str(), clientX, clientY, madeW, madeH, flags);
  if (!sdl) {
    samples = 0;  // no multisampled visual: try again without
    SetGLAttributes(samples);
    sdl = SDL_CreateWindow(title.c_str(), clientX, clientY, madeW, madeH, flags);
  }
  if (!sdl) {
    std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
    SetLastError(kErrorInvalidWindowHandle);
    return nullptr;
  }
  if (madeW != clientW || madeH != clientH) SDL_SetWindowSize(sdl, clientW, clientH);

  auto record = std::make_unique<Window>();
  Window* w = record.get();
  w->sdl = sdl;
  w->sdlId = SDL_GetWindowID(sdl);
  w->samples = samples;
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->className = c->name;
  w->title = windowName ? windowName : L"";
  w->proc = c->info.lpfnWndProc;
  w->icon = c->info.hIcon;
  w->cursor = c->info.hCursor;
  w->emptyWidth = askedW < 1;
  w->emptyHeight = askedH < 1;
  w->needsPaint = true;
  Owned().push_back(std::move(record));
  Live().push_back(w);

  for (auto& icon : Icons())
    if (icon.get() == w->icon && icon->surface) SDL_SetWindowIcon(sdl, icon->surface);
  winapi::FollowWholeScreen(w);
  if (style & WS_VISIBLE) ShowWindow(w, SW_SHOW);
  return w;
}

BOOL WINAPI DestroyWindow(HWND window)
{
  winapi::Window* w = winapi::WindowFromHandle(window);
  if (!w) {
    SetLastError(kErrorInvalidWindowHandle);
    return FALSE;
  }
  if (w->proc) w->proc(window, WM_DESTROY, 0, 0);
  std::vector<winapi::Window*>& live = Live();
  live.erase(std::find(live.begin(), live.end(), w));
  // The record stays owned, so no later window gets the same handle.
  if (w->sdl) SDL_DestroyWindow(w->sdl);
  w->sdl = nullptr;
  return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
  if (!rect) return FALSE;
  RECT frame = winapi::FrameMargins(style, exStyle, menu != FALSE);
  rect->left -= frame.left;
  rect->top -= frame.top;
  rect->right += frame.right;
  rect->bottom += frame.bottom;
  return TRUE;
}

int WINAPI GetSystemMetrics(int index)
{
  SDL_Rect bounds = DesktopBounds();
  switch (index) {
    case SM_CXSCREEN:
      return bounds.w;
    case SM_CYSCREEN:
      return bounds.h;
    case SM_XVIRTUALSCREEN:
      return winapi::VirtualScreenBounds().x;
    case SM_YVIRTUALSCREEN:
      return winapi::VirtualScreenBounds().y;
    case SM_CXVIRTUALSCREEN:
      return winapi::VirtualScreenBounds().w;
    case SM_CYVIRTUALSCREEN:
      return winapi::VirtualScreenBounds().h;
    case SM_CXMINTRACK:
      return kMinTrackWidth;
    case SM_CYMINTRACK:
      return kCaption + 2 * kSizingFrame;
    case SM_CXMAXTRACK:
      return winapi::VirtualScreenBounds().w + 2 * kSizingFrame;
    case SM_CYMAXTRACK:
      return winapi::VirtualScreenBounds().h + 2 * kSizingFrame;
    default:
      return 0;
  }
}

HWND WINAPI GetDesktopWindow() { return &g_desktop; }

namespace {

// The client area of a window (or of the desktop) in screen coordinates, and
// the frame around it; false for a handle that names no window.
bool ClientArea(HWND window, RECT* screen, RECT* frame)
{
  if (window == &g_desktop) {
    SDL_Rect b = DesktopBounds();
    *screen = RECT{b.x, b.y, b.x + b.w, b.y + b.h};
    *frame = RECT{0, 0, 0, 0};
    return true;
  }
  Window* w = winapi::WindowFromHandle(window);
  if (!w) {
    SetLastError(kErrorInvalidWindowHandle);
    return false;
  }
  int cw = 0, ch = 0;
  winapi::ClientSize(w, &cw, &ch);
  POINT o = winapi::ClientOrigin(w);
  *screen = RECT{o.x, o.y, o.x + cw, o.y + ch};
  *frame = winapi::FrameMargins(w->style, w->exStyle);
  return true;
}

}  // namespace

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect)
{
  RECT client, frame;
  if (!rect || !ClientArea(window, &client, &frame)) return FALSE;
  *rect = RECT{client.left - frame.left, client.top - frame.top, client.right + frame.right,
               client.bottom + frame.bottom};
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect)
{
  RECT client, frame;
  if (!rect || !ClientArea(window, &client, &frame)) return FALSE;
  *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

namespace {

// Where a window is: its frame and client rectangles on the screen, whether
// it shows, and whether it is minimised or maximised.
struct Placement {
  RECT frame = {0, 0, 0, 0};
  RECT client = {0, 0, 0, 0};
  bool visible = false;
  Uint32 state = 0;
};

Placement PlacementOf(Window* w)
{
  Placement p;
  GetWindowRect(w, &p.frame);
  POINT origin = winapi::ClientOrigin(w);
  int cw = 0, ch = 0;
  winapi::ClientSize(w, &cw, &ch);
  p.client = RECT{origin.x, origin.y, origin.x + cw, origin.y + ch};
  p.visible = (w->style & WS_VISIBLE) != 0;
  p.state = SDL_GetWindowFlags(w->sdl) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED);
  return p;
}

bool SameSize(const RECT& a, const RECT& b)
{
  return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

bool SameCorner(const RECT& a, const RECT& b) { return a.left == b.left && a.top == b.top; }

// The flags that Windows adds to a change's own: what stays as it was.
UINT FlagsOfChange(const Placement& before, const Placement& after, UINT flags)
{
  if (SameSize(before.frame, after.frame)) flags |= SWP_NOSIZE;
  if (SameCorner(before.frame, after.frame)) flags |= SWP_NOMOVE;
  if (SameSize(before.client, after.client)) flags |= winapi::kSwpNoClientSize;
  if (SameCorner(before.client, after.client)) flags |= winapi::kSwpNoClientMove;
  if (before.state != after.state) flags |= winapi::kSwpStateChanged;
  return flags;
}

// Sends the window procedure a WM_WINDOWPOS message of the window rectangle.
void SendPlacement(Window* w, UINT message, HWND insertAfter, const RECT& frame, UINT flags)
{
  WINDOWPOS pos = {w,
                   insertAfter,
                   int(frame.left),
                   int(frame.top),
                   int(frame.right - frame.left),
                   int(frame.bottom - frame.top),
                   flags};
  SendMessageW(w, message, 0, reinterpret_cast<LPARAM>(&pos));
}

// After a change of place, size or showing, the window procedure hears of it
// before the call that made it returns, as on Windows: WM_WINDOWPOSCHANGED,
// which DefWindowProcW turns into WM_MOVE and WM_SIZE. A change that changed
// nothing is not told.
void TellChange(Window* w, HWND insertAfter, const Placement& before, UINT flags)
{
  const Placement after = PlacementOf(w);
  flags = FlagsOfChange(before, after, flags);
  if (before.visible == after.visible) flags &= ~UINT(SWP_SHOWWINDOW | SWP_HIDEWINDOW);
  const UINT unchanged =
      SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | winapi::kSwpNoClientSize | winapi::kSwpNoClientMove;
  const UINT told = unchanged | SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW | winapi::kSwpStateChanged;
  if ((flags & told) == unchanged) return;
  SendPlacement(w, WM_WINDOWPOSCHANGED, insertAfter, after.frame, flags);
}

// ShowWindow's change of the SDL window, without its messages.
void Show(Window* w, int command)
{
  Uint32 flags = SDL_GetWindowFlags(w->sdl);
  switch (command) {
    case SW_HIDE:
      SDL_HideWindow(w->sdl);
      w->style &= ~WS_VISIBLE;
      return;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      SDL_ShowWindow(w->sdl);
      SDL_MinimizeWindow(w->sdl);
      w->minimizing = true;
      break;
    case SW_MAXIMIZE:
      SDL_ShowWindow(w->sdl);
      SDL_MaximizeWindow(w->sdl);
      w->minimizing = false;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      SDL_ShowWindow(w->sdl);
      w->minimizing = false;
      if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) SDL_RestoreWindow(w->sdl);
      break;
    default:
      SDL_ShowWindow(w->sdl);
      break;
  }
  w->style |= WS_VISIBLE;
  w->needsPaint = true;
}

}  // namespace

BOOL WINAPI ShowWindow(HWND window, int command)
{
  Window* w = winapi::WindowFromHandle(window);
  if (!w) return FALSE;
  const Placement before = PlacementOf(w);
  const UINT flags = SWP_NOZORDER | (command == SW_HIDE ? SWP_HIDEWINDOW : SWP_SHOWWINDOW);
  const bool changesState = command != SW_HIDE && command != SW_SHOW && command != SW_SHOWNA;
  if (changesState || before.visible != (command != SW_HIDE)) {
    SendPlacement(w, WM_WINDOWPOSCHANGING, nullptr, before.frame, flags | SWP_NOSIZE | SWP_NOMOVE);
    if (!winapi::WindowFromHandle(window)) return before.visible ? TRUE : FALSE;
  }
  Show(w, command);
  TellChange(w, nullptr, before, flags);
  return before.visible ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND window)
{
  Window* w = winapi::WindowFromHandle(window);
  if (!w) return FALSE;
  if (w->needsPaint) SendMessageW(w, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
  Window* w = winapi::WindowFromHandle(window);
  if (!w) {
    SetLastError(kErrorInvalidWindowHandle);
    return FALSE;
  }
  const Placement before = PlacementOf(w);
  // Places and sizes are held to what window rectangles can take, before the
  // window procedure hears of them; the procedure may change them before they
  // are applied.
  if (!(flags & SWP_NOMOVE)) x = Held(x, kLeastPlace, kMostPlace), y = Held(y, kLeastPlace, kMostPlace);
  if (!(flags & SWP_NOSIZE)) cx = Held(cx, 0, kMostSize), cy = Held(cy, 0, kMostSize);
  WINDOWPOS pos = {window, insertAfter, x, y, cx, cy, flags};
  if (!(flags & SWP_NOSIZE) && cx == before.frame.right - before.frame.left &&
      cy == before.frame.bottom - before.frame.top)
    pos.flags |= SWP_NOSIZE;
  if (!(flags & SWP_NOMOVE) && x == before.frame.left && y == before.frame.top) pos.flags |= SWP_NOMOVE;
  if (!(flags & SWP_NOSENDCHANGING))
    SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!winapi::WindowFromHandle(window)) return FALSE;  // destroyed by its procedure
  insertAfter = pos.hwndInsertAfter;
  x = pos.x, y = pos.y, cx = pos.cx, cy = pos.cy;
  flags = (flags & ~UINT(SWP_NOSIZE | SWP_NOMOVE)) | (pos.flags & (SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER));

  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOPMOST) {
      SDL_SetWindowAlwaysOnTop(w->sdl, SDL_TRUE);
      w->exStyle |= WS_EX_TOPMOST;
    } else if (insertAfter == HWND_NOTOPMOST) {
      SDL_SetWindowAlwaysOnTop(w->sdl, SDL_FALSE);
      w->exStyle &= ~WS_EX_TOPMOST;
    } else if (insertAfter == HWND_TOP && !(flags & SWP_NOACTIVATE)) {
      SDL_RaiseWindow(w->sdl);
    }
  }
  if (flags & SWP_FRAMECHANGED) winapi::ApplyStyle(w);
  // SDL holds a full-screen window's place and size: the state is left
  // first, and taken again below when the window still covers a display.
  if ((flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) winapi::LeaveWholeScreen(w);
  RECT frame = winapi::FrameMargins(w->style, w->exStyle);
  // The client area asked for: the window manager may hold the window
  // elsewhere (off a panel) until it is given the full-screen state.
  long long askedX = before.client.left, askedY = before.client.top;
  long long askedW = before.client.right - before.client.left,
            askedH = before.client.bottom - before.client.top;
  if (!(flags & SWP_NOSIZE)) {
    KeepTrackingSize(w->style, w->exStyle, false, &cx, &cy);
    askedW = Held((long long)cx - frame.left - frame.right, INT_MIN, kMostSize);
    askedH = Held((long long)cy - frame.top - frame.bottom, INT_MIN, kMostSize);
    winapi::SetClientSize(w, int(askedW), int(askedH));
  }
  if (!(flags & SWP_NOMOVE)) {
    askedX = ClientPlace(x, frame.left);
    askedY = ClientPlace(y, frame.top);
    SDL_SetWindowPosition(w->sdl, int(askedX), int(askedY));
  }
  if (flags & SWP_SHOWWINDOW) Show(w, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) Show(w, SW_HIDE);
  const RECT asked = {LONG(askedX), LONG(askedY), Held(askedX + askedW, INT_MIN, INT_MAX),
                      Held(askedY + askedH, INT_MIN, INT_MAX)};
  winapi::FollowWholeScreen(w, &asked);
  TellChange(w, insertAfter, before, flags);
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, const RECT* rect)
{
  Window* w = winapi::WindowFromHandle(window);
  if (w) w->needsPaint = false;
  return TRUE;
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
  for (Window* w : winapi::AllWindows()) {
    if (className && w->className != className) continue;
    if (windowName && w->title != windowName) continue;
    return w;
  }
  return nullptr;
}

int WINAPI GetClassNameW(HWND window, LPWSTR className, int maxCount)
{
  Window* w = winapi::WindowFromHandle(window);
  if (!w) {
    SetLastError(kErrorInvalidWindowHandle);
    return 0;
  }
  int copied = 0;
  CopyOut(w->className, className, maxCount, &copied);
  return copied;
}

int WINAPI GetWindowTextW(HWND window, LPWSTR text, int maxCount)
{
  Window* w = winapi::WindowFromHandle(window);
  if (!w) {
    SetLastError(kErrorInvalidWindowHandle);
    return 0;
  }
  int copied = 0;
  CopyOut(w->title, text, maxCount, &copied);
  return copied;
}

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
  if (type != IMAGE_ICON || !(flags & LR_LOADFROMFILE) || name == nullptr) {
    SetLastError(kErrorResourceNotFound);  // the program carries no resources
    return nullptr;
  }
  SDL_Surface* surface = ReadIconFile(name, cx > 0 ? cx : 32);
  if (!surface) {
    SetLastError(kErrorFileNotFound);
    return nullptr;
  }
  auto icon = std::make_unique<Icon>();
  icon->surface = surface;
  Icons().push_back(std::move(icon));
  return static_cast<HICON>(Icons().back().get());
}

BOOL WINAPI DestroyIcon(HICON icon)
{
  auto& icons = Icons();
  auto found = std::find_if(icons.begin(), icons.end(), [icon](const auto& i) { return i.get() == icon; });
  if (found == icons.end()) {
    SetLastError(kErrorInvalidIconHandle);
    return FALSE;
  }
  icons.erase(found);
  return TRUE;
}

HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name)
{
  if (instance == nullptr && name == MAKEINTRESOURCEW(32512)) return &g_stockIcon;  // IDI_APPLICATION
  SetLastError(kErrorResourceNotFound);  // the program carries no icon resources
  return nullptr;
}

HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
  if (instance == nullptr && name == MAKEINTRESOURCEW(32512)) return &g_arrowCursor;  // IDC_ARROW
  SetLastError(kErrorResourceNotFound);
  return nullptr;
}

namespace standin {

void HideDisplay(bool hidden) { winapi::g_displayHidden = hidden; }

void ResizeFromOutside(HWND window, int width, int height)
{
  if (Window* w = winapi::WindowFromHandle(window)) SDL_SetWindowSize(w->sdl, width, height);
}

}  // namespace standin
