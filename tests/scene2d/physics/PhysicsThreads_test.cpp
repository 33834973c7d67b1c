// The world's island workers: a scene of many islands steps to the same
// bodies, bit for bit, with no workers and with several; workers that cannot
// start, a world without islands, two worlds stepping at once, and the
// barrier the workers meet at.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "box2d/b2_event_barrier.h"
#include "box2d/box2d.h"
#include "core/base/Thread.h"
#include "standin/system_testing.h"

namespace {

// Every world made while it lives has one worker per processor of the given
// count (none for 1).
class Processors {
 public:
  explicit Processors(unsigned count)
  {
    standin::SetProcessorCount(count);
    TYN::ForgetNumProcessors();
  }
  ~Processors()
  {
    standin::SetProcessorCount(0);
    TYN::ForgetNumProcessors();
  }
};

std::unique_ptr<b2World> MakeWorld(unsigned processors)
{
  Processors count(processors);
  return std::make_unique<b2World>(b2Vec2(0, -10));
}

b2Body* AddBox(b2World& world, b2BodyType type, b2Vec2 at, float hx, float hy, float angle = 0)
{
  b2BodyDef def;
  def.type = type;
  def.position = at;
  def.angle = angle;
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(hx, hy);
  b2FixtureDef fixture;
  fixture.shape = &box;
  fixture.density = 1.0f;
  fixture.friction = 0.6f;
  body->CreateFixture(&fixture);
  return body;
}

// Stacks of boxes and circles standing apart on one ground, a pendulum
// hinged to the ground, and a fast bullet fired at a thin wall, so that the
// step builds many islands that share the ground, one of them with a joint
// to it, and time-of-impact events.
void BuildScene(b2World& world)
{
  b2Body* ground = AddBox(world, b2_staticBody, {0, -1}, 60, 1);
  for (int stack = 0; stack < 12; ++stack) {
    const float x = -50.0f + 8.0f * stack;
    for (int level = 0; level < 5; ++level) {
      // Slightly off centre and turned, so that the stacks move.
      AddBox(world, b2_dynamicBody, {x + 0.05f * level, 0.55f + 1.1f * level}, 0.5f, 0.5f, 0.02f * stack);
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(x + 2.5f, 3.0f + stack * 0.3f);
    b2CircleShape circle;
    circle.m_radius = 0.4f;
    world.CreateBody(&def)->CreateFixture(&circle, 2.0f);
  }

  b2Body* bob = AddBox(world, b2_dynamicBody, {54, 12}, 0.5f, 0.5f);
  b2RevoluteJointDef hinge;
  hinge.Initialize(ground, bob, b2Vec2(48, 12));
  world.CreateJoint(&hinge);

  AddBox(world, b2_staticBody, {-58, 8}, 0.05f, 6);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.bullet = true;
  def.position.Set(-40, 8);
  def.linearVelocity.Set(-400, 0);
  b2CircleShape ball;
  ball.m_radius = 0.1f;
  world.CreateBody(&def)->CreateFixture(&ball, 1.0f);
}

// Every body's state, as bits.
std::vector<uint32_t> Snapshot(b2World& world)
{
  std::vector<float> values;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    values.insert(values.end(),
                  {b->GetPosition().x, b->GetPosition().y, b->GetAngle(), b->GetLinearVelocity().x,
                   b->GetLinearVelocity().y, b->GetAngularVelocity(), b->IsAwake() ? 1.0f : 0.0f});
  }
  std::vector<uint32_t> bits(values.size());
  std::memcpy(bits.data(), values.data(), values.size() * sizeof(float));
  return bits;
}

constexpr int kSteps = 240;

// Steps a new scene; the most islands a step built.
int RunScene(b2World& world, std::vector<uint32_t>* end, int stopWorkersAt = -1)
{
  BuildScene(world);
  int mostIslands = 0;
  for (int i = 0; i < kSteps; ++i) {
    if (i == stopWorkersAt) world.StopWorkers();
    world.Step(1.0f / 60, 10, 10);
    mostIslands = std::max(mostIslands, (int)world.GetIslandCount());
  }
  *end = Snapshot(world);
  return mostIslands;
}

class ThreadedStep : public ::testing::Test {
 protected:
  static void SetUpTestSuite()
  {
    std::unique_ptr<b2World> world = MakeWorld(1);
    ASSERT_EQ(world->GetWorkerCount(), 1);
    g_islands = RunScene(*world, &g_serial);
  }
  // The scene stepped without workers.
  static std::vector<uint32_t> g_serial;
  static int g_islands;
};

std::vector<uint32_t> ThreadedStep::g_serial;
int ThreadedStep::g_islands = 0;

TEST_F(ThreadedStep, ManyWorkersGiveTheSameBodiesAsNone)
{
  // 12 stacks, 12 circles at times on their own, and the pendulum.
  EXPECT_GT(g_islands, 12);
  struct Case {
    unsigned processors;
    int stopWorkersAt;
  };
  const Case cases[] = {{2, -1}, {3, -1}, {8, -1}, {8, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.processors << " processors, workers stopped at step "
                                    << c.stopWorkersAt);
    std::unique_ptr<b2World> world = MakeWorld(c.processors);
    EXPECT_EQ(world->GetWorkerCount(), (int)c.processors);
    std::vector<uint32_t> end;
    EXPECT_EQ(RunScene(*world, &end, c.stopWorkersAt), g_islands);
    EXPECT_TRUE(end == g_serial);
    if (c.stopWorkersAt >= 0) {
      EXPECT_EQ(world->GetWorkerCount(), 1);
    }
  }
}

TEST_F(ThreadedStep, WorkersThatCannotStartLeaveTheRestToSolve)
{
  struct Case {
    const char* name;
    int failures;
    int workers;
  };
  // When none starts, islands handed to them would never be solved: the
  // world steps on its own thread instead.
  const Case cases[] = {{"some", 2, 4}, {"all", 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::FailThreadStarts(c.failures);
    std::unique_ptr<b2World> world = MakeWorld(4);
    standin::FailThreadStarts(0);
    EXPECT_EQ(world->GetWorkerCount(), c.workers);
    std::vector<uint32_t> end;
    RunScene(*world, &end);
    EXPECT_TRUE(end == g_serial);
  }
}

TEST_F(ThreadedStep, TwoWorldsSteppingAtOnceKeepTheirIslandsApart)
{
  // Each world hands its islands to its own workers. Without continuous
  // physics: the library's time-of-impact statistics are one set for the
  // whole process.
  std::unique_ptr<b2World> alone = MakeWorld(1);
  std::unique_ptr<b2World> first = MakeWorld(4);
  std::unique_ptr<b2World> second = MakeWorld(4);
  for (b2World* world : {alone.get(), first.get(), second.get()}) world->SetContinuousPhysics(false);
  std::vector<uint32_t> expected, firstEnd, secondEnd;
  RunScene(*alone, &expected);
  std::thread other([&] { RunScene(*second, &secondEnd); });
  RunScene(*first, &firstEnd);
  other.join();
  EXPECT_TRUE(firstEnd == expected);
  EXPECT_TRUE(secondEnd == expected);
}

TEST(ThreadedStepIdle, StepsWithoutIslandsReturn)
{
  // Only static bodies, then bodies that have all gone to sleep: nothing is
  // queued and the step does not wait for the workers.
  std::unique_ptr<b2World> world = MakeWorld(4);
  AddBox(*world, b2_staticBody, {0, -1}, 20, 1);
  for (int i = 0; i < 10; ++i) world->Step(1.0f / 60, 10, 10);
  EXPECT_EQ(world->GetIslandCount(), 0);

  b2Body* box = AddBox(*world, b2_dynamicBody, {0, 0.5f}, 0.5f, 0.5f);
  for (int i = 0; i < 120 && box->IsAwake(); ++i) world->Step(1.0f / 60, 10, 10);
  ASSERT_FALSE(box->IsAwake());
  world->Step(1.0f / 60, 10, 10);
  EXPECT_EQ(world->GetIslandCount(), 0);
}

TEST(EventBarrierTest, EveryBroadcastWakesEveryWaiter)
{
  // Waiters wait for the round to change; each round is changed under the
  // lock and broadcast. A waiter that missed a wake-up would hang.
  EventBarrier barrier;
  constexpr int kWaiters = 6, kRounds = 200;
  int round = 0;  // under the barrier's lock
  std::atomic<int> seen{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&] {
      barrier.Lock();
      for (int mine = 0; mine < kRounds;) {
        while (round == mine) barrier.Wait();
        mine = round;
        ++seen;
      }
      barrier.Unlock();
    });
  }
  for (int r = 1; r <= kRounds; ++r) {
    barrier.Lock();
    round = r;
    barrier.Broadcast();
    barrier.Unlock();
  }
  for (std::thread& waiter : waiters) waiter.join();
  EXPECT_GE(seen.load(), kWaiters);
  barrier.Lock();
  EXPECT_EQ(barrier.GetWaiterCount(), 0);
  // Nobody waits: a broadcast returns at once.
  barrier.Broadcast();
  barrier.Unlock();
}

}  // namespace
