// A message box over its window, on a display without a window manager: the
// box is a dialog of its window whenever the window shows, whatever the
// program asked of the window before (a minimise that nothing carries out,
// a show after it), becomes one when the window shows while the box does,
// and takes the focus whenever the window takes it. The test answers each
// box with Return, as a person would. The file calls Xlib itself, whose
// macros (None, Bool, Status, ...) would reach the files compiled after it:
// it is a program of its own.
#include <windows.h>

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "standin/message_box_testing.h"
#include "standin/testing.h"
#include "support/TestSupport.h"
#include "support/TestWindow.h"
// After GoogleTest's headers, whose names Xlib's macros would change.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Boxes show, as for a person at the screen, while it lives. Their lines
// are laid out in characters of a fixed width, without the process that
// measures them in the box's font: the box's own is then the only process
// that the program starts while it shows a box.
class BoxesShow {
 public:
  BoxesShow() : headless_(Saved("TYN_HEADLESS")), ci_(Saved("CI"))
  {
    standin::SetMessageBoxCharacterWidth(8);
  }
  ~BoxesShow()
  {
    standin::SetMessageBoxCharacterWidth(0);
    Restore("TYN_HEADLESS", headless_);
    Restore("CI", ci_);
  }

 private:
  struct Value {
    bool set;
    std::string text;
  };
  static Value Saved(const char* name)
  {
    const char* value = std::getenv(name);
    Value saved = {value != nullptr, value ? value : ""};
    unsetenv(name);
    return saved;
  }
  static void Restore(const char* name, const Value& value)
  {
    if (value.set) setenv(name, value.text.c_str(), 1);
  }
  Value headless_, ci_;
};

std::string NetName(Display* display, ::Window window)
{
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 8)
    name.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return name;
}

// The top-level window of this name that shows; None when there is none.
::Window Find(Display* display, const std::string& name)
{
  ::Window root = DefaultRootWindow(display), parent = None, *children = nullptr;
  unsigned int count = 0;
  ::Window found = None;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return None;
  for (unsigned int i = 0; i < count && found == None; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        NetName(display, children[i]) == name)
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

::Window TransientFor(Display* display, ::Window window)
{
  ::Window owner = None;
  return XGetTransientForHint(display, window, &owner) ? owner : None;
}

::Window Focus(Display* display)
{
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}

void PressReturn(Display* display, ::Window box)
{
  XKeyEvent key = {};
  key.display = display;
  key.window = box;
  key.root = DefaultRootWindow(display);
  key.time = CurrentTime;
  key.same_screen = True;
  key.keycode = XKeysymToKeycode(display, XK_Return);
  for (int type : {KeyPress, KeyRelease}) {
    key.type = type;
    XSendEvent(display, box, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&key));
  }
  XFlush(display);
}

