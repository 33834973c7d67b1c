// Events, threads, waits and critical sections of the stand-in, on SDL's
// threads, the C++ standard library and POSIX.
#include "kernel_object.h"

#include <SDL.h>

#include <process.h>
#include "standin/system_testing.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace standin {

namespace {

// The live-object set, its lock and its signal are never destroyed: threads
// still running, and exit handlers that stop them, use them while the process
// exits.
std::unordered_set<const KernelObject*>& LiveObjects()
{
  static auto* live = new std::unordered_set<const KernelObject*>;
  return *live;
}

// Number of coming _beginthreadex calls that fail on purpose; each failing call takes one off, and
// zero lets starts through.
std::atomic<int> g_failThreadStarts{0};
bool g_holdNewThreads = false;  // under KernelLock()
// Ids count up from 1, so a zero in g_threadId can mean that the thread has no id yet.
std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD g_threadId = 0;

// The state has no lock of its own, so Set, IsSignalled and Consume are called with KernelLock()
// held.
class Event : public KernelObject {
 public:
  Event(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}
  bool IsSignalled() const override { return m_signalled; }
  void Consume() override
  {
    // An auto-reset event is cleared by the wait that it satisfies, under the same lock hold as
    // the test, so one SetEvent lets one waiter through. A manual-reset event stays set until
    // ResetEvent.
    if (!m_manualReset) m_signalled = false;
  }
  void Set(bool signalled) { m_signalled = signalled; }

 private:
  bool m_manualReset;
  bool m_signalled;
};

// Becomes signalled once, when its start routine has returned, and stays so. The object outlives a
// closed handle, because the running thread holds its own reference.
class Thread : public KernelObject {
 public:
  Thread(unsigned(__stdcall* start)(void*), void* argument, DWORD id)
      : m_start(start), m_argument(argument), m_id(id)
  {
  }
  bool IsSignalled() const override { return m_finished; }

  // Body of the system thread; holds a reference of its own until it ends.
  static int SDLCALL Main(void* object)
  {
    static_cast<Thread*>(object)->Run();
    return 0;
  }

 private:
  void Run()
  {
    g_threadId = m_id;
    {
      std::unique_lock<std::mutex> lock(KernelLock());
      // A held thread stops here, before its start routine, although its creator has already been
      // told that it started.
      KernelSignal().wait(lock, [] { return !g_holdNewThreads; });
    }
    unsigned code = m_start(m_argument);
    {
      // Exit code and finished flag change under one lock hold, so a waiter that sees the thread
      // finished also reads its final code.
      std::lock_guard<std::mutex> lock(KernelLock());
      m_exitCode = code;
      m_finished = true;
    }
    KernelSignal().notify_all();
    // This may delete the object, so no member may be touched afterwards.
    Release();
  }

 public:
  DWORD ExitCode() const { return m_finished ? m_exitCode : STILL_ACTIVE; }

 private:
  unsigned(__stdcall* m_start)(void*);
  void* m_argument;
  DWORD m_id;
  bool m_finished = false;
  DWORD m_exitCode = 0;
};

// Returns the object with a reference that the caller must release. A live handle of another kind,
// such as an event passed as a thread, gives its reference back and fails like an unknown handle.
template <class T>
T* AcquireAs(HANDLE handle)
{
  KernelObject* object = AcquireObject(handle);
  T* typed = dynamic_cast<T*>(object);
  if (object && !typed) {
    object->Release();
    SetLastError(ERROR_INVALID_HANDLE);
  }
  return typed;
}

// Waits under the held lock until ready() or the time limit; true when ready.
template <class Ready>
bool WaitUntil(std::unique_lock<std::mutex>& lock, DWORD milliseconds, Ready ready)
{
  if (milliseconds == INFINITE) {
    KernelSignal().wait(lock, ready);
    return true;
  }
  // The deadline is fixed once, so wake-ups meant for other objects do not lengthen the wait. With
  // zero milliseconds ready() is still tested, which makes the call a poll.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  return KernelSignal().wait_until(lock, deadline, ready);
}

}  // namespace

KernelObject::KernelObject()
{
  std::lock_guard<std::mutex> lock(KernelLock());
  LiveObjects().insert(this);
}

