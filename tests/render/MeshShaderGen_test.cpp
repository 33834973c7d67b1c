// The mesh shaders the engine writes from a mesh's features: the feature
// key, the texts of a few keys in full (kept in glsl/ beside this file), the
// programs shared by key, and the shadow-pass programs.
#include "ShaderTestSupport.h"

#include <cstring>

#include "render/MeshShaderGen.h"
#include "scene3d/Camera.h"
#include "scene3d/Lights.h"

using tyn_test::ShaderGLTest;

namespace {

// A text the shader writer is expected to write, from glsl/ beside this
// file.
std::string Glsl(const char* name)
{
  return tyn_test::ReadTextFile(std::string(TYN_TEST_DIR "/glsl/") + name);
}

// Gives each test a GL context, freshly reset scene lights and no shadow programs. Vertex and
// Pixel return the text the writer produces for some features without compiling it.
class MeshShaderTest : public ShaderGLTest {
 protected:
  void SetUp() override
  {
    ShaderGLTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The scene's fog mode takes part in the mesh key and texts, so a value left by another test
    // would change both.
    TYN::ResetSceneLights();
    // The shadow programs start unwritten, whatever bones earlier tests
    // asked of them.
    cShader::DeleteShadowShaders();
  }
  void TearDown() override
  {
    TYN::ResetSceneLights();
    ShaderGLTest::TearDown();
  }

