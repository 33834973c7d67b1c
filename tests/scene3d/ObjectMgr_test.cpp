// The object manager's draw order, without GL: objects without meshes,
// filed in the opaque and transparent lists, re-filed when their
// transparency changes, sorted far to near from the ordering camera, and
// removed whole.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scene3d/Node.h"
#include "scene3d/Object3D.h"
#include "scene3d/ObjectMgr.h"

namespace {

using TYN::cObject3D;
using TYN::cObjectEntry;
using TYN::cObjectMgr;

class ObjectMgrTest : public ::testing::Test {
 protected:
  void SetUp() override { cObjectMgr::SetCurrentCamera(&camera_); }
  void TearDown() override
  {
    for (auto& o : objects_) manager_.RemoveObject(o.get());
    cObjectMgr::SetCurrentCamera(nullptr);
  }

  // A new managed object at (0, 0, z), given its transparency mode after it
  // was added, as the commands do.
  cObject3D* Add(float z, unsigned int transparency = 0)
  {
    objects_.emplace_back(new cObject3D());
    cObject3D* o = objects_.back().get();
    o->SetPosition(0, 0, z);
    manager_.AddObject(o);
    o->SetTransparency(transparency);
    return o;
  }

  static std::vector<const cObject3D*> List(const cObjectEntry* e)
  {
    std::vector<const cObject3D*> list;
    for (; e; e = e->m_pNext) list.push_back(e->m_pObject);
    return list;
  }
  std::vector<const cObject3D*> Opaque() const { return List(manager_.GetFirstOpaque()); }
  std::vector<const cObject3D*> Transparent() const { return List(manager_.GetFirstTransparent()); }
  // The transparent objects in the order of the last sort; a removed one
  // shows as null.
  std::vector<const cObject3D*> Sorted() const
  {
    std::vector<const cObject3D*> list;
    for (unsigned int i = 0; i < manager_.GetSortedCount(); ++i) {
      const cObjectEntry* e = manager_.GetSorted(i);
      list.push_back(e ? e->m_pObject : nullptr);
    }
    return list;
  }

  cObjectMgr manager_;
  TYN::cNode camera_;
  std::vector<std::unique_ptr<cObject3D>> objects_;
};

typedef std::vector<const cObject3D*> Order;

TEST_F(ObjectMgrTest, OpaqueObjectsDrawInTheirOrderThenTransparentOnesFarToNear)
{
  cObject3D* a = Add(5);
  cObject3D* near = Add(10, 1);
  cObject3D* far = Add(30, 2);
  cObject3D* middle = Add(-20, 3);
  cObject3D* b = Add(50);
  EXPECT_NE(0u, a->GetFlags() & cObject3D::kManaged);
  manager_.DrawAll();
  EXPECT_EQ((Order{a, b}), Opaque());
  EXPECT_EQ((Order{far, middle, near}), Sorted());

  // The camera moves behind the far one: the order turns round.
  camera_.SetLocalPosition(0, 0, 40);
  manager_.DrawAll();
  EXPECT_EQ((Order{middle, near, far}), Sorted());
}

TEST_F(ObjectMgrTest, EqualDistancesAndNoCameraKeepTheTransparentListOrder)
{
  // The transparent list takes objects at its head as they become
  // transparent.
  cObject3D* a = Add(10, 1);
  cObject3D* b = Add(-10, 1);
  manager_.DrawAll();
  EXPECT_EQ((Order{b, a}), Sorted());

  cObject3D* c = Add(100, 1);
  cObjectMgr::SetCurrentCamera(nullptr);
  manager_.DrawAll();
  EXPECT_EQ((Order{c, b, a}), Sorted());
}

TEST_F(ObjectMgrTest, AChangedTransparencyRefilesTheObjectAtTheNextDraw)
{
  cObject3D* a = Add(1);
  cObject3D* b = Add(2);
  cObject3D* c = Add(3);
  cObject3D* t = Add(4, 1);
  manager_.DrawAll();

  b->SetTransparency(1);
  EXPECT_EQ((Order{a, b, c}), Opaque());  // until the next draw
  manager_.DrawAll();
  EXPECT_EQ((Order{a, c}), Opaque());
  EXPECT_EQ((Order{b, t}), Transparent());

  // From one blend mode to another it leaves the list and comes back at
  // its head.
  t->SetTransparency(2);
  manager_.DrawAll();
  EXPECT_EQ((Order{t, b}), Transparent());

  // Back to opaque: after every other opaque object.
  b->SetTransparency(0);
  manager_.DrawAll();
  EXPECT_EQ((Order{a, c, b}), Opaque());
  EXPECT_EQ((Order{t}), Sorted());
}

TEST_F(ObjectMgrTest, AnObjectIsFiledOnceAndRemovedWhole)
{
  cObject3D* a = Add(1);
  cObject3D* t = Add(20, 1);
  cObject3D* u = Add(10, 1);
  manager_.AddObject(a);
  manager_.AddObject(t);
  manager_.AddObject(nullptr);
  manager_.DrawAll();
  EXPECT_EQ((Order{a}), Opaque());
  EXPECT_EQ((Order{t, u}), Sorted());

  // Removed between two draws: the sorted slot it leaves is skipped.
  manager_.RemoveObject(t);
  manager_.RemoveObject(nullptr);
  EXPECT_EQ(0u, t->GetFlags() & cObject3D::kManaged);
  EXPECT_EQ((Order{u}), Transparent());
  EXPECT_EQ((Order{nullptr, u}), Sorted());
  manager_.DrawAll();
  EXPECT_EQ((Order{u}), Sorted());

  // Once out, it can come back.
  manager_.AddObject(t);
  manager_.RemoveObject(a);
  manager_.DrawAll();
  EXPECT_EQ(Order{}, Opaque());
  EXPECT_EQ((Order{t, u}), Sorted());
}

}  // namespace
