// 3D objects on the GL under the display: start values and setters, the
// light choice per mesh, the render state of a draw and what it shows,
// instances, the pivot fix and the on-screen test.
#include "Scene3DGL.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using TYN::cObject3D;
using tyn_test::Scene3DGLTest;

// Adds two readers to the GL fixture, so that the tests compare plain light IDs and GL values.
class Object3DTest : public Scene3DGLTest {
 protected:
  // The lights a mesh was given, vertex lights first, as light IDs.
  static std::vector<unsigned int> LightIDs(const cMesh& mesh)
  {
    std::vector<unsigned int> ids;
    // Finds the ID by comparing addresses, so the light itself is not read and even the pointer of
    // a deleted light can be looked up. A light that is no longer in the table gives 0, a value
    // none of the expected lists holds.
    auto idOf = [](const cPointLight* light) {
      for (unsigned int id = 1; id <= kLightIDs; ++id) {
        if (TYN::g_PointLights.GetItem(id) == light) return id;
      }
      return 0u;
    };
    for (int i = 0; i < mesh.GetVertexLightCount(); ++i) ids.push_back(idOf(mesh.GetVertexLight(i)));
    for (int i = 0; i < mesh.GetPixelLightCount(); ++i) ids.push_back(idOf(mesh.GetPixelLight(i)));
    return ids;
  }

  static GLint Integer(GLenum name)
  {
    GLint value = -1;
    gl.GetIntegerv(name, &value);
    return value;
  }
};

TEST_F(Object3DTest, ANewObjectHasTheStartValues)
{
  cObject3D object;
  EXPECT_EQ(0x1284Au, object.GetFlags());
  EXPECT_EQ((std::vector<float>{1, 1, 1, 1}), std::vector<float>(object.GetColor(), object.GetColor() + 4));
  EXPECT_EQ((std::vector<float>{0, 0, 0}),
            std::vector<float>(object.GetEmissive(), object.GetEmissive() + 3));
  EXPECT_EQ(0u, object.GetTransparency());
  EXPECT_EQ(1u, object.GetBlendCodes());
  EXPECT_EQ(1u, object.GetDepthReadMode());
  EXPECT_EQ(1u, object.GetCullMode());
  EXPECT_EQ(0, object.GetDepthBias());
  EXPECT_EQ(0, object.GetDepthRangeNear());
  EXPECT_EQ(1, object.GetDepthRangeFar());
  EXPECT_EQ(0u, object.GetMeshCount());
  EXPECT_EQ(0, object.GetSizeMaxX());
  EXPECT_EQ(0, object.GetSizeMinZ());

  // The box is centred on the origin, so 2 x 4 x 6 reaches from (-1, -2, -3) to (1, 2, 3). An
  // index past the last mesh answers null.
  object.CreateBox(2, 4, 6);
  ASSERT_EQ(1u, object.GetMeshCount());
  EXPECT_NE(nullptr, object.GetMesh(0));
  EXPECT_EQ(nullptr, object.GetMesh(1));
  EXPECT_EQ(&object, object.GetMesh(0)->GetOwner());
  EXPECT_FLOAT_EQ(1, object.GetSizeMaxX());
  EXPECT_FLOAT_EQ(2, object.GetSizeMaxY());
  EXPECT_FLOAT_EQ(-3, object.GetSizeMinZ());
  // Neither the scale nor the rotation enters the size.
  object.SetScale(5, 5, 5);
  // If the transform entered the size, the half length of 3 would turn onto x and grow by 5, to 15
  // instead of 1.
  object.SetRotation(0, 90, 0);
  EXPECT_FLOAT_EQ(1, object.GetSizeMaxX());
  EXPECT_NE(nullptr, object.GetCollisionTree());  // built from the box's faces
}

