// The object commands over the object table: their messages, what they make
// and change, parents and children, instances and their deleted sources,
// images and shaders.
#include "Scene3DGL.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using TYN::cObject3D;
using tyn_test::Scene3DGLTest;

// Adds two helpers to the GL fixture: one resets the last message, the other asks the object
// manager for an object.
class ObjectCommandsTest : public Scene3DGLTest {
 protected:
  // Writes a dash over the last message, so "-" afterwards means that no command has reported
  // anything since.
  static void ClearLastError() { TYN::ReportWarning(cString("-")); }

  // Whether the object is in one of the object manager's lists.
  static bool Managed(const cObject3D* object)
  {
    // A draw brings the lists up to date; it is also when an object whose transparency changed
    // moves from one to the other. The question therefore draws the scene. The loops compare
    // addresses only, so it can be asked about an object already deleted.
    TYN::g_ObjectMgr.DrawAll();
    for (const TYN::cObjectEntry* e = TYN::g_ObjectMgr.GetFirstOpaque(); e; e = e->m_pNext)
      if (e->m_pObject == object) return true;
    for (const TYN::cObjectEntry* e = TYN::g_ObjectMgr.GetFirstTransparent(); e; e = e->m_pNext)
      if (e->m_pObject == object) return true;
    return false;
  }
};

