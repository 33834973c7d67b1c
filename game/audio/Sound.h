// Positional sound: a sound played at an engine-space point gets its volume
// from the distance to the camera and its balance from where the point lies
// in the camera's frame, both set once when it starts.
#pragma once

#include <cstdint>

// The game's sounds by their place in the asset registry's sound IDs
// (g_Assets.soundIds).
enum GameSound : int32_t {
  kSoundEngine = 0,
  kSoundLaser = 1,
  kSoundExplode1 = 2,
  kSoundExplode2 = 3,
  kSoundExplode3 = 4,
  kSoundImpact = 5,
  kSoundEngineStop = 6,
  kSoundBeep = 7,
};

// The engine sound ID of the game's sound.
uint32_t SoundId(GameSound sound);

// Plays the sound once at the point; the scale multiplies the distance, and
// nothing plays at a scaled distance of 100 or more.
void PlaySoundAt(uint32_t sound, float x, float y, float z, float scale, float rate);
// The distance from the game's camera to the point.
float CameraDistanceToPoint(float x, float y, float z);