KernelObject::~KernelObject() = default;

void KernelObject::AddRef()
{
  std::lock_guard<std::mutex> lock(KernelLock());
  ++m_references;
}

void KernelObject::Release()
{
  {
    std::lock_guard<std::mutex> lock(KernelLock());
    if (--m_references > 0) return;
    // Does nothing if CloseHandle has already removed the object.
    LiveObjects().erase(this);
  }
  // Deleted after the lock is dropped, so a destructor can take KernelLock() without deadlock.
  delete this;
}

std::mutex& KernelLock()
{
  static auto* lock = new std::mutex;
  return *lock;
}

std::condition_variable& KernelSignal()
{
  static auto* signal = new std::condition_variable;
  return *signal;
}

KernelObject* AcquireObject(HANDLE handle)
{
  std::lock_guard<std::mutex> lock(KernelLock());
  auto* object = static_cast<KernelObject*>(handle);
  // The pointer is looked up before it is dereferenced, so a closed or made-up handle is refused
  // without reading its memory.
  if (!handle || !LiveObjects().count(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Counted directly, since AddRef would lock the same non-recursive mutex again.
  ++object->m_references;
  return object;
}

}  // namespace standin

using namespace standin;

void standin::FailThreadStarts(int count) { g_failThreadStarts = count; }

void standin::HoldNewThreads(bool hold)
{
  {
    std::lock_guard<std::mutex> lock(KernelLock());
    g_holdNewThreads = hold;
  }
  KernelSignal().notify_all();
}

// The security attributes and the name are ignored, so two calls with the same name give two
// separate events.
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR)
{
  KernelObject* event = new Event(manualReset != FALSE, initialState != FALSE);
  return event;
}

static BOOL SetEventState(HANDLE handle, bool signalled)
{
  Event* event = AcquireAs<Event>(handle);
  if (!event) return FALSE;
  {
    std::lock_guard<std::mutex> lock(KernelLock());
    event->Set(signalled);
  }
  // Every waiter shares one signal, so all are woken and each tests its own objects. A reset can't
  // end a wait and wakes no one.
  if (signalled) KernelSignal().notify_all();
  event->Release();
  return TRUE;
}

BOOL WINAPI SetEvent(HANDLE event) { return SetEventState(event, true); }
BOOL WINAPI ResetEvent(HANDLE event) { return SetEventState(event, false); }

DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<KernelObject*> objects;
  for (DWORD i = 0; i < count; ++i) {
    KernelObject* object = AcquireObject(handles[i]);
    if (!object) {
      // One bad handle fails the whole call; references already taken are given back, and
      // AcquireObject has set the last error.
      for (KernelObject* held : objects) held->Release();
      return WAIT_FAILED;
    }
    objects.push_back(object);
  }

  DWORD result = WAIT_TIMEOUT;
  {
    std::unique_lock<std::mutex> lock(KernelLock());
    DWORD first = 0;
    // Runs under the lock, and leaves in first the lowest signalled index. With B and C of {A, B,
    // C} signalled, a wait for any consumes B alone and returns WAIT_OBJECT_0 + 1. A wait for all
    // consumes nothing until all are signalled together.
    auto ready = [&] {
      if (waitAll) {
        for (KernelObject* object : objects)
          if (!object->IsSignalled()) return false;
        return true;
      }
      for (first = 0; first < count; ++first)
        if (objects[first]->IsSignalled()) return true;
      return false;
    };
    if (WaitUntil(lock, milliseconds, ready)) {
      if (waitAll) {
        for (KernelObject* object : objects) object->Consume();
        result = WAIT_OBJECT_0;
      } else {
        objects[first]->Consume();
        result = WAIT_OBJECT_0 + first;
      }
    }
  }
  // Must follow the locked block, because Release takes KernelLock() itself.
  for (KernelObject* object : objects) object->Release();
  return result;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