TEST_F(ObjectCommandsTest, ACommandOnAMissingObjectReportsAndAnswersZero)
{
  const std::string missing = " 77 - object does not exist";
  const std::string set = "Failed to set position for object" + missing;
  const std::string get = "Failed to get position for object" + missing;
  const std::string rotation = "Failed to get rotation for object" + missing;
  auto size = [](const char* which) {
    return std::string("Failed to get object size ") + which + " - object 77 does not exist";
  };
  // One signature for all commands: a command without a result adds 0.0f by the comma operator, so
  // for it the check of the result is empty and only the message counts. Two commands,
  // GetObjectExists and DeleteObject, take a missing ID as ordinary and leave the dash.
  struct Case {
    const char* command;
    std::function<float()> call;
    std::string message;
  };
  // The texts are fixed word for word, also where they are shared: the rotation setters and the
  // local moves and turns all report a failed position.
  const Case cases[] = {
      {"DrawObject", [] { return TYN::DrawObject(77), 0.0f; }, "Failed to draw object" + missing},
      {"FixObjectPivot", [] { return TYN::FixObjectPivot(77), 0.0f; },
       "Failed to fix pivot for object" + missing},
      {"FixObjectToObject", [] { return TYN::FixObjectToObject(77, 0), 0.0f; },
       "Failed to fix object 77 - object does not exist"},
      {"GetObjectExists", [] { return (float)TYN::GetObjectExists(77); }, "-"},
      {"DeleteObject", [] { return TYN::DeleteObject(77), 0.0f; }, "-"},
      {"GetObjectX", [] { return TYN::GetObjectX(77); }, get},
      {"GetObjectY", [] { return TYN::GetObjectY(77); }, get},
      {"GetObjectZ", [] { return TYN::GetObjectZ(77); }, get},
      {"GetObjectAngleX", [] { return TYN::GetObjectAngleX(77); }, rotation},
      {"GetObjectAngleY", [] { return TYN::GetObjectAngleY(77); }, rotation},
      {"GetObjectAngleZ", [] { return TYN::GetObjectAngleZ(77); }, rotation},
      {"GetObjectQuatW", [] { return TYN::GetObjectQuatW(77); }, rotation},
      {"GetObjectQuatX", [] { return TYN::GetObjectQuatX(77); }, rotation},
      {"GetObjectQuatY", [] { return TYN::GetObjectQuatY(77); }, rotation},
      {"GetObjectQuatZ", [] { return TYN::GetObjectQuatZ(77); }, rotation},
      {"GetObjectColorRed", [] { return (float)TYN::GetObjectColorRed(77); },
       "Failed to GetObjectColorRed for object" + missing},
      {"GetObjectColorGreen", [] { return (float)TYN::GetObjectColorGreen(77); },
       "Failed to GetObjectColorGreen for object" + missing},
      {"GetObjectColorBlue", [] { return (float)TYN::GetObjectColorBlue(77); },
       "Failed to GetObjectColorBlue for object" + missing},
      {"GetObjectAlpha", [] { return (float)TYN::GetObjectAlpha(77); },
       "Failed to GetObjectAlpha for object" + missing},
      {"GetObjectInScreen", [] { return (float)TYN::GetObjectInScreen(77); },
       "Failed to GetObjectInScreen for object" + missing},
      {"GetObjectSizeMaxX", [] { return TYN::GetObjectSizeMaxX(77); }, size("max X")},
      {"GetObjectSizeMaxY", [] { return TYN::GetObjectSizeMaxY(77); }, size("max Y")},
      {"GetObjectSizeMaxZ", [] { return TYN::GetObjectSizeMaxZ(77); }, size("max Z")},
      {"GetObjectSizeMinX", [] { return TYN::GetObjectSizeMinX(77); }, size("min X")},
      {"GetObjectSizeMinY", [] { return TYN::GetObjectSizeMinY(77); }, size("min Y")},
      {"GetObjectSizeMinZ", [] { return TYN::GetObjectSizeMinZ(77); }, size("min Z")},
      {"SetObjectPosition", [] { return TYN::SetObjectPosition(77, 1, 2, 3), 0.0f; }, set},
      {"SetObjectRotation", [] { return TYN::SetObjectRotation(77, 1, 2, 3), 0.0f; }, set},
      {"SetObjectRotationQuat", [] { return TYN::SetObjectRotationQuat(77, 1, 0, 0, 0), 0.0f; }, set},
      {"SetObjectScale", [] { return TYN::SetObjectScale(77, 1, 2, 3), 0.0f; },
       "Failed to set scale for object" + missing},
      {"SetObjectLookAt", [] { return TYN::SetObjectLookAt(77, 1, 2, 3, 0), 0.0f; },
       "Failed to set look at for object" + missing},
      {"MoveObjectLocalX", [] { return TYN::MoveObjectLocalX(77, 1), 0.0f; }, set},
      {"MoveObjectLocalY", [] { return TYN::MoveObjectLocalY(77, 1), 0.0f; }, set},
      {"MoveObjectLocalZ", [] { return TYN::MoveObjectLocalZ(77, 1), 0.0f; }, set},
      {"RotateObjectLocalX", [] { return TYN::RotateObjectLocalX(77, 1), 0.0f; }, set},
      {"RotateObjectLocalY", [] { return TYN::RotateObjectLocalY(77, 1), 0.0f; }, set},
      {"RotateObjectLocalZ", [] { return TYN::RotateObjectLocalZ(77, 1), 0.0f; }, set},
      {"SetObjectColor", [] { return TYN::SetObjectColor(77, 1, 2, 3, 4), 0.0f; },
       "Failed to set color for object" + missing},
      {"SetObjectColorEmissive", [] { return TYN::SetObjectColorEmissive(77, 1, 2, 3), 0.0f; },
       "Failed to set emissive color for object" + missing},
      {"SetObjectTransparency", [] { return TYN::SetObjectTransparency(77, 1), 0.0f; },
       "Failed to set transparency mode for object" + missing},
      {"SetObjectDepthReadMode", [] { return TYN::SetObjectDepthReadMode(77, 1), 0.0f; },
       "Failed to set depth read mode for object" + missing},
      {"SetObjectDepthWrite", [] { return TYN::SetObjectDepthWrite(77, 1), 0.0f; },
       "Failed to set depth write mode for object" + missing},
      {"SetObjectDepthBias", [] { return TYN::SetObjectDepthBias(77, 1), 0.0f; },
       "Failed to set depth bias for object" + missing},
      {"SetObjectCullMode", [] { return TYN::SetObjectCullMode(77, 1), 0.0f; },
       "Failed to set cull mode for object" + missing},
      {"SetObjectLightMode", [] { return TYN::SetObjectLightMode(77, 1), 0.0f; },
       "Failed to set light mode for object" + missing},
      {"SetObjectVisible", [] { return TYN::SetObjectVisible(77, 1), 0.0f; },
       "Failed to set visibility for object" + missing},
      {"SetObjectCastShadowMode", [] { return TYN::SetObjectCastShadowMode(77, 1), 0.0f; },
       "Failed to set shadow cast mode for object" + missing},
      {"SetObjectReceiveShadowMode", [] { return TYN::SetObjectReceiveShadowMode(77, 1), 0.0f; },
       "Failed to set shadow receive mode for object" + missing},
      {"SetObjectCollisionMode", [] { return TYN::SetObjectCollisionMode(77, 1), 0.0f; },
       "Failed to set collision mode for object" + missing},
      {"SetObjectImage", [] { return TYN::SetObjectImage(77, 0, 0), 0.0f; },
       "Failed to set image for object" + missing},
      {"SetObjectShader", [] { return TYN::SetObjectShader(77, 0), 0.0f; },
       "Failed to set shader for object" + missing},
      {"SetObjectUVOffset", [] { return TYN::SetObjectUVOffset(77, 0, 1, 2), 0.0f; },
       "Failed to set UV offset for object" + missing},
      {"SetObjectUVScale", [] { return TYN::SetObjectUVScale(77, 0, 1, 2), 0.0f; },
       "Failed to set UV scale for object" + missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ClearLastError();
    EXPECT_EQ(0, c.call());
    EXPECT_EQ(c.message, LastError());
  }
  EXPECT_EQ(0u, TYN::g_Objects3D.GetCount());
}

// A refused creation must change nothing. The rows with ID 0 or 5 and source 77 break two rules at
// once, and the message about the ID shows which check comes first; only with the free ID 9 is the
// missing source reported.
TEST_F(ObjectCommandsTest, CreationChecksTheIDThenTheSource)
{
  TYN::CreateObjectBox(5, 2, 2, 2);
  TYN::SetObjectPosition(5, 1, 2, 3);
  ASSERT_EQ("-", LastError());
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"box 0", [] { TYN::CreateObjectBox(0, 1, 1, 1); },
       "Failed to create object 0, ID must be greater than 0"},
      {"plane 0", [] { TYN::CreateObjectPlane(0, 1, 1); },
       "Failed to create object 0, ID must be greater than 0"},
      {"instance 0 of nothing", [] { TYN::InstanceObject(0, 77); },
       "Failed to load object 0, ID must be greater than 0"},
      {"load 0", [] { TYN::LoadObject(0, "a.obj"); }, "Failed to load object 0, ID must be greater than 0"},
      {"box in use", [] { TYN::CreateObjectBox(5, 9, 9, 9); },
       "Failed to create box object 5 - ID already exists"},
      {"plane in use", [] { TYN::CreateObjectPlane(5, 9, 9); },
       "Failed to create plane object 5 - ID already exists"},
      {"instance in use", [] { TYN::InstanceObject(5, 77); }, "Failed to load object 5 - ID already exists"},
      {"load in use", [] { TYN::LoadObject(5, "a.obj", 2); }, "Failed to load object 5 - ID already exists"},
      {"instance of nothing", [] { TYN::InstanceObject(9, 77); },
       "Failed to instance object 77 - object does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLastError();
    c.call();
    EXPECT_EQ(c.message, LastError());
  }
  EXPECT_EQ(1u, TYN::g_Objects3D.GetCount());
  // A box made with 9 would reach to 4.5 and a new one would not stand at y = 2, so object 5 is
  // still the one made at the start.
  EXPECT_FLOAT_EQ(1, TYN::GetObjectSizeMaxX(5));
  EXPECT_FLOAT_EQ(2, TYN::GetObjectY(5));

  // A model that cannot be read still makes an object, without meshes.
  ClearLastError();
  // The object stays in the table and with the manager after a failed read, so a caller learns of
  // the failure from the message or the mesh count, not from GetObjectExists().
  TYN::LoadObject(9, "ship.x", 3);
  const std::string failed = "Failed to load object \"ship.x\" - ";
  EXPECT_EQ(failed, LastError().substr(0, failed.size()));
  ASSERT_EQ(1, TYN::GetObjectExists(9));
  cObject3D* loaded = TYN::g_Objects3D.GetItem(9);
  EXPECT_EQ(0u, loaded->GetMeshCount());
  EXPECT_EQ(9u, loaded->GetID());
  EXPECT_TRUE(Managed(loaded));
}

