// Meshes drawn on the GL under the display, read back at chosen pixels:
// through camera 1 a coloured, a textured and a lit mesh; a shader's missing
// attribute fed by a substitute; an invalid user shader replaced; an
// instance drawing its source's buffers; the light uniforms; the depth pass.
#include "Scene3DGL.h"

#include <cstring>
#include <vector>

#include "render/MeshShaderGen.h"
#include "scene3d/Camera.h"
#include "scene3d/Lights.h"
#include "scene3d/Mesh.h"

using tyn_test::GLRecorder;
using tyn_test::Scene3DGLTest;

namespace {

class TestOwner : public TYN::cMeshOwner {
 public:
  explicit TestOwner(unsigned int id = 7) { m_iID = id; }
  void SetFlags(uint32_t flags) { m_iFlags = flags; }
};

// Corners of a 20 x 20 quad at the origin facing -Z (towards camera 1),
// with u running from 0 at x = -10 to 1 at x = 10.
const float kQuadPositions[12] = {-10, -10, 0, 10, -10, 0, -10, 10, 0, 10, 10, 0};
const float kQuadUVs[8] = {0, 1, 1, 1, 0, 0, 1, 0};
const float kQuadNormals[12] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
const uint32_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// A vertex colour in every vertex.
std::vector<unsigned char> Colours(size_t vertices, std::vector<unsigned char> rgba)
{
  std::vector<unsigned char> c;
  for (size_t v = 0; v < vertices; ++v) c.insert(c.end(), rgba.begin(), rgba.end());
  return c;
}

// The locations given to glVertexAttribPointer while a recorder lived.
std::vector<int> PointerLocations()
{
  std::vector<int> locations;
  for (const tyn_test::GLCall& c : tyn_test::GLRecorder::Of("VertexAttribPointer"))
    locations.push_back(c.target);
  return locations;
}

class MeshDrawTest : public Scene3DGLTest {
 protected:
  // What the owning object does each frame: the shader choice, the frustum
  // test, the object's values on the chosen shader, the mesh's draw. False
  // when the mesh was not drawn.
  static bool DrawAsObject(cMesh& mesh, TYN::cMeshOwner& owner)
  {
    mesh.ChooseShader();
    cShader* shader = mesh.GetActiveShader();
    if (!shader || !mesh.InFrustum()) return false;
    shader->MakeActive();
    Matrix4 world;
    world.MakeWorld(owner.GetWorldRotation(), owner.GetWorldPosition(), owner.GetWorldScale());
    shader->SetWorldMatrix(world);
    Matrix3 normal;
    normal.FromQuaternionScale(owner.GetWorldRotation(), Vector3(1, 1, 1));
    shader->SetWorldNormalMatrix(normal);
    shader->SetUniform4("tyn_MeshDiffuse", 1, 1, 1, 1);
    shader->SetUniform4("tyn_MeshEmissive", 0, 0, 0, 0);
    mesh.Draw();
    return true;
  }

  // A quad with positions and indices; the rest added by the caller.
  static void BeginQuad(cMesh& mesh)
  {
    mesh.BeginVertexData(4);
    mesh.AddAttribute("position", cVertexAttrib::kFloat, 3, false, kQuadPositions);
    mesh.SetIndices(kQuadIndices, 6);
  }

