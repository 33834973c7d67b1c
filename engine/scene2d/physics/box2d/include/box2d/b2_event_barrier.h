// A meeting point of threads built from the system's events: threads wait
// there until another wakes every one of them at once. Both operations are
// called with the barrier's lock held and return with it held, so that the
// condition a thread waits for is read and changed under that lock.
#ifndef B2_EVENT_BARRIER_H
#define B2_EVENT_BARRIER_H

#include "box2d/b2_api.h"
#include "box2d/b2_types.h"
#include "core/base/CriticalSection.h"
#include "core/base/Event.h"

class B2_API EventBarrier {
 public:
  EventBarrier();

  void Lock() { m_lock.Enter(); }
  void Unlock() { m_lock.Leave(); }

  // Waits until the next broadcast.
  void Wait();
  // Wakes every thread waiting now and returns once each of them has left
  // its wait; nothing when none waits.
  void Broadcast();

  // Threads inside Wait. Under the lock.
  int32 GetWaiterCount() const { return m_waiters; }

 private:
  // The first two are waited on together. Nothing sets the first: every
  // wake-up is a broadcast.
  TYN::cEvent m_signalOne;
  TYN::cEvent m_wakeAll;
  // Closed during a broadcast, so that a woken waiter cannot run into a
  // second wait while wake-all is still set.
  TYN::cEvent m_gate;
  TYN::cEvent m_allWoken;
  TYN::cCriticalSection m_lock;
  int32 m_waiters;
};

#endif