TEST_F(ObjectCommandsTest, CreatedObjectsAreManagedAndDeletedObjectsLeave)
{
  // 5 and 1029 share a bucket of the table.
  TYN::CreateObjectBox(5, 1, 2, 3);
  TYN::CreateObjectPlane(1029, 4, 6);
  cObject3D* box = TYN::g_Objects3D.GetItem(5);
  cObject3D* plane = TYN::g_Objects3D.GetItem(1029);
  ASSERT_TRUE(box && plane);
  EXPECT_EQ(5u, box->GetID());
  EXPECT_EQ(1029u, plane->GetID());
  EXPECT_TRUE(Managed(box));
  EXPECT_TRUE(Managed(plane));
  // Both shapes are centred: a box 3 long ends at z = 1.5, a plane 6 high at y = -3, and the plane
  // has no depth.
  EXPECT_FLOAT_EQ(1.5f, TYN::GetObjectSizeMaxZ(5));
  EXPECT_FLOAT_EQ(-3, TYN::GetObjectSizeMinY(1029));
  EXPECT_FLOAT_EQ(0, TYN::GetObjectSizeMaxZ(1029));

  TYN::DeleteObject(5);
  EXPECT_EQ(0, TYN::GetObjectExists(5));
  // Its neighbour in the bucket has to survive: the removal must take out the one entry and not
  // the whole bucket.
  EXPECT_EQ(1, TYN::GetObjectExists(1029));
  EXPECT_FALSE(Managed(box));  // the pointer is only compared
  TYN::DeleteObject(5);
  EXPECT_EQ("-", LastError());
}

