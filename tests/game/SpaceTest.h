// The space of the game's tests: the game object, the universe and the input
// layer fresh, with the camera's world position at the origin; a scratch
// object; and entities whose models are engine objects without meshes (no GL
// context needed), put at their world positions, so that engine space and
// world space agree. Every engine object made is deleted at the end.
#pragma once

#include <gtest/gtest.h>

#include "game/app/Game.h"
#include "game/controls/InputLayer.h"
#include "game/objects/ScratchObject.h"
#include "game/world/SolarSystem.h"
#include "scene3d/Object3D.h"
#include "scene3d/face/Objects.h"

namespace tyn_test {

constexpr uint32_t kScratchObjectId = 90;
// Entity i is drawn by engine object kFirstEntityObject + i.
constexpr uint32_t kFirstEntityObject = 100;

template <class Base>
class SpaceFixture : public Base {
 protected:
  void SetUp() override
  {
    Base::SetUp();
    ResetSpace();
    MakeObject(kScratchObjectId, Vector3());
    g_ScratchObject.objectId = kScratchObjectId;
  }
  void TearDown() override
  {
    ResetSpace();
    while (TYN::cObject3D* object = TYN::g_Objects3D.GetFirst()) TYN::DeleteObject(object->GetID());
    Base::TearDown();
  }

  static void ResetSpace()
  {
    g_Game = Game();
    g_Universe.navPoints.clear();
    g_Universe.bodies.clear();
    g_InputLayer = InputLayer();
    g_ScratchObject = ScratchObject();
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

  // Appends an entity of the kind, its engine object and world position at
  // the point; ships get an acceleration, so that they keep nearby lists.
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

}  // namespace tyn_test
