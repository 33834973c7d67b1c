#include "game/input/Vocabulary.h"

// The vocabulary's words come with the binding profiles; until then it stays
// empty.
void InputVocabulary::Build() {}
