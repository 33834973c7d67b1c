#include "game/controls/Vocabulary.h"

// The vocabulary's words come with the binding profiles; until then it stays
// empty.
void InputVocabulary::Build() {}

// Does nothing until the input vocabulary lands.
void InputVocabulary::AddAction(int32_t id, std::string key, std::string displayName) {}

// Does nothing until the input vocabulary lands.
void InputVocabulary::Add(int32_t id, std::string key) {}

// Finds nothing until the input vocabulary lands.
int32_t InputVocabulary::IndexOf(std::string name) const { return -1; }

// Finds nothing until the input vocabulary lands.
int32_t InputVocabulary::LookupInGroup(int32_t group, std::string name) const { return 0; }

// Names nothing until the input vocabulary lands.
std::string InputVocabulary::DisplayName(int32_t id) const { return std::string(); }
