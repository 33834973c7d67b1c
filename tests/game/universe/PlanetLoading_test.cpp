// The universe on the build's pack: the player near Earth gets Earth and the
// Moon generated and loaded; put near Jupiter, Jupiter and its four moons
// come in and are generated while Earth, its orbital and the Moon go, their
// objects and textures with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceState.h"
#include "game/world/SolarSystem.h"
#include "render/face/Images.h"
#include "scene3d/face/Objects.h"
#include "support/AssetsFixture.h"

namespace {

// Coarse distance units in world high units.
constexpr double kCoarse = 100000;

class PlanetLoadingTest : public tyn_test::AssetsTest {
 protected:
  void SetUp() override
  {
    AssetsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::filesystem::create_symlink(std::string(ORVANE_PROGRAM_DIR) + "/rp.pck", folders->readDir + "rp.pck");
    g_Universe = SolarSystem();
    g_ScratchObject = ScratchObject();
    g_Game.LoadMedia();
    g_Game.planets.AddModel("sphere", 64);
    g_ScratchObject.Create(1, 1);
    g_Universe.Build(11, 9e6f);
    SpaceObject ship;
    ship.kind = kKindFighter;
    g_Game.entities.objects.push_back(ship);
    g_Game.playerIndex = 0;
  }
  void TearDown() override
  {
    g_Universe = SolarSystem();
    g_ScratchObject = ScratchObject();
    AssetsTest::TearDown();
  }

  static int32_t Point(const std::string& name)
  {
    for (size_t i = 0; i < g_Universe.navPoints.size(); ++i) {
      if (g_Universe.navPoints[i].name == name) return int32_t(i);
    }
    return -1;
  }
  static bool Loaded(const std::vector<std::string>& names)
  {
    for (const std::string& name : names) {
      const int32_t n = Point(name);
      if (n < 0 || g_Universe.navPoints[size_t(n)].state != 3) return false;
    }
    return true;
  }
  // The universe's updates with the generator's steps, as the playing
  // frames run them, until the points are loaded; false when they are not
  // within the count.
  static bool RunUntilLoaded(const std::vector<std::string>& names, int count)
  {
    for (int n = 0; n < count; ++n) {
      if (Loaded(names)) return true;
      g_Universe.Update();
      g_Game.planets.Step();
    }
    return Loaded(names);
  }
  static const SolarBody& Body(const std::string& name)
  {
    for (const SolarBody& body : g_Universe.bodies) {
      if (body.name == name) return body;
    }
    return g_Universe.bodies.at(0);
  }
  // The player put at a point, offset by high units along y.
  static void MovePlayerTo(const std::string& name, double above)
  {
    SpaceObject& player = g_Game.entities.objects[0];
    player.position = g_Universe.navPoints.at(size_t(Point(name))).position;
    player.position.y.high += above;
  }
  static bool Drawable(const SolarBody& body)
  {
    return body.object != 0 && TYN::GetObjectExists(body.object) && body.image != 0 &&
           TYN::GetImageExists(body.image);
  }
};

TEST_F(PlanetLoadingTest, JupitersMoonsComeInAndEarthsSystemGoes)
{
  MovePlayerTo("Earth", 2 * kCoarse);
  ASSERT_TRUE(RunUntilLoaded({"Earth", "Moon"}, 4000));
  const SolarBody earth = Body("Earth"), moon = Body("Moon");
  EXPECT_TRUE(Drawable(earth));
  EXPECT_TRUE(Drawable(moon));

  // 0.3 coarse units from Jupiter: inside the wells of the four moons, and
  // outside Ganymede Station's.
  MovePlayerTo("Jupiter", 0.3 * kCoarse);
  ASSERT_TRUE(RunUntilLoaded({"Jupiter", "Io", "Europa", "Ganymede", "Callisto"}, 8000));
  for (const char* name : {"Jupiter", "Io", "Europa", "Ganymede", "Callisto"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Drawable(Body(name)));
    if (*name != 'J') {
      EXPECT_EQ(g_Universe.navPoints[size_t(Point(name))].parentNav, Point("Jupiter"));
    }
  }
  EXPECT_EQ(g_Universe.navPoints[size_t(Point("Ganymede Station"))].state, 0);
  EXPECT_EQ(Body("Saturn").object, 0u);  // far beyond its well
  // Earth is back to idle, its objects gone; its children are on their way
  // out or gone.
  EXPECT_EQ(g_Universe.navPoints[size_t(Point("Earth"))].state, 0);
  for (const char* name : {"Earth", "Moon"}) {
    EXPECT_EQ(Body(name).object, 0u) << name;
    EXPECT_EQ(Body(name).image, 0u) << name;
  }
  for (const char* name : {"Earth Orbital", "Moon", "Moon Orbital"}) {
    const int32_t n = Point(name);
    if (n >= 0) {
      EXPECT_EQ(g_Universe.navPoints[size_t(n)].state, 4) << name;
    }
  }
  EXPECT_TRUE(tyn_test::TakeReports().empty());
}

}  // namespace