// The steps build on each other: each expected value counts from the place and rotation that the
// steps before it left, so a step cannot be moved alone.
TEST_F(ObjectCommandsTest, TheCommandsPlaceTurnAndColourAnObject)
{
  TYN::CreateObjectBox(3, 1, 1, 1);
  TYN::SetObjectPosition(3, 1, 2, 3);
  EXPECT_EQ((std::vector<float>{1, 2, 3}),
            (std::vector<float>{TYN::GetObjectX(3), TYN::GetObjectY(3), TYN::GetObjectZ(3)}));
  TYN::SetObjectRotation(3, 10, 20, 30);
  EXPECT_NEAR(10, TYN::GetObjectAngleX(3), 1e-3f);
  EXPECT_NEAR(20, TYN::GetObjectAngleY(3), 1e-3f);
  EXPECT_NEAR(30, TYN::GetObjectAngleZ(3), 1e-3f);
  // A quaternion is kept as given, not normalised.
  TYN::SetObjectRotationQuat(3, 2, 0, 0, 0);
  EXPECT_EQ((std::vector<float>{2, 0, 0, 0}),
            (std::vector<float>{TYN::GetObjectQuatW(3), TYN::GetObjectQuatX(3), TYN::GetObjectQuatY(3),
                                TYN::GetObjectQuatZ(3)}));

  // Turned a quarter about y, the object's own z runs along world x.
  TYN::SetObjectRotation(3, 0, 90, 0);
  // The object stands at (1, 2, 3) with its z along world x, so a move of 2 gives x = 3 and leaves
  // z at 3.
  TYN::MoveObjectLocalZ(3, 2);
  EXPECT_NEAR(3, TYN::GetObjectX(3), 1e-5f);
  EXPECT_NEAR(3, TYN::GetObjectZ(3), 1e-5f);
  // The local turn of -90 cancels the 90, and the quaternion is back at w = 1. From here the
  // object's axes are the world's: the next moves take x from 3 to 4 and y from 2 to 0.
  TYN::RotateObjectLocalY(3, -90);
  EXPECT_NEAR(1, TYN::GetObjectQuatW(3), 1e-5f);
  TYN::MoveObjectLocalX(3, 1);
  TYN::MoveObjectLocalY(3, -2);
  EXPECT_NEAR(4, TYN::GetObjectX(3), 1e-5f);
  EXPECT_NEAR(0, TYN::GetObjectY(3), 1e-5f);
  TYN::RotateObjectLocalX(3, 30);
  EXPECT_NEAR(30, TYN::GetObjectAngleX(3), 1e-3f);
  // Turned about the object's own z, the x angle stays at 30; a turn about the world's z would
  // change it.
  TYN::RotateObjectLocalZ(3, 45);
  EXPECT_NEAR(30, TYN::GetObjectAngleX(3), 1e-3f);
  EXPECT_NEAR(45, TYN::GetObjectAngleZ(3), 1e-3f);

  // Looking at a point straight ahead along +x from the object.
  TYN::SetObjectLookAt(3, 10, 0, 3, 0);
  // From (4, 0, 3) the point (10, 0, 3) lies along +x, so the y angle is 90. The earlier turn of
  // 30 about x is replaced, not added to.
  EXPECT_NEAR(90, TYN::GetObjectAngleY(3), 1e-3f);
  EXPECT_NEAR(0, TYN::GetObjectAngleX(3), 1e-3f);

  TYN::SetObjectColor(3, 10, 20, 30, 128);
  EXPECT_EQ((std::vector<int>{10, 20, 30, 128}),
            (std::vector<int>{TYN::GetObjectColorRed(3), TYN::GetObjectColorGreen(3),
                              TYN::GetObjectColorBlue(3), TYN::GetObjectAlpha(3)}));
  TYN::SetObjectScale(3, 2, 3, 4);
  EXPECT_EQ(Vector3(2, 3, 4), TYN::g_Objects3D.GetItem(3)->GetLocalScale());
  EXPECT_EQ("-", LastError());
}

