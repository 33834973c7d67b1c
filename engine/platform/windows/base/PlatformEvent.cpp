// The engine's event is the system's own.
#include "core/base/Event.h"

#include <windows.h>

namespace TYN {

// An auto-reset event lets one waiter through per Set and clears itself; a manual one stays set
// until Reset.
cEvent::cEvent(bool manualReset, bool initiallySet)
    : m_pEvent(CreateEventA(nullptr, manualReset ? TRUE : FALSE, initiallySet ? TRUE : FALSE, nullptr))
{
}

cEvent::~cEvent()
{
  if (m_pEvent) CloseHandle(m_pEvent);
}

void cEvent::Set() { SetEvent(m_pEvent); }
void cEvent::Reset() { ResetEvent(m_pEvent); }
void cEvent::Wait() { WaitForSingleObject(m_pEvent, INFINITE); }

int cEvent::WaitForEither(cEvent& first, cEvent& second)
{
  const HANDLE events[2] = {first.m_pEvent, second.m_pEvent};
  // The lower index wins when both are set, so first gives 0; a failed wait gives 0 too.
  return WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1 ? 1 : 0;
}

}  // namespace TYN
