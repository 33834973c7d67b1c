/*
 * Counts threads in and out of Wait, so that Broadcast can keep wake-all set until the last has
 * counted itself out.
 */
#include "box2d/b2_event_barrier.h"

EventBarrier::EventBarrier()
    : m_signalOne(false, false),
      m_wakeAll(true, false),
      m_gate(true, true),
      m_allWoken(true, true),
      m_waiters(0)
{
}

void EventBarrier::Wait()
{
  ++m_waiters;
  m_lock.Leave();
  TYN::cEvent::WaitForEither(m_signalOne, m_wakeAll);
  m_lock.Enter();
  if (--m_waiters == 0) m_allWoken.Set();
  m_lock.Leave();
  m_gate.Wait();
  m_lock.Enter();
}

void EventBarrier::Broadcast()
{
  if (m_waiters == 0) return;
  m_allWoken.Reset();
  m_gate.Reset();
  m_wakeAll.Set();
  // Woken threads need the lock to count themselves out.
  m_lock.Leave();
  m_allWoken.Wait();
  m_lock.Enter();
  m_wakeAll.Reset();
  m_gate.Set();
}
