// Modules: the program's own module and the table of the stand-in's modules,
// each a set of named entry points with a reference count.
#include <windows.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "module_internal.h"
#include "standin/system_testing.h"

namespace {

// Windows error codes of the loader.
constexpr DWORD kErrorInvalidHandle = 6;
constexpr DWORD kErrorModNotFound = 126;
constexpr DWORD kErrorProcNotFound = 127;

// Deriving from HINSTANCE__ lets a pointer to a table entry serve as the HMODULE that callers
// hold.
struct Module : HINSTANCE__ {
  std::string name;     // lower case, with the ".dll" extension
  bool loaded = false;  // in the process from the start
  bool hidden = false;  // LoadLibraryA fails for it
  int references = 0;
  std::vector<std::pair<std::string, FARPROC>> exports;
};

// Stands for the program itself. It is not in the table, so FromHandle does not find it, and
// FreeLibrary and GetProcAddress refuse its handle.
struct HINSTANCE__ g_programModule;

struct Table {
  std::mutex lock;
  // Held by pointer so that the handles given out stay valid when the vector grows. No entry is
  // taken out again.
  std::vector<std::unique_ptr<Module>> modules;
};

Table& GetTable()
{
  // Made on first use, because WINAPI_REGISTER_MODULE registers modules during static
  // initialisation, when a plain global of this file might not be constructed yet.
  static Table table;
  return table;
}

// "USER32", "user32.dll" and "User32.DLL" all name the same module.
std::string NormalName(const char* name)
{
  std::string result;
  for (const char* c = name; *c; ++c) {
    char ch = *c;
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    result += ch;
  }
  // A dot anywhere counts as an extension: "USER32" becomes "user32.dll", while "x.drv" stays as
  // it is.
  if (result.find('.') == std::string::npos) result += ".dll";
  return result;
}

// The caller holds table.lock, and the name has been through NormalName.
Module* Find(Table& table, const std::string& name)
{
  for (auto& m : table.modules)
    if (m->name == name) return m.get();
  return nullptr;
}

// Compares addresses without reading through the handle, so a null or foreign one gives null. The
// caller holds table.lock.
Module* FromHandle(Table& table, HMODULE handle)
{
  for (auto& m : table.modules)
    if (m.get() == handle) return m.get();
  return nullptr;
}

std::string Narrow(LPCWSTR text)
{
  std::string result;
  for (; *text; ++text) result += (*text < 128) ? char(*text) : '?';
  return result;
}

}  // namespace

namespace winapi {

void RegisterModule(const char* name, bool loaded, std::initializer_list<ModuleExport> exports)
{
  Table& table = GetTable();
  std::lock_guard<std::mutex> hold(table.lock);
  std::string normal = NormalName(name);
  Module* module = Find(table, normal);
  if (!module) {
    table.modules.push_back(std::make_unique<Module>());
    module = table.modules.back().get();
    module->name = normal;
  }
  // Once one registration has marked the module as loaded, a later one cannot undo it.
  module->loaded = module->loaded || loaded;
  // A name registered twice keeps both entries, and GetProcAddress hands out the first.
  for (const ModuleExport& e : exports) module->exports.emplace_back(e.name, e.proc);
}

void SetModuleHidden(const char* name, bool hidden)
{
  Table& table = GetTable();
  std::lock_guard<std::mutex> hold(table.lock);
  // An unknown name is ignored. Handles already given out keep working, as LoadLibraryA alone
  // reads the flag.
  if (Module* module = Find(table, NormalName(name))) module->hidden = hidden;
}

}  // namespace winapi

void standin::AddLibrary(const char* name, const char* entryName, void (*entry)())
{
  winapi::RegisterModule(name, false, {{entryName, reinterpret_cast<FARPROC>(entry)}});
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR name)
{
  // Narrow reads through its argument, so null has to be answered before it.
  if (name == nullptr) return &g_programModule;
  std::string narrow = Narrow(name);
  return GetModuleHandleA(narrow.c_str());
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name)
{
  if (name == nullptr) return &g_programModule;
  Table& table = GetTable();
  std::lock_guard<std::mutex> hold(table.lock);
  Module* module = Find(table, NormalName(name));
  // Takes no reference, so the caller owes no FreeLibrary for this handle.
  if (module && (module->loaded || module->references > 0)) return module;
  SetLastError(kErrorModNotFound);
  return nullptr;
}

HMODULE WINAPI LoadLibraryA(LPCSTR name)
{
  if (name == nullptr) {
    SetLastError(kErrorModNotFound);
    return nullptr;
  }
  Table& table = GetTable();
  std::lock_guard<std::mutex> hold(table.lock);
  Module* module = Find(table, NormalName(name));
  if (!module || module->hidden) {
    SetLastError(kErrorModNotFound);
    return nullptr;
  }
  ++module->references;
  return module;
}

BOOL WINAPI FreeLibrary(HMODULE handle)
{
  Table& table = GetTable();
  std::lock_guard<std::mutex> hold(table.lock);
  Module* module = FromHandle(table, handle);
  if (!module || module->references == 0) {
    SetLastError(kErrorInvalidHandle);
    return FALSE;
  }
  // At zero the entry stays in the table, ready for the next LoadLibraryA; GetModuleHandleA then
  // finds it only if it was there from the start.
  --module->references;
  return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE handle, LPCSTR name)
{
  Table& table = GetTable();
  std::lock_guard<std::mutex> hold(table.lock);
  Module* module = FromHandle(table, handle);
  if (!module || name == nullptr) {
    SetLastError(module ? kErrorProcNotFound : kErrorInvalidHandle);
    return nullptr;
  }
  for (auto& e : module->exports)
    if (e.first == name) return e.second;
  SetLastError(kErrorProcNotFound);
  return nullptr;
}
