// Sockets, and links opened with the system's browser.
#pragma once

#include <cstdint>

namespace TYN {

void PlatformShutdownSocket(std::uintptr_t socket);
void PlatformCloseSocket(std::uintptr_t socket);

// Opens the link with the system's default handler.
void PlatformOpenBrowser(const char* link);
// The platform's number sent with each advert request.
int PlatformGetAdvertPortal();

}  // namespace TYN
