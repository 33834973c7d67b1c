// The input vocabulary: every word a binding profile may use (devices, axes,
// actions, contexts and binding kinds), and the game object's input record
// that holds it.
#pragma once

struct InputVocabulary {
  // Registers every device, axis, action, context and binding kind.
  void Build();
};

struct InputState {
  InputVocabulary vocabulary;
};

// The input record of the game object.
extern InputState& g_InputState;
