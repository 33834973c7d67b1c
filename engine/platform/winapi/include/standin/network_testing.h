// Test-only calls of the stand-in's WinInet: reaching a test server on
// another port, and trusting a test certificate.
#pragma once

namespace standin {

// Requests to any host on port `from` connect to the same host on port `to`
// instead (the URL, the Host header and the certificate check keep the host
// and port asked for); `to` 0 removes the route.
void RouteInternetPort(unsigned short from, unsigned short to);
void ClearInternetRoutes();

// HTTPS requests trust the certificates of this PEM file instead of the
// system's store; null goes back to the store. Certificate and host-name
// checks stay on either way.
void TrustCertificateFile(const char* pemPath);

}  // namespace standin
