// The islands of a world's step solved on worker threads: the work items,
// the queue a world hands them over in, and the worker thread.
//
// A step builds its islands on the main thread, queues them all, wakes the
// workers at the work barrier and waits at the done barrier until the last
// busy worker finds the queue empty. Locks are always taken in the order
// work barrier, queue, done barrier.
#ifndef B2_ISLAND_WORKER_H
#define B2_ISLAND_WORKER_H

#include "box2d/b2_api.h"
#include "box2d/b2_event_barrier.h"
#include "box2d/b2_math.h"
#include "box2d/b2_time_step.h"
#include "core/base/CriticalSection.h"
#include "core/base/Thread.h"

class b2Island;

// One island to solve. Made from the step's temporary allocator and never
// freed one by one.
struct B2_API IslandWorkItem {
  IslandWorkItem* next;
  b2Island* island;
  b2TimeStep step;
  b2Vec2 gravity;
  bool allowSleep;
};

// The islands a world has handed to its workers, newest first. Each world
// has its own.
class B2_API b2IslandQueue {
 public:
  b2IslandQueue();

  // Puts the chain first ... last (linked through next) at the head and
  // marks the step's islands as not done.
  void Add(IslandWorkItem* first, IslandWorkItem* last, EventBarrier& done);
  bool IsEmpty();
  // The head item, taken by a worker that becomes busy; null when empty.
  IslandWorkItem* Take();
  // The next item for a busy worker; null when the queue is empty, and then
  // the worker is no longer busy. The last one to stop marks the islands
  // done and wakes whoever waits for them.
  IslandWorkItem* TakeNext(EventBarrier& done);
  // Waits until the islands are done.
  void WaitUntilDone(EventBarrier& done);
  // Forgets every queued item.
  void Clear();

 private:
  TYN::cCriticalSection m_lock;
  // Under m_lock.
  IslandWorkItem* m_head;
  int32 m_busyWorkers;
  // Under the done barrier's lock. True until a step queues islands.
  bool m_islandsDone;
};

// Solves the islands of one world's queue until it is asked to terminate.
// Destroy it only once it has ended: a worker waits at the work barrier,
// which its own wake event does not open.
class B2_API IslandWorkerThread : public TYN::TYNThread {
 public:
  IslandWorkerThread();

  EventBarrier* m_workBarrier;
  EventBarrier* m_doneBarrier;
  b2IslandQueue* m_queue;

 protected:
  void Run() override;
};

#endif
