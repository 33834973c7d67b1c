// A server's answer to the HTTP client, whatever its bytes: a loopback
// server answers every connection with the input and closes it. The client
// reads status, headers and body as it does for any server, and the transfer
// ends with a whole text or none. Every request, redirects included, goes to
// that server as the system's proxy, so nothing leaves the machine.
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/net/HTTP.h"
#include "core/base/Error.h"

namespace {

struct Server {
  int listener = -1;
  unsigned short port = 0;

  Server()
  {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, (sockaddr*)&address, sizeof address) != 0 ||
        listen(listener, 16) != 0 || getsockname(listener, (sockaddr*)&address, &length) != 0)
      std::abort();
    port = ntohs(address.sin_port);
    std::string proxy = "http://127.0.0.1:" + std::to_string(port);
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      setenv(name, proxy.c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    signal(SIGPIPE, SIG_IGN);
    TYN::SetErrorMode(1);
  }
};

Server& GetServer()
{
  static Server* server = new Server;
  return *server;
}

// Answers connections with the reply until told to stop.
void Answer(int listener, const std::string& reply, const std::atomic<bool>& stop)
{
  while (!stop) {
    pollfd wait = {listener, POLLIN, 0};
    if (poll(&wait, 1, 10) <= 0) continue;
    int client = accept(listener, nullptr, nullptr);
    if (client < 0) continue;
    // The request's head, then the reply whole.
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd in = {client, POLLIN, 0};
      if (poll(&in, 1, 1000) <= 0) break;
      ssize_t got = recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      head.append(buffer, (size_t)got);
    }
    send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    shutdown(client, SHUT_RDWR);
    close(client);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Server& server = GetServer();
  std::string reply(reinterpret_cast<const char*>(data), size);
  std::atomic<bool> stop{false};
  std::thread answering(Answer, server.listener, reply, std::cref(stop));

  {
    TYN::cHTTPConnection connection;
    if (connection.SetHost("fuzz.invalid", 0, nullptr, nullptr) && connection.SendRequestASync("page", "")) {
      for (int waited = 0; !connection.GetFileComplete(); ++waited) {
        if (waited > 20000) std::abort();  // twenty seconds
        usleep(1000);
      }
      int ready = connection.GetResponseReady();
      if (ready == 0) std::abort();
      if (ready == 1 && !connection.GetResponse()) std::abort();
      if (std::strlen(connection.GetContentType()) >= 150) std::abort();
      if (connection.GetProgress() < 0 || connection.GetProgress() > 100) std::abort();
    }
  }
  stop = true;
  answering.join();
  return 0;
}