  // A user program over position, normal and uv that shows the normal (the
  // uv of the meshes drawn with it is 0).
  static cShader* NormalShader()
  {
    cShader* shader = new cShader();
    shader->LoadFromStrings(
        "attribute vec3 position;\n"
        "attribute vec3 normal;\n"
        "attribute vec2 uv;\n"
        "uniform mat4 tyn_WorldViewProj;\n"
        "varying vec3 colour;\n"
        "void main() { gl_Position = tyn_WorldViewProj * vec4(position, 1.0); colour = normal + vec3(uv, "
        "0.0); }\n",
        "varying vec3 colour;\n"
        "void main() { gl_FragColor = vec4(colour, 1.0); }\n");
    return shader;
  }
};

const std::vector<int> kClear = {0, 0, 0, 0};

TEST_F(MeshDrawTest, ColouredTexturedAndLitMeshesShowThroughCameraOne)
{
  // Camera 1 at (0, 10, -20) looks at the quad's centre; the quad covers the
  // middle of the target, about 12 to 52 across, and not its corners. x = 20
  // and x = 44 see u = 0.2 and u = 0.8.
  cImage texture;
  const unsigned char texels[16] = {0, 0, 255, 255, 0, 0, 255, 255, 255, 255, 0, 255, 255, 255, 0, 255};
  texture.LoadFromData(4, 1, texels, cImage::FORMAT_RGBA);
  const std::vector<unsigned char> colours = Colours(4, {200, 100, 50, 255});
  // Lit: ambient 0.2 and the sun along (0, -0.968, 0.25) add 0.45 (115);
  // the red pixel light at (0, 0, -20), radius 50, adds (1 - 400/2500)^4 =
  // 0.498 at the centre.
  cPointLight red;
  red.m_fZ = -20;
  red.m_fRadius = 50;
  red.m_fRed = 1;
  red.m_iMode = 1;
  cPointLight* lights[1] = {&red};

  struct Probe {
    int x, y;
    std::vector<int> rgba;
  };
  struct Case {
    const char* what;
    void (*fill)(cMesh&, const unsigned char* colours);
    cImage* image;
    int pixelLights;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"coloured",
       [](cMesh& m, const unsigned char* c) { m.AddAttribute("color", cVertexAttrib::kUByte, 4, true, c); },
       nullptr,
       0,
       {{32, 32, {200, 100, 50, 255}}, {20, 32, {200, 100, 50, 255}}}},
      {"textured",
       [](cMesh& m, const unsigned char*) {
         m.AddAttribute("uv", cVertexAttrib::kFloat, 2, false, kQuadUVs);
       },
       &texture,
       0,
       {{20, 32, {0, 0, 255, 255}}, {44, 32, {255, 255, 0, 255}}}},
      {"lit",
       [](cMesh& m, const unsigned char*) {
         m.AddAttribute("normal", cVertexAttrib::kFloat, 3, false, kQuadNormals);
       },
       nullptr,
       1,
       {{32, 32, {242, 115, 115, 255}}}},
  };
  TYN::SetAmbientColor(51, 51, 51);
  TYN::SetSunDirection(0, -0.9682458f, 0.25f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    TestOwner owner;
    cMesh mesh(&owner);
    BeginQuad(mesh);
    c.fill(mesh, colours.data());
    mesh.ProcessVertexData(false);
    mesh.SetImage(c.image, 0);
    mesh.SetLights(0, nullptr, c.pixelLights, lights);
    ASSERT_TRUE(DrawAsObject(mesh, owner));
    EXPECT_EQ("-", LastError());
    for (const Probe& p : c.probes) ExpectPixel(p.x, p.y, p.rgba, c.pixelLights ? 3 : 2);
    ExpectPixel(1, 1, kClear);
    ExpectPixel(62, 62, kClear);
  }
}

TEST_F(MeshDrawTest, AMeshOutsideTheFrustumMakesNoDrawCall)
{
  TestOwner owner;
  cMesh mesh(&owner);
  BeginQuad(mesh);
  mesh.ProcessVertexData(false);
  owner.SetLocalPosition(0, 0, -40);  // behind camera 1
  GLRecorder recorder;
  EXPECT_FALSE(DrawAsObject(mesh, owner));
  EXPECT_TRUE(GLRecorder::Of("DrawElements").empty());
  ExpectPixel(32, 32, kClear);

  owner.SetLocalPosition(0, 0, 0);
  EXPECT_TRUE(DrawAsObject(mesh, owner));
  EXPECT_EQ(1u, GLRecorder::Of("DrawElements").size());
}

TEST_F(MeshDrawTest, ARefusedRebuildKeepsDrawingThePreviousBuffers)
{
  TestOwner owner;
  cMesh mesh(&owner);
  const std::vector<unsigned char> first = Colours(4, {30, 60, 200, 255});
  BeginQuad(mesh);
  mesh.AddAttribute("color", cVertexAttrib::kUByte, 4, true, first.data());
  mesh.ProcessVertexData(false);
  ASSERT_TRUE(DrawAsObject(mesh, owner));
  ExpectPixel(32, 32, {30, 60, 200, 255});

  const std::vector<unsigned char> second = Colours(2, {250, 0, 0, 255});
  mesh.BeginVertexData(2);
  mesh.AddAttribute("position", cVertexAttrib::kFloat, 3, false, kQuadPositions);
  mesh.AddAttribute("color", cVertexAttrib::kUByte, 4, true, second.data());
  mesh.ProcessVertexData(false);
  EXPECT_EQ("vertex array must contain at least 3 vertices", LastError());
  TYN::ReportWarning(cString("-"));
  Clear();
  ASSERT_TRUE(DrawAsObject(mesh, owner));
  ExpectPixel(32, 32, {30, 60, 200, 255});
  EXPECT_EQ("-", LastError());
}

