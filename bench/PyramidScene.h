// The physics benchmark's scene, built and stepped the same way against
// whichever Box2D the including program compiles with: separate pyramids of
// boxes on one static ground, each pyramid an island of its own.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

#include "Turns.h"
#include "box2d/box2d.h"

namespace pyramids {

constexpr int kPyramids = 200;
constexpr int kRows = 10;  // 55 boxes
constexpr int kSteps = 300;
constexpr float kHalf = 0.5f;
// The engine's iterations.
constexpr int kVelocityIterations = 10;
constexpr int kPositionIterations = 10;
// Pyramids stand this far apart, far enough never to touch.
constexpr float kSpacing = 14.0f;

inline void Build(b2World& world)
{
  b2BodyDef groundDef;
  b2Body* ground = world.CreateBody(&groundDef);
  b2PolygonShape floor;
  floor.SetAsBox(kPyramids * kSpacing / 2 + kSpacing, 0.5f, b2Vec2(kPyramids * kSpacing / 2, -0.5f), 0);
  ground->CreateFixture(&floor, 0.0f);

  b2PolygonShape box;
  box.SetAsBox(kHalf, kHalf);
  for (int p = 0; p < kPyramids; ++p) {
    // The rows stand slightly apart and settle onto each other.
    b2Vec2 rowStart(p * kSpacing, 0.75f);
    for (int row = 0; row < kRows; ++row) {
      b2Vec2 at = rowStart;
      for (int i = row; i < kRows; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = at;
        world.CreateBody(&def)->CreateFixture(&box, 5.0f);
        at.x += 1.125f;
      }
      rowStart += b2Vec2(0.5625f, 1.25f);
    }
  }
}

// Seconds to step a new scene kSteps times at 60 Hz. Nothing sleeps, so
// that every step solves every pyramid.
inline double Run()
{
  b2World world(b2Vec2(0, -10));
  world.SetAllowSleeping(false);
  Build(world);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kSteps; ++i) world.Step(1.0f / 60, kVelocityIterations, kPositionIterations);
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count();
}

// The median of `runs` runs.
inline double Median(int runs)
{
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(Run());
  return bench::Median(times);
}

}  // namespace pyramids
