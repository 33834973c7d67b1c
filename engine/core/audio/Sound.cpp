/*
 * Keeps the loaded sounds in a table indexed by sound ID and plays them through voices that read a
 * sound's bytes where the table holds them. A play takes a record, queues one or two passes on a
 * new voice, starts it, and only then joins the playing list and the instance table. The per-frame
 * update queues further passes and retires the plays that have run dry; retired records wait on a
 * free list, where a later play reuses them or a sweep deletes them. Because voices read the
 * table's bytes, instances have to end before those bytes are freed. The TYN functions at the end
 * are thin entries to cSoundMgr, except for the memblock ones, which check the bytes and may
 * replace a loaded sound.
 */
#include "core/audio/Sound.h"

#include <cstring>
#include <vector>

#include "core/display/Clock.h"
#include "core/io/Memblock.h"
#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/String.h"

cSoundFile* cSoundMgr::m_pSoundFiles[cSoundMgr::kMaxSounds] = {};
int cSoundMgr::m_iMasterVolume = 100;
// Both limits are 1 until the device has started, so a rate clamped before then, or after CleanUp,
// comes out as 1.
float cSoundMgr::m_fMinRate = 1.0f;
float cSoundMgr::m_fMaxRate = 1.0f;
cSoundInstance* cSoundMgr::m_pSounds = nullptr;
cSoundInstance* cSoundMgr::m_pSoundsFree = nullptr;

namespace TYN {
cIdTable<cSoundInstance> g_SoundInstances(cIdBuckets::kSoundInstances);
}  // namespace TYN

namespace {

const char kIdRange[] = " - ID must be between 1 and 299";
const char kFromMemblock[] = "Could not add sound file from memblock";

// Free records retired longer ago than this many seconds are freed.
constexpr int kFreeRecordSeconds = 10;
// The frequency ratio a sound's voice may take, up and down.
constexpr float kMaxRatio = 1024.0f;
// The largest positive int, so an instance ID keeps its value when it is held in a signed int.
constexpr unsigned int kMaxInstanceID = 0x7FFFFFFF;

// Both percentages multiply: a master volume of 50 and an instance volume of 80 give 0.5 * 0.8 =
// 0.4.
float VoiceLevel(int volume) { return cSoundMgr::m_iMasterVolume / 100.0f * (volume / 100.0f); }

int ClampVolume(int volume) { return volume < 0 ? 0 : (volume > 100 ? 100 : volume); }

// Slot 0 of the table stays unused, because StopFile takes ID 0 to mean every sound.
bool InRange(unsigned int id) { return id >= 1 && id < cSoundMgr::kMaxSounds; }

// Takes the record out of the list that starts at head. The caller must pass the list the record
// is really on: with the wrong one, a first record would leave its own list's head pointing at it.
void Unlink(cSoundInstance* instance, cSoundInstance*& head)
{
  if (instance->m_pPrev) instance->m_pPrev->m_pNext = instance->m_pNext;
  else if (head == instance) head = instance->m_pNext;
  if (instance->m_pNext) instance->m_pNext->m_pPrev = instance->m_pPrev;
  instance->m_pPrev = nullptr;
  instance->m_pNext = nullptr;
}

void LinkAtHead(cSoundInstance* instance, cSoundInstance*& head)
{
  instance->m_pPrev = nullptr;
  instance->m_pNext = head;
  if (head) head->m_pPrev = instance;
  head = instance;
}

void DeleteList(cSoundInstance*& head)
{
  // The head moves on before the delete, as the next pointer is gone with the record; the list
  // ends up empty with head null.
  while (cSoundInstance* instance = head) {
    head = instance->m_pNext;
    delete instance;
  }
}

void ReportAddFile(const cString& path, const char* ending)
{
  cString error("Could not add sound file ");
  error.Append(path);
  error.Append(ending);
  TYN::ReportError(error);
}

// A new array holding a copy of the bytes (none for 0 bytes).
unsigned char* CopyBytes(const unsigned char* data, unsigned int size)
{
  // The null answer suits delete[], which ignores null, so an empty sound needs no special case
  // when it is freed.
  if (size == 0) return nullptr;
  auto* copy = new unsigned char[size];
  std::memcpy(copy, data, size);
  return copy;
}

}  // namespace

// ------------------------------------------------------------ cSoundInstance

cSoundInstance::~cSoundInstance() { TYN::PlatformDestroySourceVoice(m_pVoice); }

