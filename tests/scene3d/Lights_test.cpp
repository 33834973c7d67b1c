// The light commands with their messages, the scene's light values, and the
// choice of the point lights that reach a mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "scene3d/Lights.h"
#include "support/TestSupport.h"

namespace {

using tyn_test::LastError;

class LightsTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN::SetErrorMode(1);
    TYN::ReportWarning(cString("-"));
    TYN::ResetSceneLights();
  }
  void TearDown() override
  {
    std::vector<unsigned int> ids;
    for (unsigned int id = 1; id < 100; ++id) {
      if (TYN::GetPointLightExists(id)) ids.push_back(id);
    }
    for (unsigned int id : ids) TYN::DeletePointLight(id);
    TYN::ResetSceneLights();
  }
  static cPointLight* Light(unsigned int id) { return TYN::g_PointLights.GetItem(id); }
};

TEST_F(LightsTest, CreateStoresTheLightAndRefusesZeroAndTakenIds)
{
  TYN::CreatePointLight(4, 1, 2, 3, 50, 255, 0, 510);
  ASSERT_EQ(1, TYN::GetPointLightExists(4));
  EXPECT_EQ("-", LastError());
  const cPointLight* l = Light(4);
  EXPECT_EQ(1, l->m_fX);
  EXPECT_EQ(2, l->m_fY);
  EXPECT_EQ(3, l->m_fZ);
  EXPECT_EQ(50, l->m_fRadius);
  EXPECT_FLOAT_EQ(1.0f, l->m_fRed);
  EXPECT_EQ(0, l->m_fGreen);
  EXPECT_FLOAT_EQ(2.0f, l->m_fBlue);  // not clamped
  EXPECT_EQ(0, l->m_iMode);

  TYN::CreatePointLight(0, 0, 0, 0, 1, 1, 1, 1);
  EXPECT_EQ("Failed to create point light 0, ID must be greater than 0", LastError());
  EXPECT_EQ(0, TYN::GetPointLightExists(0));

  TYN::CreatePointLight(4, 9, 9, 9, 9, 9, 9, 9);
  EXPECT_EQ("Failed to create point light 4 - ID already exists", LastError());
  EXPECT_EQ(1, Light(4)->m_fX);
  EXPECT_EQ(1u, TYN::g_PointLights.GetCount());

  // A large ID reads as unsigned in the message.
  TYN::CreatePointLight(4000000000u, 0, 0, 0, 1, 0, 0, 0);
  TYN::CreatePointLight(4000000000u, 0, 0, 0, 1, 0, 0, 0);
  EXPECT_EQ("Failed to create point light 4000000000 - ID already exists", LastError());
  TYN::DeletePointLight(4000000000u);
}

TEST_F(LightsTest, PositionAndDeleteByIdAndTheirMessages)
{
  TYN::CreatePointLight(7, 0, 0, 0, 10, 0, 0, 0);
  TYN::SetPointLightPosition(7, -1, 5, 2.5f);
  EXPECT_EQ(-1, Light(7)->m_fX);
  EXPECT_EQ(5, Light(7)->m_fY);
  EXPECT_EQ(2.5f, Light(7)->m_fZ);
  EXPECT_EQ("-", LastError());

  TYN::SetPointLightPosition(8, 1, 1, 1);
  EXPECT_EQ("Failed to set position for point light 8 - light does not exist", LastError());

  TYN::ReportWarning(cString("-"));
  TYN::DeletePointLight(8);  // silent
  EXPECT_EQ("-", LastError());
  TYN::DeletePointLight(7);
  EXPECT_EQ(0, TYN::GetPointLightExists(7));
  EXPECT_EQ(0u, TYN::g_PointLights.GetCount());
}

