// The Windows half of the adverts: the platform number sent with each
// request, and a link opened with the system's default handler.
#include <windows.h>
#include <shellapi.h>

#include "platform/seam/Net.h"

namespace TYN {

int PlatformGetAdvertPortal() { return 642; }

void PlatformOpenBrowser(const char* link)
{
  ShellExecuteA(nullptr, "open", link, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace TYN