// Makes a record fit for reuse. The instance ID and the volume stay as they were, since
// PlatformPlayInstance sets both for the next play; rate and balance must be cleared here, because
// a new play doesn't set them.
void cSoundInstance::Reset()
{
  TYN::PlatformDestroySourceVoice(m_pVoice);
  m_pVoice = nullptr;
  m_Buffer = TYN::cVoiceBuffer();
  m_iParent = 0;
  m_iLoop = 0;
  m_iPlays = 0;
  m_fRate = 1.0f;
  m_fBalance = 0.0f;
}

// ----------------------------------------------------------------- cSoundMgr

void cSoundMgr::Init()
{
  // The table is emptied first, as it points at the records deleted next. The instances then go
  // before the sounds, because their voices read the sounds' bytes.
  TYN::g_SoundInstances.ClearAll();
  DeleteList(m_pSounds);
  DeleteList(m_pSoundsFree);
  for (cSoundFile*& sound : m_pSoundFiles) {
    delete sound;
    sound = nullptr;
  }
  PlatformInit();
}

void cSoundMgr::PlatformInit()
{
  // When the device does not start, the rate limits keep their present values.
  if (TYN::PlatformStartAudio()) {
    m_fMinRate = 1.0f / kMaxRatio;
    m_fMaxRate = kMaxRatio;
  }
}

// Ends every play and drops the free records, but leaves the sound table alone: loaded sounds stay
// until the next Init deletes them.
void cSoundMgr::CleanUp()
{
  TYN::g_SoundInstances.ClearAll();
  DeleteList(m_pSounds);
  DeleteList(m_pSoundsFree);
  // Comes after the lists are deleted, so that each record's destructor destroys its voice while
  // the device still exists.
  TYN::PlatformStopAudio();
  m_fMinRate = 1.0f;
  m_fMaxRate = 1.0f;
}

void cSoundMgr::AddFile(unsigned int id, const char* path)
{
  // A null path is treated as an empty name, so the reports below always have a string to append.
  cString name(path ? path : "");
  name.ReplaceChar('\\', '/');
  if (!InRange(id)) return ReportAddFile(name, kIdRange);
  // A taken ID is refused, not replaced; only the memblock path below can change a loaded sound.
  if (m_pSoundFiles[id]) {
    cString ending(" - ID ");
    ending.AppendUInt(id);
    ending.Append(" already taken");
    return ReportAddFile(name, ending.GetStr());
  }

  cFile file;
  if (!file.OpenToRead(name.GetStr())) return ReportAddFile(name, " - Could not load file");
  int size = file.GetSize();
  std::vector<unsigned char> bytes(size > 0 ? std::size_t(size) : 0);
  int read = bytes.empty() ? 0 : file.ReadData(bytes.data(), unsigned(bytes.size()));
  file.Close();
  // Cuts the buffer to what was really read, so a short read is parsed as a shorter file, and a
  // failed one as an empty file.
  bytes.resize(read > 0 ? std::size_t(read) : 0);

  cWaveFormat format;
  const unsigned char* pcm = nullptr;
  unsigned int pcmSize = 0;
  if (const char* ending = ReadWavData(bytes.data(), bytes.size(), &format, &pcm, &pcmSize))
    return ReportAddFile(name, ending);

  auto* sound = new cSoundFile;
  sound->m_iID = id;
  sound->m_fmt = format;
  // The sound gets an array of its own, since the file buffer ends with this call and the
  // destructor of cSoundFile frees the data with delete[].
  sound->m_pRawData = CopyBytes(pcm, pcmSize);
  sound->m_uDataSize = pcmSize;
  m_pSoundFiles[id] = sound;
}

// Expects the slot to be empty, as it stores the new sound without looking at the old pointer;
// CreateSoundFromMemblockData calls it only after GetFile has answered null.
void cSoundMgr::AddFileFromMemblock(unsigned int id, const unsigned char* data, unsigned int size)
{
  if (!InRange(id)) {
    cString error(kFromMemblock);
    error.Append(kIdRange);
    return TYN::ReportError(error);
  }
  cWaveFormat format;
  unsigned int pcmSize = 0;
  if (ReadSoundMemblock(data, size, &format, &pcmSize) != cSoundMemblockCheck::kOk) {
    cString error(kFromMemblock);
    error.Append(" - not enough data");
    return TYN::ReportError(error);
  }
  auto* sound = new cSoundFile;
  sound->m_iID = id;
  sound->m_fmt = format;
  sound->m_pRawData = CopyBytes(data + kSoundMemblockHeader, pcmSize);
  sound->m_uDataSize = pcmSize;
  m_pSoundFiles[id] = sound;
}

