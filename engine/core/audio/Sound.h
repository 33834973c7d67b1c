// Sounds: short sounds held whole in memory (WAV files and sound memblocks)
// under the sound IDs 1 to 299, and their plays, each a sound instance with
// an ID of its own and one source voice of the platform's audio device.
// cSoundMgr is engine-wide state with static operations. Main thread only.
#pragma once

#include <cstdint>

#include "core/audio/SoundData.h"
#include "core/base/IdTable.h"
#include "core/face/Sound.h"
#include "platform/seam/Sound.h"

// One loaded sound, owned by the sound table.
class cSoundFile {
 public:
  cSoundFile() = default;
  ~cSoundFile() { delete[] m_pRawData; }
  cSoundFile(const cSoundFile&) = delete;
  cSoundFile& operator=(const cSoundFile&) = delete;

  unsigned int m_iID = 0;
  unsigned char* m_pRawData = nullptr;
  unsigned int m_uDataSize = 0;
  cWaveFormat m_fmt;
};

// One play of a sound: on the playing list (and in the instance table) while
// it plays, on the free list once retired.
class cSoundInstance {
 public:
  cSoundInstance() = default;
  // Destroys the voice that is set.
  ~cSoundInstance();
  cSoundInstance(const cSoundInstance&) = delete;
  cSoundInstance& operator=(const cSoundInstance&) = delete;

  // Destroys the voice that is set and clears the play: buffer, sound ID,
  // loop and plays; rate 1, balance 0.
  void Reset();

  unsigned int m_iID = 0;
  int m_iRetireTime = 0;  // whole seconds of the engine clock
  int m_iParent = 0;      // the sound ID; 0 while retired
  int m_iVolume = 100;
  int m_iLoop = 0;  // 0 once, 1 without end, N N times
  float m_fRate = 1.0f;
  float m_fBalance = 0.0f;
  int m_iPlays = 0;  // finished passes of a looping play
  TYN::cVoiceBuffer m_Buffer;
  TYN::cVoice* m_pVoice = nullptr;
  cSoundInstance* m_pPrev = nullptr;
  cSoundInstance* m_pNext = nullptr;
};

class cSoundMgr {
 public:
  static constexpr unsigned int kMaxSounds = 300;  // sound IDs 1 to 299

  // Empties the sound table and the instance lists, then starts the audio device.
  static void Init();
  // Starts the audio device (once, until CleanUp) and widens the rate range.
  static void PlatformInit();
  // Loads a WAV file; reports why when it cannot.
  static void AddFile(unsigned int id, const char* path);
  // A new sound from the bytes of a sound memblock.
  static void AddFileFromMemblock(unsigned int id, const unsigned char* data, unsigned int size);
  static int Exists(unsigned int id);
  // The sound under the ID, or null; an ID outside 1..299 is reported.
  static cSoundFile* GetFile(unsigned int id);
  // Plays a sound; answers the instance ID, or 0.
  static unsigned int PlayFile(unsigned int id, int volume, int loop);
  // Stops a sound's instances; 0 stops every instance.
  static void StopFile(unsigned int id);
  static void SetMasterVolume(int volume);
  static int GetMasterVolume() { return m_iMasterVolume; }
  // Per-frame update of the playing instances.
  static void UpdateSounds();

  // The playing instance of an ID, or null.
  static cSoundInstance* FindInstance(unsigned int instanceID);
  // Takes a record from the free list, or makes one.
  static cSoundInstance* TakeRecord();
  // Puts a started instance at the head of the playing list and into the
  // instance table.
  static void AddPlaying(cSoundInstance* instance);
  // Ends a play: voice destroyed, record reset and moved to the free list.
  static void Retire(cSoundInstance* instance);
  // Frees the free records retired more than 10 seconds ago.
  static void SweepFreeList();

  // The voice side of the operations above. A new play of the sound on a
  // voice of its own answers the instance ID, or 0 (without a device, or
  // after an error report); stopping a sound ID stops its instances, 0 every
  // instance; the master volume goes to every playing voice; the update tops
  // up the looping plays and retires the finished ones.
  static unsigned int PlatformPlayInstance(cSoundFile* sound, int volume, int loop);
  static void PlatformStopFile(unsigned int id);
  static void PlatformStopInstance(unsigned int instanceID);
  static void PlatformSetInstanceVolume(unsigned int instanceID, int volume);
  static void PlatformSetInstanceRate(unsigned int instanceID, float rate);
  static void PlatformSetInstanceBalance(unsigned int instanceID, float balance);
  static int PlatformGetInstanceExists(unsigned int instanceID);
  static void PlatformApplyMasterVolume();
  static void PlatformUpdate();
  // Destroys every voice and releases the audio device; a later Init starts
  // it again.
  static void CleanUp();

  static cSoundFile* m_pSoundFiles[kMaxSounds];
  static int m_iMasterVolume;
  static float m_fMinRate;
  static float m_fMaxRate;
  static cSoundInstance* m_pSounds;      // playing, newest first
  static cSoundInstance* m_pSoundsFree;  // retired, most recent first
};

namespace TYN {

// CreateSoundFromMemblock on the bytes of the memblock.
void CreateSoundFromMemblockData(unsigned int soundID, unsigned int memblockID, const unsigned char* data,
                                 unsigned int size);

}  // namespace TYN

namespace TYN {
// The playing sound instances, by instance ID.
extern cIdTable<cSoundInstance> g_SoundInstances;
}  // namespace TYN
