// A message box and its owner window on the X display. SDL's box is a window
// of another connection (a process of its own), which runs its own loop
// while the program waits in it: the stand-in follows the owner for it, from
// a connection of its own, for as long as the box shows.
#pragma once
#include <memory>

namespace winapi {

struct Window;

// While a box shows, follows its owner's real state on the display: the box
// is a dialog of the owner (kept in front of it by the window manager) from
// the time the owner shows, and takes the focus whenever the owner would.
// A window being minimised holds the box apart until the window manager has
// minimised it, or the window has taken the focus without being minimised.
class BoxOwner {
 public:
  // Starts to watch, before the box of this caption opens. Without an owner,
  // or on a display that is not X, it watches nothing.
  BoxOwner(Window* owner, const char* caption);
  // Stops once the box has closed.
  ~BoxOwner();
  BoxOwner(const BoxOwner&) = delete;
  BoxOwner& operator=(const BoxOwner&) = delete;

  // Whether the box opens as a dialog of its owner: the owner shows, and no
  // minimise of it is on its way.
  bool OpensAsDialog() const;
  // Stops watching (the box has closed). Then whether the owner's minimise
  // that the box was held apart for turned out not to come: no window
  // manager carries it out, or the owner took the focus while it showed.
  bool Stop();

  struct Watch;

 private:
  std::unique_ptr<Watch> watch_;
  bool opensAsDialog_ = false;
};

}  // namespace winapi