// Polls until done() answers true, for at most the given time.
template <typename Done>
bool Within(std::chrono::seconds limit, Done done)
{
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Ends the processes that the program started (SDL shows its box from one),
// so that a box the test cannot find cannot hold the test.
void EndChildProcesses()
{
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return;
  while (dirent* task = readdir(tasks)) {
    std::ifstream children(std::string("/proc/self/task/") + task->d_name + "/children");
    pid_t child = 0;
    while (children >> child) kill(child, SIGKILL);
  }
  closedir(tasks);
}

// The calling thread's id: /proc lists the processes of each thread apart.
pid_t ThisThread() { return pid_t(syscall(SYS_gettid)); }

// Whether the thread has a child process, read without an allocation.
bool HasChildProcess(pid_t thread)
{
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/children", int(thread));
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  char text[16];
  const ssize_t read = ::read(file, text, sizeof text);
  close(file);
  return read > 0;
}

// The box shows from a process that the thread showing it starts with a
// fork: the test's own threads allocate nothing from their start until that
// process has started. Under AddressSanitizer, an allocation of theirs under
// way at the fork holds a lock of its allocator for ever in the box's
// process, which hangs at its first allocation that needs it.
bool AwaitBoxProcess(pid_t shower)
{
  return tyn_test::WaitUntil([shower] { return HasChildProcess(shower); });
}

// What happens to the box's window while the box shows.
enum class During { kNothing, kShown, kFocused };

// What the test saw of a box.
struct Seen {
  bool found = false;
  bool dialogAtOpen = false;  // a dialog of the window when it came up
  bool dialogAfter = false;   // ... after what happened to the window
  bool focusedAfter = false;  // the box took the focus after the window took it
  bool answered = false;
};

// Shows a box over the window (the X window `owner`) and, from a connection
// of the test's own, sees it, does to the window what `during` says, and
// answers the box with Return.
Seen ShowBox(HWND window, ::Window owner, const std::string& caption, During during)
{
  Seen seen;
  const pid_t shower = ThisThread();
  std::atomic<bool> ready{false};
  std::thread person([&] {
    Display* display = XOpenDisplay(nullptr);
    ready = true;
    if (!display) return;
    ::Window box = None;
    seen.found = AwaitBoxProcess(shower) &&
                 tyn_test::WaitUntil([&] { return (box = Find(display, caption)) != None; });
    if (!seen.found) {
      XCloseDisplay(display);
      EndChildProcesses();
      return;
    }
    seen.dialogAtOpen = TransientFor(display, box) == owner;
    if (during == During::kShown) {
      XMapWindow(display, owner);
      XSync(display, False);
      seen.dialogAfter = tyn_test::WaitUntil([&] { return TransientFor(display, box) == owner; });
    }
    if (during == During::kFocused) {
      // The window takes the focus, as a click on it gives it, until the box
      // has taken it from the window: another program on the display may
      // take it in between.
      for (int attempt = 0; attempt < 5 && !seen.focusedAfter; ++attempt) {
        XSetInputFocus(display, owner, RevertToParent, CurrentTime);
        XSync(display, False);
        seen.focusedAfter = Within(std::chrono::seconds(10), [&] { return Focus(display) == box; });
      }
    }
    PressReturn(display, box);
    seen.answered = true;
    XCloseDisplay(display);
  });
  tyn_test::WaitUntil([&] { return ready.load(); });
  EXPECT_EQ(MessageBoxA(window, "The box's text", caption.c_str(), MB_TOPMOST | MB_SETFOREGROUND), IDOK);
  person.join();
  return seen;
}

bool WindowManagerRuns(Display* display)
{
  return XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)) != None;
}

// The display without a window manager, from a connection of the test's own.
class StandInBoxOwner : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    connection_.reset(XOpenDisplay(nullptr));
    display = connection_.get();
    ASSERT_NE(display, nullptr);
    if (WindowManagerRuns(display))
      GTEST_SKIP() << "a window manager runs on this display, which would carry out the minimise, and whose "
                      "frames hide the boxes' names from the search";
  }

  Display* display = nullptr;

 private:
  std::unique_ptr<Display, int (*)(Display*)> connection_{nullptr, XCloseDisplay};
};

