// The world's island workers and the parts of its step that make, queue and
// solve islands.
#include "dynamics/b2_island.h"
#include "box2d/b2_body.h"
#include "box2d/b2_contact.h"
#include "box2d/b2_world.h"
#include "core/base/Thread.h"
#include "platform/seam/Threads.h"

#include <new>

void b2World::StartWorkers(int32 count)
{
  m_workerCount = count;
  if (count <= 1) return;
  m_workers = new IslandWorkerThread[count];
  int32 started = 0;
  for (int32 i = 0; i < count; ++i) {
    IslandWorkerThread& worker = m_workers[i];
    worker.m_workBarrier = &m_workBarrier;
    worker.m_doneBarrier = &m_doneBarrier;
    worker.m_queue = &m_islandQueue;
    worker.Start();
    if (worker.IsRunning()) ++started;
  }
  // Islands queued for workers that never started would be waited for
  // without end.
  if (started == 0) StopWorkers();
}

// Asks every worker to end before waking any, and joins them all before freeing the array they
// live in. The worker count ends at 1 even when there were no workers.
void b2World::StopWorkers()
{
  if (m_workers) {
    for (int32 i = 0; i < m_workerCount; ++i) m_workers[i].Stop();
    TYN::PlatformSleep(1);
    // Waiting workers wake and see that they are to end.
    m_workBarrier.Lock();
    m_workBarrier.Broadcast();
    m_workBarrier.Unlock();
    for (int32 i = 0; i < m_workerCount; ++i) m_workers[i].Join();
    delete[] m_workers;
    m_workers = nullptr;
    // Its items belong to the temporary allocator.
    m_islandQueue.Clear();
  }
  m_workerCount = 1;
}

// Brings the broad-phase proxies of bodies that can have moved up to date first, since the search
// for new contacts works on those proxies.
void b2World::SynchronizeAwakeBodies()
{
  for (b2Body* b = m_bodyList; b; b = b->GetNext()) {
    if (b->IsAwake() && b->IsEnabled() && b->GetType() != b2_staticBody) b->SynchronizeFixtures();
  }
  m_contactManager.FindNewContacts();
}

b2Island* b2World::CreateIsland(b2Body** bodies, int32 bodyCount, int32 staticBodyCount, b2Contact** contacts,
                                int32 contactCount, b2Joint** joints, int32 jointCount,
                                const b2TimeStep& step)
{
  // The island lives in the temporary allocator's memory, so it is good only until the next Reset
  // and must be destroyed in place, not deleted.
  void* memory = m_tempAllocator.Allocate(sizeof(b2Island));
  b2Island* island = new (memory)
      b2Island(bodyCount, contactCount, jointCount, &m_tempAllocator, m_contactManager.m_contactListener);
  for (int32 i = 0; i < bodyCount; ++i) island->Add(bodies[i]);
  for (int32 i = 0; i < contactCount; ++i) island->Add(contacts[i]);
  for (int32 i = 0; i < jointCount; ++i) island->Add(joints[i]);
  island->m_staticBodyCount = staticBodyCount;
  if (staticBodyCount > 0) {
    island->m_staticBodies = static_cast<b2StaticBodyIndex*>(
        m_tempAllocator.Allocate(staticBodyCount * sizeof(b2StaticBodyIndex)));
  }
  island->CreateContactSolver(step);
  return island;
}

void b2World::QueueIsland(b2Island* island, const b2TimeStep& step, IslandWorkItem** first,
                          IslandWorkItem** last)
{
  // Builds a private chain by pushing at its front; both pointers must start null. After islands
  // A, B and C it runs C, B, A, with last still at A.
  IslandWorkItem* item = new (m_tempAllocator.Allocate(sizeof(IslandWorkItem))) IslandWorkItem;
  item->next = *first;
  item->island = island;
  item->step = step;
  item->gravity = m_gravity;
  item->allowSleep = m_allowSleep;
  *first = item;
  if (!*last) *last = item;
}

void b2World::SolveQueuedIslands(IslandWorkItem* first, IslandWorkItem* last)
{
  // A step without islands (a world at rest) leaves the workers asleep.
  if (!first) return;
  // Queued before the broadcast, so no wake-up is missed: a worker that found the queue empty is
  // already counted as waiting once the barrier's lock is gained below, and one that checks later
  // finds the items.
  m_islandQueue.Add(first, last, m_doneBarrier);
  m_workBarrier.Lock();
  m_workBarrier.Broadcast();
  m_workBarrier.Unlock();
  m_islandQueue.WaitUntilDone(m_doneBarrier);
}
