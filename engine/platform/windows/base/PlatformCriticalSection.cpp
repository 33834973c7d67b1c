// The engine's critical section is the system's own.
#include "core/base/CriticalSection.h"

#include <windows.h>

namespace TYN {

namespace {
CRITICAL_SECTION* SectionOf(void* section) { return static_cast<CRITICAL_SECTION*>(section); }
}  // namespace

// The section lives on the heap and stays at one address, as the system requires.
cCriticalSection::cCriticalSection(unsigned int spinCount) : m_pSection(new CRITICAL_SECTION)
{
  InitializeCriticalSectionAndSpinCount(SectionOf(m_pSection), spinCount);
}

cCriticalSection::~cCriticalSection()
{
  // Must come before the memory is freed, and no thread may still hold the section.
  DeleteCriticalSection(SectionOf(m_pSection));
  delete SectionOf(m_pSection);
}

// The owning thread may enter again; each Enter needs its own Leave.
void cCriticalSection::Enter() { EnterCriticalSection(SectionOf(m_pSection)); }
void cCriticalSection::Leave() { LeaveCriticalSection(SectionOf(m_pSection)); }

}  // namespace TYN