TEST_F(StandInBoxOwner, TheBoxIsADialogOfItsWindowWheneverTheWindowShows)
{
  enum Step { kMinimise, kShow, kShowByPlace, kHide };
  const struct Case {
    const char* name;
    std::vector<Step> before;  // what the program asks of the window before the box
    During during;
    bool dialogAtOpen;
  } cases[] = {
      {"a window that shows", {}, During::kNothing, true},
      {"a minimise that nothing carries out", {kMinimise}, During::kNothing, true},
      {"a show after a minimise that nothing carries out", {kMinimise, kShow}, During::kNothing, true},
      {"SWP_SHOWWINDOW after a minimise that nothing carries out",
       {kMinimise, kShowByPlace},
       During::kNothing,
       true},
      {"a hidden window, shown while the box shows", {kHide}, During::kShown, false},
      {"a window that takes the focus while the box shows", {}, During::kFocused, true},
      {"a window that takes the focus after a minimise that nothing carries out",
       {kMinimise},
       During::kFocused,
       true},
  };
  BoxesShow boxes;
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string title = "Box owner " + std::to_string(getpid()) + "." + std::to_string(++row);
    const std::wstring wide(title.begin(), title.end());
    tyn_test::OwnedWindow window(tyn_test::MakeTestWindow(L"STANDINBOXOWNER", wide.c_str(),
                                                          WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300));
    ASSERT_NE(window.handle, nullptr);
    standin::WaitForDisplay();
    const ::Window owner = Find(display, title);
    ASSERT_NE(owner, None);
    for (Step step : c.before) {
      if (step == kMinimise) ShowWindow(window.handle, SW_MINIMIZE);
      if (step == kShow) ShowWindow(window.handle, SW_SHOW);
      if (step == kShowByPlace)
        SetWindowPos(window.handle, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
      if (step == kHide) ShowWindow(window.handle, SW_HIDE);
    }
    standin::WaitForDisplay();
    const Seen seen = ShowBox(window.handle, owner, title + " box", c.during);
    ASSERT_TRUE(seen.found) << "no box came up";
    EXPECT_EQ(seen.dialogAtOpen, c.dialogAtOpen);
    if (c.during == During::kShown) {
      EXPECT_TRUE(seen.dialogAfter);
    }
    if (c.during == During::kFocused) {
      EXPECT_TRUE(seen.focusedAfter);
    }
    EXPECT_TRUE(seen.answered);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

// The thread that follows the box's window, held in the middle of its work
// while the test asks.
std::atomic<bool> g_holdWatch{false};
std::atomic<bool> g_watchHeld{false};
void HoldWatch()
{
  g_watchHeld = true;
  while (g_holdWatch) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// SDL starts the box's process with a fork while the thread that follows the
// box's window runs; a fork in the middle of that thread's start or work
// would give the box a lock held for ever (under AddressSanitizer the box
// hung in its first allocation). The box's process starts once the watch
// has finished its first round of work, and a fork of the program while the
// watch is at work waits until the watch has finished its round.
TEST_F(StandInBoxOwner, TheProgramForksOnlyBetweenTheWatchsRoundsOfWork)
{
  BoxesShow boxes;
  const std::string title = "Box owner " + std::to_string(getpid()) + ".held";
  const std::wstring wide(title.begin(), title.end());
  tyn_test::OwnedWindow window(
      tyn_test::MakeTestWindow(L"STANDINBOXOWNER", wide.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300));
  ASSERT_NE(window.handle, nullptr);
  standin::WaitForDisplay();
  const std::string caption = title + " box";
  const pid_t shower = ThisThread();
  g_watchHeld = false;
  g_holdWatch = true;
  standin::SetBoxWatchHook(HoldWatch);
  bool held = false, forkedWhileHeld = true, upWhileHeld = true, found = false;
  std::thread person([&] {
    Display* display = XOpenDisplay(nullptr);
    held = tyn_test::WaitUntil([] { return g_watchHeld.load(); });
    std::atomic<bool> forked{false};
    std::thread forker([&] {
      const pid_t child = fork();
      if (child == 0) _exit(0);
      if (child > 0) waitpid(child, nullptr, 0);
      forked = true;
      // Its end, too, waits for the box's process.
      AwaitBoxProcess(shower);
    });
    if (held && display) {
      forkedWhileHeld = upWhileHeld = false;
      Within(std::chrono::seconds(2), [&] {
        forkedWhileHeld = forkedWhileHeld || forked;
        upWhileHeld = upWhileHeld || Find(display, caption) != None;
        return forkedWhileHeld && upWhileHeld;
      });
    }
    g_holdWatch = false;
    const bool started = AwaitBoxProcess(shower);
    forker.join();
    ::Window box = None;
    found = started && display && tyn_test::WaitUntil([&] { return (box = Find(display, caption)) != None; });
    if (found) PressReturn(display, box);
    if (display) XCloseDisplay(display);
    if (!found) EndChildProcesses();
  });
  EXPECT_EQ(MessageBoxA(window.handle, "The box's text", caption.c_str(), MB_TOPMOST | MB_SETFOREGROUND),
            IDOK);
  person.join();
  standin::SetBoxWatchHook(nullptr);
  EXPECT_TRUE(held) << "the watch did not begin its work";
  EXPECT_FALSE(upWhileHeld) << "the box came up before the watch had finished its first round";
  EXPECT_FALSE(forkedWhileHeld) << "the program forked in the middle of the watch's work";
  EXPECT_TRUE(found) << "no box came up";
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace
