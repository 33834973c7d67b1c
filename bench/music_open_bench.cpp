// Streamed OGG music's load: for each file given, a music is opened on it and
// played without end for one second of frames (60 per-frame steps, each
// followed by a frame's mixing through the stand-in's XAudio2 without a
// device), then deleted. The files are measured in turns, the order turning
// each round; each file's figure is the median over the rounds of its open
// and of its whole run, with a digest of the second's mixed samples, which
// two engines that decode alike share. A file whose music is refused prints
// its report.
// Run it pinned on one core (taskset -c N). The engine's debugger output,
// which repeats each report, goes to the standard error.
//
//   music_open_bench [-rounds N] file.ogg ...      (default 5 rounds)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Turns.h"
#include "core/audio/Music.h"
#include "core/audio/Sound.h"
#include "core/base/Error.h"
#include "platform/seam/Time.h"
#include "standin/audio_testing.h"

namespace {

constexpr int kSteps = 60;
constexpr unsigned kFrameSamples = 735;  // a frame at 60 a second, at 44100 Hz

struct Run {
  double open = 0, whole = 0;
  std::uint64_t digest = 0;
  std::string refused;
};

// FNV-1a over the samples' bits.
void Digest(std::uint64_t* digest, const std::vector<float>& samples)
{
  for (float sample : samples) {
    std::uint32_t bits;
    std::memcpy(&bits, &sample, sizeof bits);
    for (int i = 0; i < 4; ++i) *digest = (*digest ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
  }
}

Run Measure(const std::string& path)
{
  Run run;
  run.digest = 14695981039346656037ull;
  std::vector<float> mixed(2 * kFrameSamples);
  TYN::ClearLastError();
  const double start = bench::Seconds();
  cMusicOGG* music = cMusicOGG::Open(("raw:" + path).c_str());
  run.open = bench::Seconds() - start;
  if (!music) {
    char* last = TYN::GetLastErrorText();
    run.refused = last ? last : "refused";
    delete[] last;
  } else {
    music->Play(1);
    for (int i = 0; i < kSteps; ++i) {
      cMusicOGG::UpdateAll();
      standin::MixAudio(mixed.data(), kFrameSamples);
      Digest(&run.digest, mixed);
    }
    delete music;
  }
  run.whole = bench::Seconds() - start;
  return run;
}

}  // namespace

int main(int argc, char** argv)
{
  int rounds = 5;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-rounds") == 0 && i + 1 < argc) rounds = std::atoi(argv[++i]);
    else files.push_back(std::filesystem::absolute(argv[i]).string());
  }
  if (files.empty() || rounds < 1) {
    std::fprintf(stderr, "usage: music_open_bench [-rounds N] file.ogg ...\n");
    return 2;
  }
  TYN::SetErrorMode(1);
  TYN::PlatformStartTimer();
  standin::SetAudioWithoutDevice(true);
  cSoundMgr::Init();
  std::vector<std::vector<double>> opens(files.size()), wholes(files.size());
  std::vector<std::string> refused(files.size());
  std::vector<std::uint64_t> digests(files.size());
  bench::InTurns(rounds, files.size(), [&](int, size_t k) {
    const Run run = Measure(files[k]);
    opens[k].push_back(run.open);
    wholes[k].push_back(run.whole);
    refused[k] = run.refused;
    digests[k] = run.digest;
  });
  std::printf("%10s %10s %16s  file (median of %d rounds)\n", "open ms", "run ms", "digest", rounds);
  for (size_t k = 0; k < files.size(); ++k) {
    std::printf("%10.3f %10.3f %016llx  %s\n", 1000 * bench::Median(opens[k]),
                1000 * bench::Median(wholes[k]), (unsigned long long)digests[k], files[k].c_str());
    if (!refused[k].empty()) std::printf("%39s%s\n", "", refused[k].c_str());
  }
  cSoundMgr::CleanUp();
  return 0;
}