TEST_F(MeshDrawTest, AnAttributeTheMeshLacksIsFedZeroOneZeroOne)
{
  cShader* shader = NormalShader();
  ASSERT_TRUE(shader->IsValid());
  TestOwner owner(12);
  cMesh mesh(&owner);
  BeginQuad(mesh);
  mesh.AddAttribute("uv", cVertexAttrib::kFloat, 2, false, nullptr);
  mesh.ProcessVertexData(false);
  mesh.SetShader(shader);

  ASSERT_TRUE(DrawAsObject(mesh, owner));
  EXPECT_EQ(
      "Shader \"UserString\" requires vertex attributes that object 12 does not provide, this shader may "
      "fail "
      "to "
      "display the object",
      LastError());
  ExpectPixel(32, 32, {0, 255, 0, 255});

  // The mapping stays until the shader changes: no second warning.
  TYN::ReportWarning(cString("-"));
  Clear();
  ASSERT_TRUE(DrawAsObject(mesh, owner));
  EXPECT_EQ("-", LastError());
  ExpectPixel(32, 32, {0, 255, 0, 255});
  mesh.SetShader(nullptr);
  mesh.ChooseShader();
  delete shader;
}

TEST_F(MeshDrawTest, AnInvalidUserShaderGivesWayToTheGeneratedOne)
{
  TestOwner owner;
  cMesh mesh(&owner);
  BeginQuad(mesh);
  mesh.ProcessVertexData(false);
  cMeshFeatures features;
  mesh.GetFeatures(features);
  const int key = cShader::GetMeshKey(features);

  cShader* broken = new cShader();
  broken->LoadFromStrings("void main() { nonsense }", "void main() {}");
  EXPECT_FALSE(broken->IsValid());
  mesh.SetShader(broken);
  EXPECT_EQ(1, broken->GetRefCount());
  TYN::ReportWarning(cString("-"));
  mesh.ChooseShader();
  EXPECT_EQ("Invalid shader was removed and replaced with a system generated one", LastError());
  EXPECT_EQ(0, broken->GetRefCount());
  ASSERT_NE(nullptr, mesh.GetBaseShader());
  EXPECT_EQ(key, mesh.GetBaseShader()->GetKey());
  EXPECT_EQ(mesh.GetBaseShader(), mesh.GetActiveShader());
  TYN::ReportWarning(cString("-"));
  mesh.ChooseShader();
  EXPECT_EQ("-", LastError());

  // A working user shader, then none again: the generated one comes back.
  cShader* user = NormalShader();
  mesh.SetShader(user);
  mesh.ChooseShader();
  EXPECT_EQ(user, mesh.GetActiveShader());
  EXPECT_EQ(2, user->GetRefCount());
  mesh.SetShader(nullptr);
  mesh.ChooseShader();
  EXPECT_EQ(0, user->GetRefCount());
  EXPECT_EQ(key, mesh.GetActiveShader()->GetKey());
  delete user;
  delete broken;
}

TEST_F(MeshDrawTest, AnInstanceDrawsItsSourcesBuffersWithTheSourcesIndexWidth)
{
  // The instance is made while its source holds 16-bit indices; the source
  // then grows past 65536 vertices, and the instance must draw the 32-bit
  // buffer as 32-bit.
  const std::vector<unsigned char> colours4 = Colours(4, {40, 220, 90, 255});
  TestOwner sourceOwner(1), instanceOwner(2);
  cMesh source(&sourceOwner);
  BeginQuad(source);
  source.AddAttribute("color", cVertexAttrib::kUByte, 4, true, colours4.data());
  source.ProcessVertexData(false);
  cMesh instance(&instanceOwner, &source, cMesh::kInstance);
  EXPECT_EQ(0u, instance.GetFlags() & cMesh::kIndices32);

  const uint32_t n = 65537;
  std::vector<float> positions(size_t(n) * 3, 0);
  std::memcpy(&positions[size_t(n - 4) * 3], kQuadPositions, sizeof(kQuadPositions));
  const std::vector<unsigned char> colours = Colours(n, {40, 220, 90, 255});
  const uint32_t indices[6] = {n - 4, n - 3, n - 2, n - 2, n - 3, n - 1};
  source.BeginVertexData(n);
  source.AddAttribute("position", cVertexAttrib::kFloat, 3, false, positions.data());
  source.AddAttribute("color", cVertexAttrib::kUByte, 4, true, colours.data());
  source.SetIndices(indices, 6);
  source.ProcessVertexData(false);
  ASSERT_NE(0u, source.GetFlags() & cMesh::kIndices32);

  GLRecorder recorder;
  ASSERT_TRUE(DrawAsObject(instance, instanceOwner));
  const std::vector<tyn_test::GLCall> draws = GLRecorder::Of("DrawElements");
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ(GL_UNSIGNED_INT, (GLenum)draws[0].values[1]);
  EXPECT_EQ("-", LastError());
  ExpectPixel(32, 32, {40, 220, 90, 255});
}