int cSoundMgr::Exists(unsigned int id) { return InRange(id) && m_pSoundFiles[id] ? 1 : 0; }

cSoundFile* cSoundMgr::GetFile(unsigned int id)
{
  if (!InRange(id)) {
    cString error("Could not get sound file ");
    error.Append(kIdRange);
    TYN::ReportError(error);
    return nullptr;
  }
  return m_pSoundFiles[id];
}

unsigned int cSoundMgr::PlayFile(unsigned int id, int volume, int loop)
{
  if (!InRange(id)) {
    cString error("Could not play sound file ");
    error.AppendUInt(id);
    error.Append(kIdRange);
    TYN::ReportError(error);
    return 0;
  }
  cSoundFile* sound = m_pSoundFiles[id];
  if (!sound) {
    cString error("Could not play sound file - ID ");
    error.AppendUInt(id);
    error.Append(" does not exist");
    TYN::ReportError(error);
    return 0;
  }
  return PlatformPlayInstance(sound, volume, loop);
}

unsigned int cSoundMgr::PlatformPlayInstance(cSoundFile* sound, int volume, int loop)
{
  // Having no device is not an error: the play is dropped without a report.
  if (!TYN::PlatformHasAudio()) return 0;
  // From here until AddPlaying the record is on no list, so this method alone must free it.
  cSoundInstance* instance = TakeRecord();
  instance->m_iID = TYN::g_SoundInstances.GetFreeID(kMaxInstanceID);
  instance->m_iParent = int(sound->m_iID);
  instance->m_iVolume = ClampVolume(volume);
  instance->m_iLoop = loop < 0 ? 0 : loop;
  instance->m_iPlays = 0;
  instance->m_Buffer = TYN::cVoiceBuffer();
  // Only a single play marks its buffer as the last one; a looping play has more buffers to
  // follow.
  instance->m_Buffer.endOfStream = instance->m_iLoop == 0;
  instance->m_Buffer.bytes = sound->m_uDataSize;
  instance->m_Buffer.data = sound->m_pRawData;

  // A failed step frees the record before the report, which throws while the
  // engine starts.
  const char* failure = nullptr;
  instance->m_pVoice = TYN::PlatformCreateSourceVoice(sound->m_fmt, kMaxRatio);
  TYN::cVoice* voice = instance->m_pVoice;
  if (!voice) failure = "Failed to create instance";
  else if (!TYN::PlatformSubmitSourceBuffer(voice, instance->m_Buffer))
    failure = "Failed to submit source voice";
  else {
    // Two passes queued, so that the update can top up before the sound runs dry.
    if (instance->m_iLoop > 0) TYN::PlatformSubmitSourceBuffer(voice, instance->m_Buffer);
    // Set before the start, so that the first samples are already heard at the right level.
    TYN::PlatformSetSourceVolume(voice, VoiceLevel(instance->m_iVolume));
    if (!TYN::PlatformStartSourceVoice(voice)) failure = "Failed to start sound";
  }
  if (failure) {
    // The destructor destroys the voice as well, if one was made. The ID was never entered in the
    // instance table, so there is nothing to remove there.
    delete instance;
    TYN::ReportErrorText(failure);
    return 0;
  }
  AddPlaying(instance);
  return instance->m_iID;
}

void cSoundMgr::StopFile(unsigned int id)
{
  if (id >= kMaxSounds) {
    cString error("Could not stop sound file ");
    error.AppendUInt(id);
    error.Append(" - ID must be between 0 and 299");
    return TYN::ReportError(error);
  }
  PlatformStopFile(id);
}

void cSoundMgr::PlatformStopFile(unsigned int id)
{
  for (cSoundInstance* instance = m_pSounds; instance;) {
    // Read before Retire, which relinks the record into the free list; following its pointer
    // afterwards would walk the retired records.
    cSoundInstance* next = instance->m_pNext;
    if (id == 0 || instance->m_iParent == int(id)) Retire(instance);
    instance = next;
  }
}

void cSoundMgr::PlatformStopInstance(unsigned int instanceID)
{
  if (cSoundInstance* instance = FindInstance(instanceID)) Retire(instance);
}

void cSoundMgr::PlatformSetInstanceVolume(unsigned int instanceID, int volume)
{
  cSoundInstance* instance = FindInstance(instanceID);
  if (!instance) return;
  instance->m_iVolume = ClampVolume(volume);
  TYN::PlatformSetSourceVolume(instance->m_pVoice, VoiceLevel(instance->m_iVolume));
}

