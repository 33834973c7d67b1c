#include <windows.h>

#include <process.h>

#include "standin/system_testing.h"
#include "support/TestSupport.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {

struct Gate {
  HANDLE go;
  std::atomic<int> passed{0};
};

unsigned __stdcall WaitForGate(void* argument)
{
  auto* gate = static_cast<Gate*>(argument);
  WaitForSingleObject(gate->go, INFINITE);
  ++gate->passed;
  return 7;
}

TEST(StandInThread, ThreadHandleSignalsOnceEndedForEveryWait)
{
  Gate gate;
  gate.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  unsigned id = 0;
  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitForGate, &gate, 0, &id));
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);

  SetEvent(gate.go);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(gate.passed, 1);

  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_FALSE(CloseHandle(thread));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
  CloseHandle(gate.go);
}

TEST(StandInThread, ClosingARunningThreadsHandleLetsItFinish)
{
  Gate gate;
  gate.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitForGate, &gate, 0, nullptr));
  ASSERT_TRUE(CloseHandle(thread));
  SetEvent(gate.go);
  EXPECT_TRUE(tyn_test::WaitUntil([&] { return gate.passed != 0; }));
  EXPECT_EQ(gate.passed, 1);
  CloseHandle(gate.go);
}

TEST(StandInThread, AutoResetAndManualResetEvents)
{
  HANDLE autoReset = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_TIMEOUT);  // taken by the first wait
  SetEvent(autoReset);
  SetEvent(autoReset);  // signals do not add up
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_TIMEOUT);

  HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(manual, 30), WAIT_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  CloseHandle(autoReset);
  CloseHandle(manual);
}

TEST(StandInThread, WaitOnSeveralObjects)
{
  HANDLE events[3];
  for (HANDLE& event : events) event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(events[2]);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);  // lowest index first
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);

  // Wait for all: nothing is taken until every one is signalled.
  SetEvent(events[0]);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_TIMEOUT);
  SetEvent(events[2]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);

  // A wait wakes when another thread signals.
  struct Signaller {
    static unsigned __stdcall Run(void* event)
    {
      Sleep(20);
      SetEvent(static_cast<HANDLE>(event));
      return 0;
    }
  };
  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Signaller::Run, events[1], 0, nullptr));
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 5000), WAIT_OBJECT_0 + 1);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);

  HANDLE withBad[2] = {events[0], reinterpret_cast<HANDLE>(0x1234)};
  EXPECT_EQ(WaitForMultipleObjects(2, withBad, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
  for (HANDLE event : events) CloseHandle(event);
}

TEST(StandInThread, CriticalSectionIsReentrantAndExclusive)
{
  static CRITICAL_SECTION section;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, 4000));
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);  // the owner enters again
  LeaveCriticalSection(&section);

  // Still held once: another thread cannot enter.
  struct Probe {
    static unsigned __stdcall Run(void*) { return TryEnterCriticalSection(&section) ? 1 : 0; }
  };
  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Probe::Run, nullptr, 0, nullptr));
  WaitForSingleObject(thread, INFINITE);
  DWORD entered = 2;
  GetExitCodeThread(thread, &entered);
  EXPECT_EQ(entered, 0u);
  CloseHandle(thread);
  LeaveCriticalSection(&section);

  // Counting under the lock from several threads loses nothing.
  static long counter;
  counter = 0;
  struct Adder {
    static unsigned __stdcall Run(void*)
    {
      for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&section);
        ++counter;
        LeaveCriticalSection(&section);
      }
      return 0;
    }
  };
  std::vector<HANDLE> threads;
  for (int i = 0; i < 4; ++i)
    threads.push_back(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Adder::Run, nullptr, 0, nullptr)));
  EXPECT_EQ(WaitForMultipleObjects(DWORD(threads.size()), threads.data(), TRUE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(counter, 80000);
  for (HANDLE t : threads) CloseHandle(t);
  DeleteCriticalSection(&section);
}

TEST(StandInThread, FailedThreadStartsAndProcessorCount)
{
  standin::FailThreadStarts(1);
  EXPECT_EQ(_beginthreadex(nullptr, 0, WaitForGate, nullptr, 0, nullptr), 0u);
  standin::FailThreadStarts(0);

  SYSTEM_INFO info;
  GetSystemInfo(&info);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
  standin::SetProcessorCount(3);
  GetSystemInfo(&info);
  EXPECT_EQ(info.dwNumberOfProcessors, 3u);
  standin::SetProcessorCount(0);

  // The count is of the processors that the process may run on (as under
  // taskset), not of the machine's.
  cpu_set_t allowed, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  GetSystemInfo(&info);
  EXPECT_EQ(info.dwNumberOfProcessors, unsigned(CPU_COUNT(&allowed)));
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  GetSystemInfo(&info);
  sched_setaffinity(0, sizeof allowed, &allowed);
  EXPECT_EQ(info.dwNumberOfProcessors, 1u);
}

// The process exits while threads still use kernel objects: one is stopped
// by an exit handler set up before the first kernel object (as a global
// object's destructor would stop its thread), another keeps creating and
// closing events through the exit. The exit must neither crash nor hang (the
// alarm ends a hung child).
HANDLE g_stopWorker;
HANDLE g_worker;

unsigned __stdcall WaitForStop(void*)
{
  WaitForSingleObject(g_stopWorker, INFINITE);
  return 0;
}

unsigned __stdcall ChurnEvents(void*)
{
  for (;;) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    SetEvent(event);
    WaitForSingleObject(event, 0);
    CloseHandle(event);
  }
}

// Ends the process with 3 when the worker cannot be stopped.
void StopWorkerAtExit()
{
  if (!SetEvent(g_stopWorker) || WaitForSingleObject(g_worker, INFINITE) != WAIT_OBJECT_0 ||
      !CloseHandle(g_worker) || !CloseHandle(g_stopWorker))
    _exit(3);
}

TEST(StandInThreadDeathTest, ExitWhileThreadsUseKernelObjects)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(10);
        atexit(StopWorkerAtExit);
        g_stopWorker = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        g_worker = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitForStop, nullptr, 0, nullptr));
        _beginthreadex(nullptr, 0, ChurnEvents, nullptr, 0, nullptr);
        Sleep(20);
        exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// SDL keeps an error text for each thread that sets one; a stand-in thread
// gives it back when it ends (the leak check of the sanitizer build, when
// the program exits, finds it otherwise). Errors stay with their thread.
TEST(StandInThread, ThreadsLeaveNothingOfSDLBehind)
{
  SDL_SetError("main thread");
  struct Body {
    static unsigned __stdcall Run(void*)
    {
      SDL_SetError("worker thread");
      return std::string(SDL_GetError()) == "worker thread" ? 1 : 0;
    }
  };
  for (int i = 0; i < 3; ++i) {
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Body::Run, nullptr, 0, nullptr));
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 1u);
    CloseHandle(thread);
  }
  EXPECT_STREQ(SDL_GetError(), "main thread");
}

TEST(StandInThread, SleepWaitsAtLeastItsTime)
{
  auto start = std::chrono::steady_clock::now();
  Sleep(15);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
}

}  // namespace
