// A message box and its owner on the X display. On Windows a box whose
// owner is activated (its task bar button, Alt+Tab) is activated in its
// place, and stays in front of it. SDL's box shows from a process of its
// own, on a connection of its own, and is made a dialog of its owner once,
// when it opens: the stand-in follows the owner from a connection and a
// thread of its own while the box shows, makes the box the owner's dialog
// once the owner shows, and activates the box whenever the owner takes the
// focus.
#include <windows.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "message_box_owner_internal.h"
#include "standin/testing.h"
#include "window_internal.h"

namespace {

// SDL shows the box from a child process, which it forks while the watch
// runs. The child holds the forking thread alone: a lock that the watch's
// thread held at the fork (a sanitizer's allocator, which a thread's start
// uses too, the display errors') stays held there for ever, and the box
// hangs at its first use of it. The box opens once the watch's thread has
// started and finished its first round of work; after that the watch works
// only while it holds g_working, which a fork takes first, so that the
// process forks while the watch waits for the display, holding nothing.
pthread_mutex_t g_working = PTHREAD_MUTEX_INITIALIZER;
void TakeWorking() { pthread_mutex_lock(&g_working); }
void GiveWorking() { pthread_mutex_unlock(&g_working); }
std::once_flag g_forkOrder;

std::atomic<standin::BoxWatchHook> g_watchHook{nullptr};

// ICCCM's WM_STATE value of a minimised window.
constexpr unsigned long kIconicState = 3;
// _NET_ACTIVE_WINDOW's source of a request from a pager or task bar, which
// window managers carry out without holding it back as focus stealing.
constexpr long kSourcePager = 2;

enum AtomIndex {
  kWmState,
  kNetWmState,
  kNetWmStateHidden,
  kNetActiveWindow,
  kNetWmName,
  kNetWmWindowType,
  kNetWmWindowTypeDialog,
  kAtomCount
};
const char* kAtomNames[kAtomCount] = {
    "WM_STATE",     "_NET_WM_STATE",       "_NET_WM_STATE_HIDDEN",      "_NET_ACTIVE_WINDOW",
    "_NET_WM_NAME", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"};

// A property's items, of 8 bits (char) or 32 bits (which Xlib hands over
// as longs); none where the window or the property is not there, or the
// property's items are of another size.
template <typename Item>
std::vector<Item> Read(Display* display, ::Window window, Atom property)
{
  constexpr int kFormat = sizeof(Item) == 1 ? 8 : 32;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Item> items;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == kFormat) {
    const Item* values = reinterpret_cast<const Item*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

std::string ReadText(Display* display, ::Window window, Atom property)
{
  const std::vector<char> text = Read<char>(display, window, property);
  return std::string(text.begin(), text.end());
}

std::vector<unsigned long> ReadItems(Display* display, ::Window window, Atom property)
{
  return Read<unsigned long>(display, window, property);
}

bool Holds(const std::vector<unsigned long>& items, unsigned long value)
{
  return std::find(items.begin(), items.end(), value) != items.end();
}

}  // namespace

namespace winapi {

struct BoxOwner::Watch {
  Display* display = nullptr;
  Atom atoms[kAtomCount] = {};
  ::Window root = None;
  ::Window owner = None;
  std::string caption;
  // The top-level windows made since the watch began, until one is the box.
  std::vector<::Window> candidates;
  ::Window box = None;
  bool managed = false;     // a window manager runs, which carries out minimising
  bool minimising = false;  // a minimise of the owner is on its way
  bool dialog = false;      // the box is a dialog of the owner
  bool ownerActive = false;
  // The focus or the active window changed since the box was last brought
  // in line: the owner may have taken the focus and lost it again since.
  bool focusMoved = false;
  bool ownerTookFocus = false;  // since the box last took it
  bool minimiseNotComing = false;
  int stop[2] = {-1, -1};
  std::thread thread;
  // The thread has started and finished its first round.
  std::mutex startLock;
  std::condition_variable startDone;
  bool started = false;

  // Whether the owner shows: mapped, and neither minimised nor hidden by the
  // window manager.
  bool OwnerShows()
  {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, owner, &attributes) || attributes.map_state != IsViewable)
      return false;
    const std::vector<unsigned long> state = ReadItems(display, owner, atoms[kWmState]);
    if (!state.empty() && state[0] == kIconicState) return false;
    return !Holds(ReadItems(display, owner, atoms[kNetWmState]), atoms[kNetWmStateHidden]);
  }

  // Whether the owner has the focus: the window manager's active window, or
  // the display's input focus where no window manager tells it.
  bool OwnerHasFocus()
  {
    const std::vector<unsigned long> active = ReadItems(display, root, atoms[kNetActiveWindow]);
    if (!active.empty() && active[0] == owner) return true;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == owner;
  }

  // Whether the window is the box: a dialog of the box's caption.
  bool IsBox(::Window window)
  {
    if (!Holds(ReadItems(display, window, atoms[kNetWmWindowType]), atoms[kNetWmWindowTypeDialog]))
      return false;
    const std::string name = ReadText(display, window, atoms[kNetWmName]);
    return (name.empty() ? ReadText(display, window, XA_WM_NAME) : name) == caption;
  }

  void Examine(::Window window)
  {
    if (box != None || !IsBox(window)) return;
    box = window;
    for (::Window other : candidates)
      if (other != box) XSelectInput(display, other, NoEventMask);
    candidates.clear();
  }

  // The box has been taken in by the window manager, or shows where none
  // runs: a request to activate it is carried out.
  bool BoxReady()
  {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, box, &attributes)) return false;
    return attributes.map_state == IsViewable || !ReadItems(display, box, atoms[kWmState]).empty();
  }

  void ActivateBox()
  {
    if (managed) {
      XEvent event = {};
      event.xclient.type = ClientMessage;
      event.xclient.window = box;
      event.xclient.message_type = atoms[kNetActiveWindow];
      event.xclient.format = 32;
      event.xclient.data.l[0] = kSourcePager;
      event.xclient.data.l[1] = CurrentTime;
      event.xclient.data.l[2] = long(owner);
      XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
      XRaiseWindow(display, box);
      XSetInputFocus(display, box, RevertToParent, CurrentTime);
    }
  }

  void Handle(const XEvent& event)
  {
    switch (event.type) {
      case CreateNotify:
        if (box == None && event.xcreatewindow.parent == root && !event.xcreatewindow.override_redirect) {
          XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask | PropertyChangeMask);
          candidates.push_back(event.xcreatewindow.window);
          Examine(event.xcreatewindow.window);
        }
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == box) box = None;
        candidates.erase(std::remove(candidates.begin(), candidates.end(), event.xdestroywindow.window),
                         candidates.end());
        break;
      case FocusIn:
        if (event.xfocus.window == owner) focusMoved = true;
        break;
      case MapNotify:
      case ReparentNotify:
      case PropertyNotify: {
        if (event.type == PropertyNotify && event.xproperty.window == root &&
            event.xproperty.atom == atoms[kNetActiveWindow])
          focusMoved = true;
        const ::Window window = event.type == MapNotify        ? event.xmap.window
                                : event.type == ReparentNotify ? event.xreparent.window
                                                               : event.xproperty.window;
        if (std::find(candidates.begin(), candidates.end(), window) != candidates.end()) Examine(window);
        break;
      }
      default:
        break;
    }
  }

  // Brings the box in line with the owner as it is now.
  void Follow()
  {
    const bool shows = OwnerShows();
    // The window manager has minimised the owner.
    if (minimising && !shows) minimising = false;
    const bool active = OwnerHasFocus();
    if (active && (!ownerActive || focusMoved)) {
      ownerTookFocus = true;
      // A window that takes the focus and shows is not being minimised.
      if (minimising && shows) minimising = false, minimiseNotComing = true;
    }
    ownerActive = active;
    focusMoved = false;
    if (box == None) return;
    if (!dialog && shows && !minimising) {
      XSetTransientForHint(display, box, owner);
      dialog = true;
    }
    if (ownerTookFocus && BoxReady()) {
      ownerTookFocus = false;
      ActivateBox();
    }
  }

  // Handles what the display has sent and brings the box in line; then
  // whether more has come meanwhile.
  bool Work()
  {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      Handle(event);
    }
    Follow();
    if (standin::BoxWatchHook hook = g_watchHook.load()) hook();
    XFlush(display);
    return XEventsQueued(display, QueuedAlready) > 0;
  }

  void Run()
  {
    const int connection = ConnectionNumber(display);
    for (bool first = true;; first = false) {
      TakeWorking();
      const bool more = Work();
      GiveWorking();
      if (first) {
        std::lock_guard<std::mutex> hold(startLock);
        started = true;
        startDone.notify_one();
      }
      if (more) continue;
      pollfd ready[2] = {{connection, POLLIN, 0}, {stop[0], POLLIN, 0}};
      if (poll(ready, 2, -1) < 0 && errno != EINTR) return;
      if (ready[1].revents) return;
      if (ready[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
    }
  }
};

BoxOwner::BoxOwner(Window* owner, const char* caption)
{
  if (!owner || !owner->sdl) return;
  opensAsDialog_ = Shows(owner);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(owner->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // What the program asked of its window has reached the display.
  if (OnVideoThread()) XSync(info.info.x11.display, False);
  std::call_once(g_forkOrder, [] { pthread_atfork(TakeWorking, GiveWorking, GiveWorking); });
  auto watch = std::make_unique<Watch>();
  watch->display = XOpenDisplay(DisplayString(info.info.x11.display));
  if (!watch->display) return;
  Display* display = watch->display;
  // The box and the windows made beside it may go at any time.
  QuietDisplayErrors(display, true);
  XInternAtoms(display, const_cast<char**>(kAtomNames), kAtomCount, False, watch->atoms);
  watch->owner = info.info.x11.window;
  watch->caption = caption ? caption : "";
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, watch->owner, &attributes) || pipe2(watch->stop, O_CLOEXEC) != 0) {
    XCloseDisplay(display);
    QuietDisplayErrors(display, false);
    return;
  }
  watch->root = attributes.root;
  const std::string manager = "WM_S" + std::to_string(XScreenNumberOfScreen(attributes.screen));
  watch->managed = XGetSelectionOwner(display, XInternAtom(display, manager.c_str(), False)) != None;
  // From here on, every window made and every change of the owner is heard.
  XSelectInput(display, watch->root, SubstructureNotifyMask | PropertyChangeMask);
  XSelectInput(display, watch->owner, StructureNotifyMask | PropertyChangeMask | FocusChangeMask);
  XSync(display, False);
  const bool shows = (owner->style & WS_VISIBLE) && watch->OwnerShows();
  watch->minimising = owner->minimizing && watch->managed && shows;
  watch->minimiseNotComing = owner->minimizing && !watch->managed;
  // A box over a window that has the focus takes it.
  watch->ownerActive = watch->ownerTookFocus = watch->OwnerHasFocus();
  opensAsDialog_ = watch->dialog = shows && !watch->minimising;
  try {
    watch->thread = std::thread([w = watch.get()] { w->Run(); });
  } catch (const std::system_error&) {
    // No thread to watch from: the box keeps the owner it opens with.
    close(watch->stop[0]);
    close(watch->stop[1]);
    XCloseDisplay(display);
    QuietDisplayErrors(display, false);
    return;
  }
  std::unique_lock<std::mutex> hold(watch->startLock);
  watch->startDone.wait(hold, [&] { return watch->started; });
  hold.unlock();
  watch_ = std::move(watch);
}

BoxOwner::~BoxOwner() { Stop(); }

bool BoxOwner::OpensAsDialog() const { return opensAsDialog_; }

bool BoxOwner::Stop()
{
  if (!watch_) return false;
  const char done = 1;
  while (write(watch_->stop[1], &done, 1) < 0 && errno == EINTR) {
  }
  watch_->thread.join();
  close(watch_->stop[0]);
  close(watch_->stop[1]);
  XCloseDisplay(watch_->display);
  QuietDisplayErrors(watch_->display, false);
  const bool notComing = watch_->minimiseNotComing;
  watch_.reset();
  return notComing;
}

}  // namespace winapi

namespace standin {

void SetBoxWatchHook(BoxWatchHook hook) { g_watchHook.store(hook); }

}  // namespace standin