TEST_F(ObjectCommandsTest, AChildObjectsTransformIsRelativeToItsParent)
{
  TYN::CreateObjectBox(1, 1, 1, 1);
  TYN::CreateObjectBox(2, 1, 1, 1);
  TYN::SetObjectPosition(1, 10, 0, 0);
  TYN::SetObjectRotation(1, 0, 90, 0);
  TYN::SetObjectScale(1, 2, 2, 2);
  TYN::SetObjectPosition(2, 0, 0, 3);
  // Attaching keeps the local values and lets the world place jump: the child goes from (0, 0, 3)
  // to (16, 0, 0), since 3 x 2 = 6 along world x is added to the parent's 10.
  TYN::FixObjectToObject(2, 1);
  cObject3D* child = TYN::g_Objects3D.GetItem(2);
  EXPECT_EQ(TYN::g_Objects3D.GetItem(1), child->GetParent());

  // The getters answer the local values; the world place follows the parent:
  // 3 along the parent's z, which runs along world x, times 2.
  EXPECT_FLOAT_EQ(3, TYN::GetObjectZ(2));
  const Vector3 world = child->GetWorldPosition();
  EXPECT_NEAR(16, world.x, 1e-5f);
  EXPECT_NEAR(0, world.z, 1e-5f);
  EXPECT_EQ(Vector3(2, 2, 2), child->GetWorldScale());
  // One local unit is two in the world under the parent's scale, 16 to 18. The step back restores
  // the local z of 3 that the later checks expect.
  TYN::MoveObjectLocalZ(2, 1);
  EXPECT_NEAR(18, child->GetWorldPosition().x, 1e-5f);
  TYN::MoveObjectLocalZ(2, -1);

  // A missing parent changes nothing.
  ClearLastError();
  TYN::FixObjectToObject(2, 99);
  EXPECT_EQ("Failed to fix to object 99 - object does not exist", LastError());
  EXPECT_EQ(TYN::g_Objects3D.GetItem(1), child->GetParent());

  // Parent 0 detaches: the local values become the world values.
  TYN::FixObjectToObject(2, 0);
  EXPECT_EQ(nullptr, child->GetParent());
  EXPECT_EQ(Vector3(0, 0, 3), child->GetWorldPosition());

  // Deleting the parent leaves its child in place, without a parent.
  TYN::FixObjectToObject(2, 1);
  // As with parent 0, the child keeps its local values, so its world place goes from (16, 0, 0)
  // back to (0, 0, 3).
  TYN::DeleteObject(1);
  EXPECT_EQ(nullptr, child->GetParent());
  EXPECT_EQ(Vector3(0, 0, 3), child->GetWorldPosition());
}

