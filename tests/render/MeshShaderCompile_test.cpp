// Every program the mesh shader generator writes compiles and links on the
// GL in use: every base key with a representative lighting variant, and
// every lighting situation on a handful of templates.
#include "ShaderTestSupport.h"

#include <set>
#include <sstream>

#include "render/MeshShaderGen.h"
#include "render/SceneLighting.h"

using tyn_test::ShaderGLTest;

namespace {

// What stage 1 holds; the walk is split by it so that its parts can run side
// by side.
enum StageOne { kNoImage, kDetail, kDetailPart, kLightMap, kLightMapPart, kStageOneKinds };

const char* const kStageOneNames[kStageOneKinds] = {"NoImage", "Detail", "DetailPart", "LightMap",
                                                    "LightMapPart"};

// The failures of a compile walk, and what it compiled.
struct Walk {
  std::vector<std::string> failures;
  std::set<int> keys;
  int programs = 0;
};

void Note(Walk& walk, int key, const char* what, cShader* shader)
{
  std::ostringstream text;
  text << "key 0x" << std::hex << key << ": " << what;
  if (shader) text << "\n" << shader->GetVertexLog() << shader->GetPixelLog() << shader->GetLinkLog();
  walk.failures.push_back(text.str());
}

// Compiles the base program of the mesh, or for a template the variant for
// two vertex lights and one pixel light.
void CompileMesh(Walk& walk, const cMeshFeatures& mesh)
{
  cShader* base = cShader::GetMeshShader(mesh);
  const int key = base->GetKey();
  walk.keys.insert(key);
  ++walk.programs;
  if (!base->IsTemplate()) {
    if (!base->IsValid()) Note(walk, key, "base", base);
  } else if (!cShader::GetLightingVariant(base, 1, 2, 1, 0, mesh.m_bNormalMap)) {
    Note(walk, key, "variant", nullptr);
  }
  // Deleted, so that the next mesh with the same key (its tangent twin) is
  // generated anew and the shader list stays short.
  delete base;
}

class MeshShaderCompileTest : public ShaderGLTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override
  {
    ShaderGLTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TYN::ResetSceneLights();
    // Fog on, so that the owner's fog flag reaches the key.
    TYN::g_SceneLights.m_iFogMode = 1;
  }
  void TearDown() override
  {
    TYN::ResetSceneLights();
    ShaderGLTest::TearDown();
  }

  static void Report(const Walk& walk)
  {
    EXPECT_TRUE(walk.failures.empty())
        << walk.failures.size() << " of " << walk.programs << " programs failed; the first:\n"
        << (walk.failures.empty() ? "" : walk.failures[0]);
  }
};

TEST_P(MeshShaderCompileTest, EveryBaseKeyCompilesWithAVariant)
{
  const int stageOne = GetParam();
  Walk walk;
  int meshes = 0;
  // lighting: 0 unlit, 1 lit, 2 normal-mapped, 3 normal-mapped through part
  // of its texture; each normal map with and without tangents.
  for (int lighting = 0; lighting < 4; ++lighting) {
    for (int tangents = 0; tangents < (lighting >= 2 ? 2 : 1); ++tangents) {
      for (int stageZero = 0; stageZero < 3; ++stageZero) {
        for (int bones = 0; bones < 2; ++bones) {
          for (int bits = 0; bits < 32; ++bits) {
            cMeshFeatures f;
            f.m_bNormals = f.m_bLit = lighting > 0;
            f.m_bNormalMap = lighting >= 2;
            f.m_bImage[2] = lighting >= 2;
            f.m_bImagePartial[2] = lighting == 3;
            f.m_bTangents = f.m_bBinormals = tangents == 1;
            f.m_bImage[0] = stageZero > 0;
            f.m_bImagePartial[0] = stageZero == 2;
            f.m_bImage[1] = stageOne != kNoImage;
            f.m_bImagePartial[1] = stageOne == kDetailPart || stageOne == kLightMapPart;
            f.m_bLightMap = stageOne == kLightMap || stageOne == kLightMapPart;
            f.m_bValidBones = bones == 1;
            f.m_iNumBones = bones ? 2 : 0;
            f.m_bUVs = bits & 1;
            f.m_bUV1 = bits & 2;
            f.m_bVertColors = bits & 4;
            f.m_bAlphaTest = bits & 8;
            f.m_bFog = bits & 16;
            CompileMesh(walk, f);
            ++meshes;
          }
        }
      }
    }
  }
  Report(walk);
  // Every mesh but a tangent twin has a key of its own.
  EXPECT_EQ(4 * 3 * 2 * 32, (int)walk.keys.size());
  EXPECT_EQ(6 * 3 * 2 * 32, meshes);
}

