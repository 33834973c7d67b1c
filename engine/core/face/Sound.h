// The engine's face: sounds. Sounds are held whole in memory under the
// sound IDs 1 to 299 (WAV files and sound memblocks); each play is a sound
// instance with an ID of its own.
#pragma once

namespace TYN {

void LoadSound(unsigned int soundID, const char* path);
void CreateSoundFromMemblock(unsigned int soundID, unsigned int memblockID);
int GetSoundExists(unsigned int soundID);
unsigned int PlaySound(unsigned int soundID, int volume, int loop);
// Stops a sound's instances; 0 stops every sound.
void StopSound(unsigned int soundID);
void StopSoundInstance(unsigned int instanceID);
int GetSoundInstancePlaying(unsigned int instanceID);
void SetSoundInstanceVolume(unsigned int instanceID, int volume);
void SetSoundInstanceRate(unsigned int instanceID, float rate);
void SetSoundInstanceBalance(unsigned int instanceID, float balance);
// The master volume of every sound, clamped to 0..100.
void SetSoundSystemVolume(int volume);

}  // namespace TYN
