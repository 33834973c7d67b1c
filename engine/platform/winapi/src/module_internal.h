// The stand-in's module table. Each part of the stand-in that plays a Windows
// library registers it here under the library's name with the entry points
// that callers find through GetProcAddress.
#pragma once
#include <windows.h>

#include <initializer_list>

namespace winapi {

struct ModuleExport {
  const char* name;
  FARPROC proc;
};

// Adds (or extends) a module. A module that is "loaded" is in the process
// from the start, as the program's imports are (GetModuleHandleA finds it);
// any other one is found by GetModuleHandleA only while LoadLibraryA holds it.
void RegisterModule(const char* name, bool loaded, std::initializer_list<ModuleExport> exports);

// While hidden, a module does not load, as on a system that lacks it.
void SetModuleHidden(const char* name, bool hidden);

// Casts an entry point to the FARPROC that GetProcAddress hands out.
template <typename F>
FARPROC Export(F* function)
{
  // Through the generic function pointer type, which any function type may
  // be cast to and from.
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

}  // namespace winapi

// Registers a module while the program starts. The registration sits in a
// static library, so put it in a source file that the program links anyway
// (one that defines functions the engine calls directly), or it is left out.
#define WINAPI_REGISTER_MODULE(id, name, loaded, ...)                                     \
  namespace {                                                                             \
  const bool id##_registered = (winapi::RegisterModule(name, loaded, __VA_ARGS__), true); \
  }