TEST_F(Object3DTest, SettersClampModesAndKeepColoursUnclamped)
{
  cObject3D o;
  o.SetTransparency(2);
  EXPECT_EQ(2u, o.GetTransparency());
  EXPECT_EQ(0u, o.GetFlags() & cObject3D::kDepthWrite);
  // The same mode again leaves the change mark as the first call left it.
  o.SetTransparency(2);
  EXPECT_TRUE(o.TakeTransparencyChanged());
  EXPECT_FALSE(o.TakeTransparencyChanged());
  o.SetTransparency(2);
  EXPECT_FALSE(o.TakeTransparencyChanged());
  o.SetTransparency(7);
  EXPECT_EQ(3u, o.GetTransparency());
  EXPECT_TRUE(o.TakeTransparencyChanged());
  o.SetTransparency(0);
  // Going back to mode 0 switches depth writing on again, so a caller who wants it otherwise has
  // to set it after the transparency.
  EXPECT_NE(0u, o.GetFlags() & cObject3D::kDepthWrite);

  o.SetCullMode(5);
  EXPECT_EQ(2u, o.GetCullMode());
  o.SetDepthReadMode(20);
  EXPECT_EQ(8u, o.GetDepthReadMode());

  o.SetColor(255, 255, 255, 128);
  EXPECT_EQ(128, o.GetAlpha());
  o.SetColor(300, 0, 0, 255);
  EXPECT_FLOAT_EQ(300 / 255.0f, o.GetColor()[0]);
  EXPECT_EQ(300, o.GetRed());
  o.SetColorEmissive(-51, 0, 510);
  EXPECT_FLOAT_EQ(-0.2f, o.GetEmissive()[0]);
  EXPECT_FLOAT_EQ(2, o.GetEmissive()[2]);

  struct Flag {
    const char* what;
    std::function<void(cObject3D&, int)> set;
    uint32_t bit;
  };
  const Flag flags[] = {
      {"light", [](cObject3D& x, int on) { x.SetLightMode(on); }, TYN::cMeshOwner::kLit},
      {"visible", [](cObject3D& x, int on) { x.SetVisible(on); }, TYN::cMeshOwner::kVisible},
      {"depth write", [](cObject3D& x, int on) { x.SetDepthWrite(on); }, cObject3D::kDepthWrite},
      {"cast shadow", [](cObject3D& x, int on) { x.SetCastShadow(on); }, cObject3D::kCastShadow},
      {"receive shadow", [](cObject3D& x, int on) { x.SetReceiveShadow(on); },
       TYN::cMeshOwner::kReceiveShadow},
      {"collision", [](cObject3D& x, int on) { x.SetCollisionMode(on); }, cObject3D::kCollision},
  };
  for (const Flag& f : flags) {
    SCOPED_TRACE(f.what);
    // Taken before the calls and anew for each row, so a setter that touches a bit other than its
    // own fails in both directions. Each row leaves its bit set for the rows after it.
    const uint32_t others = o.GetFlags() & ~f.bit;
    f.set(o, 0);
    EXPECT_EQ(others, o.GetFlags());
    f.set(o, 1);
    EXPECT_EQ(others | f.bit, o.GetFlags());
  }
  // A collision mode other than 0 and 1 changes nothing.
  o.SetCollisionMode(0);
  // Collision is off here, so a setter that took every nonzero mode as on would be caught.
  // Starting from on, the mistake would not show.
  o.SetCollisionMode(2);
  EXPECT_EQ(0u, o.GetFlags() & cObject3D::kCollision);
}

