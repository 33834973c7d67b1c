// settings_bench [lines]: the settings reader and the binding profile reader
// on large files (100000 lines by default) and on files of a tenth of the
// lines: settings of distinct keys, a profile of distinct "ctl:<n>" keys,
// and a profile of "bind" lines every other one of which names a menu that
// the profile lacks (those bindings go, the others stay in their order).
// Prints each load's time in the thread's processor time (the median of
// three runs) and its time per line, checks what was read, and fails when a
// line of the large file takes 20 us or more or more than three times a line
// of the small file. No window needed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "game/app/Game.h"
#include "game/config/Settings.h"
#include "game/controls/InputLayer.h"

namespace {

std::string g_folder;

void WriteFile(const std::string& name, const std::function<void(std::ofstream&, int)>& line, int lines)
{
  std::ofstream out(g_folder + name, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < lines; ++i) line(out, i);
}

// The median of three runs of the load, in the thread's time; false when
// what it read is not what was written.
bool Time(const std::function<bool()>& load, double& seconds)
{
  std::vector<double> times;
  bool ok = true;
  for (int run = 0; run < 3; ++run) {
    const double start = bench::ThreadSeconds();
    ok = load() && ok;
    times.push_back(bench::ThreadSeconds() - start);
  }
  seconds = bench::Median(times);
  return ok;
}

struct Load {
  const char* what;
  std::function<void(std::ofstream&, int)> line;
  std::function<bool(int)> read;  // loads the file of that many lines
};

}  // namespace

int main(int argc, char** argv)
{
  const int lines = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100000;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  g_folder =
      (std::filesystem::temp_directory_path() / ("settings_bench_" + std::to_string(stamp))).string() + "/";
  std::filesystem::create_directories(g_folder);
  TYN::SetErrorMode(1);
  TYN::g_ReadFolder.SetStr(g_folder.c_str());
  TYN::g_WriteFolder.SetStr(g_folder.c_str());
  TYN::g_CurrentFolder.SetStr("");
  g_Game.vocabulary.Build();

  const Load loads[] = {
      {"settings, distinct keys", [](std::ofstream& out, int i) { out << "Key" << i << " = " << i << "\n"; },
       [](int n) {
         SettingsFile file("lines");
         file.Load();
         return int(file.entries.size()) == n && file.Find("KEY" + std::to_string(n - 1)) == n - 1;
       }},
      {"profile, ctl:<n> keys",
       [](std::ofstream& out, int i) { out << "ctl:" << i << " = id: " << (i % 8 + 1) << "\n"; },
       [](int n) {
         g_InputLayer.LoadProfile("lines");
         return int(g_InputLayer.controllers.size()) == n;
       }},
      {"profile, half the bindings go",
       [](std::ofstream& out, int i) {
         out << "bind = type: Keyboard | value: " << (i % 200) << " | cat: Yaw"
             << (i % 2 == 0 ? " | menu: 3" : "") << "\n";
       },
       [](int n) {
         g_InputLayer.LoadProfile("lines");
         return int(g_InputLayer.bindings.size()) == n / 2;
       }},
  };

  bool ok = true;
  for (const Load& load : loads) {
    double seconds[2];
    const int sizes[2] = {lines / 10, lines};
    for (int s = 0; s < 2; ++s) {
      WriteFile("lines.txt", load.line, sizes[s]);
      if (!Time([&] { return load.read(sizes[s]); }, seconds[s])) {
        std::printf("FAIL: %s: the file of %d lines read wrongly\n", load.what, sizes[s]);
        ok = false;
      }
    }
    const double perLine[2] = {seconds[0] / sizes[0], seconds[1] / sizes[1]};
    std::printf("%-30s %7d lines %8.1f ms (%5.2f us a line), %7d lines %8.1f ms (%5.2f us a line)\n",
                load.what, sizes[0], seconds[0] * 1e3, perLine[0] * 1e6, sizes[1], seconds[1] * 1e3,
                perLine[1] * 1e6);
    if (perLine[1] >= 20e-6) {
      std::printf("FAIL: %s: a line of the large file took 20 us or more\n", load.what);
      ok = false;
    }
    if (perLine[1] > 3.0 * perLine[0]) {
      std::printf("FAIL: %s: a line of the large file costs more than three times one of the small\n",
                  load.what);
      ok = false;
    }
  }
  std::filesystem::remove_all(g_folder);
  return ok ? 0 : 1;
}