  // The writer fills both texts in one call; this returns a copy of one, as the cString goes away
  // at the end.
  static std::string Vertex(const cMeshFeatures& f)
  {
    cString vertex, pixel;
    cShader::WriteMeshShaderTexts(f, vertex, pixel);
    return vertex.GetStr();
  }
  static std::string Pixel(const cMeshFeatures& f)
  {
    cString vertex, pixel;
    cShader::WriteMeshShaderTexts(f, vertex, pixel);
    return pixel.GetStr();
  }
};

TEST_F(MeshShaderTest, FeatureKeys)
{
  struct Case {
    const char* what;
    cMeshFeatures mesh;
    int fogMode;
    int key;
  };
  // Each mesh below starts from an earlier one and changes a few features, so two rows of the
  // table differ by the bits of just those features.
  cMeshFeatures plain;
  cMeshFeatures litTextured;
  litTextured.m_bNormals = litTextured.m_bUVs = litTextured.m_bLit = true;
  litTextured.m_bImage[0] = true;
  cMeshFeatures atlas = litTextured;
  atlas.m_bImage[0] = atlas.m_bImagePartial[0] = true;
  cMeshFeatures unlitNormals = litTextured;
  unlitNormals.m_bLit = false;
  cMeshFeatures skinned;
  skinned.m_bValidBones = true;
  skinned.m_iNumBones = 30;
  cMeshFeatures manyBones = skinned;
  manyBones.m_iNumBones = 0x123;  // only the low 8 bits enter the key
  // The bone count is set without the skeleton flag, and the key must ignore it.
  cMeshFeatures bonesWithoutSkeleton;
  bonesWithoutSkeleton.m_iNumBones = 30;
  cMeshFeatures lightMap;
  lightMap.m_bImage[1] = lightMap.m_bImagePartial[1] = true;
  lightMap.m_bLightMap = true;
  cMeshFeatures partialWithoutImage;
  // A partial rectangle means nothing without its image, so these flags must leave the key at 0x1.
  partialWithoutImage.m_bImagePartial[0] = partialWithoutImage.m_bImagePartial[1] = true;
  cMeshFeatures lightMapFlagOnly;
  lightMapFlagOnly.m_bLightMap = true;
  cMeshFeatures normalMap = litTextured;
  normalMap.m_bImage[2] = normalMap.m_bImagePartial[2] = true;
  normalMap.m_bNormalMap = true;
  cMeshFeatures normalMapUnlit = normalMap;
  normalMapUnlit.m_bLit = false;
  cMeshFeatures normalImageWithoutFlag = litTextured;
  normalImageWithoutFlag.m_bImage[2] = normalImageWithoutFlag.m_bImagePartial[2] = true;
  cMeshFeatures tangents = litTextured;
  tangents.m_bTangents = tangents.m_bBinormals = true;
  cMeshFeatures colours;
  colours.m_bVertColors = true;
  colours.m_bUV1 = true;
  cMeshFeatures alphaFog;
  alphaFog.m_bAlphaTest = true;
  alphaFog.m_bFog = true;

  // Bit 0 is set in each row. Skinning sets 0x10 and puts the bone count at bit 8: 30 is 0x1E,
  // giving 0x1E00 + 0x10 + 1 = 0x1E11, while 0x123 is cut to 0x23 and gives 0x2311. Taking the
  // light away from the textured mesh removes 0x2, and with it the normal map no longer counts.
  // Alpha test is 0x40 and fog 0x80.
  const Case cases[] = {
      {"positions only", plain, 0, 0x1},
      {"lit, textured", litTextured, 0, 0x40007},
      {"an atlas image on stage 0", atlas, 0, 0xC0007},
      {"normals on an unlit object", unlitNormals, 0, 0x40005},
      {"skinned with 30 bones", skinned, 0, 0x1E11},
      {"skinned with 0x123 bones", manyBones, 0, 0x2311},
      {"bone count without a skeleton", bonesWithoutSkeleton, 0, 0x1},
      {"light map", lightMap, 0, 0x300021},
      {"light-map flag without an image", lightMapFlagOnly, 0, 0x1},
      {"partial rectangles without images", partialWithoutImage, 0, 0x1},
      {"normal map", normalMap, 0, 0x450007},
      {"normal map on an unlit object", normalMapUnlit, 0, 0x40005},
      {"stage-2 image without the flag", normalImageWithoutFlag, 0, 0x40007},
      {"tangents do not enter the key", tangents, 0, 0x40007},
      {"vertex colours and uv1", colours, 0, 0x20009},
      {"alpha test, fog while the scene has none", alphaFog, 0, 0x41},
      {"alpha test, fog", alphaFog, 1, 0xC1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set for each row because the fog feature enters the key only while the scene has fog, as the
    // last two rows show: 0x41 against 0xC1.
    TYN::g_SceneLights.m_iFogMode = c.fogMode;
    EXPECT_EQ(c.key, cShader::GetMeshKey(c.mesh));
  }
}

TEST_F(MeshShaderTest, PositionsOnly)
{
  cMeshFeatures f;
  EXPECT_EQ(Glsl("MeshPositionsOnly.vs"), Vertex(f));
  EXPECT_EQ(Glsl("MeshPositionsOnly.ps"), Pixel(f));
}

TEST_F(MeshShaderTest, LitWithAnAtlasImageVertexColoursAndAlphaTest)
{
  cMeshFeatures f;
  f.m_bNormals = f.m_bUVs = f.m_bVertColors = f.m_bLit = f.m_bAlphaTest = true;
  f.m_bImage[0] = f.m_bImagePartial[0] = true;
  EXPECT_EQ(Glsl("MeshLitAtlasColoursAlphaTest.vs"), Vertex(f));
  EXPECT_EQ(Glsl("MeshLitAtlasColoursAlphaTest.ps"), Pixel(f));
}

TEST_F(MeshShaderTest, SkinnedUnlitWithALightMapOnUV1AndFog)
{
  // Must come before the texts are written, since m_bFog has no effect while the scene's fog mode
  // is 0.
  TYN::g_SceneLights.m_iFogMode = 1;
  cMeshFeatures f;
  f.m_bValidBones = true;
  f.m_iNumBones = 2;
  f.m_bUV1 = f.m_bLightMap = f.m_bFog = true;
  f.m_bImage[1] = true;
  EXPECT_EQ(Glsl("MeshSkinnedLightMapFog.vs"), Vertex(f));
  EXPECT_EQ(Glsl("MeshSkinnedLightMapFog.ps"), Pixel(f));
}

TEST_F(MeshShaderTest, NormalMapWithoutTangentsThroughAPartialImage)
{
  cMeshFeatures f;
  f.m_bNormals = f.m_bUVs = f.m_bLit = f.m_bNormalMap = true;
  // The image needs its own flag beside m_bNormalMap, and tangents are left off so that the text
  // has to do without them.
  f.m_bImage[2] = f.m_bImagePartial[2] = true;
  EXPECT_EQ(Glsl("MeshNormalMapPartialImage.vs"), Vertex(f));
  EXPECT_EQ(Glsl("MeshNormalMapPartialImage.ps"), Pixel(f));
}

TEST_F(MeshShaderTest, StageOneImageIsALightMapOrADetailMapByItsFlag)
{
  struct Case {
    const char* what;
    bool lit, lightMap, uv, uv1;
    const char* tex1;
    const char* use;
  };
  // When a mesh has both uv sets, the light map reads uv1. It replaces the light of an unlit mesh
  // and adds to that of a lit one. A detail map is doubled, so a texel of 0.5 leaves the colour
  // unchanged; without uvs the texel is a constant white and the colour is doubled.
  const Case cases[] = {
      {"light map, unlit, uv1", false, true, true, true,
       "    mediump vec4 tex1 = texture2D(texture1, uv1Varying);\n", "    light = tex1.rgb;\n"},
      {"light map, lit, uv", true, true, true, false,
       "    mediump vec4 tex1 = texture2D(texture1, uvVarying);\n", "    light += tex1.rgb;\n"},
      {"detail map without uvs", false, false, false, false,
       "    mediump vec4 tex1 = vec4(1.0,1.0,1.0,1.0);\n", "    blendTex *= tex1 * 2.0;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cMeshFeatures f;
    f.m_bNormals = f.m_bLit = c.lit;
    f.m_bLightMap = c.lightMap;
    f.m_bUVs = c.uv;
    f.m_bUV1 = c.uv1;
    f.m_bImage[1] = true;
    const std::string pixel = Pixel(f);
    // The two phrases are joined, so the line that uses the texel must follow directly after the
    // one that reads it.
    EXPECT_NE(std::string::npos, pixel.find(std::string(c.tex1) + c.use)) << pixel;
  }
}

TEST_F(MeshShaderTest, NormalMapWithoutUVsReadsAZeroUVThatBothTextsDeclare)
{
  cMeshFeatures f;
  // Neither uv set is given, although the normal image needs a coordinate to be read with.
  f.m_bNormals = f.m_bLit = f.m_bNormalMap = true;
  f.m_bImage[2] = true;
  const std::string vertex = Vertex(f), pixel = Pixel(f);
  EXPECT_NE(std::string::npos, vertex.find("varying highp vec2 uvVarying;\n\nvoid main()\n{ \n"
                                           "    uvVarying = vec2(0.0,0.0);\n"));
  // A varying that the pixel shader reads has to be declared in the vertex shader too, or the
  // program does not link.
  EXPECT_EQ(0u, pixel.find("varying highp vec2 uvVarying;\n"));
  EXPECT_NE(std::string::npos, pixel.find("    mediump vec2 texture2UV = uvVarying;\n"));

  // The variant compiles and links.
  cShader* base = cShader::GetMeshShader(f);
  ASSERT_TRUE(base->IsTemplate());
  // The last argument asks for the normal-mapped form of the lighting, to match the template's
  // features.
  EXPECT_NE(nullptr, cShader::GetLightingVariant(base, 1, 1, 1, 0, 1));
  EXPECT_EQ("-", LastError());

  // With uv1 and no stage-1 image the normal map reads uv1: nothing added.
  f.m_bUV1 = true;
  // The name uv1Varying does not contain uvVarying, so these searches are not misled by the second
  // uv set.
  EXPECT_EQ(std::string::npos, Vertex(f).find("uvVarying"));
  EXPECT_EQ(std::string::npos, Pixel(f).find("uvVarying;"));
  delete base;
}

TEST_F(MeshShaderTest, OneProgramPerKeyTemplatesForLightingAndFog)
{
  cMeshFeatures plain;
  cShader* p = cShader::GetMeshShader(plain);
  ASSERT_NE(nullptr, p);
  EXPECT_TRUE(p->IsValid());
  EXPECT_FALSE(p->IsTemplate());
  EXPECT_EQ(0x1, p->GetKey());
  EXPECT_EQ(nullptr, p->GetBase());
  EXPECT_EQ(0u, p->GetFlags() & cShader::kNotGenerated);
  EXPECT_STREQ("", p->GetName());

  // The same key gives the same program; tangents do not change the key.
  cMeshFeatures lit;
  lit.m_bNormals = lit.m_bLit = lit.m_bUVs = true;
  // Counted after the plain program was made, so that the lit one is the single addition the check
  // below allows.
  const unsigned int before = cShader::GetShaderCount();
  cShader* l = cShader::GetMeshShader(lit);
  cMeshFeatures withTangents = lit;
  withTangents.m_bTangents = withTangents.m_bBinormals = true;
  EXPECT_EQ(l, cShader::GetMeshShader(withTangents));
  EXPECT_EQ(p, cShader::GetMeshShader(plain));
  EXPECT_EQ(before + 1, cShader::GetShaderCount());

  // A lit program is a template holding its texts, compiled per variant.
  EXPECT_TRUE(l->IsValid());
  EXPECT_EQ(cShader::kHasVSLighting | cShader::kHasPSLighting, l->GetFlags() & cShader::kTemplateFlags);
  EXPECT_EQ(0, l->GetUniformCount());
  // The template keeps the written texts unchanged; lighting functions are added to a variant's
  // copy.
  EXPECT_EQ(Vertex(lit), l->GetVertexSource());
  EXPECT_EQ(Pixel(lit), l->GetPixelSource());

  // Fog alone makes a template of the pixel text only.
  TYN::g_SceneLights.m_iFogMode = 1;
  cMeshFeatures fogged;
  fogged.m_bFog = true;
  cShader* f = cShader::GetMeshShader(fogged);
  EXPECT_EQ(unsigned(cShader::kHasFog), f->GetFlags() & cShader::kTemplateFlags);
  EXPECT_EQ(0x81, f->GetKey());
  // Programs are shared by key, so these are deleted to keep a later request for the same key from
  // finding them.
  delete f;
  delete l;
  delete p;
  EXPECT_EQ("-", LastError());
}

TEST_F(MeshShaderTest, ShadowProgramsGrowToTheLargestBoneCount)
{
  cShader* plain = cShader::GetShadowShader(0, 0);
  ASSERT_TRUE(plain->IsValid());
  // A negative bone count is treated as none and gets the same program.
  EXPECT_EQ(plain, cShader::GetShadowShader(-3, 0));
  EXPECT_NE(0u, plain->GetFlags() & cShader::kNotGenerated);
  EXPECT_EQ(Glsl("ShadowPlain.vs"), std::string(plain->GetVertexSource()));
  // The plain shadow pass writes no colour, so an empty main is enough; the alpha-tested program
  // needs a real pixel text to decide which pixels to drop.
  EXPECT_STREQ("void main(){}", plain->GetPixelSource());

  cShader* alpha = cShader::GetShadowShader(0, 1);
  ASSERT_TRUE(alpha->IsValid());
  EXPECT_NE(plain, alpha);
  EXPECT_EQ(Glsl("ShadowAlphaTest.ps"), std::string(alpha->GetPixelSource()));
  // The order matters: the mesh's own scale and offset are applied before those of the texture.
  // With a scale of 0.5 and an offset of 0.25 in the first step, a uv of 1 becomes 0.75, and that
  // result goes into the second.
  EXPECT_NE(std::string::npos,
            std::string(alpha->GetVertexSource())
                .find("    uvVarying = uv * uvBounds0.xy + uvBounds0.zw;\n"
                      "    uvVarying = uvVarying * textureBounds0.xy + textureBounds0.zw;\n}"));

  // Bones: made for 10, made again for 20, and the 20-bone one serves 15.
  cShader* skinned = cShader::GetShadowShader(10, 0);
  ASSERT_TRUE(skinned->IsValid());
  EXPECT_NE(std::string::npos, std::string(skinned->GetVertexSource()).find("tyn_bonequats1[10];"));
  EXPECT_EQ(skinned, cShader::GetShadowShader(20, 0));
  EXPECT_NE(std::string::npos, std::string(skinned->GetVertexSource()).find("tyn_bonequats2[20];"));
  // The skinned text has no world matrix, so the bones have to carry the mesh's place in the
  // world.
  EXPECT_EQ(std::string::npos, std::string(skinned->GetVertexSource()).find("tyn_World"));
  EXPECT_TRUE(skinned->IsValid());
  EXPECT_EQ(skinned, cShader::GetShadowShader(15, 0));
  EXPECT_NE(std::string::npos, std::string(skinned->GetVertexSource()).find("[20];"));
  // The alpha-tested skinned program keeps its own count.
  cShader* skinnedAlpha = cShader::GetShadowShader(5, 1);
  EXPECT_NE(std::string::npos, std::string(skinnedAlpha->GetVertexSource()).find("[5];"));
  EXPECT_TRUE(skinnedAlpha->IsValid());
  EXPECT_EQ("-", LastError());
}

// ------------------------------------------------------------- a lit draw

// A camera of a narrow view, so that the pixel in the middle of the image
// shows the point at the middle of the quad.
class NarrowCamera : public TYN::cCamera {
 public:
  NarrowCamera()
  {
    // The fields are set directly, so the flags below are needed to have the projection and the
    // view planes worked out again; otherwise the old ones could stay in use.
    m_fFOV = 10;
    m_fAspect = 1;
    m_iCameraFlags |= kProjDirty | kPlanesDirty;
  }
};

TEST_F(MeshShaderTest, ALitQuadTakesAmbientSunAndOnePointLight)
{
  // The quad (-1, -1, 0) to (1, 1, 0) faces the camera at (0, 0, -10) with
  // the normal (0, 0, -1). Ambient 0.2; the sun along (0, -0.968, 0.25)
  // adds 0.25. The red light at (0, 0, -2) reaches 5 (range squared 25).
  // Per vertex (at a corner): distance squared 6, attenuation
  // (1 - 6/25)^4 = 0.33362, intensity 2 / sqrt(6) = 0.81650, red 0.2724.
  // Per pixel (at the centre): distance 2, attenuation (1 - 4/25)^4 =
  // 0.49787, intensity 1.
  struct Case {
    const char* what;
    int vertexLights, pixelLights;
    const char* pos;
    const char* colour;
    std::vector<int> expected;
  };
  // The expected bytes are the sums times 255. Green and blue are 0.2 + 0.25 = 0.45, or 115. Red
  // adds 0.2724 per vertex, giving 0.7224 or 184, and 0.49787 per pixel, giving 0.94787 or 242.
  const Case cases[] = {
      {"vertex light", 1, 0, "tyn_VSLight1Pos", "tyn_VSLight1Color", {184, 115, 115, 255}},
      {"pixel light", 0, 1, "tyn_PSLight1Pos", "tyn_PSLight1Color", {242, 115, 115, 255}},
  };

  cImage target;
  target.CreateRenderImage(64, 64, 0, false);
  cFrameBuffer frameBuffer(&target, true, nullptr, false, false);
  frameBuffer.Bind();
  tyn_test::PlainDrawState(64, 64);
  NarrowCamera camera;
  camera.SetLocalPosition(0, 0, -10);
  // The test's camera is a local object, so the previous one is kept and put back before this one
  // goes out of scope.
  TYN::cCamera* saved = TYN::GetCurrentCamera();
  TYN::SetCurrentCamera(&camera);
  // 51 of 255 is the ambient 0.2.
  TYN::SetAmbientColor(51, 51, 51);
  // The vector has length 1, so its z of 0.25 is directly the cosine against the quad's normal.
  TYN::SetSunDirection(0, -0.9682458f, 0.25f);

  cMeshFeatures lit;
  lit.m_bNormals = lit.m_bLit = true;
  cShader* base = cShader::GetMeshShader(lit);
  // In strip order: the first three corners make one triangle and the last three the other. The
  // corners are equally far from the light, so the per-vertex colour is the same across the quad,
  // its middle included.
  const float positions[12] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
  const float normals[12] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gl.ClearColor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    cShader* s = cShader::GetLightingVariant(base, 1, c.vertexLights, c.pixelLights, 0, 0);
    ASSERT_NE(nullptr, s);
    // GL sets uniforms on the program in use, so the shader is made active before its values are
    // set.
    s->MakeActive();
    s->SetWorldMatrix(Matrix4());
    s->SetWorldNormalMatrix(Matrix3());
    s->SetUniform4("tyn_MeshDiffuse", 1, 1, 1, 1);
    s->SetUniform4("tyn_MeshEmissive", 0, 0, 0, 0);
    // The fourth value is the range squared, 25 for a reach of 5, which the attenuation compares
    // with the squared distance.
    s->SetUniform4(c.pos, 0, 0, -2, 25);
    s->SetUniform4(c.colour, 1, 0, 0, 0);
    s->SetAttribFloat(s->GetAttribSlot(cShader::kAttribPosition), 3, 0, positions);
    s->SetAttribFloat(s->GetAttribSlot(cShader::kAttribNormal), 3, 0, normals);
    s->DrawPrimitives(cShader::kTriangleStrip, 0, 4);
    EXPECT_EQ("-", LastError());

    unsigned char* data = nullptr;
    // The call allocates the pixels and the caller frees them with delete[].
    target.GetPixelData(&data);
    // Row 32, column 32 of a 64-pixel-wide image with four bytes a pixel: (32 * 64 + 32) * 4 =
    // 8320 bytes in.
    const unsigned char* p = data + (32 * 64 + 32) * 4;
    // A difference of 2 allows for rounding and the precision of the shader's arithmetic.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.expected[i], p[i], 2) << "channel " << i;
    delete[] data;
  }
  // The last variant drawn is still active and is deleted along with the base, so it has to be
  // released first.
  cShader::ClearActive();
  TYN::SetCurrentCamera(saved);
  TYN::UnbindFrameBuffer();
  cFrameBuffer::ClearCurrent();
  delete base;
}

}  // namespace
