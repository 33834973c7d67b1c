// WinSock start-up and clean-up. The stand-in's sockets are the system's own,
// so start-up only checks the version asked for.
#pragma once
#include "winapi/base.h"

#ifndef MAKEWORD
#define MAKEWORD(low, high) \
  ((WORD)(((BYTE)((DWORD_PTR)(low)&0xff)) | ((WORD)((BYTE)((DWORD_PTR)(high)&0xff))) << 8))
#endif

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
#define WSAVERNOTSUPPORTED 10092
#define WSASYSNOTREADY 10091
#define WSANOTINITIALISED 10093
#define WSAENOTSOCK 10038
#define WSAAPI

typedef struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
} WSADATA, *LPWSADATA;

int WSAAPI WSAStartup(WORD versionRequested, LPWSADATA data);
int WSAAPI WSACleanup();

// Sockets are the system's descriptors, held in Windows' wider type.
typedef UINT_PTR SOCKET;
#define INVALID_SOCKET ((SOCKET)(~0))
#define SOCKET_ERROR (-1)
#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2
int WSAAPI shutdown(SOCKET s, int how);
int WSAAPI closesocket(SOCKET s);