void cSoundMgr::PlatformSetInstanceRate(unsigned int instanceID, float rate)
{
  cSoundInstance* instance = FindInstance(instanceID);
  if (!instance) return;
  instance->m_fRate = rate < m_fMinRate ? m_fMinRate : (rate > m_fMaxRate ? m_fMaxRate : rate);
  TYN::PlatformSetSourceFrequencyRatio(instance->m_pVoice, instance->m_fRate);
}

void cSoundMgr::PlatformSetInstanceBalance(unsigned int instanceID, float balance)
{
  cSoundInstance* instance = FindInstance(instanceID);
  if (!instance) return;
  float x = balance < -1 ? -1 : (balance > 1 ? 1 : balance);
  instance->m_fBalance = x;
  float left = x < 0 ? 1 : 1 - x;
  float right = x > 0 ? 1 : 1 + x;
  // The parent ID is a valid index here, because FindInstance finds only playing instances and the
  // parent is cleared to 0 on retiring.
  cSoundFile* sound = m_pSoundFiles[instance->m_iParent];
  unsigned int channels = sound ? sound->m_fmt.nChannels : 1;
  // The side panned away from folds into the other.
  const float mono[2] = {left, right};
  // With x = 0.25 the levels are 0.75, 0, 0.25, 1: the left channel keeps 0.75 on its own side and
  // sends 0.25 to the right, while the right channel is unchanged. With x = -0.25 they are 1,
  // 0.25, 0, 0.75.
  const float stereo[4] = {left, x > 0 ? 0 : -x, x < 0 ? 0 : x, right};
  // More channels take the stereo form on the device's own mix of them.
  TYN::PlatformSetSourceOutputLevels(instance->m_pVoice, channels, channels == 1 ? mono : stereo);
}

int cSoundMgr::PlatformGetInstanceExists(unsigned int instanceID) { return FindInstance(instanceID) ? 1 : 0; }

void cSoundMgr::SetMasterVolume(int volume)
{
  m_iMasterVolume = volume < 0 ? 0 : (volume > 100 ? 100 : volume);
  PlatformApplyMasterVolume();
}

void cSoundMgr::PlatformApplyMasterVolume()
{
  for (cSoundInstance* instance = m_pSounds; instance; instance = instance->m_pNext)
    TYN::PlatformSetSourceVolume(instance->m_pVoice, VoiceLevel(instance->m_iVolume));
}

void cSoundMgr::UpdateSounds() { PlatformUpdate(); }

// Counts a pass as finished when at most one buffer is left of the two kept queued. With loop 3,
// two passes are queued at the start; the first drop to one makes m_iPlays 1 and queues the third
// pass, the next makes it 2 and queues nothing, and the play is retired once the queue is empty.
void cSoundMgr::PlatformUpdate()
{
  for (cSoundInstance* instance = m_pSounds; instance;) {
    cSoundInstance* next = instance->m_pNext;
    unsigned int queued = TYN::PlatformGetQueuedSourceBuffers(instance->m_pVoice);
    int loop = instance->m_iLoop;
    bool more = loop == 1 || instance->m_iPlays + 1 < loop;
    if (queued <= 1 && more) {
      ++instance->m_iPlays;
      // The count has just gone up, so this asks whether a pass beyond the one still queued is
      // owed. With loop 2 it is not: both passes were queued at the start.
      if (loop == 1 || instance->m_iPlays + 1 < loop)
        TYN::PlatformSubmitSourceBuffer(instance->m_pVoice, instance->m_Buffer);
    } else if (queued == 0) {
      Retire(instance);
    }
    instance = next;
  }
  SweepFreeList();
}

cSoundInstance* cSoundMgr::FindInstance(unsigned int instanceID)
{
  return TYN::g_SoundInstances.GetItem(instanceID);
}

cSoundInstance* cSoundMgr::TakeRecord()
{
  // The head is the record retired last, so the older ones are left to age until the sweep frees
  // them.
  cSoundInstance* record = m_pSoundsFree;
  if (!record) return new cSoundInstance;
  Unlink(record, m_pSoundsFree);
  return record;
}

void cSoundMgr::AddPlaying(cSoundInstance* instance)
{
  LinkAtHead(instance, m_pSounds);
  TYN::g_SoundInstances.AddItem(instance, instance->m_iID);
}

