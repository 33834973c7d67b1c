// The object manager's draw order, without GL: objects without meshes,
// filed in the opaque and transparent lists, re-filed when their
// transparency changes, sorted far to near from the ordering camera, and
// removed whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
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

// A manager of its own per case: four opaque objects a to d, then four
// transparent ones w to z at distances 30, 10, 40 and 20, so that the
// transparent list reads z y x w and the sort y w z x. The removed objects
// leave from wherever they stand; then an opaque e and a transparent v (at
// 50) are added.
TEST(ObjectMgrRemoval, AnObjectLeavesFromAnyPlaceAndTheOthersKeepTheirOrder)
{
  struct Case {
    const char* removed;
    const char* opaque;
    const char* transparent;
    const char* sorted;  // before the next draw; - for a removed slot
    const char* opaqueAfter;
    const char* sortedAfter;
  };
  const Case cases[] = {
      {"a", "bcd", "zyxw", "ywzx", "bcde", "vywzx"}, {"d", "abc", "zyxw", "ywzx", "abce", "vywzx"},
      {"bc", "ad", "zyxw", "ywzx", "ade", "vywzx"},  {"z", "abcd", "yxw", "yw-x", "abcde", "vywx"},
      {"w", "abcd", "zyx", "y-zx", "abcde", "vyzx"}, {"xy", "abcd", "zw", "-wz-", "abcde", "vwz"},
      {"dbazyxwc", "", "", "----", "e", "v"},
  };
  TYN::cNode camera;
  cObjectMgr::SetCurrentCamera(&camera);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    cObjectMgr manager;
    std::vector<std::unique_ptr<cObject3D>> objects;
    std::string objectNames;  // in the order of objects
    auto add = [&](char name, float z, unsigned int transparency) {
      objects.emplace_back(new cObject3D());
      objectNames += name;
      objects.back()->SetPosition(0, 0, z);
      manager.AddObject(objects.back().get());
      objects.back()->SetTransparency(transparency);
    };
    auto find = [&](char name) { return objects[objectNames.find(name)].get(); };
    auto nameOf = [&](const cObjectEntry* e) {
      for (size_t i = 0; i < objects.size(); ++i)
        if (e && objects[i].get() == e->m_pObject) return objectNames[i];
      return '-';
    };
    auto names = [&](const cObjectEntry* e) {
      std::string list;
      for (; e; e = e->m_pNext) list += nameOf(e);
      return list;
    };
    auto sorted = [&] {
      std::string list;
      for (unsigned int i = 0; i < manager.GetSortedCount(); ++i) list += nameOf(manager.GetSorted(i));
      return list;
    };
    for (char name : std::string("abcd")) add(name, 1, 0);
    const float distances[] = {30, 10, 40, 20};
    for (int i = 0; i < 4; ++i) add("wxyz"[i], distances[i], 1);
    manager.DrawAll();

    for (char name : std::string(c.removed)) manager.RemoveObject(find(name));
    for (char name : std::string(c.removed)) EXPECT_EQ(0u, find(name)->GetFlags() & cObject3D::kManaged);
    EXPECT_EQ(c.opaque, names(manager.GetFirstOpaque()));
    EXPECT_EQ(c.transparent, names(manager.GetFirstTransparent()));
    EXPECT_EQ(c.sorted, sorted());

    add('e', 1, 0);
    add('v', 50, 1);
    manager.DrawAll();
    EXPECT_EQ(c.opaqueAfter, names(manager.GetFirstOpaque()));
    EXPECT_EQ(c.sortedAfter, sorted());

    // Another manager does not hold them: its removal leaves them filed.
    cObjectMgr other;
    for (auto& o : objects) other.RemoveObject(o.get());
    EXPECT_EQ(c.opaqueAfter, names(manager.GetFirstOpaque()));
    EXPECT_NE(0u, find('e')->GetFlags() & cObject3D::kManaged);
    for (auto& o : objects) manager.RemoveObject(o.get());
  }
  cObjectMgr::SetCurrentCamera(nullptr);
}

}  // namespace
