// A re-entrant lock of the process (a Windows critical section): the thread
// that holds it may enter it again, and each enter needs a leave. Before it
// blocks, an enter tries the lock as often as the spin count says.
#pragma once

namespace TYN {

class cCriticalSection {
 public:
  explicit cCriticalSection(unsigned int spinCount = 0);
  ~cCriticalSection();
  cCriticalSection(const cCriticalSection&) = delete;
  cCriticalSection& operator=(const cCriticalSection&) = delete;

  void Enter();
  void Leave();

 private:
  void* m_pSection;
};

// Holds a critical section for its own lifetime.
class cCriticalSectionHold {
 public:
  explicit cCriticalSectionHold(cCriticalSection& section) : m_Section(section) { m_Section.Enter(); }
  ~cCriticalSectionHold() { m_Section.Leave(); }
  cCriticalSectionHold(const cCriticalSectionHold&) = delete;
  cCriticalSectionHold& operator=(const cCriticalSectionHold&) = delete;

 private:
  cCriticalSection& m_Section;
};

}  // namespace TYN
