// Positional sound and the engine hum of the ships near the player.
#include "game/audio/Sound.h"

#include "game/objects/Radar.h"

// Plays nothing until positional sound lands.
void PlaySoundAt(uint32_t sound, float x, float y, float z, float scale, float rate) {}

// Answers 0 until positional sound lands.
float CameraDistanceToPoint(float x, float y, float z) { return 0; }

// Does nothing until the engine hum lands.
void Radar::UpdateEngineHum(int32_t index, float balanceX, float farTerm) {}
