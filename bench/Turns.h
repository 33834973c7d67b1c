// Measurements of several sides taken in turns: every round measures each
// side once, the order turning by one each round, so that a busy machine,
// whose load changes from one second to the next, slows the sides alike;
// each side's figure is the median of its rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace bench {

// The time in seconds on a steady clock.
inline double Seconds()
{
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

inline double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Calls measure(round, side) for each of the sides in every round, the
// order turning by one each round.
template <class Measure>
void InTurns(int rounds, size_t sides, Measure measure)
{
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < sides; ++k) measure(round, (k + size_t(round)) % sides);
  }
}

// Each side's median over the rounds of what it measured in the round.
inline std::vector<double> MediansInTurns(int rounds,
                                          const std::vector<std::function<double(int round)>>& sides)
{
  std::vector<std::vector<double>> values(sides.size());
  InTurns(rounds, sides.size(), [&](int round, size_t side) { values[side].push_back(sides[side](round)); });
  std::vector<double> medians;
  for (const std::vector<double>& v : values) medians.push_back(Median(v));
  return medians;
}

}  // namespace bench
