// Sockets, and links opened with the system's browser.
#pragma once

#include <cstdint>

namespace TYN {

// The process-wide internet handle, opened on the first call; false when it
// cannot be.
bool PlatformOpenInternet();
// A connection to the host over HTTP (secure 0, port 80) or HTTPS (port 443),
// with the time allowed for connecting; null when none could be made.
void* PlatformConnect(const char* host, int secure, unsigned int timeoutMilliseconds);
void PlatformCloseConnection(void* connection);

void PlatformShutdownSocket(std::uintptr_t socket);
void PlatformCloseSocket(std::uintptr_t socket);

// Opens the link with the system's default handler.
void PlatformOpenBrowser(const char* link);
// The platform's number sent with each advert request.
int PlatformGetAdvertPortal();

}  // namespace TYN