// Object 3 is an instance of 2, which is an instance of 1. Deleting 1 and 2 takes them out of the
// table and the manager at once, but they stay in memory while an instance still uses them, so the
// raw pointers taken here are read only until object 3 goes.
TEST_F(ObjectCommandsTest, AnInstanceOutlivesItsDeletedSource)
{
  TYN::CreateObjectBox(1, 20, 20, 20);
  TYN::SetObjectColor(1, 50, 60, 70, 255);
  TYN::SetObjectLightMode(1, 0);
  TYN::InstanceObject(2, 1);
  TYN::InstanceObject(3, 2);
  cObject3D* source = TYN::g_Objects3D.GetItem(1);
  cObject3D* instance = TYN::g_Objects3D.GetItem(2);
  cObject3D* second = TYN::g_Objects3D.GetItem(3);
  EXPECT_EQ(source, instance->GetInstanceSource());
  EXPECT_EQ(instance, second->GetInstanceSource());
  // The instance of an instance points straight to the first object's mesh, not to the mesh of
  // object 2 between them.
  EXPECT_EQ(source->GetMesh(0), second->GetMesh(0)->GetSharedSource());
  EXPECT_EQ(50, TYN::GetObjectColorRed(3));
  EXPECT_TRUE(Managed(second));

  // A child of the source is let go at once.
  TYN::CreateObjectBox(4, 1, 1, 1);
  TYN::FixObjectToObject(4, 1);
  TYN::DeleteObject(1);
  TYN::DeleteObject(2);
  EXPECT_EQ(0, TYN::GetObjectExists(1));
  EXPECT_EQ(0, TYN::GetObjectExists(2));
  // The source is still in memory for its instances, so its child has to be released by the delete
  // command and cannot wait for the destructor.
  EXPECT_EQ(nullptr, TYN::g_Objects3D.GetItem(4)->GetParent());
  EXPECT_FALSE(Managed(source));
  EXPECT_FALSE(Managed(instance));
  // The meshes the last instance draws are still there.
  EXPECT_EQ(1u, source->GetInstanceUsers());
  EXPECT_EQ(24u, second->GetMesh(0)->GetSharedSource()->GetVertexCount());
  EXPECT_FLOAT_EQ(10, TYN::GetObjectSizeMaxX(3));
  Clear();
  TYN::DrawObject(3);
  EXPECT_EQ("-", LastError());
  // Object 3 took the colour and the unlit state through object 2 when it was made, so the pixel
  // is the plain 50, 60, 70.
  ExpectPixel(32, 32, {50, 60, 70});
  TYN::DeleteObject(3);
}