// Closing neither stops a thread nor ends a wait in progress; the object lives until its last
// reference goes.
BOOL WINAPI CloseHandle(HANDLE handle)
{
  KernelObject* object = AcquireObject(handle);
  if (!object) return FALSE;
  {
    // Forget the handle at once, so a second close fails, even while a
    // running thread still holds its own reference.
    std::lock_guard<std::mutex> lock(KernelLock());
    LiveObjects().erase(object);
  }
  object->Release();  // the reference taken above
  object->Release();  // the handle's
  return TRUE;
}

BOOL WINAPI GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
  Thread* thread = AcquireAs<Thread>(handle);
  if (!thread) return FALSE;
  {
    std::lock_guard<std::mutex> lock(KernelLock());
    if (exitCode) *exitCode = thread->ExitCode();
  }
  thread->Release();
  return TRUE;
}

uintptr_t __cdecl _beginthreadex(void*, unsigned stackSize, unsigned(__stdcall* start)(void*), void* arglist,
                                 unsigned initflag, unsigned* threadId)
{
  if (!start || initflag != 0) {
    errno = EINVAL;
    return 0;
  }
  int failing = g_failThreadStarts.load();
  // A failed exchange reloads failing, so concurrent starts each take a different count. From 2,
  // two calls go 2 to 1 and 1 to 0 and fail; the third reads 0 and proceeds.
  while (failing > 0 && !g_failThreadStarts.compare_exchange_weak(failing, failing - 1)) {
  }
  if (failing > 0) {
    errno = EAGAIN;
    return 0;
  }

  DWORD id = g_nextThreadId++;
  auto* thread = new Thread(start, arglist, id);
  // Taken before the start, since the new thread could finish and release its reference before
  // this function goes on.
  thread->AddRef();  // held by the running thread
  // An SDL thread, since SDL frees what it keeps for a thread (its error
  // text among them) only in threads it started.
  SDL_Thread* system = SDL_CreateThread(Thread::Main, nullptr, thread);
  if (!system) {
    // No thread runs to drop its reference, so both that one and the handle's are released here.
    thread->Release();
    thread->Release();
    errno = EAGAIN;
    return 0;
  }
  SDL_DetachThread(system);
  (void)stackSize;
  if (threadId) *threadId = id;
  // Converted to the base first, because AcquireObject casts the handle straight back to
  // KernelObject*.
  KernelObject* object = thread;
  return reinterpret_cast<uintptr_t>(static_cast<HANDLE>(object));
}

DWORD WINAPI GetCurrentThreadId()
{
  // Threads not started by _beginthreadex (the main thread among them) get an
  // id on first use.
  if (g_threadId == 0) g_threadId = g_nextThreadId++;
  return g_threadId;
}

void WINAPI Sleep(DWORD milliseconds)
{
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  if (milliseconds == INFINITE) {
    // pause returns after each handled signal, hence the loop.
    for (;;) pause();
  }
  // 1500 ms becomes 1 s and 500000000 ns, keeping the nanoseconds below one second.
  timespec request{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
  // An interrupted nanosleep stores the time left in request, so the next round sleeps only the
  // remainder.
  while (nanosleep(&request, &request) == -1 && errno == EINTR) {
  }
}

// A critical section is a recursive mutex that first spins on try_lock up to
// the spin count before it blocks.
namespace {
struct CriticalLock {
  std::recursive_mutex mutex;
};
CriticalLock* LockOf(LPCRITICAL_SECTION section) { return static_cast<CriticalLock*>(section->Lock); }
}  // namespace

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section)
{
  InitializeCriticalSectionAndSpinCount(section, 0);
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount)
{
  section->Lock = new CriticalLock;
  section->SpinCount = spinCount;
  return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section)
{
  CriticalLock* lock = LockOf(section);
  // A spin count of zero goes straight to the blocking lock. The owner may enter again, and must
  // then leave as many times as it entered.
  for (ULONG_PTR spin = 0; spin < section->SpinCount; ++spin) {
    if (lock->mutex.try_lock()) return;
  }
  lock->mutex.lock();
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
  return LockOf(section)->mutex.try_lock() ? TRUE : FALSE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) { LockOf(section)->mutex.unlock(); }

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section)
{
  // No thread may own or be waiting for the section now; it needs initialising again before
  // further use.
  delete LockOf(section);
  section->Lock = nullptr;
}
