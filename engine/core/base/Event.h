// An event of the system (a Windows event): set, reset and waited on by any
// thread of the process. A manual-reset event stays set until it is reset;
// an auto-reset event lets one wait through and resets itself.
#pragma once

namespace TYN {

class cEvent {
 public:
  cEvent(bool manualReset, bool initiallySet);
  ~cEvent();
  cEvent(const cEvent&) = delete;
  cEvent& operator=(const cEvent&) = delete;

  void Set();
  void Reset();
  // Waits without time limit until the event is set.
  void Wait();
  // Waits without time limit until either event is set; 0 when the first
  // one let the wait through, 1 for the second.
  static int WaitForEither(cEvent& first, cEvent& second);

 private:
  void* m_pEvent;
};

}  // namespace TYN
