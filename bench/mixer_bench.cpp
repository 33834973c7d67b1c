// The stand-in's XAudio2 mixer alone: 16 source voices of one format on a
// stereo 44100 Hz mastering voice without a device, mixed in passes of 1024
// frames through the stand-in's MixAudio. Each case is a sample format (PCM16
// or float), a channel count (1, 2 or 6) and a frequency ratio (1, or 0.7,
// which interpolates between two frames for nearly every output frame). The
// cases are measured in turns, the order turning each round; each case's
// figure is the median over the rounds of the time per output frame and
// voice. Run it pinned on one core (taskset -c N).
//
// It prints each case's figure and a digest of the first passes' mixed
// samples, which two mixers that mix alike share; a case whose voices the
// mixer refuses is printed as not taken.
//
//   mixer_bench [rounds]      (default 15)
#include <windows.h>
#include <xaudio2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Turns.h"
#include "standin/audio_testing.h"

namespace {

constexpr int kVoices = 16;
constexpr unsigned kFrames = 1024;        // of a pass
constexpr unsigned kBufferFrames = 4096;  // of each queued buffer
constexpr int kWarmPasses = 8, kPasses = 64;
constexpr int kDigestPasses = 4;  // the first passes of the first round

typedef HRESULT(WINAPI* CreateFunction)(IXAudio2**, UINT32, XAUDIO2_PROCESSOR);

struct Case {
  const char* name;
  bool isFloat;
  WORD channels;
  float ratio;
};

const Case kCases[] = {
    {"PCM16 mono, ratio 1", false, 1, 1.0f},   {"PCM16 mono, ratio 0.7", false, 1, 0.7f},
    {"PCM16 stereo, ratio 1", false, 2, 1.0f}, {"PCM16 stereo, ratio 0.7", false, 2, 0.7f},
    {"PCM16 6 ch, ratio 1", false, 6, 1.0f},   {"PCM16 6 ch, ratio 0.7", false, 6, 0.7f},
    {"float mono, ratio 1", true, 1, 1.0f},    {"float mono, ratio 0.7", true, 1, 0.7f},
    {"float stereo, ratio 1", true, 2, 1.0f},  {"float stereo, ratio 0.7", true, 2, 0.7f},
    {"float 6 ch, ratio 1", true, 6, 1.0f},    {"float 6 ch, ratio 0.7", true, 6, 0.7f},
};
constexpr size_t kCaseCount = sizeof kCases / sizeof kCases[0];

WAVEFORMATEX Format(const Case& c)
{
  WAVEFORMATEX format = {};
  format.wFormatTag = c.isFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
  format.nChannels = c.channels;
  format.wBitsPerSample = c.isFloat ? 32 : 16;
  format.nSamplesPerSec = 44100;
  format.nBlockAlign = WORD(c.channels * format.wBitsPerSample / 8);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  return format;
}

// Noise at up to a quarter of full scale, the same on every run.
std::vector<BYTE> Noise(const Case& c, unsigned seed)
{
  std::vector<BYTE> bytes;
  std::uint32_t state = 2463534242u + seed;
  for (unsigned i = 0; i < kBufferFrames * c.channels; ++i) {
    state = state * 1664525u + 1013904223u;
    float level = (float(state >> 8) / 16777216.0f - 0.5f) * 0.5f;
    if (c.isFloat) {
      BYTE sample[4];
      std::memcpy(sample, &level, 4);
      bytes.insert(bytes.end(), sample, sample + 4);
    } else {
      auto value = std::uint16_t(std::int16_t(level * 32767));
      bytes.push_back(BYTE(value & 0xFF));
      bytes.push_back(BYTE(value >> 8));
    }
  }
  return bytes;
}

// FNV-1a over the samples' bits.
void Digest(std::uint64_t* digest, const std::vector<float>& samples)
{
  for (float s : samples) {
    std::uint32_t bits;
    std::memcpy(&bits, &s, 4);
    for (int i = 0; i < 4; ++i) *digest = (*digest ^ ((bits >> (8 * i)) & 0xFF)) * 1099511628211u;
  }
}

struct Result {
  bool taken = true;
  std::uint64_t digest = 14695981039346656037u;
};

// The case's voices made, started and mixed: the time per output frame and
// voice in ns, or a negative figure when the mixer refuses the voices.
double Measure(IXAudio2* xaudio2, const Case& c, const std::vector<std::vector<BYTE>>& noise, bool digest,
               Result* result)
{
  WAVEFORMATEX format = Format(c);
  std::vector<IXAudio2SourceVoice*> voices;
  for (int v = 0; v < kVoices; ++v) {
    IXAudio2SourceVoice* voice = nullptr;
    if (xaudio2->CreateSourceVoice(&voice, &format, 0, XAUDIO2_DEFAULT_FREQ_RATIO, nullptr, nullptr,
                                   nullptr) != S_OK)
      break;
    voices.push_back(voice);
    XAUDIO2_BUFFER buffer = {};
    buffer.AudioBytes = UINT32(noise[v].size());
    buffer.pAudioData = noise[v].data();
    // Enough for every pass of the round at the highest ratio.
    for (int b = 0; b < XAUDIO2_MAX_QUEUED_BUFFERS; ++b) voice->SubmitSourceBuffer(&buffer, nullptr);
    voice->SetFrequencyRatio(c.ratio, 0);
    voice->Start(0, 0);
  }
  double figure = -1;
  if (int(voices.size()) == kVoices) {
    std::vector<float> out(kFrames * 2);
    for (int p = 0; p < kDigestPasses; ++p) {
      standin::MixAudio(out.data(), kFrames);
      if (digest) Digest(&result->digest, out);
    }
    for (int p = kDigestPasses; p < kWarmPasses; ++p) standin::MixAudio(out.data(), kFrames);
    double start = bench::Seconds();
    for (int p = 0; p < kPasses; ++p) standin::MixAudio(out.data(), kFrames);
    figure = (bench::Seconds() - start) * 1e9 / (double(kPasses) * kFrames * kVoices);
  } else {
    result->taken = false;
  }
  for (IXAudio2SourceVoice* voice : voices) voice->DestroyVoice();
  return figure;
}

}  // namespace