TEST_F(LightsTest, SceneValuesStartValuesAndSetters)
{
  EXPECT_EQ(1, TYN::GetSunActive());
  EXPECT_FLOAT_EQ(-0.3714f, TYN::GetSunDirection().x);
  EXPECT_FLOAT_EQ(-0.7428f, TYN::GetSunDirection().y);
  EXPECT_FLOAT_EQ(0.5571f, TYN::GetSunDirection().z);
  EXPECT_EQ(Vector3(1, 1, 1), TYN::GetSunColor());
  EXPECT_FLOAT_EQ(0.3f, TYN::GetAmbientColor().y);
  EXPECT_EQ(0, TYN::GetFogMode());
  EXPECT_EQ(1, TYN::GetFogColorsEqual());
  EXPECT_EQ(0, TYN::GetShadowMappingMode());
  EXPECT_EQ(1, TYN::GetShadowSmoothing());
  EXPECT_EQ(0, TYN::Get3DParticlesExists(1));

  TYN::SetAmbientColor(255, 0, 128);
  EXPECT_EQ(1.0f, TYN::GetAmbientColor().x);
  EXPECT_EQ(0.0f, TYN::GetAmbientColor().y);
  EXPECT_FLOAT_EQ(128 / 255.0f, TYN::GetAmbientColor().z);

  TYN::SetSunActive(5);
  EXPECT_EQ(1, TYN::GetSunActive());
  TYN::SetSunActive(0);
  EXPECT_EQ(0, TYN::GetSunActive());

  TYN::SetSunDirection(0, -2, 0);
  EXPECT_EQ(Vector3(0, -1, 0), TYN::GetSunDirection());
  TYN::SetSunDirection(0, 0, 0);
  EXPECT_EQ(Vector3(0, 0, 0), TYN::GetSunDirection());
  TYN::SetSunDirection(3, 0, 4);
  EXPECT_FLOAT_EQ(0.6f, TYN::GetSunDirection().x);
  EXPECT_FLOAT_EQ(0.8f, TYN::GetSunDirection().z);

  // A second fog colour that differs makes the colours unequal.
  TYN::g_SceneLights.m_bFogColor2Set = true;
  EXPECT_EQ(0, TYN::GetFogColorsEqual());
  TYN::g_SceneLights.m_vFogColor2 = TYN::g_SceneLights.m_vFogColor1;
  EXPECT_EQ(1, TYN::GetFogColorsEqual());
}

// ------------------------------------------------------------ light choice

// A mesh of an object: its box, bounding radius and the object's transform.
struct MeshPlace {
  Vector3 position{0, 0, 0};
  Quaternion rotation;  // world rotation of the object
  Vector3 scale{1, 1, 1};
  Vector3 boxMin{-1, -1, -1};
  Vector3 boxMax{1, 1, 1};
  float radius = std::sqrt(3.0f);
};

// The IDs of the chosen lights: vertex lights, then pixel lights.
struct Chosen {
  std::vector<unsigned int> vertex;
  std::vector<unsigned int> pixel;
};

Chosen Choose(const MeshPlace& m)
{
  TYN::cMeshLights lights;
  TYN::ChooseMeshLights(m.position, m.rotation.Conjugate(), m.scale, m.radius, m.boxMin, m.boxMax, lights);
  auto idOf = [](cPointLight* l) {
    for (unsigned int id = 1; id < 100; ++id) {
      if (TYN::g_PointLights.GetItem(id) == l) return id;
    }
    return 0u;
  };
  Chosen c;
  for (int i = 0; i < lights.m_iVertexCount; ++i) c.vertex.push_back(idOf(lights.m_pVertexLights[i]));
  for (int i = 0; i < lights.m_iPixelCount; ++i) c.pixel.push_back(idOf(lights.m_pPixelLights[i]));
  return c;
}

typedef std::vector<unsigned int> Ids;