// The instance must be on the playing list. Its ID leaves the table here, so later calls with that
// ID find nothing and do nothing.
void cSoundMgr::Retire(cSoundInstance* instance)
{
  Unlink(instance, m_pSounds);
  TYN::g_SoundInstances.RemoveItem(instance->m_iID);
  instance->Reset();
  instance->m_iRetireTime = TYN::GetSeconds();
  LinkAtHead(instance, m_pSoundsFree);
}

void cSoundMgr::SweepFreeList()
{
  // A record retired at second 100 is kept at 110, where the difference is exactly 10, and freed
  // at 111.
  int now = TYN::GetSeconds();
  cSoundInstance* instance = m_pSoundsFree;
  while (instance) {
    cSoundInstance* next = instance->m_pNext;
    // In 64 bits, so that no reading of the clock overflows the difference.
    if ((long long)now - instance->m_iRetireTime > kFreeRecordSeconds) {
      Unlink(instance, m_pSoundsFree);
      delete instance;
    }
    instance = next;
  }
}

namespace TYN {

void LoadSound(unsigned int soundID, const char* path) { cSoundMgr::AddFile(soundID, path); }

void CreateSoundFromMemblock(unsigned int soundID, unsigned int memblockID)
{
  const unsigned char* data = nullptr;
  unsigned int size = 0;
  if (!GetMemblockBytes(memblockID, &data, &size)) {
    cString error;
    error.Format("Failed to create sound %u from memblock %u, memblock does not exist", soundID, memblockID);
    return ReportError(error);
  }
  CreateSoundFromMemblockData(soundID, memblockID, data, size);
}

// Creates the sound, or gives a loaded one new format and bytes. All checks run before anything is
// changed, so a memblock that is refused leaves the loaded sound and its plays as they were.
void CreateSoundFromMemblockData(unsigned int soundID, unsigned int memblockID, const unsigned char* data,
                                 unsigned int size)
{
  cWaveFormat format;
  unsigned int pcmSize = 0;
  // The answer kShort is not among the header errors below: it is reported further down, in words
  // that depend on whether the sound already exists.
  cSoundMemblockCheck check = ReadSoundMemblock(data, size, &format, &pcmSize);
  const char* header = nullptr;
  if (check == cSoundMemblockCheck::kChannels) header = "channels must be equal to 1 or 2";
  else if (check == cSoundMemblockCheck::kBits) header = "BitsPerSample must be equal to 8 or 16";
  else if (check == cSoundMemblockCheck::kRate) header = "SamplesPerSecond must be positive";
  if (header) {
    cString error;
    error.Format("Failed to create sound %u from memblock %u, %s", soundID, memblockID, header);
    return ReportError(error);
  }

  cSoundFile* sound = cSoundMgr::GetFile(soundID);
  if (!sound) return cSoundMgr::AddFileFromMemblock(soundID, data, size);

  if (check == cSoundMemblockCheck::kShort) {
    cString error;
    error.Format("Could not update sound file %u from memblock %u - not enough data", soundID, memblockID);
    return ReportError(error);
  }
  // The sound's instances read its data while they play.
  cSoundMgr::PlatformStopFile(soundID);
  // The cSoundFile itself is kept and only its contents change, so the table's pointer to it stays
  // valid.
  sound->m_fmt = format;
  delete[] sound->m_pRawData;
  sound->m_pRawData = CopyBytes(data + kSoundMemblockHeader, pcmSize);
  sound->m_uDataSize = pcmSize;
}

int GetSoundExists(unsigned int soundID) { return cSoundMgr::Exists(soundID); }

unsigned int PlaySound(unsigned int soundID, int volume, int loop)
{
  return cSoundMgr::PlayFile(soundID, volume, loop);
}

void StopSound(unsigned int soundID) { cSoundMgr::StopFile(soundID); }

void StopSoundInstance(unsigned int instanceID) { cSoundMgr::PlatformStopInstance(instanceID); }

int GetSoundInstancePlaying(unsigned int instanceID)
{
  return cSoundMgr::PlatformGetInstanceExists(instanceID);
}

void SetSoundInstanceVolume(unsigned int instanceID, int volume)
{
  cSoundMgr::PlatformSetInstanceVolume(instanceID, volume);
}

void SetSoundInstanceRate(unsigned int instanceID, float rate)
{
  cSoundMgr::PlatformSetInstanceRate(instanceID, rate);
}

void SetSoundInstanceBalance(unsigned int instanceID, float balance)
{
  cSoundMgr::PlatformSetInstanceBalance(instanceID, balance);
}

void SetSoundSystemVolume(int volume) { cSoundMgr::SetMasterVolume(volume); }

}  // namespace TYN
