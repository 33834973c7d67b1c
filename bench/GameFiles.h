// What the benchmarks that start the whole game need before they start it:
// a write folder of their own under /tmp with the build's settings,
// profiles and pack (ORVANE_PROGRAM_DIR, the build folder, where the build
// puts them), and message boxes that never wait for a person: each is
// printed to standard error, answered with its default button and counted,
// and the benchmark fails when one was shown. Linux only (the stand-in's
// test controls).
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/Folders.h"
#include "standin/testing.h"

namespace bench {

// The files of the game's start-up, beside the program in the build.
constexpr const char* kGameFiles[] = {"config.txt", "keyboard.txt", "xinput.txt", "rp.pck"};

inline std::atomic<int>& BoxesShown()
{
  static std::atomic<int> shown{0};
  return shown;
}

inline int WINAPI AnswerBox(HWND, const char* text, const char* caption, UINT type)
{
  std::fprintf(stderr, "message box, answered: %s: %s\n", caption, text);
  ++BoxesShown();
  return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

// True, with the box or boxes printed, when a message box was shown.
inline bool ShowedABox(const char* when)
{
  if (BoxesShown() == 0) return false;
  std::fprintf(stderr, "%d message box(es) shown %s\n", BoxesShown().load(), when);
  return true;
}

// The write folder of the program's own under /tmp (named after it), with
// the build's settings (the frame rate not tied to the display), profiles
// and pack, and the boxes answered; false, with the file named, when one of
// them is not in the build.
inline bool PrepareWriteFolder(const char* program)
{
  standin::SetMessageBoxHook(AnswerBox);
  const std::string build = ORVANE_PROGRAM_DIR;
  for (const char* file : kGameFiles) {
    if (!std::filesystem::is_regular_file(build + "/" + file)) {
      std::fprintf(stderr,
                   "no \"%s\" beside the program in %s: build the targets orvane_data and orvane_pack_file\n",
                   file, build.c_str());
      return false;
    }
  }
  std::string home = std::string("/tmp/") + program + "_XXXXXX";
  if (!mkdtemp(home.data())) return false;
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  TYN::SetCompanyName("Kelvane");
  TYN::InitWriteFolder();
  const std::string write = TYN::g_WriteFolder.GetStr();
  std::error_code error;
  std::filesystem::create_directories(write, error);
  for (const char* file : {"keyboard.txt", "xinput.txt"})
    std::filesystem::copy_file(build + "/" + file, write + file, error);
  std::ifstream settings(build + "/config.txt");
  std::ofstream out(write + "config.txt");
  for (std::string line; std::getline(settings, line);)
    out << (line.rfind("VSync", 0) == 0 ? "VSync = 0" : line) << "\n";
  out.close();
  std::filesystem::create_symlink(build + "/rp.pck", write + "rp.pck", error);
  for (const char* file : kGameFiles) {
    if (!std::filesystem::exists(write + file)) {
      std::fprintf(stderr, "\"%s\" could not be put in the write folder %s\n", file, write.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace bench
