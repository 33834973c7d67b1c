// Keyframes by time, as particles take their colour and size from them: the
// first key, and the keys around an age. A key is any record with a float
// time, named by a pointer to that member; the lists are in any order.
#pragma once

#include <vector>

namespace TYN {

// Keys around an age take part only with times strictly between -10000 and
// 10000.
constexpr float kKeyTimeLimit = 10000;

// The key with the smallest time below the limit (the first of the list on
// a tie), or null.
template <class Key>
const Key* FirstKey(const std::vector<Key>& keys, float Key::*time)
{
  const Key* first = nullptr;
  for (const Key& key : keys) {
    if (key.*time < kKeyTimeLimit && (!first || key.*time < first->*time)) first = &key;
  }
  return first;
}

// The keys around an age: the one with the largest time not above it and
// the one with the smallest time above it (the first of the list on a tie);
// null where there is none.
template <class Key>
void KeysAround(const std::vector<Key>& keys, float Key::*time, float age, const Key*& before,
                const Key*& after)
{
  before = after = nullptr;
  for (const Key& key : keys) {
    const float t = key.*time;
    if (!(t > -kKeyTimeLimit && t < kKeyTimeLimit)) continue;
    if (t <= age) {
      if (!before || t > before->*time) before = &key;
    } else if (!after || t < after->*time) {
      after = &key;
    }
  }
}

}  // namespace TYN