int main(int argc, char** argv)
{
  int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  if (rounds < 1) rounds = 1;

  standin::SetAudioWithoutDevice(true);
  HMODULE module = LoadLibraryA("XAudio2_9.dll");
  auto create = module ? reinterpret_cast<CreateFunction>(
                             reinterpret_cast<void (*)()>(GetProcAddress(module, "XAudio2Create")))
                       : nullptr;
  IXAudio2* xaudio2 = nullptr;
  IXAudio2MasteringVoice* master = nullptr;
  if (!create || create(&xaudio2, 0, XAUDIO2_ANY_PROCESSOR) != S_OK ||
      xaudio2->CreateMasteringVoice(&master, 2, 44100, 0, nullptr, nullptr, AudioCategory_GameEffects) !=
          S_OK) {
    std::fprintf(stderr, "no XAudio2 engine and mastering voice\n");
    return 1;
  }

  std::vector<std::vector<std::vector<BYTE>>> noise(kCaseCount);
  for (size_t k = 0; k < kCaseCount; ++k) {
    for (int v = 0; v < kVoices; ++v) noise[k].push_back(Noise(kCases[k], unsigned(v)));
  }
  std::vector<Result> results(kCaseCount);
  std::vector<std::vector<double>> figures(kCaseCount);
  bench::InTurns(rounds, kCaseCount, [&](int round, size_t k) {
    figures[k].push_back(Measure(xaudio2, kCases[k], noise[k], round == 0, &results[k]));
  });

  std::printf("%d voices, %u-frame passes, stereo 44100 Hz master; median of %d rounds\n", kVoices, kFrames,
              rounds);
  std::printf("%-26s %26s  %s\n", "case", "ns per output frame/voice", "digest of the mix");
  for (size_t k = 0; k < kCaseCount; ++k) {
    if (!results[k].taken) {
      std::printf("%-26s %26s\n", kCases[k].name, "not taken");
      continue;
    }
    std::printf("%-26s %26.2f  %016llx\n", kCases[k].name, bench::Median(figures[k]),
                (unsigned long long)results[k].digest);
  }
  master->DestroyVoice();
  xaudio2->Release();
  FreeLibrary(module);
  standin::SetAudioWithoutDevice(false);
  return 0;
}
