// The stand-in's XAudio2: its module, the voices it accepts, and what its
// mixer makes of volumes, matrices, rates and queued buffers, read back as
// mixed samples.
#include <windows.h>
#include <ksmedia.h>
#include <xaudio2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "standin/audio_testing.h"

namespace {

// Builds wave formats and sample bytes, plays them through XAudio2 voices and compares the floats
// that come out with levels worked out by hand. The fixture's tests run without a device, so a
// voice's playback moves on when the test itself asks standin::MixAudio for frames, and a result
// depends on how many frames were pulled before it. The usual order is to create a voice, submit a
// buffer, set levels, start, mix, compare and destroy, with the sample bytes kept alive until the
// voice is gone. Callback objects derived from one recorder note or alter what happens inside a
// mix. The closing test instead leaves mixing to the device's thread and checks that voices can
// come and go meanwhile.
typedef HRESULT(WINAPI* CreateFunction)(IXAudio2**, UINT32, XAUDIO2_PROCESSOR);

// The zeroed start leaves cbSize at 0, so the format announces no extra fields. The tag is a
// parameter because float and extensible formats share the same arithmetic.
WAVEFORMATEX Pcm(WORD channels, WORD bits, DWORD rate, WORD tag = WAVE_FORMAT_PCM)
{
  WAVEFORMATEX format = {};
  format.wFormatTag = tag;
  format.nChannels = channels;
  format.wBitsPerSample = bits;
  format.nSamplesPerSec = rate;
  // Integer division: stereo 24-bit gives 2 x 24 / 8 = 6 bytes, while mono 12-bit gives 1, rounded
  // down. The byte rate below is derived from this field, so it has to be set first.
  format.nBlockAlign = WORD(channels * bits / 8);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  return format;
}

// The default of 32 bits is the float width the voices accept; the format table passes 16 and 64
// to see them refused.
WAVEFORMATEX Float(WORD channels, WORD bits = 32)
{
  return Pcm(channels, bits, 44100, WAVE_FORMAT_IEEE_FLOAT);
}

// A plain format with room for the extensible fields, left empty.
WAVEFORMATEXTENSIBLE Plain(const WAVEFORMATEX& format)
{
  WAVEFORMATEXTENSIBLE whole = {};
  // cbSize comes along unchanged, 0 for a format from Pcm, so the zeroed fields behind it are not
  // announced. One struct type can then hold both plain and extensible cases in a table.
  whole.Format = format;
  return whole;
}

// The default of 22 is what follows the WAVEFORMATEX part: 2 bytes of Samples, 4 of channel mask
// and 16 of SubFormat. Passing another extraSize changes only what the header claims, not the
// object's real size. The mask has one bit set for mono and two for every other channel count, six
// included.
WAVEFORMATEXTENSIBLE Extensible(WORD channels, WORD bits, WORD validBits, const GUID& kind,
                                WORD extraSize = 22)
{
  WAVEFORMATEXTENSIBLE whole = Plain(Pcm(channels, bits, 44100, WAVE_FORMAT_EXTENSIBLE));
  whole.Format.cbSize = extraSize;
  whole.Samples.wValidBitsPerSample = validBits;
  whole.dwChannelMask = channels == 1 ? 0x4 : 0x3;
  whole.SubFormat = kind;
  return whole;
}

// 16-bit frames of the given levels, interleaved.
std::vector<BYTE> Frames16(const std::vector<int>& samples)
{
  std::vector<BYTE> bytes;
  for (int s : samples) {
    // Low byte first, as PCM wave data is stored. -8192 is 0xE000 in 16 bits and becomes 0x00,
    // 0xE0. A level outside the 16-bit range would lose its upper bits here without notice.
    bytes.push_back(BYTE(s & 0xFF));
    bytes.push_back(BYTE((s >> 8) & 0xFF));
  }
  return bytes;
}

// Samples of the levels, -1 up to 1 but not 1, of the format's tag and bits:
// PCM, 8-bit unsigned around 128 and the others signed, or float.
std::vector<BYTE> Samples(WORD tag, WORD bits, const std::vector<float>& levels)
{
  std::vector<BYTE> bytes;
  for (float level : levels) {
    std::uint32_t value;
    // A float goes out as its own bit pattern, which fits the 32-bit value exactly; the float kind
    // is therefore used with 32 bits only.
    if (tag == WAVE_FORMAT_IEEE_FLOAT) std::memcpy(&value, &level, sizeof value);
    else value = std::uint32_t(std::int64_t(level * double(1LL << (bits - 1))) + (bits == 8 ? 128 : 0));
    // Emits the low bits / 8 bytes, lowest first, so the sign bits above a narrow sample are
    // dropped: -0.25 in 24 bits is 0xFFE00000 and yields 0x00, 0x00, 0xE0.
    for (int i = 0; i < bits / 8; ++i) bytes.push_back(BYTE(value >> (8 * i)));
  }
  return bytes;
}

// The result points into the vector and owns nothing, so the bytes must stay alive and unchanged
// until the buffer has played or its voice is destroyed. The zeroed play and loop fields ask for
// the whole buffer, once.
XAUDIO2_BUFFER Buffer(const std::vector<BYTE>& bytes, UINT32 flags = 0, void* context = nullptr)
{
  XAUDIO2_BUFFER buffer = {};
  buffer.Flags = flags;
  buffer.AudioBytes = UINT32(bytes.size());
  buffer.pAudioData = bytes.data();
  buffer.pContext = context;
  return buffer;
}

// Gives each test a fresh engine with a stereo 44100 Hz master whose mix is pulled by hand. A test
// must destroy the source voices it creates or release their engine, because the teardown expects
// a count of zero.
class XAudio2Test : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Switched on before the engine and its master exist, so that MixAudio does the mixing. With a
    // device in charge MixAudio returns false, as the device test at the end checks.
    standin::SetAudioWithoutDevice(true);
    module = LoadLibraryA("XAudio2_9.dll");
    ASSERT_NE(module, nullptr);
    // GetProcAddress returns a pointer of an unrelated function type. The step through void (*)()
    // is the generic form that GCC's cast-function-type warning lets pass.
    auto create = reinterpret_cast<CreateFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "XAudio2Create")));
    ASSERT_NE(create, nullptr);
    ASSERT_EQ(create(&xaudio2, 0, XAUDIO2_ANY_PROCESSOR), S_OK);
    ASSERT_EQ(
        xaudio2->CreateMasteringVoice(&master, 2, 44100, 0, nullptr, nullptr, AudioCategory_GameEffects),
        S_OK);
  }
  // Runs even when an assertion in SetUp has failed, so each pointer may still be null. The module
  // goes after the engine, whose code lives in it. The device setting is put back last because it
  // outlives the fixture and the device test relies on its being off.
  void TearDown() override
  {
    if (master) master->DestroyVoice();
    if (xaudio2) xaudio2->Release();
    if (module) FreeLibrary(module);
    EXPECT_EQ(standin::GetSourceVoiceCount(), 0);
    standin::SetAudioWithoutDevice(false);
  }

  // Uses EXPECT because a fatal gtest assertion cannot return from a function with a result. A
  // failed creation therefore comes back as null, and a caller that goes on to use the voice
  // should check it. The null send list routes the voice to the engine's mastering voice.
  IXAudio2SourceVoice* Voice(const WAVEFORMATEX& format, IXAudio2VoiceCallback* callback = nullptr)
  {
    IXAudio2SourceVoice* voice = nullptr;
    EXPECT_EQ(
        xaudio2->CreateSourceVoice(&voice, &format, 0, XAUDIO2_MAX_FREQ_RATIO, callback, nullptr, nullptr),
        S_OK);
    return voice;
  }

  // An engine of its own with a mono master, which MixAudio then reads, as it
  // reads the newest engine's mix. Its Release takes its voices along.
  IXAudio2* MonoEngine(IXAudio2MasteringVoice** out)
  {
    auto create = reinterpret_cast<CreateFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "XAudio2Create")));
    IXAudio2* engine = nullptr;
    EXPECT_EQ(create(&engine, 0, XAUDIO2_ANY_PROCESSOR), S_OK);
    // A failed engine is reported above and returned as null for the caller to assert on; without
    // the check the next call would go through a null pointer.
    if (engine) {
      EXPECT_EQ(engine->CreateMasteringVoice(out, 1, 44100, 0, nullptr, nullptr, AudioCategory_GameEffects),
                S_OK);
    }
    return engine;
  }

  // Sized for a stereo master: frame n has its left sample at 2n and its right at 2n + 1. Each
  // call carries on where the last one stopped. Tests with a mono master call MixAudio themselves
  // with a vector of their own size.
  std::vector<float> Mix(unsigned frames)
  {
    std::vector<float> out(frames * 2);
    EXPECT_TRUE(standin::MixAudio(out.data(), frames));
    return out;
  }

  // These stay null until SetUp gets that far, and TearDown goes by that to decide what there is
  // to undo.
  HMODULE module = nullptr;
  IXAudio2* xaudio2 = nullptr;
  // Belongs to xaudio2: once the engine is released this pointer must be cleared too, or TearDown
  // would call into a voice that is gone.
  IXAudio2MasteringVoice* master = nullptr;
};

