// The fixture of the combat tests: the universe tests' space (a GL context
// and the ship models as boxes, which casts hit), the camera's world position
// at the origin so that engine space and world space agree, the flash
// billboard, camera 1 far away (so that no positional sound is near enough
// to play), and ships spawned at hand-picked points. The first ship spawned
// is the player's.
#pragma once

#include "game/combat/CombatState.h"
#include "game/objects/Geometry.h"
#include "game/objects/Spawning.h"
#include "scene3d/Camera.h"
#include "scene3d/ObjectMgr.h"
#include "scene3d/face/Camera.h"
#include "support/SpaceTest.h"

namespace tyn_test {

class CombatTest : public AssetSpaceTest {
 protected:
  void SetUp() override
  {
    AssetSpaceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TYN::CreateDefaultCamera();
    TYN::SetCameraPosition(1, 0, 0, -100000);
    MakeFlashBillboard();
  }
  void TearDown() override
  {
    if (TYN::cCamera* camera = TYN::g_Cameras.RemoveItem(1)) {
      TYN::SetCurrentCamera(nullptr);
      TYN::cObjectMgr::SetCurrentCamera(nullptr);
      delete camera;
    }
    AssetSpaceTest::TearDown();
  }

  // A fresh space for the next case of a table.
  void Fresh()
  {
    TearDown();
    SetUp();
  }

  static BigPosition World(const Vector3& at)
  {
    BigPosition p;
    p.x = TwoPartScalar(at.x);
    p.y = TwoPartScalar(at.y);
    p.z = TwoPartScalar(at.z);
    return p;
  }

  // A ship of the kind at the point, turned by the angles; its index.
  static int32_t Spawn(int32_t kind, const Vector3& at, int32_t faction = 0,
                       const Vector3& angles = Vector3())
  {
    SpaceObject proto;
    proto.kind = kind;
    proto.faction = faction;
    proto.position = World(at);
    return SpawnSpaceObject(proto, angles.x, angles.y, angles.z, 1);
  }

  static SpaceObject& Ship(int32_t i) { return Entities()[size_t(i)]; }

  // Entity i pursues entity t, as the targeting sets it.
  static void Target(int32_t i, int32_t t)
  {
    NavTarget& target = Ship(i).target;
    target.index = t;
    target.kind = 1;
    target.mode = 1;
    target.relation = RelationBetween(i, t);
  }

  // One frame of the shots: every live object registered afresh in the
  // grid, then the shots walked.
  static void ShotFrame()
  {
    g_Game.grid = SpatialGrid();
    for (size_t i = 0; i < Entities().size(); ++i) {
      if (Entities()[i].alive) g_Game.grid.Insert(int32_t(i), 0);
    }
    g_Game.UpdateShots();
  }

  // Frames of the shots until none is left, at most the number given;
  // answers how many ran.
  static int FlyShots(int most = 60)
  {
    int frames = 0;
    while (!g_Game.shots.empty() && frames < most) {
      ShotFrame();
      ++frames;
    }
    return frames;
  }

  static bool CollisionOn(uint32_t objectId)
  {
    return (Object(objectId)->GetFlags() & TYN::cObject3D::kCollision) != 0;
  }
};

}  // namespace tyn_test
