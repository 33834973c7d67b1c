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

// A request for the page on a connection, under the verb, with the referrer
// (null for none); a secure one checks the certificate and its host name.
// Null, with a warning, when none could be opened.
void* PlatformOpenRequest(void* connection, const char* verb, const char* page, const char* referrer,
                          int secure);
// Adds a header line to a request, replacing one of the same name.
void PlatformAddRequestHeader(void* request, const char* line);
// Sends a request with its whole body (null for none); false, with a warning
// that names the system's error, when it could not be sent.
bool PlatformSendRequest(void* request, const char* body, unsigned int bytes);
// Sends a request whose body follows in writes and which the end completes;
// false, with the same warning, when it could not be sent.
bool PlatformBeginRequest(void* request);
bool PlatformWriteRequest(void* request, const void* data, unsigned int bytes);
bool PlatformEndRequest(void* request);
// The system's code of the calling thread's last failed request call.
unsigned int PlatformGetRequestError();
// The response's status code, its announced length and its content type
// (into a buffer of the size given); 0, 0 and "" for what it does not have.
int PlatformGetResponseStatus(void* request);
unsigned int PlatformGetResponseLength(void* request);
void PlatformGetResponseType(void* request, char* type, unsigned int size);
// Reads up to size bytes of the response's body, got 0 at its end; false when
// the read failed.
bool PlatformReadResponse(void* request, char* buffer, unsigned int size, unsigned int* got);
void PlatformCloseRequest(void* request);

void PlatformShutdownSocket(std::uintptr_t socket);
void PlatformCloseSocket(std::uintptr_t socket);

// Opens the link with the system's default handler.
void PlatformOpenBrowser(const char* link);
// The platform's number sent with each advert request.
int PlatformGetAdvertPortal();

}  // namespace TYN