TEST_F(MeshDrawTest, EachChosenLightSetsItsPositionAndColour)
{
  TestOwner owner;
  cMesh mesh(&owner);
  BeginQuad(mesh);
  mesh.AddAttribute("normal", cVertexAttrib::kFloat, 3, false, kQuadNormals);
  mesh.ProcessVertexData(false);
  cPointLight lights[3];
  cPointLight* chosen[3];
  for (int i = 0; i < 3; ++i) {
    lights[i].m_fX = float(i + 1);
    lights[i].m_fY = -1;
    lights[i].m_fZ = 2;
    lights[i].m_fRadius = float(i + 2);
    lights[i].m_fRed = 0.25f * i;
    lights[i].m_fGreen = 0.5f;
    chosen[i] = &lights[i];
  }
  mesh.SetLights(3, chosen, 0, nullptr);
  mesh.ChooseShader();
  cShader* shader = mesh.GetActiveShader();
  ASSERT_NE(nullptr, shader);

  GLRecorder recorder;
  ASSERT_TRUE(DrawAsObject(mesh, owner));
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    SCOPED_TRACE("light " + n);
    cShaderUniform* pos = shader->GetUniform(("tyn_VSLight" + n + "Pos").c_str());
    cShaderUniform* colour = shader->GetUniform(("tyn_VSLight" + n + "Color").c_str());
    ASSERT_TRUE(pos && colour);
    const std::vector<tyn_test::GLCall> p = GLRecorder::Of("Uniform4f", pos->m_iLocation);
    // The colour is a vec3 in the program: its fourth value goes nowhere.
    const std::vector<tyn_test::GLCall> c = GLRecorder::Of("Uniform3f", colour->m_iLocation);
    ASSERT_EQ(1u, p.size());
    ASSERT_EQ(1u, c.size());
    const float radius = float(i + 2);
    EXPECT_EQ((std::vector<float>{float(i + 1), -1, 2, radius * radius}), p[0].values);
    EXPECT_EQ((std::vector<float>{0.25f * i, 0.5f, 0}), c[0].values);
  }
  EXPECT_EQ(nullptr, shader->GetUniform("tyn_VSLight4Pos"));
}

TEST_F(MeshDrawTest, TheDepthPassFeedsThePositionAndTheUVOnlyForAlphaTest)
{
  cShader* shader = NormalShader();
  TestOwner owner;
  cMesh mesh(&owner);
  BeginQuad(mesh);
  mesh.AddAttribute("normal", cVertexAttrib::kFloat, 3, false, kQuadNormals);
  mesh.AddAttribute("uv", cVertexAttrib::kFloat, 2, false, kQuadUVs);
  mesh.ProcessVertexData(false);
  const int position = shader->GetAttribLocation("position");
  const int uv = shader->GetAttribLocation("uv");
  ASSERT_GE(position, 0);
  ASSERT_GE(uv, 0);

  struct Case {
    uint32_t flags;
    std::vector<int> locations;
  };
  const Case cases[] = {
      {0x1284A, {position}},
      {0x1284A | TYN::cMeshOwner::kAlphaTest, {position, uv}},
  };
  for (const Case& c : cases) {
    owner.SetFlags(c.flags);
    shader->MakeActive();
    tyn_test::GLRecorder log;
    mesh.DrawShadow();
    EXPECT_EQ(c.locations, PointerLocations());
  }
  cShader::ClearActive();
  delete shader;
}

TEST_F(MeshDrawTest, AMeshWithoutVerticesWarnsTheFirstTimeItIsDrawn)
{
  TestOwner owner;
  cMesh mesh(&owner);
  cMesh filled(&owner);
  BeginQuad(filled);
  filled.ProcessVertexData(false);
  filled.ChooseShader();
  filled.GetActiveShader()->MakeActive();
  // Once in the process: no other test of this program draws such a mesh,
  // but the test itself may run more than once.
  static bool firstRun = true;
  TYN::ReportWarning(cString("-"));
  mesh.Draw();
  EXPECT_EQ(firstRun ? "Tried to draw a mesh that has no vertices" : "-", LastError());
  firstRun = false;
  TYN::ReportWarning(cString("-"));
  mesh.Draw();
  EXPECT_EQ("-", LastError());
}

}  // namespace