TEST_F(LightsTest, ALightIsTakenWhenItReachesTheScaledRotatedBox)
{
  struct Case {
    const char* what;
    Vector3 light;
    float radius;
    MeshPlace mesh;
    bool taken;
  };
  MeshPlace unit;
  MeshPlace rod;  // long along x
  rod.boxMin = Vector3(-4, -0.5f, -0.5f);
  rod.boxMax = Vector3(4, 0.5f, 0.5f);
  rod.radius = std::sqrt(16.5f);
  MeshPlace turnedRod = rod;  // a quarter turn about y lays it along z
  turnedRod.rotation = Quaternion(0.70710678f, 0, 0.70710678f, 0);
  MeshPlace bigUnit;
  bigUnit.scale = Vector3(3, 1, 1);
  MeshPlace movedUnit;
  movedUnit.position = Vector3(10, 0, 0);

  const Case cases[] = {
      {"inside the box", Vector3(0, 0, 0), 0.5f, unit, true},
      {"beside a face, within reach", Vector3(2.2f, 0, 0), 1.5f, unit, true},
      // 3.11 from the centre: within the bounding sphere's reach (1.73 + 1.5)
      // but 1.70 from the nearest edge of the box.
      {"reaches the sphere, not the box", Vector3(2.2f, 2.2f, 0), 1.5f, unit, false},
      {"out of reach", Vector3(5, 0, 0), 2, unit, false},
      {"exactly at reach of the face", Vector3(3, 0, 0), 2, unit, true},
      {"a zero radius inside the box", Vector3(0.5f, 0, 0), 0, unit, true},
      // A negative radius reaches nothing, not even from inside the box.
      {"a negative radius inside the box", Vector3(0, 0, 0), -1, unit, false},
      {"off the end of an unturned rod", Vector3(0, 0, 3), 1, rod, false},
      {"at the end of a turned rod", Vector3(0, 0, 4.5f), 1, turnedRod, true},
      {"beside a turned rod", Vector3(4.5f, 0, 0), 1, turnedRod, false},
      {"a scaled box reaches further", Vector3(3.5f, 0, 0), 0.6f, bigUnit, true},
      {"the same light, unscaled", Vector3(3.5f, 0, 0), 0.6f, unit, false},
      {"beside a moved object", Vector3(11.5f, 0, 0), 1, movedUnit, true},
      {"at the origin, object moved away", Vector3(0, 0, 0), 1, movedUnit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TYN::CreatePointLight(1, c.light.x, c.light.y, c.light.z, c.radius, 255, 255, 255);
    const Chosen chosen = Choose(c.mesh);
    EXPECT_EQ(c.taken ? Ids{1} : Ids{}, chosen.vertex);
    EXPECT_TRUE(chosen.pixel.empty());
    TYN::DeletePointLight(1);
  }
}

TEST_F(LightsTest, AtMostEightVertexLightsTheNearestWhenMoreReach)
{
  // Five lights that reach: all of them, in the table's order (by ID here),
  // nearest last.
  for (unsigned int id = 1; id <= 5; ++id) TYN::CreatePointLight(id, 0, 10.0f - id, 0, 20, 0, 0, 0);
  EXPECT_EQ((Ids{1, 2, 3, 4, 5}), Choose(MeshPlace()).vertex);

  // Ten: the eight nearest by distance from the object's position.
  for (unsigned int id = 6; id <= 10; ++id) TYN::CreatePointLight(id, 0, 10.0f - id, 0, 20, 0, 0, 0);
  Ids eight = Choose(MeshPlace()).vertex;
  std::sort(eight.begin(), eight.end());
  EXPECT_EQ((Ids{3, 4, 5, 6, 7, 8, 9, 10}), eight);
}

TEST_F(LightsTest, PixelLightsBeyondTheFourthAreLitPerVertex)
{
  // Two vertex lights and six pixel lights reach the mesh; ID n lies n
  // from the centre.
  for (unsigned int id = 1; id <= 8; ++id) TYN::CreatePointLight(id, float(id), 0, 0, 20, 0, 0, 0);
  for (unsigned int id : {2u, 3u, 4u, 5u, 7u, 8u}) Light(id)->m_iMode = 1;

  Chosen chosen = Choose(MeshPlace());
  EXPECT_EQ((Ids{2, 3, 4, 5}), chosen.pixel);
  EXPECT_EQ((Ids{1, 6, 7, 8}), chosen.vertex);

  // Three pixel lights: all of them in table order, none spills over.
  for (unsigned int id : {2u, 3u, 4u}) TYN::DeletePointLight(id);
  chosen = Choose(MeshPlace());
  EXPECT_EQ((Ids{5, 7, 8}), chosen.pixel);
  EXPECT_EQ((Ids{1, 6}), chosen.vertex);
}

TEST_F(LightsTest, SpilledPixelLightsStopAtEightVertexLights)
{
  // Seven vertex lights (IDs 1 to 7) and six pixel lights (IDs 11 to 16):
  // four pixel lights, and one of the two spilled ones still fits.
  for (unsigned int id = 1; id <= 7; ++id) TYN::CreatePointLight(id, 0, 0, float(id), 40, 0, 0, 0);
  for (unsigned int id = 11; id <= 16; ++id) {
    TYN::CreatePointLight(id, 0, 0, float(id), 40, 0, 0, 0);
    Light(id)->m_iMode = 1;
  }
  const Chosen chosen = Choose(MeshPlace());
  EXPECT_EQ((Ids{11, 12, 13, 14}), chosen.pixel);
  EXPECT_EQ((Ids{1, 2, 3, 4, 5, 6, 7, 15}), chosen.vertex);
}

}  // namespace
