// The stand-in's system services as the engine's start-up finds them: the
// services of a later Windows without a compositor or Media Foundation, COM,
// WinSock and the timer resolution.
#include <winsock2.h>
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(StandInSystem, ServicesAnswerAsOnALaterWindows)
{
#ifndef _WIN32
  // No compositor and no Media Foundation (a Windows may have both).
  EXPECT_EQ(GetModuleHandleA("Dwmapi.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("mfplat.dll"), nullptr);
#endif
  // The OS version from ntdll.
  typedef LONG(WINAPI * GetVersionFunction)(PRTL_OSVERSIONINFOW);
  auto getVersion =
      reinterpret_cast<GetVersionFunction>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion"));
  ASSERT_NE(getVersion, nullptr);
  RTL_OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  EXPECT_EQ(getVersion(&info), 0);
  EXPECT_EQ(info.dwMajorVersion, 10u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  EXPECT_EQ(info.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));

  // COM starts per thread: on a fresh one, whatever this thread started.
  std::thread([] {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
  }).join();

  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), -1);  // more clean-ups than start-ups

  EXPECT_EQ(timeBeginPeriod(1), MMRESULT(TIMERR_NOERROR));
  EXPECT_EQ(timeEndPeriod(1), MMRESULT(TIMERR_NOERROR));
}

}  // namespace
