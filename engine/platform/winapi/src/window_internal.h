// The stand-in's window records, shared by its window, message, GL and
// window-mode sources. An HWND of the stand-in points at a winapi::Window.
#pragma once
#include <windows.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace winapi {

struct Window : HWND__ {
  SDL_Window* sdl = nullptr;
  Uint32 sdlId = 0;
  // Multisample count of the GL visual the window was created with: 4, or 0
  // when the display refused multisampling. On X11 the visual is fixed at
  // creation, so a GL context made later for this window gets this count.
  int samples = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::wstring className;
  std::wstring title;
  WNDPROC proc = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  // The client area was sized to nothing across or down; an SDL window
  // keeps at least one pixel, which then counts as none.
  bool emptyWidth = false;
  bool emptyHeight = false;
  bool needsPaint = false;  // an invalid client area makes PeekMessageW yield WM_PAINT
  bool touchRegistered = false;
  ULONG touchFlags = 0;
  // The last WM_SIZE the window procedure was sent or posted: the display's
  // later report of a change already told is not posted again.
  bool sizeTold = false;
  // The client size that the GL buffers were last made to follow.
  int glWidth = -1, glHeight = -1;
  WPARAM toldKind = 0;
  LPARAM toldSize = 0;
  // ShowWindow minimised the window and the display has not told it since:
  // a window manager minimises a window some time after it is asked to. A
  // message box over the window is held apart from it meanwhile (debug.cpp),
  // and puts the mark away once the minimise turned out not to come.
  bool minimizing = false;
};

// Flags of a WINDOWPOS that only the system sets: the client area kept its
// size, kept its place on the screen, or the window was minimised, maximised
// or restored.
constexpr UINT kSwpNoClientSize = 0x0800;
constexpr UINT kSwpNoClientMove = 0x1000;
constexpr UINT kSwpStateChanged = 0x8000;

// The WM_SIZE that tells the window's state now (wParam SIZE_RESTORED,
// SIZE_MINIMIZED or SIZE_MAXIMIZED, lParam the client size), noted as told;
// false when it is the one the window procedure was told last.
bool TellSize(Window* window, WPARAM* kind, LPARAM* size);

// Starts SDL's video once (false when there is no display to open windows on).
// SDL events are then read only by PeekMessageW on the thread that started it:
// nothing else in the program may take events off SDL's queue.
bool EnsureVideo();
bool VideoStarted();
bool OnVideoThread();
// While the display is hidden (a test control), nothing that it reports
// becomes a message.
bool DisplayHidden();
// From video's start on, an error that the display answers a request with is
// told on standard error instead of ending the program (x_display.cpp).
void TellDisplayErrors();
// Errors on this connection of the stand-in's own are not told while it is
// quiet: what it asks of other programs' windows may fail as they go.
void QuietDisplayErrors(struct _XDisplay* connection, bool quiet);

// The live window behind a handle; null for null, the desktop and unknown handles.
Window* WindowFromHandle(HWND window);
// The window an SDL event of this window id belongs to; the main window when
// the id names none (events pushed without a window, such as SDL_QUIT).
Window* WindowFromSdlId(Uint32 id);
// The first window created (the program's main window), or null.
Window* MainWindow();
// Every live window, in the order of creation (main thread only).
const std::vector<Window*>& AllWindows();

// Whether the window shows on the screen: visible and not minimised (nor
// being minimised).
bool Shows(Window* window);

// Thickness of the frame that a style adds around the client area on each
// side (AdjustWindowRectEx's margins, as positive numbers).
RECT FrameMargins(DWORD style, DWORD exStyle, bool menu = false);
// The style words that a window really has for these: a top-level window
// keeps WS_CLIPSIBLINGS, and WS_EX_WINDOWEDGE follows its frame.
DWORD TopLevelStyle(DWORD style);
DWORD TopLevelExStyle(DWORD style, DWORD exStyle);
// Gives the SDL window the border and resizability of the record's style.
void ApplyStyle(Window* window);
// A borderless popup over the whole of a display covers the task bar and
// panels, as on Windows: the window manager is asked for its full-screen
// state (SDL's desktop full screen), which the window gives up when it
// leaves that size or style. Leave gives it up before a change of place or
// size, which SDL holds back in that state; Follow takes or gives it up as
// the window's style and client area (by default the one it has now) are.
void LeaveWholeScreen(Window* window);
void FollowWholeScreen(Window* window, const RECT* client = nullptr);
// The rectangle spanning every display (user_window.cpp).
SDL_Rect VirtualScreenBounds();
// Screen position of the client area's top left corner.
POINT ClientOrigin(Window* window);
// Size of the client area, which may be 0 across or down.
void ClientSize(Window* window, int* width, int* height);
// Sizes the client area; a size below one pixel is kept as 0.
void SetClientSize(Window* window, int width, int height);

// The back buffer of a window's GL context follows the client area's size
// from the next drawing on, as on Windows (gdi.cpp).
void FollowClientSize(Window* window);

// Converts between the wide strings of the Windows calls and UTF-8.
std::string Utf8FromWide(const wchar_t* text);
std::wstring WideFromUtf8(const char* text);

// Translates one SDL event into the messages of the window it belongs to.
void PostSdlEvent(const SDL_Event& event);

}  // namespace winapi