INSTANTIATE_TEST_SUITE_P(StageOne, MeshShaderCompileTest, ::testing::Range(0, int(kStageOneKinds)),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return kStageOneNames[info.param];
                         });

TEST_F(ShaderGLTest, SkinnedProgramsCompileForTheirBoneCounts)
{
  Walk walk;
  for (int bones : {1, 30, 100, 255}) {
    for (int lit = 0; lit < 2; ++lit) {
      cMeshFeatures f;
      f.m_bNormals = f.m_bLit = lit == 1;
      f.m_bValidBones = true;
      f.m_iNumBones = bones;
      CompileMesh(walk, f);
      cShader* shadow = cShader::GetShadowShader(bones, lit);
      if (!shadow->IsValid()) Note(walk, bones, "shadow", shadow);
    }
  }
  EXPECT_TRUE(walk.failures.empty()) << walk.failures[0];
}

// The lighting situations: every vertex and pixel light count, and every
// shadow mode and smoothing with each fog state and normal map.
std::vector<cLightingSituation> Situations()
{
  std::vector<cLightingSituation> all;
  for (int v = 0; v <= 8; ++v) {
    for (int p = 0; p <= 4; ++p) {
      cLightingSituation s;
      s.m_iVertexLights = v;
      s.m_iPixelLights = p;
      all.push_back(s);
    }
  }
  int n = 0;
  for (int shadows = 0; shadows <= 9; ++shadows) {
    for (int fog = 0; fog < 3; ++fog) {
      for (int normalMap = 0; normalMap < 2; ++normalMap, ++n) {
        cLightingSituation s;
        s.m_iVertexLights = n % 9;
        s.m_iPixelLights = n % 5;
        s.m_bShadows = shadows > 0;
        s.m_iShadowMode = shadows > 0 ? 1 + (shadows - 1) / 3 : 0;
        s.m_iShadowSmoothing = shadows > 0 ? (shadows - 1) % 3 : 0;
        s.m_iFogMode = fog > 0 ? 1 : 0;
        s.m_bFogColorsEqual = fog != 2;
        s.m_bNormalMap = normalMap == 1;
        all.push_back(s);
      }
    }
  }
  return all;
}

TEST_F(ShaderGLTest, EveryLightingSituationCompilesOnAFewTemplates)
{
  TYN::ResetSceneLights();
  TYN::g_SceneLights.m_iFogMode = 1;
  std::vector<cMeshFeatures> meshes(4);
  meshes[0].m_bNormals = meshes[0].m_bLit = true;
  meshes[1] = meshes[0];
  meshes[1].m_bUVs = meshes[1].m_bVertColors = meshes[1].m_bNormalMap = true;
  meshes[1].m_bImage[0] = meshes[1].m_bImage[2] = true;
  meshes[2] = meshes[0];
  meshes[2].m_bValidBones = true;
  meshes[2].m_iNumBones = 20;
  meshes[2].m_bFog = meshes[2].m_bTangents = meshes[2].m_bBinormals = meshes[2].m_bNormalMap = true;
  meshes[2].m_bUV1 = meshes[2].m_bImage[2] = meshes[2].m_bImagePartial[2] = true;
  meshes[3].m_bFog = meshes[3].m_bUVs = meshes[3].m_bImage[0] = true;

  Walk walk;
  const std::vector<cLightingSituation> situations = Situations();
  for (const cMeshFeatures& mesh : meshes) {
    cShader* base = cShader::GetMeshShader(mesh);
    ASSERT_TRUE(base->IsTemplate());
    for (const cLightingSituation& s : situations) {
      cString vertex, pixel;
      cShader::WriteLightingTexts(base->GetVertexSource(), base->GetPixelSource(), base->GetFlags(), s,
                                  vertex, pixel);
      cShader variant;
      ++walk.programs;
      if (!variant.CompileAndLink(vertex.GetStr(), pixel.GetStr()))
        Note(walk, base->GetKey(), "situation", &variant);
    }
    delete base;
  }
  TYN::ResetSceneLights();
  EXPECT_TRUE(walk.failures.empty()) << walk.failures.size() << " failed; the first:\n" << walk.failures[0];
  EXPECT_EQ(4 * (45 + 60), walk.programs);
}

}  // namespace