TEST_F(Object3DTest, EachMeshTakesThePointLightsThatReachItsBox)
{
  cObject3D object;
  object.CreateBox(2, 2, 2);
  cMesh& mesh = *object.GetMesh(0);

  // Five lights reaching the box are all taken, in the table's order
  // (bucket order, so by ID here), whatever their distances.
  const float distances[5] = {5, 2, 4, 1, 3};
  for (unsigned int id : {5u, 3u, 1u, 4u, 2u})
    TYN::CreatePointLight(id, 1 + distances[id - 1], 0, 0, 10, 255, 255, 255);
  object.UpdateLights();
  EXPECT_EQ((std::vector<unsigned int>{1, 2, 3, 4, 5}), LightIDs(mesh));

  // With ten, the eight nearest to the object's centre.
  for (unsigned int id = 6; id <= 10; ++id) TYN::CreatePointLight(id, 0, 0, 1.5f + id, 20, 255, 255, 255);
  object.UpdateLights();
  std::vector<unsigned int> taken = LightIDs(mesh);
  // The first five lie 2 to 6 from the centre, and lights 6, 7 and 8 at 7.5, 8.5 and 9.5, so 9 and
  // 10 drop out. Sorted because only the choice counts here.
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ((std::vector<unsigned int>{1, 2, 3, 4, 5, 6, 7, 8}), taken);
  for (unsigned int id = 1; id <= 10; ++id) TYN::DeletePointLight(id);

  // One light against the unscaled box. In the first row it is 3.54 from the centre, within 1.73 +
  // 2, but 2.12 from the box's nearest edge, more than its radius of 2. In the second it is 1.9
  // from the face. A test on squares alone would take the negative radius for 1.
  struct Case {
    const char* what;
    Vector3 light;
    float radius;
    bool taken;
  };
  // The box spans -1..1, its bounding sphere has radius 1.73.
  const Case cases[] = {
      {"reaches the sphere but not the box", Vector3(2.5f, 2.5f, 0), 2, false},
      {"reaches a face of the box", Vector3(2.9f, 0, 0), 2, true},
      {"inside the box", Vector3(0.5f, 0, 0), 0.1f, true},
      {"too far for the sphere", Vector3(0, 0, 10), 2, false},
      {"a negative radius, inside", Vector3(0, 0, 0), -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TYN::CreatePointLight(1, c.light.x, c.light.y, c.light.z, c.radius, 255, 255, 255);
    object.UpdateLights();
    EXPECT_EQ(c.taken ? 1 : 0, mesh.GetVertexLightCount());
    TYN::DeletePointLight(1);
  }

  // The box scaled 3 on x and turned a quarter about y: a light 3.5 along
  // world -z is 0.5 from the turned, scaled box.
  TYN::CreatePointLight(1, 0, 0, -3.5f, 1, 255, 255, 255);
  object.SetScale(3, 1, 1);
  object.UpdateLights();
  EXPECT_EQ(0, mesh.GetVertexLightCount());
  object.SetRotation(0, 90, 0);
  object.UpdateLights();
  EXPECT_EQ(1, mesh.GetVertexLightCount());

  // Hidden: no lights. Unlit: the lights stay as they were.
  object.SetVisible(0);
  object.UpdateLights();
  EXPECT_EQ(0, mesh.GetVertexLightCount());
  object.SetVisible(1);
  // Fills the list with light 1 again, so that the unlit step has something to keep. Light 2 would
  // reach the box, and its absence shows that no new choice was made.
  object.UpdateLights();
  object.SetLightMode(0);
  TYN::CreatePointLight(2, 0, 0, -2, 5, 255, 255, 255);
  object.UpdateLights();
  EXPECT_EQ((std::vector<unsigned int>{1}), LightIDs(mesh));
}

TEST_F(Object3DTest, AnUnlitObjectDropsAKeptLightOnceItIsDeleted)
{
  // The mesh would otherwise read the freed light at its next draw.
  cObject3D object;
  object.CreateBox(2, 2, 2);
  TYN::CreatePointLight(1, 0, 0, -2, 5, 255, 0, 0);
  TYN::CreatePointLight(2, 0, 0, -3, 5, 0, 255, 0);
  object.UpdateLights();
  ASSERT_EQ(2, object.GetMesh(0)->GetVertexLightCount());
  object.SetLightMode(0);
  TYN::DeletePointLight(1);
  // An unlit object makes no new choice of lights, so the deletion and the draw together have to
  // take light 1 out. A pointer kept to it would be listed as 0.
  object.Draw();
  EXPECT_EQ((std::vector<unsigned int>{2}), LightIDs(*object.GetMesh(0)));
}

// The rows run in order on one object, and each keeps the settings of the rows before it. The row
// with mode 8, for instance, expects GL_ALWAYS only because the row above set it, so a row cannot
// be moved or dropped alone.
TEST_F(Object3DTest, TheDrawShowsColourAndEmissiveAndSetsTheRenderState)
{
  // An unlit 20 x 20 x 20 box at the origin fills the middle of the target.
  cObject3D object;
  object.CreateBox(20, 20, 20);
  object.SetLightMode(0);

  // What GL holds after the draw; the blend factors only while blending.
  struct State {
    GLint blend, source, destination, depthWrite, depthFunc, cull;
  };
  struct Case {
    const char* what;
    std::function<void(cObject3D&)> set;
    std::vector<int> centre;
    State state;
  };
  // The colours are worked out over black: alpha blending scales by 128 / 255, so 200, 100, 50
  // become 100, 50, 25, while adding takes the colour whole, without its alpha.
  const Case cases[] = {
      {"opaque with an alpha below 1",
       [](cObject3D& o) { o.SetColor(200, 100, 50, 128); },
       {200, 100, 50},
       {GL_FALSE, 0, 0, GL_TRUE, GL_LESS, GL_BACK}},
      {"alpha blending",
       [](cObject3D& o) { o.SetTransparency(1); },
       {100, 50, 25},
       {GL_TRUE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FALSE, GL_LESS, GL_BACK}},
      {"additive, front faces culled",
       [](cObject3D& o) {
         o.SetTransparency(2);
         // With the front faces culled, only the inner back faces add their colour; both sides
         // together would push 200 to 255.
         o.SetCullMode(2);
       },
       {200, 100, 50},
       {GL_TRUE, GL_ONE, GL_ONE, GL_FALSE, GL_LESS, GL_FRONT}},
      {"custom codes: one, zero; depth written; always",
       [](cObject3D& o) {
         o.SetTransparency(3);
         // Depth writing is still off from the blended rows, so it is switched on here. The blend
         // codes were left at their start value, which gives one and zero: the colour replaces
         // what was there.
         o.SetDepthWrite(1);
         o.SetDepthReadMode(7);
         o.SetCullMode(1);
       },
       {200, 100, 50},
       {GL_TRUE, GL_ONE, GL_ZERO, GL_TRUE, GL_ALWAYS, GL_BACK}},
      {"mode 8 keeps the depth function of the previous draw",
       [](cObject3D& o) { o.SetDepthReadMode(20); },
       {200, 100, 50},
       {GL_TRUE, GL_ONE, GL_ZERO, GL_TRUE, GL_ALWAYS, GL_BACK}},
      {"opaque again, emissive added, no culling",
       [](cObject3D& o) {
         o.SetTransparency(0);
         o.SetDepthReadMode(1);
         o.SetColorEmissive(0, 100, 0);
         o.SetCullMode(0);
       },
       {200, 200, 50},
       {GL_FALSE, 0, 0, GL_TRUE, GL_LESS, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    c.set(object);
    object.Draw();
    EXPECT_EQ("-", LastError());
    ExpectPixel(32, 32, c.centre);
    ExpectPixel(1, 1, {0, 0, 0});
    const State& e = c.state;
    EXPECT_EQ(e.blend, gl.IsEnabled(GL_BLEND));
    // GL keeps the last factors while blending is off, so an opaque row has nothing to compare
    // them with.
    if (e.blend) {
      EXPECT_EQ(e.source, Integer(GL_BLEND_SRC_RGB));
      EXPECT_EQ(e.destination, Integer(GL_BLEND_DST_RGB));
    }
    EXPECT_EQ(e.depthWrite, Integer(GL_DEPTH_WRITEMASK));
    EXPECT_EQ(e.depthFunc, Integer(GL_DEPTH_FUNC));
    EXPECT_EQ(e.cull != 0, gl.IsEnabled(GL_CULL_FACE) != 0);
    if (e.cull) {
      EXPECT_EQ(e.cull, Integer(GL_CULL_FACE_MODE));
    }
  }

  // Hidden: nothing drawn.
  Clear();
  object.SetVisible(0);
  object.Draw();
  ExpectPixel(32, 32, {0, 0, 0});
}

TEST_F(Object3DTest, AnInstanceCopiesTheSettingsAndDrawsTheSourcesMeshes)
{
  cObject3D source;
  source.SetID(3);
  source.CreateBox(20, 20, 20);
  source.SetLightMode(0);
  source.SetColor(10, 200, 30, 255);
  source.SetTransparency(1);
  source.SetCullMode(2);
  source.SetPosition(1, 2, 3);
  source.SetManaged(true);
  {
    // The inner block ends the instance before the source, since its destruction has to give back
    // the use counted there, from 1 to 0.
    cObject3D instance(&source, 1);
    EXPECT_EQ(&source, instance.GetInstanceSource());
    EXPECT_EQ(1u, source.GetInstanceUsers());
    EXPECT_EQ(0u, instance.GetID());
    EXPECT_EQ(source.GetFlags() & ~cObject3D::kManaged, instance.GetFlags());
    EXPECT_EQ(1u, instance.GetTransparency());
    EXPECT_EQ(2u, instance.GetCullMode());
    EXPECT_EQ(Vector3(1, 2, 3), instance.GetWorldPosition());
    ASSERT_EQ(1u, instance.GetMeshCount());
    EXPECT_EQ(source.GetMesh(0), instance.GetMesh(0)->GetSharedSource());
    EXPECT_EQ(&instance, instance.GetMesh(0)->GetOwner());

    // Its own settings and place.
    instance.SetTransparency(0);
    instance.SetColor(200, 10, 30, 255);
    instance.SetPosition(0, 0, 0);
    instance.Draw();
    ExpectPixel(32, 32, {200, 10, 30});
    EXPECT_EQ(1u, source.GetTransparency());
    EXPECT_EQ(Vector3(1, 2, 3), source.GetLocalPosition());

    // The pivot of an instance cannot be fixed without moving its source:
    // it keeps its transform.
    instance.SetPosition(4, 0, 0);
    instance.FixPivot();
    EXPECT_EQ(Vector3(4, 0, 0), instance.GetLocalPosition());
    // Moving the shared vertices by the instance's 4 would have made this 14.
    EXPECT_FLOAT_EQ(10, source.GetSizeMaxX());
  }
  EXPECT_EQ(0u, source.GetInstanceUsers());
}

TEST_F(Object3DTest, FixPivotMovesTheVerticesAndKeepsTheWorldPlaces)
{
  cObject3D object;
  object.CreateBox(2, 2, 2);
  object.SetLightMode(0);
  object.SetPosition(1, 2, 3);
  object.SetScale(2, 2, 2);
  object.SetRotation(0, 90, 0);
  cObject3D child;
  object.AddChild(&child);
  // The place is relative to the parent: doubled to 2, turned onto world -z and moved along, the
  // child stands at (1, 2, 1).
  child.SetPosition(1, 0, 0);
  const Vector3 childWorld = child.GetWorldPosition();
  object.Draw();
  std::vector<std::vector<int>> before;
  for (int x : {10, 20, 32, 40, 50}) before.push_back(Pixel(x, 32));

  // The local transform goes into the vertices, scale first, then rotation, then position: a half
  // size of 1 becomes 2, and adding (1, 2, 3) gives x from -1 to 3, y from 0 to 4 and z from 1 to
  // 5.
  object.FixPivot();
  EXPECT_EQ(Vector3(0, 0, 0), object.GetLocalPosition());
  EXPECT_EQ(Vector3(1, 1, 1), object.GetLocalScale());
  EXPECT_TRUE(object.GetLocalRotation().IsIdentity());
  EXPECT_NEAR(3, object.GetSizeMaxX(), 1e-5f);
  EXPECT_NEAR(-1, object.GetSizeMinX(), 1e-5f);
  EXPECT_NEAR(4, object.GetSizeMaxY(), 1e-5f);
  EXPECT_NEAR(5, object.GetSizeMaxZ(), 1e-5f);
  const Vector3 moved = child.GetWorldPosition();
  EXPECT_NEAR(childWorld.x, moved.x, 1e-5f);
  EXPECT_NEAR(childWorld.y, moved.y, 1e-5f);
  EXPECT_NEAR(childWorld.z, moved.z, 1e-5f);
  // The parent's scale is 1 now, so the child has to have taken the 2 into its own transform to
  // keep its size.
  EXPECT_EQ(Vector3(2, 2, 2), child.GetWorldScale());

  Clear();
  object.Draw();
  int i = 0;
  for (int x : {10, 20, 32, 40, 50}) ExpectPixel(x, 32, before[i++]);
}

TEST_F(Object3DTest, InScreenTestsTheMeshBoxesAgainstTheCurrentCamera)
{
  // Camera 1 at the origin looking along +z: near 1, 70 degrees across, so
  // the left plane passes x = -7 at z = 10.
  TYN::cCamera* camera = TYN::GetCurrentCamera();
  camera->SetLocalPosition(0, 0, 0);
  camera->SetLocalRotation(1, 0, 0, 0);
  cObject3D object;
  object.CreateBox(1, 1, 1);
  // The unit box reaches 0.5 each way. At z = 0.45 it ends at 0.95, short of the near plane at 1;
  // at x = -7 it straddles the left plane, while at -20 it is wholly outside.
  struct Case {
    const char* what;
    Vector3 position;
    int answer;
  };
  const Case cases[] = {
      {"in the middle", Vector3(0, 0, 10), 1},
      {"just behind the near plane", Vector3(0, 0, 0.45f), 0},
      {"behind the camera", Vector3(0, 0, -5), 0},
      {"across the left plane", Vector3(-7, 0, 10), 1},
      {"past the left plane", Vector3(-20, 0, 10), 0},
      {"past the far plane", Vector3(0, 0, 1002), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    object.SetPosition(c.position.x, c.position.y, c.position.z);
    EXPECT_EQ(c.answer, object.InScreen());
  }
  // Scaled up, the box behind the near plane reaches into view.
  object.SetPosition(0, 0, 0.45f);
  // The half size is 1 now, so the box reaches z = 1.45, past the near plane.
  object.SetScale(2, 2, 2);
  EXPECT_EQ(1, object.InScreen());

  TYN::SetCurrentCamera(nullptr);
  // The box is still in view, so the 0 comes from the missing camera alone.
  EXPECT_EQ(0, object.InScreen());
  TYN::SetCurrentCamera(camera);
}

}  // namespace