TEST_F(ObjectCommandsTest, TheManagerDrawsEveryObjectOnceInItsOrder)
{
  // More objects than one run of the manager's draw: 30 opaque boxes, then
  // 20 transparent ones farther and farther away, each with a red of its
  // own. The reds reach the shader in draw order (each differs from the one
  // before, so each is set).
  for (unsigned int id = 1; id <= 50; ++id) {
    TYN::CreateObjectBox(id, 1, 1, 1);
    TYN::SetObjectColor(id, (int)id, 0, 0, 255);
    if (id > 30) {
      // Objects 31 to 50 stand at z = 1 to 20, so the highest ID is the farthest.
      TYN::SetObjectTransparency(id, 1);
      TYN::SetObjectPosition(id, 0, 0, float(id - 30));
    }
  }
  TYN::g_ObjectMgr.DrawAll();  // the transparent ones change lists
  // Asked for after a draw, when the mesh has its active shader. A location of -1 would mean that
  // the shader lacks the uniform, and the recorded calls could not be picked out by it.
  const GLint diffuse = gl.GetUniformLocation(
      TYN::g_Objects3D.GetItem(1)->GetMesh(0)->GetActiveShader()->GetProgram(), "tyn_MeshDiffuse");
  ASSERT_GE(diffuse, 0);
  // Created after the first draw, so that only the second, with the lists settled, is recorded.
  tyn_test::GLRecorder recorder;
  TYN::g_ObjectMgr.DrawAll();
  std::vector<int> reds;
  for (const tyn_test::GLCall& c : tyn_test::GLRecorder::Of("Uniform4f", diffuse)) {
    // The red was sent as id / 255; rounding brings back the whole ID where the float product
    // falls just beside it.
    reds.push_back((int)std::lround(c.values[0] * 255));
  }
  std::vector<int> expected;
  for (int id = 1; id <= 30; ++id) expected.push_back(id);
  // Blending needs what lies behind to be drawn first, so 50 at z = 20 comes before 31 at z = 1.
  // The opaque boxes precede them all, in the order of their creation.
  for (int id = 50; id > 30; --id) expected.push_back(id);
  EXPECT_EQ(expected, reds);
  // The reds alone would not show an object drawn twice in a row, as an unchanged colour is not
  // set again; counting the draw calls does.
  EXPECT_EQ(50u, tyn_test::GLRecorder::Of("DrawElements").size());
}

TEST_F(ObjectCommandsTest, ImagesAndShadersReachEveryMesh)
{
  TYN::CreateObjectBox(1, 1, 1, 1);
  cMesh* mesh = TYN::g_Objects3D.GetItem(1)->GetMesh(0);
  cImage* image = new cImage();
  image->SetID(40);
  TYN::g_Images.AddItem(image, 40);
  TYN::SetObjectImage(1, 40, 1);
  EXPECT_EQ(image, mesh->GetImage(1));
  TYN::SetObjectImage(1, 0, 1);
  EXPECT_EQ(nullptr, mesh->GetImage(1));
  TYN::SetObjectImage(1, 40, 1);
  TYN::SetObjectImage(1, 41, 1);  // no image 41: emptied as well
  EXPECT_EQ(nullptr, mesh->GetImage(1));
  TYN::SetObjectImage(1, 40, 9);  // past the stages: nothing
  EXPECT_EQ("-", LastError());
  // By now stage 1 of the mesh is empty, so the mesh no longer points to the image. The test made
  // the image itself and takes it out of the table before freeing it.
  TYN::g_Images.RemoveItem(40);
  delete image;

  cShader* shader = new cShader();
  shader->LoadFromStrings(
      "attribute vec3 position;\nuniform mat4 tyn_WorldViewProj;\n"
      "void main() { gl_Position = tyn_WorldViewProj * vec4(position, 1.0); }\n",
      "void main() { gl_FragColor = vec4(1.0); }\n");
  TYN::g_Shaders.AddItem(shader, 12);
  TYN::SetObjectShader(1, 12);
  EXPECT_EQ(shader, mesh->GetBaseShader());
  // Unlike a missing image, a missing shader is reported and the old one stays; it takes ID 0 to
  // remove it.
  TYN::SetObjectShader(1, 13);
  EXPECT_EQ("Failed to set shader for object 1 - shader 13 does not exist", LastError());
  EXPECT_EQ(shader, mesh->GetBaseShader());
  TYN::SetObjectShader(1, 0);
  EXPECT_EQ(nullptr, mesh->GetBaseShader());
  // Without a base shader the draw has to find another one for the mesh; it must not go on with
  // shader 12, which is deleted below.
  TYN::DrawObject(1);
  EXPECT_NE(nullptr, mesh->GetActiveShader());
  EXPECT_NE(shader, mesh->GetActiveShader());
  TYN::g_Shaders.RemoveItem(12);
  delete shader;
}

}  // namespace
