// System information, the OS version, COM start-up and class creation of the
// stand-in.
#include <windows.h>

#include "module_internal.h"
#include "standin/system_testing.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
std::atomic<unsigned> g_processorOverride{0};
}

void standin::SetProcessorCount(unsigned count) { g_processorOverride = count; }

void WINAPI GetSystemInfo(LPSYSTEM_INFO info)
{
  std::memset(info, 0, sizeof(*info));
  long page = sysconf(_SC_PAGESIZE);
  // The processors that this process may run on: under taskset or a
  // container's CPU set that is fewer than the machine has.
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    online = CPU_COUNT(&allowed);
  unsigned count = g_processorOverride ? g_processorOverride.load() : unsigned(online > 0 ? online : 1);
#if defined(__x86_64__)
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
#endif
  info->dwPageSize = DWORD(page > 0 ? page : 4096);
  info->dwAllocationGranularity = 65536;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFFull);
  info->dwNumberOfProcessors = count;
  info->dwActiveProcessorMask = count >= 64 ? ~DWORD_PTR(0) : (DWORD_PTR(1) << count) - 1;
}

// The running kernel's version, answered as Windows 10.0: the build number
// is the kernel's major x 1000 + minor, and the service-pack text names the
// kernel release.
static LONG WINAPI RtlGetVersion(PRTL_OSVERSIONINFOW info)
{
  if (!info || info->dwOSVersionInfoSize < sizeof(RTL_OSVERSIONINFOW)) return LONG(0xC000000D);
  utsname names;
  unsigned kernelMajor = 0, kernelMinor = 0;
  const char* release = "";
  if (uname(&names) == 0) {
    release = names.release;
    std::sscanf(release, "%u.%u", &kernelMajor, &kernelMinor);
  }
  info->dwMajorVersion = 10;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = kernelMajor * 1000 + kernelMinor;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::wstring text = L"Linux ";
  for (const char* c = release; *c; ++c) text += wchar_t(static_cast<unsigned char>(*c));
  std::wcsncpy(info->szCSDVersion, text.c_str(), 127);
  info->szCSDVersion[127] = 0;
  return 0;
}

// "ntdll.dll" is always in the process.
WINAPI_REGISTER_MODULE(ntdll, "ntdll.dll", true, {{"RtlGetVersion", winapi::Export(RtlGetVersion)}})

namespace {
// COM is started per thread, as on Windows.
thread_local int t_comStarts = 0;
}  // namespace

HRESULT WINAPI CoInitializeEx(LPVOID, DWORD) { return t_comStarts++ == 0 ? S_OK : S_FALSE; }

void WINAPI CoUninitialize()
{
  if (t_comStarts > 0) --t_comStarts;
}
