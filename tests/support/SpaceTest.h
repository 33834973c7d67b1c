// The fixture of the tests of the universe, the space objects and their
// flight, on any base fixture: the program-wide objects fresh before and
// after (ResetProgramObjects), with the camera's world position at the
// origin, a scratch object, and every engine object a test leaves deleted.
// Its space is one of two:
// - without meshes (SpaceTest, or SpaceFixture on a base of the test's
//   own): no GL context needed; the scratch object and the entities that
//   AddEntity makes are engine objects without meshes, put at their world
//   positions, so that engine space and world space agree;
// - the assets' stand-ins (AssetSpaceTest): the test support's GL context,
//   errors reported without throwing and collected, and a registry that
//   hands out stand-ins for the game's assets: each model a hidden box whose
//   side is its extent, each image an empty image and each shader a plain
//   one, all under IDs the registry chose; the scratch object is the game's
//   own plane.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Error.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/controls/InputLayer.h"
#include "game/objects/ScratchObject.h"
#include "game/world/SolarSystem.h"
#include "render/Image.h"
#include "render/Shader.h"
#include "render/face/Images.h"
#include "scene3d/Lights.h"
#include "scene3d/Object3D.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"
#include "support/GameItems.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

namespace tyn_test {

// The space without meshes: the scratch object's ID, and entity i drawn by
// engine object kFirstEntityObject + i.
constexpr uint32_t kScratchObjectId = 90;
constexpr uint32_t kFirstEntityObject = 100;

struct ModelStandIn {
  const char* name;
  float extent;
};

// The models of the media list with the extents their boxes get.
const ModelStandIn kModelStandIns[] = {
    {"asteroid", 2}, {"shuttle", 3}, {"fighter", 4}, {"cruiser", 5}, {"station", 6}, {"gate", 7},
};
const char* const kImageStandIns[] = {"asteroid", "random", "panels", "tiles", "tilesw", "explode"};
const char* const kShaderStandIns[] = {"asteroid", "tech", "largeobj", "star"};

enum class SpaceAssets { kWithoutMeshes, kStandIns };

// The base of the space with the assets' stand-ins: the test support's GL
// context, errors reported without throwing and collected.
class GLReportsTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    ASSERT_TRUE(StartGL());
    TYN::SetErrorMode(1);
    CaptureReports(true);
    TakeReports();
  }
  void TearDown() override
  {
    if (HaveDisplay()) CaptureReports(false);
  }
};

template <class Base, SpaceAssets kAssets = SpaceAssets::kWithoutMeshes>
class SpaceFixture : public Base {
 protected:
  static constexpr bool kStandIns = kAssets == SpaceAssets::kStandIns;

  void SetUp() override
  {
    Base::SetUp();
    ResetProgramObjects();
    // The registry hands out the IDs that the engine's tables leave free: it
    // starts on empty tables, whatever an earlier test left in them.
    if (HaveDisplay() && !this->IsSkipped() && !this->HasFatalFailure()) DeleteEngineItems();
    if (!kStandIns) {
      MakeObject(kScratchObjectId, Vector3());
      g_ScratchObject.objectId = kScratchObjectId;
      return;
    }
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    for (const ModelStandIn& model : kModelStandIns) {
      const int32_t id = g_Assets.NextId(kIdObject);
      TYN::CreateObjectBox(uint32_t(id), model.extent, model.extent, model.extent);
      TYN::SetObjectVisible(uint32_t(id), 0);
      Register(g_Assets.models, model.name, id);
      g_Assets.modelExtentNames.push_back(model.name);
      g_Assets.modelExtents.push_back(model.extent);
    }
    for (const char* name : kImageStandIns) {
      const int32_t id = g_Assets.NextId(kIdImage);
      cImage* image = new cImage();
      image->SetID(uint32_t(id));
      TYN::g_Images.AddItem(image, uint32_t(id));
      Register(g_Assets.images, name, id);
    }
    for (const char* name : kShaderStandIns) RegisterPlainShader(name);
    g_ScratchObject.Create(1, 1);
    TYN::SetObjectVisible(g_ScratchObject.objectId, 0);
  }

  void TearDown() override
  {
    ResetProgramObjects();
    if (!kStandIns || HaveDisplay()) {
      while (TYN::cObject3D* object = TYN::g_Objects3D.GetFirst()) TYN::DeleteObject(object->GetID());
    }
    if (kStandIns && HaveDisplay()) {
      for (unsigned int id = 1; id <= 8; ++id) TYN::DeletePointLight(id);
      DeleteImagesAndShaders();
    }
    Base::TearDown();
  }

