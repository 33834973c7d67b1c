/*
 * A step's items go onto a locked list, and each worker solves one after another until the list is
 * empty. The count of busy workers tells which of them stops last, and that one marks the islands
 * done and wakes the step. Taking happens under the queue's lock, so no item goes to two workers.
 */
#include "box2d/b2_island_worker.h"

#include "dynamics/b2_island.h"

b2IslandQueue::b2IslandQueue() : m_lock(4000), m_head(nullptr), m_busyWorkers(0), m_islandsDone(true) {}

void b2IslandQueue::Add(IslandWorkItem* first, IslandWorkItem* last, EventBarrier& done)
{
  if (!first) return;
  TYN::cCriticalSectionHold hold(m_lock);
  last->next = m_head;
  m_head = first;
  // Cleared while the queue is still locked: a worker could otherwise finish these items and set
  // the flag first, and the step would wait without end.
  done.Lock();
  m_islandsDone = false;
  done.Unlock();
}

bool b2IslandQueue::IsEmpty()
{
  TYN::cCriticalSectionHold hold(m_lock);
  return m_head == nullptr;
}

IslandWorkItem* b2IslandQueue::Take()
{
  TYN::cCriticalSectionHold hold(m_lock);
  IslandWorkItem* item = m_head;
  if (item) {
    ++m_busyWorkers;
    m_head = item->next;
  }
  return item;
}

IslandWorkItem* b2IslandQueue::TakeNext(EventBarrier& done)
{
  bool last;
  {
    TYN::cCriticalSectionHold hold(m_lock);
    IslandWorkItem* item = m_head;
    if (item) {
      m_head = item->next;
      return item;
    }
    last = --m_busyWorkers == 0;
  }
  // Nothing is queued until the islands are done, so the other workers need
  // not wait for the queue while this one wakes the step.
  if (last) {
    done.Lock();
    m_islandsDone = true;
    done.Broadcast();
    done.Unlock();
  }
  return nullptr;
}

void b2IslandQueue::WaitUntilDone(EventBarrier& done)
{
  done.Lock();
  while (!m_islandsDone) done.Wait();
  done.Unlock();
}

void b2IslandQueue::Clear()
{
  TYN::cCriticalSectionHold hold(m_lock);
  m_head = nullptr;
}

IslandWorkerThread::IslandWorkerThread() : m_workBarrier(nullptr), m_doneBarrier(nullptr), m_queue(nullptr) {}

void IslandWorkerThread::Run()
{
  while (!GetTerminate()) {
    m_workBarrier->Lock();
    while (!GetTerminate() && m_queue->IsEmpty()) m_workBarrier->Wait();
    m_workBarrier->Unlock();
    if (GetTerminate()) break;

    // Another worker may have emptied the queue since the check; Take then gives null and this one
    // goes back to waiting.
    IslandWorkItem* item = m_queue->Take();
    while (item) {
      // Nothing reads the timings of islands solved here.
      b2Profile profile;
      item->island->Solve(&profile, item->step, item->gravity, item->allowSleep);
      item->island->~b2Island();
      item = m_queue->TakeNext(*m_doneBarrier);
    }
  }
}
