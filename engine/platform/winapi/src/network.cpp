// WinSock start-up and clean-up of the stand-in.
#include <winsock2.h>
#include <windows.h>

#include "standin/system_testing.h"

#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Counts the successful WSAStartup calls and lets WSACleanup take them back one at a time, while
// shutdown and closesocket go straight to the system's calls without looking at the count. After
// FailWinsockStartup(true) every start-up fails before it is counted, so it needs no clean-up.
std::atomic<int> g_startups{0};
std::atomic<bool> g_failStartup{false};
}  // namespace

void standin::FailWinsockStartup(bool fail) { g_failStartup = fail; }

int WSAAPI WSAStartup(WORD versionRequested, LPWSADATA data)
{
  if (g_failStartup) return WSASYSNOTREADY;
  // The low byte is the major version and the high byte the minor one: 1.0 is refused, 1.1 passes.
  if (LOBYTE(versionRequested) < 1 || (LOBYTE(versionRequested) == 1 && HIBYTE(versionRequested) < 1))
    return WSAVERNOTSUPPORTED;
  if (data) {
    std::memset(data, 0, sizeof(*data));
    // Versions above 2.2 get 2.2, the highest this WinSock offers.
    bool above =
        LOBYTE(versionRequested) > 2 || (LOBYTE(versionRequested) == 2 && HIBYTE(versionRequested) > 2);
    data->wVersion = above ? MAKEWORD(2, 2) : versionRequested;
    data->wHighVersion = MAKEWORD(2, 2);
    std::strcpy(data->szDescription, "WinSock 2.0");
    std::strcpy(data->szSystemStatus, "Running");
  }
  ++g_startups;
  return 0;
}

int WSAAPI WSACleanup()
{
  int count = g_startups.load();
  // A failed exchange reloads count, so two threads cannot take back the same start-up or push the
  // number below zero. On success count keeps the old value, 1 for the last start-up, so the check
  // below fails the call only when there was nothing to take back.
  while (count > 0 && !g_startups.compare_exchange_weak(count, count - 1)) {
  }
  if (count <= 0) {
    SetLastError(WSANOTINITIALISED);
    return -1;
  }
  return 0;
}

// The stand-in's sockets are descriptors of the system.
int WSAAPI shutdown(SOCKET s, int how)
{
  int mode = how == SD_RECEIVE ? SHUT_RD : how == SD_SEND ? SHUT_WR : SHUT_RDWR;
  if (s == INVALID_SOCKET || ::shutdown(int(s), mode) != 0) {
    SetLastError(WSAENOTSOCK);
    return SOCKET_ERROR;
  }
  return 0;
}

int WSAAPI closesocket(SOCKET s)
{
  if (s == INVALID_SOCKET || ::close(int(s)) != 0) {
    SetLastError(WSAENOTSOCK);
    return SOCKET_ERROR;
  }
  return 0;
}
