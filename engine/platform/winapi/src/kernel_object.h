// Kernel objects of the stand-in: what a HANDLE from CreateEventA or
// _beginthreadex points at. Every waitable state lives under one process-wide
// lock and one condition variable, so a wait on several objects is a plain
// loop over their states.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>

namespace standin {

class KernelObject;
KernelObject* AcquireObject(HANDLE handle);

class KernelObject {
 public:
  KernelObject();
  virtual ~KernelObject();
  // Whether a wait on the object would return now. Called under KernelLock().
  virtual bool IsSignalled() const = 0;
  // A successful wait took the object (auto-reset events clear). Under the lock.
  virtual void Consume() {}

  // One reference for the handle and one for every other holder (a running
  // thread holds its own object).
  void AddRef();
  void Release();

 private:
  friend KernelObject* AcquireObject(HANDLE handle);
  int m_references = 1;
};

std::mutex& KernelLock();
// Woken whenever any object becomes signalled.
std::condition_variable& KernelSignal();

// The object behind a handle, with a reference added; null (last error
// ERROR_INVALID_HANDLE) when the handle is not a live kernel object.
KernelObject* AcquireObject(HANDLE handle);

}  // namespace standin
