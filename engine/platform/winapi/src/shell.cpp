// ShellExecuteA: the desktop's handler for a file or link, through xdg-open
// started with an argument vector, so no shell reads the text.
#include <windows.h>
#include <shellapi.h>

#include "standin/shell_testing.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

std::atomic<standin::ShellExecuteHook> g_hook{nullptr};

bool Set(const char* name)
{
  const char* value = std::getenv(name);
  return value && *value;
}

HINSTANCE Result(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

}  // namespace

void standin::SetShellExecuteHook(ShellExecuteHook hook) { g_hook = hook; }

HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT showCmd)
{
  if (standin::ShellExecuteHook hook = g_hook.load()) return hook(operation, file, parameters);
  if (!file || !*file) return Result(ERROR_FILE_NOT_FOUND);
  // Only the default verb: xdg-open opens and takes no parameters.
  if ((operation && std::strcmp(operation, "open") != 0) || (parameters && *parameters))
    return Result(SE_ERR_NOASSOC);
  // With no one at the desktop nothing is started.
  if (Set("TYN_HEADLESS") || Set("CI")) {
    std::fprintf(stderr, "ShellExecuteA: open %s\n", file);
    return Result(33);
  }
  pid_t child = 0;
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(file), nullptr};
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return Result(SE_ERR_NOASSOC);
  // xdg-open hands over to the browser and ends; its exit is collected.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return Result(33);
}
