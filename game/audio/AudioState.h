// The game object's sound record.
#pragma once

struct AudioState {
  float engineSoundRate = 0.75f;  // factor of the engine hum's rate
};

// The sound record of the game object.
extern AudioState& g_AudioState;