  // A plain shader registered under the name, under an ID the registry chose.
  static void RegisterPlainShader(const char* name)
  {
    const int32_t id = g_Assets.NextId(kIdShader);
    cShader* shader = new cShader();
    shader->LoadFromStrings(
        "attribute vec3 position;\nuniform mat4 tyn_WorldViewProj;\n"
        "void main() { gl_Position = tyn_WorldViewProj * vec4(position, 1.0); }\n",
        "void main() { gl_FragColor = vec4(1.0); }\n");
    TYN::g_Shaders.AddItem(shader, uint32_t(id));
    Register(g_Assets.shaders, name, id);
  }

  // The flash billboard that the universe's build makes, for tests whose
  // ships spawn flashes without a universe built.
  static void MakeFlashBillboard()
  {
    const uint32_t billboard = uint32_t(g_Assets.NextId(kIdObject));
    TYN::CreateObjectPlane(billboard, 0.01f, 0.01f);
    TYN::SetObjectCollisionMode(billboard, 0);
    TYN::SetObjectVisible(billboard, 0);
    g_Universe.dustBillboard = billboard;
  }

  static void Register(AssetList& list, const char* name, int32_t id)
  {
    AssetEntry entry;
    entry.name = name;
    entry.id = id;
    list.Add(name, entry);
  }

  // The engine object under the ID; null when there is none.
  static TYN::cObject3D* Object(uint32_t id) { return TYN::g_Objects3D.GetItem(id); }
  static uint32_t ModelId(const char* name) { return uint32_t(g_Assets.GetModel(name)); }
  static cImage* Image(const char* name) { return TYN::g_Images.GetItem(uint32_t(g_Assets.GetImage(name))); }
  static cShader* Shader(const char* name)
  {
    return TYN::g_Shaders.GetItem(uint32_t(g_Assets.LoadShader(name)));
  }
  static size_t ObjectCount()
  {
    size_t count = 0;
    for (TYN::cObject3D* o = TYN::g_Objects3D.GetFirst(); o; o = TYN::g_Objects3D.GetNext()) ++count;
    return count;
  }
  static std::vector<SpaceObject>& Entities() { return g_Game.entities.objects; }

  // The errors reported since the last call; a test ends with none.
  static void ExpectNoReports()
  {
    const std::vector<std::string> reports = TakeReports();
    EXPECT_TRUE(reports.empty()) << reports.front();
  }

  // An engine object without meshes at the point with the angles, in place of
  // one a case before left under the ID.
  static void MakeObject(uint32_t id, const Vector3& at, const Vector3& angles = Vector3())
  {
    TYN::DeleteObject(id);
    TYN::cObject3D* object = new TYN::cObject3D();
    object->SetID(id);
    TYN::g_Objects3D.AddItem(object, id);
    TYN::SetObjectPosition(id, at.x, at.y, at.z);
    TYN::SetObjectRotation(id, angles.x, angles.y, angles.z);
  }

  // A world position of scene units (below a float's limits).
  static BigPosition World(float x, float y, float z)
  {
    BigPosition p;
    p.x = TwoPartScalar(x);
    p.y = TwoPartScalar(y);
    p.z = TwoPartScalar(z);
    return p;
  }

  // Appends an entity of the kind, its engine object without meshes and
  // world position at the point; ships get an acceleration, so that they
  // keep nearby lists.
  static int32_t AddEntity(int32_t kind, const Vector3& at, float radius = 10,
                           const Vector3& angles = Vector3())
  {
    std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
    const int32_t index = int32_t(objects.size());
    SpaceObject object;
    object.kind = kind;
    object.objectId = kFirstEntityObject + uint32_t(index);
    object.radius = radius;
    object.position = World(at.x, at.y, at.z);
    object.isShip = kind >= kKindShuttle && kind <= kKindCruiser;
    if (object.isShip) object.acceleration = 2;
    objects.push_back(object);
    MakeObject(object.objectId, at, angles);
    return index;
  }

  static SpaceObject& Entity(int32_t index) { return g_SpaceState.entities.objects[index]; }

  // Moves entity index to the point, in the world and in engine space.
  static void MoveEntity(int32_t index, const Vector3& at)
  {
    SpaceObject& object = Entity(index);
    object.position = World(at.x, at.y, at.z);
    TYN::SetObjectPosition(object.objectId, at.x, at.y, at.z);
  }
};

using SpaceTest = SpaceFixture<::testing::Test>;
using AssetSpaceTest = SpaceFixture<GLReportsTest, SpaceAssets::kStandIns>;

}  // namespace tyn_test