TEST_F(XAudio2Test, OnlyVersion29IsThereAndTheEngineTakesOneMasteringVoice)
{
  EXPECT_EQ(LoadLibraryA("XAudio2_8.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("XAudio2_7.dll"), nullptr);
  // The switch is global and SetUp loads this same module name, so it has to be turned off again
  // before the next test.
  standin::HideXAudio2(true);
  EXPECT_EQ(LoadLibraryA("XAudio2_9.dll"), nullptr);
  standin::HideXAudio2(false);

  // The fixture's master already occupies the engine, so even an otherwise valid request is
  // refused.
  IXAudio2MasteringVoice* second = nullptr;
  EXPECT_EQ(xaudio2->CreateMasteringVoice(&second, 2, 44100, 0, nullptr, nullptr, AudioCategory_GameEffects),
            XAUDIO2_E_INVALID_CALL);
  XAUDIO2_VOICE_DETAILS details = {};
  master->GetVoiceDetails(&details);
  EXPECT_EQ(details.InputChannels, 2u);
  EXPECT_EQ(details.InputSampleRate, 44100u);

  // The 2.7 COM class is not registered.
  void* object = reinterpret_cast<void*>(1);
  // The pointer starts out non-null, so finding it null afterwards shows that the failed call
  // cleared it.
  EXPECT_EQ(CoCreateInstance(IID_IXAudio2, nullptr, CLSCTX_INPROC_SERVER, IID_IXAudio2, &object),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
}

TEST_F(XAudio2Test, SourceVoicesTakeWhatXAudio2PlaysIn1To8ChannelsAt1000To200000Hz)
{
  WAVEFORMATEX badAlign = Pcm(2, 16, 44100);
  // A 16-bit stereo frame takes 4 bytes; claiming 2 makes this field the format's one
  // inconsistency.
  badAlign.nBlockAlign = 2;
  const GUID& pcm = KSDATAFORMAT_SUBTYPE_PCM;
  const GUID& ieee = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
  // Differs from the PCM and float kinds in its first field only, so it is refused only if that
  // field is looked at.
  const GUID other = {0x00000002, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
  // Each refused entry departs from an accepted one in little more than the property it is named
  // for. The rates are tried on both sides of each limit: 999 and 1000, 200000 and 200001.
  struct Case {
    const char* name;
    WAVEFORMATEXTENSIBLE format;
    bool accepted;
  } cases[] = {
      {"16-bit mono", Plain(Pcm(1, 16, 44100)), true},
      {"8-bit stereo", Plain(Pcm(2, 8, 22050)), true},
      {"24-bit stereo", Plain(Pcm(2, 24, 48000)), true},
      {"32-bit mono", Plain(Pcm(1, 32, 44100)), true},
      {"32-bit float stereo", Plain(Float(2)), true},
      {"the lowest rate", Plain(Pcm(1, 8, 1000)), true},
      {"the highest rate", Plain(Pcm(2, 16, 200000)), true},
      {"below the lowest rate", Plain(Pcm(1, 16, 999)), false},
      {"above the highest rate", Plain(Pcm(1, 16, 200001)), false},
      {"12-bit PCM", Plain(Pcm(1, 12, 44100)), false},
      {"64-bit float", Plain(Float(1, 64)), false},
      {"16-bit float", Plain(Float(1, 16)), false},
      {"an unknown tag", Plain(Pcm(1, 16, 44100, 2)), false},
      {"three channels", Plain(Pcm(3, 16, 44100)), true},
      {"six channels of float", Plain(Float(6)), true},
      {"eight channels", Plain(Pcm(8, 24, 44100)), true},
      {"nine channels", Plain(Pcm(9, 16, 44100)), false},
      {"extensible six channels", Extensible(6, 16, 16, pcm), true},
      {"no channels", Plain(Pcm(0, 16, 44100)), false},
      {"a block align that is not the frame's size", Plain(badAlign), false},
      {"extensible 24-bit PCM", Extensible(2, 24, 24, pcm), true},
      {"extensible 20 valid bits in 24", Extensible(1, 24, 20, pcm), true},
      {"extensible 24 valid bits in 32", Extensible(2, 32, 24, pcm), true},
      {"extensible float", Extensible(2, 32, 32, ieee), true},
      {"extensible with more extra bytes", Extensible(1, 16, 16, pcm, 30), true},
      {"extensible without its extra bytes", Extensible(2, 24, 24, pcm, 0), false},
      {"extensible with too few extra bytes", Extensible(2, 16, 16, pcm, 21), false},
      {"extensible with more valid bits than the container", Extensible(1, 16, 24, pcm), false},
      {"extensible of another kind", Extensible(1, 16, 16, other), false},
      {"extensible 64-bit float", Extensible(1, 64, 64, ieee), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IXAudio2SourceVoice* voice = nullptr;
    // Passes the address of the leading WAVEFORMATEX, so the tag and cbSize are what tell the
    // callee whether extensible fields follow.
    HRESULT result = xaudio2->CreateSourceVoice(&voice, &c.format.Format, 0, 2.0f, nullptr, nullptr, nullptr);
    EXPECT_EQ(SUCCEEDED(result), c.accepted);
    // A refusal must also leave the pointer null; the result code alone would not show a voice
    // handed out by mistake.
    EXPECT_EQ(voice != nullptr, c.accepted);
    if (voice) voice->DestroyVoice();
  }
}

TEST_F(XAudio2Test, EverySampleFormatMixesToItsLevel)
{
  // One stereo frame, played again and again, so interpolation leaves it exact.
  const GUID& pcm = KSDATAFORMAT_SUBTYPE_PCM;
  // The expected floats are the sample over its full scale. In 8 bits 0xC0 is (192 - 128) / 128 =
  // 0.5 and 0x7F is -1 / 128 = -0.0078125. In 24 bits 0xE00000 is -2097152 / 8388608 = -0.25. The
  // low-bits case in 32 bits is 256 / 2^31, which is 2^-23. All are exactly representable as
  // float.
  struct Case {
    const char* name;
    WAVEFORMATEXTENSIBLE format;
    std::vector<BYTE> frame;
    float left, right;
  } cases[] = {
      {"8-bit", Plain(Pcm(2, 8, 44100)), {0xC0, 0x00}, 0.5f, -1.0f},
      {"8-bit top", Plain(Pcm(2, 8, 44100)), {0xFF, 0x7F}, 0.9921875f, -0.0078125f},
      {"16-bit", Plain(Pcm(2, 16, 44100)), {0x00, 0x40, 0x00, 0x80}, 0.5f, -1.0f},
      {"16-bit top",
       Plain(Pcm(2, 16, 44100)),
       {0xFF, 0x7F, 0x01, 0x00},
       0.999969482421875f,
       0.000030517578125f},
      {"24-bit", Plain(Pcm(2, 24, 44100)), {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0}, 0.5f, -0.25f},
      {"24-bit lowest",
       Plain(Pcm(2, 24, 44100)),
       {0x00, 0x00, 0x80, 0x01, 0x00, 0x00},
       -1.0f,
       0.00000011920928955078125f},
      {"24-bit top",
       Plain(Pcm(2, 24, 44100)),
       {0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF},
       0.99999988079071044921875f,
       -0.00000011920928955078125f},
      {"32-bit", Plain(Pcm(2, 32, 44100)), {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x80}, 0.5f, -1.0f},
      {"32-bit low bits",
       Plain(Pcm(2, 32, 44100)),
       {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0},
       0.00000011920928955078125f,
       -0.125f},
      {"float", Plain(Float(2)), {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0xBE}, 0.5f, -0.25f},
      {"float NaN is silence, an infinity full scale",
       Plain(Float(2)),
       {0x00, 0x00, 0xC0, 0x7F, 0x00, 0x00, 0x80, 0x7F},
       0.0f,
       1.0f},
      {"float minus infinity and the lowest float",
       Plain(Float(2)),
       {0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF},
       -1.0f,
       -1.0f},
      {"float beyond full scale is clipped",
       Plain(Float(2)),
       {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0xC0, 0xBF},
       1.0f,
       -1.0f},
      {"extensible 24-bit", Extensible(2, 24, 24, pcm), {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0}, 0.5f, -0.25f},
      {"extensible 24 valid bits in 32",
       Extensible(2, 32, 24, pcm),
       {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0xE0},
       0.5f,
       -0.25f},
      {"extensible float",
       Extensible(2, 32, 32, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT),
       {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0xBE},
       0.5f,
       -0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IXAudio2SourceVoice* voice = Voice(c.format.Format);
    ASSERT_NE(voice, nullptr);
    std::vector<BYTE> bytes;
    // 64 frames for a mix of 32, so the samples compared lie well inside the buffer and not near
    // its end.
    for (int i = 0; i < 64; ++i) bytes.insert(bytes.end(), c.frame.begin(), c.frame.end());
    XAUDIO2_BUFFER buffer = Buffer(bytes);
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer, nullptr), S_OK);
    ASSERT_EQ(voice->Start(0, XAUDIO2_COMMIT_NOW), S_OK);
    std::vector<float> out = Mix(32);
    // Index 20 is the left side of frame 10. Equality is exact on purpose: a tolerance could hide
    // the loss of the lowest bit in the 24-bit cases.
    EXPECT_EQ(out[20], c.left);
    EXPECT_EQ(out[21], c.right);
    // The voice goes before the loop body ends, while the bytes its unfinished buffer points to
    // still exist.
    voice->DestroyVoice();
  }
}

TEST_F(XAudio2Test, LevelsFollowTheSampleFormatVolumeAndOutputMatrix)
{
  // Constant levels, so interpolation leaves them exact.
  struct Case {
    const char* name;
    WORD channels, bits;
    std::vector<BYTE> frame;
    float volume;
    // One row per output side. With the frame 0.5, 0.25 the matrix {1, 1, 0, 0} makes the left 0.5
    // + 0.25 = 0.75 and the right 0, while {0, 1, 1, 0} gives 0.25 and 0.5.
    std::vector<float> matrix;  // empty: the default
    float left, right;
  } cases[] = {
      {"16-bit mono goes to both sides", 1, 16, Frames16({16384}), 1, {}, 0.5f, 0.5f},
      {"8-bit mono, unsigned around 128", 1, 8, {192}, 1, {}, 0.5f, 0.5f},
      {"8-bit low byte", 1, 8, {0}, 1, {}, -1.0f, -1.0f},
      {"stereo keeps its sides", 2, 16, Frames16({16384, -8192}), 1, {}, 0.5f, -0.25f},
      {"volume scales", 1, 16, Frames16({16384}), 0.5f, {}, 0.25f, 0.25f},
      {"mono matrix: left only", 1, 16, Frames16({16384}), 1, {1, 0}, 0.5f, 0.0f},
      {"stereo matrix folds right into left", 2, 16, Frames16({16384, 8192}), 1, {1, 1, 0, 0}, 0.75f, 0.0f},
      {"stereo matrix swaps", 2, 16, Frames16({16384, 8192}), 1, {0, 1, 1, 0}, 0.25f, 0.5f},
      {"the sum is clipped", 2, 16, Frames16({32767, 32767}), 1, {1, 1, 1, 1}, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IXAudio2SourceVoice* voice = Voice(Pcm(c.channels, c.bits, 44100));
    ASSERT_NE(voice, nullptr);
    std::vector<BYTE> bytes;
    for (int i = 0; i < 64; ++i) bytes.insert(bytes.end(), c.frame.begin(), c.frame.end());
    XAUDIO2_BUFFER buffer = Buffer(bytes);
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer, nullptr), S_OK);
    EXPECT_EQ(voice->SetVolume(c.volume, XAUDIO2_COMMIT_NOW), S_OK);
    if (!c.matrix.empty()) {
      // The null destination stands for the voice's single output, here the master.
      EXPECT_EQ(voice->SetOutputMatrix(nullptr, c.channels, 2, c.matrix.data(), XAUDIO2_COMMIT_NOW), S_OK);
    }
    // The buffer is queued, yet nothing may be heard before Start. Even if these 4 frames were
    // consumed, the 32 mixed later would still fit into the buffer's 64.
    std::vector<float> silent = Mix(4);  // not started yet
    EXPECT_EQ(silent, std::vector<float>(8, 0.0f));
    ASSERT_EQ(voice->Start(0, XAUDIO2_COMMIT_NOW), S_OK);
    std::vector<float> out = Mix(32);
    EXPECT_NEAR(out[20], c.left, 1e-4);
    EXPECT_NEAR(out[21], c.right, 1e-4);
    voice->DestroyVoice();
  }

  // A matrix must match the voice's channels and the master's.
  IXAudio2SourceVoice* voice = Voice(Pcm(1, 16, 44100));
  // Four entries cover the largest shape tried below, 2 x 2. The first call is wrong in the source
  // channels, the second in the destination channels.
  const float levels[4] = {1, 1, 1, 1};
  EXPECT_EQ(voice->SetOutputMatrix(nullptr, 2, 2, levels, XAUDIO2_COMMIT_NOW), E_INVALIDARG);
  EXPECT_EQ(voice->SetOutputMatrix(nullptr, 1, 1, levels, XAUDIO2_COMMIT_NOW), E_INVALIDARG);
  voice->DestroyVoice();
}

// A source voice of more channels than the master's takes XAudio2's default
// matrix, as Wine's XAudio2 answers it whatever the channel mask, and is
// mixed down by it.
TEST_F(XAudio2Test, MoreChannelsMixDownByXAudio2sDefaultMatrix)
{
  struct Case {
    WORD channels;
    UINT32 masterChannels;
    // The share of source s in output d sits at d x channels + s. For 3 channels to 2, the third
    // source reaches the left through entry 2 and the right through entry 5, both 0.2.
    std::vector<float> matrix;  // output major
  } cases[] = {
      {1, 2, {1, 1}},
      {2, 1, {0.5f, 0.5f}},
      {3, 2, {0.8f, 0, 0.2f, 0, 0.8f, 0.2f}},
      {4, 2, {0.421f, 0, 0.359f, 0.22f, 0, 0.421f, 0.22f, 0.359f}},
      {5,
       2,
       {0.374222219f, 0, 0.111111112f, 0.319111109f, 0.195555553f, 0, 0.374222219f, 0.111111112f,
        0.195555553f, 0.319111109f}},
      {6,
       2,
       {0.294545442f, 0, 0.208181813f, 0.0909090936f, 0.25181818f, 0.154545456f, 0, 0.294545442f,
        0.208181813f, 0.0909090936f, 0.154545456f, 0.25181818f}},
      {6, 1, {0.166666672f, 0.166666672f, 0.166666672f, 0.166666672f, 0.166666672f, 0.166666672f}},
      {7,
       2,
       {0.247384623f, 0, 0.174461529f, 0.0769230798f, 0.174461529f, 0.226153851f, 0.100615382f, 0,
        0.247384623f, 0.174461529f, 0.0769230798f, 0.174461529f, 0.100615382f, 0.226153851f}},
      {8,
       2,
       {0.211866662f, 0, 0.150266662f, 0.0666666701f, 0.181066677f, 0.111066669f, 0.194133341f, 0.0858666673f,
        0, 0.211866662f, 0.150266662f, 0.0666666701f, 0.111066669f, 0.181066677f, 0.0858666673f,
        0.194133341f}},
      {8,
       1,
       {0.125125006f, 0.125125006f, 0.125125006f, 0.125f, 0.125125006f, 0.125125006f, 0.125125006f,
        0.125125006f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels to " + std::to_string(c.masterChannels));
    // A mono master needs an engine of its own; its mix is the one read.
    IXAudio2* engine = xaudio2;
    IXAudio2MasteringVoice* out = master;
    if (c.masterChannels == 1) {
      engine = MonoEngine(&out);
      ASSERT_NE(engine, nullptr);
    }
    IXAudio2SourceVoice* voice = nullptr;
    WAVEFORMATEX format = Pcm(c.channels, 16, 44100);
    ASSERT_EQ(engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, nullptr), S_OK);
    // Filled with -1, which occurs in no expected matrix, so an entry GetOutputMatrix leaves
    // unwritten shows up in the comparison.
    std::vector<float> matrix(c.matrix.size(), -1.0f);
    voice->GetOutputMatrix(out, c.channels, c.masterChannels, matrix.data());
    EXPECT_EQ(matrix, c.matrix);
    // Each channel alone at half scale is heard at half its levels.
    for (WORD s = 0; s < c.channels; ++s) {
      // A single frame that is silent but for channel s. Mixing one frame uses the buffer up, so
      // the next channel's buffer starts on a clean queue and these bytes may go out of scope.
      std::vector<int> frame(c.channels, 0);
      frame[s] = 16384;
      std::vector<BYTE> bytes = Frames16(frame);
      XAUDIO2_BUFFER buffer = Buffer(bytes);
      ASSERT_EQ(voice->SubmitSourceBuffer(&buffer, nullptr), S_OK);
      ASSERT_EQ(voice->Start(0, XAUDIO2_COMMIT_NOW), S_OK);
      std::vector<float> mixed(c.masterChannels);
      ASSERT_TRUE(standin::MixAudio(mixed.data(), 1));
      // For 4 channels and s = 2 the left is 0.5 x 0.359 and the right 0.5 x 0.22. Halving a float
      // this size is exact, so no tolerance is needed.
      for (UINT32 d = 0; d < c.masterChannels; ++d) EXPECT_EQ(mixed[d], 0.5f * c.matrix[d * c.channels + s]);
    }
    voice->DestroyVoice();
    // MixAudio reads the newest engine, so the mono one has to go before the following stereo case
    // can hear the fixture's engine again.
    if (engine != xaudio2) {
      out->DestroyVoice();
      engine->Release();
    }
  }
}

// The mixer has a loop of its own for each sample kind, for mono, stereo and
// other source channels and for a mono and a stereo master. Each plays two
// frames at ratio 1, and at ratio 0.5, where the output frame between them
// is their midpoint. Channel volumes of 1 and 0.5 in turn weigh neighbouring
// channels apart, and the default matrix, with the figures of
// MoreChannelsMixDownByXAudio2sDefaultMatrix, sums them: 6 channels to mono
// are 0.166666672 of the weighted sum, to the left 0.294545442 x L +
// 0.208181813 x C + 0.0909090936 x LFE + 0.25181818 x BL + 0.154545456 x BR.
TEST_F(XAudio2Test, EachSampleKindAndChannelLayoutMixesItsFramesAndTheirMidpoints)
{
  struct Kind {
    const char* name;
    WORD tag, bits;
  } kinds[] = {
      {"8-bit", WAVE_FORMAT_PCM, 8},   {"16-bit", WAVE_FORMAT_PCM, 16},       {"24-bit", WAVE_FORMAT_PCM, 24},
      {"32-bit", WAVE_FORMAT_PCM, 32}, {"float", WAVE_FORMAT_IEEE_FLOAT, 32},
  };
  // Multiples of 1/8, which every sample kind holds exactly: 0.125 is 16 steps in 8 bits. One set
  // of expected values thus serves all kinds.
  const std::vector<float> six = {0.5f, -0.25f, 0.75f, -0.5f, 0.25f, -0.75f},
                           sixNext = {-0.25f, 0.5f, -0.5f, 0.25f, 0.75f, 0.125f};
  struct Case {
    WORD channels;
    UINT32 masterChannels;
    std::vector<float> first, second;          // the source frames' levels
    // Worked through for 2 channels to 1: the volumes turn 0.5, -0.25 into 0.5, -0.125, and the
    // default matrix halves the sum to 0.1875. The second frame gives 0.5 x (-0.25 + 0.375) =
    // 0.0625, and the midpoint of the two is 0.125.
    std::vector<float> mixed, mid, mixedNext;  // the master's frames: first, midpoint, second
  } cases[] = {
      {1, 1, {0.5f}, {-0.25f}, {0.5f}, {0.125f}, {-0.25f}},
      {1, 2, {0.5f}, {-0.25f}, {0.5f, 0.5f}, {0.125f, 0.125f}, {-0.25f, -0.25f}},
      {2, 1, {0.5f, -0.25f}, {-0.25f, 0.75f}, {0.1875f}, {0.125f}, {0.0625f}},
      {2, 2, {0.5f, -0.25f}, {-0.25f, 0.75f}, {0.5f, -0.125f}, {0.125f, 0.125f}, {-0.25f, 0.375f}},
      {6, 1, six, sixNext, {0.125000004f}, {0.0989583365f}, {0.072916669f}},
      {6,
       2,
       six,
       sixNext,
       {0.285681806f, 0.0407954526f},
       {0.158920451f, 0.0766761358f},
       {0.0321590957f, 0.112556819f}},
  };
  // Long enough for the widest layout; a voice is given only as many of these as it has channels.
  const float volumes[] = {1, 0.5f, 1, 0.5f, 1, 0.5f};
  for (const Case& c : cases) {
    IXAudio2* engine = xaudio2;
    // One mono engine serves all kinds and ratios of a case. Its master is not needed again, since
    // the Release after the loops takes it along.
    if (c.masterChannels == 1) {
      IXAudio2MasteringVoice* mono = nullptr;
      engine = MonoEngine(&mono);
      ASSERT_NE(engine, nullptr);
    }
    for (const Kind& kind : kinds) {
      for (float ratio : {1.0f, 0.5f}) {
        SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(c.channels) + " channels to " +
                     std::to_string(c.masterChannels) + ", ratio " + std::to_string(ratio));
        // Created on the chosen engine directly, because the fixture's Voice helper uses the
        // fixture's own engine.
        IXAudio2SourceVoice* voice = nullptr;
        WAVEFORMATEX format = Pcm(c.channels, kind.bits, 44100, kind.tag);
        ASSERT_EQ(engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(voice->SetChannelVolumes(c.channels, volumes, XAUDIO2_COMMIT_NOW), S_OK);
        EXPECT_EQ(voice->SetFrequencyRatio(ratio, XAUDIO2_COMMIT_NOW), S_OK);
        std::vector<BYTE> bytes = Samples(kind.tag, kind.bits, c.first),
                          next = Samples(kind.tag, kind.bits, c.second);
        bytes.insert(bytes.end(), next.begin(), next.end());
        XAUDIO2_BUFFER buffer = Buffer(bytes);
        ASSERT_EQ(voice->SubmitSourceBuffer(&buffer, nullptr), S_OK);
        ASSERT_EQ(voice->Start(0, XAUDIO2_COMMIT_NOW), S_OK);
        // At ratio 1 the buffer has played out after two frames.
        std::vector<float> expected = c.mixed;
        if (ratio < 1) expected.insert(expected.end(), c.mid.begin(), c.mid.end());
        expected.insert(expected.end(), c.mixedNext.begin(), c.mixedNext.end());
        // Brings both ratios to three frames. At ratio 0.5 they are already there: first,
        // midpoint, second. At ratio 1 the list ends after the second, and the padding demands
        // silence once the buffer is empty.
        expected.resize(3 * c.masterChannels, 0.0f);
        // A start value of -1 reveals samples the mixer never wrote, which zeros could pass off as
        // silence.
        std::vector<float> mixed(expected.size(), -1.0f);
        ASSERT_TRUE(standin::MixAudio(mixed.data(), 3));
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(mixed[i], expected[i], 1e-6) << i;
        // At ratio 0.5 three output frames advance the source by only 1.5 of its 2 frames, so the
        // buffer is still queued and the voice must go before the bytes do.
        voice->DestroyVoice();
      }
    }
    if (engine != xaudio2) engine->Release();
  }
}

TEST_F(XAudio2Test, TheFrequencyRatioAndTheSourceRateSetHowFastABufferPlays)
{
  // 100 frames rising by 100 per frame.
  std::vector<int> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(i * 100);
  std::vector<BYTE> bytes = Frames16(ramp);
  struct Case {
    // The step through the source is rate / 44100 x ratio, and the 100 frames last 100 / step
    // output frames. 88200 Hz at 0.25 steps by 0.5, so it lasts 200 frames, and its second sample
    // lies halfway between 0 and 100, at 50.
    DWORD rate;
    float ratio;
    unsigned outputFrames;  // until the buffer has played out
    float secondSample;     // the source position 1 x step, interpolated
  } cases[] = {
      {44100, 1.0f, 100, 100}, {44100, 2.0f, 50, 200},  {44100, 0.5f, 200, 50},
      {22050, 1.0f, 200, 50},  {88200, 0.25f, 200, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz at ratio " + std::to_string(c.ratio));
    IXAudio2SourceVoice* voice = Voice(Pcm(1, 16, c.rate));
    XAUDIO2_BUFFER buffer = Buffer(bytes);
    voice->SubmitSourceBuffer(&buffer, nullptr);
    voice->SetFrequencyRatio(c.ratio, XAUDIO2_COMMIT_NOW);
    voice->Start(0, XAUDIO2_COMMIT_NOW);
    // Stops one frame short of the end. The buffer must still be queued here and gone after the
    // single frame mixed below, which pins the duration to the exact frame.
    std::vector<float> out = Mix(c.outputFrames - 1);
    // Index 2 is the left side of the second frame, and multiplying by 32768 brings it back to the
    // 16-bit scale of the ramp.
    EXPECT_NEAR(out[2] * 32768, c.secondSample, 0.01);
    XAUDIO2_VOICE_STATE state = {};
    voice->GetState(&state, 0);
    EXPECT_EQ(state.BuffersQueued, 1u);
    Mix(1);
    voice->GetState(&state, 0);
    EXPECT_EQ(state.BuffersQueued, 0u);
    voice->DestroyVoice();
  }

  // The ratio stays within 1/1024 and the voice's maximum.
  IXAudio2SourceVoice* voice = nullptr;
  WAVEFORMATEX format = Pcm(1, 16, 44100);
  ASSERT_EQ(xaudio2->CreateSourceVoice(&voice, &format, 0, 4.0f, nullptr, nullptr, nullptr), S_OK);
  float ratio = 0;
  // The maximum is the 4.0 given at creation, so 100 is kept as 4 and 0 is raised to 1/1024, while
  // 3 passes unchanged. The first pair spells out its type because the bare braces after it give
  // the compiler nothing to deduce from.
  for (auto [asked, kept] : {std::pair<float, float>{0.0f, 1 / 1024.0f}, {100.0f, 4.0f}, {3.0f, 3.0f}}) {
    voice->SetFrequencyRatio(asked, XAUDIO2_COMMIT_NOW);
    voice->GetFrequencyRatio(&ratio);
    EXPECT_FLOAT_EQ(ratio, kept) << asked;
  }
  voice->DestroyVoice();
}

// Writes callbacks down as text in the order they arrive. The buffer events read the context as a
// C string, so each buffer played with this recorder needs a non-null, terminated one. The list
// has no lock and should be read between passes.
struct Recorder : IXAudio2VoiceCallback {
  std::vector<std::string> events;
  void STDMETHODCALLTYPE OnVoiceProcessingPassStart(UINT32) override {}
  void STDMETHODCALLTYPE OnVoiceProcessingPassEnd() override {}
  void STDMETHODCALLTYPE OnStreamEnd() override { events.push_back("stream end"); }
  void STDMETHODCALLTYPE OnBufferStart(void* context) override
  {
    events.push_back("start " + std::string(static_cast<const char*>(context)));
  }
  void STDMETHODCALLTYPE OnBufferEnd(void* context) override
  {
    events.push_back("end " + std::string(static_cast<const char*>(context)));
  }
  void STDMETHODCALLTYPE OnLoopEnd(void*) override {}
  void STDMETHODCALLTYPE OnVoiceError(void*, HRESULT) override {}
};

TEST_F(XAudio2Test, QueuedBuffersPlayBackToBackAndReportTheirEnds)
{
  Recorder recorder;
  IXAudio2SourceVoice* voice = Voice(Pcm(1, 16, 44100), &recorder);
  std::vector<BYTE> first = Frames16({1000, 1000, 1000}), second = Frames16({2000, 2000});
  // Arrays rather than literals, because the context is a pointer to non-const. They also give
  // each buffer a distinct address, which the state query below is compared with.
  char a[] = "a", b[] = "b";
  XAUDIO2_BUFFER one = Buffer(first, 0, a), two = Buffer(second, XAUDIO2_END_OF_STREAM, b);
  ASSERT_EQ(voice->SubmitSourceBuffer(&one, nullptr), S_OK);
  ASSERT_EQ(voice->SubmitSourceBuffer(&two, nullptr), S_OK);
  XAUDIO2_VOICE_STATE state = {};
  voice->GetState(&state, 0);
  EXPECT_EQ(state.BuffersQueued, 2u);
  // The voice has not started, and the front of the queue is already reported as the current
  // buffer.
  EXPECT_EQ(state.pCurrentBufferContext, a);

  voice->Start(0, XAUDIO2_COMMIT_NOW);
  // Stops inside the first buffer, after 2 of its 3 frames, so that resuming has a place within a
  // buffer to return to.
  std::vector<float> out = Mix(2);
  voice->Stop(0, XAUDIO2_COMMIT_NOW);
  EXPECT_EQ(Mix(3), std::vector<float>(6, 0.0f));  // stopped: silent, and the place is kept
  voice->GetState(&state, 0);
  // Still 2 after the three silent frames: a stopped voice does not count them. The flag in the
  // next query leaves the count out, which then reads 0.
  EXPECT_EQ(state.SamplesPlayed, 2u);
  voice->GetState(&state, XAUDIO2_VOICE_NOSAMPLESPLAYED);
  EXPECT_EQ(state.SamplesPlayed, 0u);
  voice->Start(0, XAUDIO2_COMMIT_NOW);
  // Takes the one frame left of the first buffer, both of the second and one past the end. Joined
  // to the two from before the stop, they must show no gap at the seam and silence at the end.
  std::vector<float> rest = Mix(4);
  out.insert(out.end(), rest.begin(), rest.end());
  const float expected[] = {1000, 1000, 1000, 2000, 2000, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[2 * i] * 32768, expected[i], 0.01) << i;
  voice->GetState(&state, 0);
  EXPECT_EQ(state.BuffersQueued, 0u);
  // Compared before the flush below, so the events a flushed buffer may raise play no part. The
  // stream end comes from the flag on the second buffer and follows that buffer's own end.
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"start a", "end a", "start b", "end b", "stream end"}));

  // A stopped voice's flush drops every buffer; a buffer without a whole frame
  // or with a loop region is refused.
  ASSERT_EQ(voice->SubmitSourceBuffer(&one, nullptr), S_OK);
  // The voice is still started from before. Flushing a running voice leaves the buffer it is
  // playing, so the stop has to come first.
  voice->Stop(0, XAUDIO2_COMMIT_NOW);
  voice->FlushSourceBuffers();
  voice->GetState(&state, 0);
  EXPECT_EQ(state.BuffersQueued, 0u);
  // One byte, half of a 16-bit mono frame.
  std::vector<BYTE> half = {0};
  XAUDIO2_BUFFER partial = Buffer(half), looped = Buffer(first);
  looped.LoopCount = 1;
  EXPECT_EQ(voice->SubmitSourceBuffer(&partial, nullptr), XAUDIO2_E_INVALID_CALL);
  EXPECT_EQ(voice->SubmitSourceBuffer(&looped, nullptr), XAUDIO2_E_INVALID_CALL);
  voice->DestroyVoice();
}

// A callback that changes the voice's levels as a buffer starts or ends.
struct LevelChanger : Recorder {
  // Filled in after creation, because the voice needs the callback's address before it exists
  // itself. It must be set before the voice is mixed.
  IXAudio2SourceVoice* voice = nullptr;
  std::string when;  // the event, as Recorder names it, at which the change is made
  std::function<void(IXAudio2SourceVoice*)> change;
  // The event is recorded first, since Changed looks at the newest entry to decide whether this is
  // the moment to act.
  void STDMETHODCALLTYPE OnBufferStart(void* context) override
  {
    Recorder::OnBufferStart(context);
    Changed();
  }
  void STDMETHODCALLTYPE OnBufferEnd(void* context) override
  {
    Recorder::OnBufferEnd(context);
    Changed();
  }
  void Changed()
  {
    // Relies on its callers having just added an event, as back() on an empty list is undefined.
    // The change runs at each match; in the cases below each name occurs once. An empty change
    // would throw when called.
    if (events.back() == when) change(voice);
  }
};

// Levels set by a buffer's callbacks within a pass take effect from the next
// frame mixed: at a buffer's start, from its first frame; at its end, from
// the next buffer's first. Each case mixes two buffers of three frames of
// one level in one pass.
TEST_F(XAudio2Test, LevelsChangedByACallbackTakeEffectFromTheNextFrame)
{
  auto halfVolume = [](IXAudio2SourceVoice* v) { v->SetVolume(0.5f, XAUDIO2_COMMIT_NOW); };
  auto swapSides = [](IXAudio2SourceVoice* v) {
    // Output major: the left takes source 1 and the right source 0. Like the channel volumes
    // below, it fits a stereo voice only.
    const float swap[4] = {0, 1, 1, 0};
    v->SetOutputMatrix(nullptr, 2, 2, swap, XAUDIO2_COMMIT_NOW);
  };
  auto halfLeftOnly = [](IXAudio2SourceVoice* v) {
    const float levels[2] = {0.5f, 0};
    v->SetChannelVolumes(2, levels, XAUDIO2_COMMIT_NOW);
  };
  struct Case {
    const char* name;
    WORD channels;
    std::vector<int> frame;  // the level of every frame of both buffers
    const char* when;
    std::function<void(IXAudio2SourceVoice*)> change;
    // 16384 is 0.5, and half volume makes it 0.25, so the step falls between the third and fourth
    // frames. A change at the end of a and one at the start of b must give the same mix, as no
    // frame lies between the two events.
    std::vector<float> mixed;  // the six stereo frames of the pass
  } cases[] = {
      {"a volume set as the second buffer starts",
       1,
       {16384},
       "start b",
       halfVolume,
       {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
      {"a volume set as the first buffer ends",
       1,
       {16384},
       "end a",
       halfVolume,
       {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
      {"a volume set as the first buffer starts, before the pass's first frame",
       1,
       {16384},
       "start a",
       halfVolume,
       {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
      {"an output matrix that swaps the sides set as the second buffer starts",
       2,
       {16384, 8192},
       "start b",
       swapSides,
       {0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f}},
      {"channel volumes set as the second buffer starts",
       2,
       {16384, 8192},
       "start b",
       halfLeftOnly,
       {0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.25f, 0.0f, 0.25f, 0.0f, 0.25f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before its voice is made and alive until after DestroyVoice, since the voice calls
    // into it.
    LevelChanger changer;
    changer.when = c.when;
    changer.change = c.change;
    changer.voice = Voice(Pcm(c.channels, 16, 44100), &changer);
    ASSERT_NE(changer.voice, nullptr);
    std::vector<int> levels;
    for (int i = 0; i < 3; ++i) levels.insert(levels.end(), c.frame.begin(), c.frame.end());
    // Both buffers point at these same bytes; only their contexts tell them apart in the recorded
    // events.
    const std::vector<BYTE> bytes = Frames16(levels);
    char a[] = "a", b[] = "b";
    XAUDIO2_BUFFER first = Buffer(bytes, 0, a), second = Buffer(bytes, 0, b);
    ASSERT_EQ(changer.voice->SubmitSourceBuffer(&first, nullptr), S_OK);
    ASSERT_EQ(changer.voice->SubmitSourceBuffer(&second, nullptr), S_OK);
    ASSERT_EQ(changer.voice->Start(0, XAUDIO2_COMMIT_NOW), S_OK);
    // All six frames come from one call, so the change has to take hold in the middle of it. The
    // levels are sums of powers of two and compare exactly.
    EXPECT_EQ(Mix(6), c.mixed);
    EXPECT_EQ(changer.events, (std::vector<std::string>{"start a", "end a", "start b", "end b"}));
    changer.voice->DestroyVoice();
  }
}

TEST_F(XAudio2Test, ReleasingTheEngineTakesItsVoicesAlong)
{
  // The returned voices are dropped on purpose: nothing but the engine's release is to clean them
  // up.
  Voice(Pcm(1, 16, 44100));
  Voice(Pcm(2, 8, 8000));
  EXPECT_EQ(standin::GetSourceVoiceCount(), 2);
  xaudio2->Release();
  // Cleared so that TearDown neither releases the engine again nor touches the master that went
  // with it.
  xaudio2 = nullptr;
  master = nullptr;
  EXPECT_EQ(standin::GetSourceVoiceCount(), 0);
  float out[2];
  // With no engine left there is nothing to mix, which MixAudio reports by returning false.
  EXPECT_FALSE(standin::MixAudio(out, 1));
}

// Counts passes and ignores buffer events. The device test's buffers have a null context, from
// which Recorder would try to build a string.
struct PassCounter : Recorder {
  // Atomic because the device's thread raises it while the test's thread polls it.
  std::atomic<int> passes{0};
  void STDMETHODCALLTYPE OnVoiceProcessingPassStart(UINT32) override { ++passes; }
  void STDMETHODCALLTYPE OnBufferStart(void*) override {}
  void STDMETHODCALLTYPE OnBufferEnd(void*) override {}
};

// On SDL's silent driver the device's own thread mixes, and voices may be
// destroyed at any moment of its passes.
TEST(XAudio2Device, MixesOnTheDeviceThreadAndDestroysVoicesBetweenPasses)
{
  auto create = reinterpret_cast<CreateFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(LoadLibraryA("XAudio2_9.dll"), "XAudio2Create")));
  IXAudio2* xaudio2 = nullptr;
  ASSERT_EQ(create(&xaudio2, 0, XAUDIO2_ANY_PROCESSOR), S_OK);
  IXAudio2MasteringVoice* master = nullptr;
  ASSERT_EQ(xaudio2->CreateMasteringVoice(&master, 2, 44100, 0, nullptr, nullptr, AudioCategory_GameEffects),
            S_OK);
  float out[2];
  EXPECT_FALSE(standin::MixAudio(out, 1));  // the device mixes, not the test

  // 4410 frames last a tenth of a second at 44100 Hz. Every voice in the test plays from these
  // bytes, so they outlive them all.
  std::vector<BYTE> bytes = Frames16(std::vector<int>(4410, 8000));
  XAUDIO2_BUFFER buffer = Buffer(bytes);
  WAVEFORMATEX format = Pcm(1, 16, 44100);
  PassCounter counter;
  IXAudio2SourceVoice* watched = nullptr;
  ASSERT_EQ(xaudio2->CreateSourceVoice(&watched, &format, 0, 2.0f, &counter, nullptr, nullptr), S_OK);
  watched->SubmitSourceBuffer(&buffer, nullptr);
  watched->Start(0, XAUDIO2_COMMIT_NOW);
  // One limit for both loops below, so a device that stops making passes ends in a failed
  // expectation and not in an endless wait.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int i = 0; i < 2000 && std::chrono::steady_clock::now() < deadline; ++i) {
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(xaudio2->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, nullptr), S_OK);
    voice->SubmitSourceBuffer(&buffer, nullptr);
    voice->Start(0, XAUDIO2_COMMIT_NOW);
    // A pause on every hundredth round lets the device's thread run while that voice is playing.
    // The other voices are destroyed right after starting, so the destruction falls at varied
    // points of the passes.
    if (i % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    voice->DestroyVoice();
  }
  while (counter.passes < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(counter.passes, 3);
  // Source voices go before the master they feed, and the engine last. The counter is still alive
  // here, as the watched voice calls into it until it is destroyed.
  watched->DestroyVoice();
  master->DestroyVoice();
  xaudio2->Release();
}

}  // namespace
