// Sounds as the engine core drives them: set up at start, updated by the
// input update, stopped and released at clean-up.
#pragma once

#include "core/base/IdTable.h"

class cSoundMgr {
 public:
  // Empties the sound table and the instance lists, then starts the audio device.
  static void Init();
  // Per-frame update of the playing instances.
  static void UpdateSounds();
  // Destroys every voice and releases the audio device.
  static void PlatformCleanUp();
};

namespace TYN {
// Stops a sound's instances; 0 stops every sound.
void StopSound(unsigned int soundID);
// The master volume of every sound, clamped to 0..100.
void SetSoundSystemVolume(int volume);
}  // namespace TYN

class cSoundInstance;

namespace TYN {
// The sound table of the sound commands.
extern cIdTable<cSoundInstance> g_SoundInstances;
}  // namespace TYN
