// Lighting variants of template shaders: the lighting key, the lighting and
// fog functions written for a situation (the whole texts kept in glsl/ beside
// this file), and the compiled variants with the values they are handed.
#include "ShaderTestSupport.h"

#include "render/MeshShaderGen.h"
#include "render/SceneLighting.h"

using tyn_test::CaughtMessageBoxes;
using tyn_test::ShaderGLTest;

namespace {

// A text the shader writer is expected to write, from glsl/ beside this
// file.
std::string Glsl(const char* name)
{
  // The directory macro is joined to "/glsl/" by the compiler, so it has to expand to a string
  // literal; the file name is appended at run time.
  return tyn_test::ReadTextFile(std::string(TYN_TEST_DIR "/glsl/") + name);
}

// The texts written after the sources "VS" and "PS" (a line feed first).
struct Texts {
  std::string vertex, pixel;
};

// Uses two-letter stand-alone sources as markers: a written text must begin with its source
// unchanged and a line feed, and cutting two characters leaves just what the writer added. The
// checks are EXPECT because gtest's fatal ASSERT macros need a function that returns void.
Texts Write(uint32_t flags, const cLightingSituation& s)
{
  cString vertex, pixel;
  cShader::WriteLightingTexts("VS", "PS", flags, s, vertex, pixel);
  Texts t{vertex.GetStr(), pixel.GetStr()};
  EXPECT_EQ(0u, t.vertex.find("VS\n"));
  EXPECT_EQ(0u, t.pixel.find("PS\n"));
  // Cuts the source name but keeps the line feed, so the expected texts, including those read from
  // files, have to start with an empty line.
  t.vertex.erase(0, 2);
  t.pixel.erase(0, 2);
  return t;
}

// The flags of a template that calls both lighting functions. They decide which functions are
// written, so a test of fog adds cShader::kHasFog to them or passes that flag alone.
const uint32_t kLit = cShader::kHasVSLighting | cShader::kHasPSLighting;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LightingKeyTest : public ::testing::Test {
 protected:
  // The key depends on the global scene lights as well as on the arguments, so they are reset
  // before the test, and again afterwards to keep its modes out of later tests.
  void SetUp() override { TYN::ResetSceneLights(); }
  void TearDown() override { TYN::ResetSceneLights(); }
};

TEST_F(LightingKeyTest, KeysOfSituations)
{
  struct Case {
    const char* what;
    int sun, vertex, pixel, shadows;
    int shadowMode, smoothing, fogMode;
    bool secondFogColour;
    int key;
  };
  // The low byte of a key is the vertex light count plus one, with or without the sun, and pixel
  // lights start at bit 8. Fog sets 0x10000, and 0x20000 stays set unless fog has two colours. The
  // shadow mode starts at bit 18 and the smoothing at bit 20: mode 2 with smoothing 2 gives
  // 0x80000 + 0x200000 + 0x20000 + 1 = 0x2A0001. Both stay zero unless there is a sun, shadows are
  // wanted and the scene has a mode.
  const Case cases[] = {
      {"no lights", 1, 0, 0, 0, 0, 1, 0, false, 0x20001},
      {"ten vertex lights, as passed in", 1, 10, 0, 0, 0, 1, 0, false, 0x2000B},
      {"vertex and pixel lights", 1, 2, 3, 0, 0, 1, 0, false, 0x20303},
      {"shadows wanted, no shadow mode", 1, 0, 0, 1, 0, 1, 0, false, 0x20001},
      {"shadows, mode 1, smoothing 1", 1, 0, 0, 1, 1, 1, 0, false, 0x160001},
      {"shadows, mode 2, smoothing 2", 1, 0, 0, 1, 2, 2, 0, false, 0x2A0001},
      {"shadows, mode 3, smoothing 0", 1, 0, 0, 1, 3, 0, 0, false, 0xE0001},
      {"shadow mode without the sun", 0, 0, 0, 1, 2, 1, 0, false, 0x20001},
      {"shadow mode, no shadows wanted", 1, 0, 0, 0, 2, 1, 0, false, 0x20001},
      {"fog with one colour", 1, 0, 0, 0, 0, 1, 1, false, 0x30001},
      {"fog with two colours", 1, 0, 0, 0, 0, 1, 1, true, 0x10001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TYN::cSceneLights& s = TYN::g_SceneLights;
    // Each case sets the four scene values that the table varies, so nothing carries over from the
    // case before it.
    s.m_iShadowMappingMode = c.shadowMode;
    s.m_iShadowSmoothing = c.smoothing;
    s.m_iFogMode = c.fogMode;
    s.m_bFogColor2Set = c.secondFogColour;
    EXPECT_EQ(c.key, cShader::GetLightingKey(c.sun, c.vertex, c.pixel, c.shadows));
  }
}

TEST(LightingTexts, TheSunAloneLightsPerVertexAndThePixelFunctionAddsNothing)
{
  // A default situation stands for no point lights, no shadows, no normal map and no fog. The
  // tests below start from one and change just the fields they are about.
  cLightingSituation s;
  const Texts t = Write(kLit, s);
  EXPECT_EQ(Glsl("LightingSunAlone.vs"), t.vertex);
  EXPECT_EQ(Glsl("LightingSunAlone.ps"), t.pixel);

  // Without the template's flags only the sun's two uniforms are added.
  EXPECT_EQ("\n", Write(0, s).vertex);
  EXPECT_EQ("\nuniform mediump vec3 tyn_DLightDir;\nuniform mediump vec3 tyn_DLightColor;\n",
            Write(0, s).pixel);
}

TEST(LightingTexts, PointLightsAndFogWithTwoColours)
{
  cLightingSituation s;
  s.m_iVertexLights = 2;
  s.m_iPixelLights = 1;
  s.m_iFogMode = 1;
  // Unequal colours bring the second fog colour into the text. Left at its default, the situation
  // gives the one-colour form that the next test checks.
  s.m_bFogColorsEqual = false;
  const Texts t = Write(kLit | cShader::kHasFog, s);
  EXPECT_EQ(Glsl("LightingPointLightsTwoFogColours.vs"), t.vertex);
  EXPECT_EQ(Glsl("LightingPointLightsTwoFogColours.ps"), t.pixel);
}

TEST(LightingTexts, FogWithOneColourOrNoneAndAnOwnCameraPosition)
{
  cLightingSituation s;
  s.m_iFogMode = 1;
  // With the fog flag alone no lighting function is asked for. The phrase below therefore runs
  // from the uniforms straight into ApplyFog, which also fixes their order.
  Texts t = Write(cShader::kHasFog, s);
  EXPECT_TRUE(Has(t.pixel,
                  "\nuniform highp vec3 tyn_CameraPos;\nuniform highp vec2 fogRange;\nuniform mediump vec3 "
                  "fogColor1;\n\nmediump vec3 ApplyFog"));
  EXPECT_TRUE(
      Has(t.pixel, "    invDist = exp( invDist*fogRange.y );\n    mediump vec3 fogColor = fogColor1;\n"));
  EXPECT_FALSE(Has(t.pixel, "fogColor2"));
  EXPECT_FALSE(Has(t.pixel, "sunPoint"));

  // A source that declares the camera position keeps its own declaration.
  cString vertex, pixel;
  // This source ends in a line feed of its own, so the result must show two in a row where the
  // added text begins.
  cShader::WriteLightingTexts("VS", "uniform highp vec3 tyn_CameraPos;\n", cShader::kHasFog, s, vertex,
                              pixel);
  const std::string own = pixel.GetStr();
  EXPECT_EQ(0u, own.find("uniform highp vec3 tyn_CameraPos;\n\n"));
  // Equal first and last positions mean a single declaration. Two failed searches would compare
  // equal too, but the check above has already found the name at the start of the text.
  EXPECT_EQ(own.find("vec3 tyn_CameraPos"), own.rfind("vec3 tyn_CameraPos"));
  EXPECT_TRUE(Has(own, "uniform highp vec2 fogRange;"));

  // Without fog, ApplyFog passes the colour through.
  s.m_iFogMode = 0;
  // The template still calls ApplyFog when the scene has no fog, so a body has to be written or
  // the program would not link.
  t = Write(cShader::kHasFog, s);
  EXPECT_EQ(Glsl("LightingNoFog.ps"), t.pixel);
}

TEST(LightingTexts, OneShadowMapWithFixedOffsets)
{
  cLightingSituation s;
  s.m_bShadows = true;
  s.m_iShadowMode = 1;
  // Smoothing 1 takes its sample offsets from constants, which lets the whole pixel text be
  // compared with a file.
  s.m_iShadowSmoothing = 1;
  const Texts t = Write(kLit, s);
  EXPECT_EQ(Glsl("LightingOneShadowMap.vs"), t.vertex);
  EXPECT_EQ(Glsl("LightingOneShadowMap.ps"), t.pixel);
}

TEST(LightingTexts, ShadowModesSmoothingsAndNormalMaps)
{
  cLightingSituation s;
  s.m_bShadows = true;

  // Mode 2 divides by w in the pixel function instead of scaling per vertex;
  // smoothing 2 draws its offsets from the position.
  s.m_iShadowMode = 2;
  s.m_iShadowSmoothing = 2;
  Texts t = Write(kLit, s);
  EXPECT_FALSE(Has(t.vertex, "shadowVarying.xyz*0.5"));
  // The order of the steps matters: the divide by w comes first, then xy and z are moved from the
  // -1 to 1 range into texture and depth range, and the bias is taken off last. Since fract gives
  // 0 up to 1, an offset lies between -0.25 and 0.25; a randomX of 0.5 gives 0.
  EXPECT_TRUE(Has(t.pixel,
                  "    highp vec3 shadowUV = shadowVarying.xyz;\n"
                  "    shadowUV.xyz = shadowUV / shadowVarying.w;\n"
                  "    shadowUV.xy = shadowUV.xy*0.5 + 0.5;\n"
                  "    shadowUV.z = shadowUV.z*0.49995 + 0.50005;\n"
                  "    highp float pixelDepth = shadowUV.z - bias;\n"
                  "    highp vec2 pd[4];\n"
                  "    for( int i = 0; i < 4; i++ ) {\n"
                  "        highp float random = dot(vec4(pos,i), vec4(12.9898,78.233,45.164,94.673));\n"
                  "        highp float randomX = fract(sin(random) * 43758.5453);\n"
                  "        highp float randomY = fract(cos(random) * 55204.6122);\n"
                  "        pd[i].x = randomX*0.5 - 0.25;\n"
                  "        pd[i].y = randomY*0.5 - 0.25;\n"
                  "    }\n"));

  // Mode 1 with one sample.
  s.m_iShadowMode = 1;
  s.m_iShadowSmoothing = 0;
  t = Write(kLit, s);
  // step(0.0, x) is 1 when x is zero or more, so a pixel is in shadow when its biased depth
  // reaches the stored one. The second step clears the shadow where depth is greater than
  // tyn_ShadowParams.x, so surfaces beyond that distance are fully lit by the sun.
  EXPECT_TRUE(Has(t.pixel,
                  "    highp float pixelDepth = shadowUV.z - bias;\n"
                  "    highp float shadow = step(0.0,pixelDepth - texture2D( shadowMap, shadowUV.xy ).r);\n"
                  "    shadow *= step(0.0, tyn_ShadowParams.x - depth);\n"));

  // Mode 3: four cascades, the nearest first, the last always one sample.
  s.m_iShadowMode = 3;
  // Smoothing is still 0 from the case above, so each cascade takes one sample here.
  t = Write(kLit, s);
  // The first cascade keeps the names used for a single shadow map, and the other three add
  // numbered ones. Their varyings are vec3, without the w that shadowVarying carries.
  EXPECT_TRUE(Has(t.vertex,
                  "uniform highp mat4 tyn_ShadowProj;\n"
                  "varying highp vec4 shadowVarying;\n"
                  "varying highp float depth;\n"
                  "uniform highp mat4 tyn_Shadow2Proj;\n"
                  "uniform highp mat4 tyn_Shadow3Proj;\n"
                  "uniform highp mat4 tyn_Shadow4Proj;\n"
                  "varying highp vec3 shadow2Varying;\n"
                  "varying highp vec3 shadow3Varying;\n"
                  "varying highp vec3 shadow4Varying;\n"));
  // Each cascade position is scaled from the -1 to 1 range to 0 to 1 per vertex, so the pixel
  // function can use it directly as texture coordinate and depth. The pixel function picks the
  // cascade by the depth written last, which is the clip-space w.
  EXPECT_TRUE(Has(t.vertex,
                  "    shadowVarying.xyz = shadowVarying.xyz*0.5 + 0.5;\n"
                  "    shadow2Varying = (tyn_Shadow2Proj * vec4(pos,1.0)).xyz;\n"
                  "    shadow3Varying = (tyn_Shadow3Proj * vec4(pos,1.0)).xyz;\n"
                  "    shadow4Varying = (tyn_Shadow4Proj * vec4(pos,1.0)).xyz;\n"
                  "    shadow2Varying.xyz = shadow2Varying.xyz*0.5 + 0.5;\n"
                  "    shadow3Varying.xyz = shadow3Varying.xyz*0.5 + 0.5;\n"
                  "    shadow4Varying.xyz = shadow4Varying.xyz*0.5 + 0.5;\n"
                  "    depth = gl_Position.w;\n"));
  EXPECT_TRUE(Has(t.pixel,
                  "uniform highp vec4 tyn_ShadowParams;\n"
                  "uniform sampler2D shadowMap2;\n"
                  "uniform sampler2D shadowMap3;\n"
                  "uniform sampler2D shadowMap4;\n"
                  "varying highp vec3 shadow2Varying;\n"
                  "varying highp vec3 shadow3Varying;\n"
                  "varying highp vec3 shadow4Varying;\n"
                  "uniform highp vec4 tyn_ShadowParams2;\n"));
  // Map 4 is tested first and covers the nearest depths, so the chain relies on the limits growing
  // from w through z and y to x. Past x no branch is taken, shadow stays 0 and the sun is added in
  // full. The bias grows with dotp: it is tyn_ShadowParams.y at 0 and eleven times that at 1.
  EXPECT_TRUE(Has(t.pixel,
                  "    highp float bias = tyn_ShadowParams.y*10.0*dotp + tyn_ShadowParams.y;\n"
                  "    highp float shadow = 0.0;\n"
                  "    if( depth < tyn_ShadowParams2.w ) {\n"
                  "        highp float pixelDepth = shadow4Varying.z - bias;\n"
                  "        shadow = step(0.0,pixelDepth - texture2D( shadowMap4, shadow4Varying.xy ).r);\n"
                  "    }\n"
                  "    else if( depth < tyn_ShadowParams2.z ) {\n"
                  "        highp float pixelDepth = shadow3Varying.z - 1.25*bias;\n"
                  "        shadow = step(0.0,pixelDepth - texture2D( shadowMap3, shadow3Varying.xy ).r);\n"
                  "    }\n"
                  "    else if( depth < tyn_ShadowParams2.y ) {\n"
                  "        highp float pixelDepth = shadow2Varying.z - 1.5*bias;\n"
                  "        shadow = step(0.0,pixelDepth - texture2D( shadowMap2, shadow2Varying.xy ).r);\n"
                  "    }\n"
                  "    else if( depth < tyn_ShadowParams2.x ) {\n"
                  "        highp float pixelDepth = shadowVarying.z - 1.25*bias;\n"
                  "        shadow = step(0.0,pixelDepth - texture2D( shadowMap, shadowVarying.xy ).r);\n"
                  "    }\n"
                  "    light += dirLight*(1.0-shadow);\n"));

  // Cascades with smoothing 1 and 2.
  s.m_iShadowSmoothing = 1;
  t = Write(kLit, s);
  // The offsets are written once, ahead of the cascade branches, so the branches that take four
  // samples can share them.
  EXPECT_TRUE(Has(t.pixel,
                  "    highp vec2 pd[4];\n"
                  "    pd[0] = vec2(0.5785557, 0.3818373);\n"
                  "    pd[1] = vec2(-0.5812719, -0.451035);\n"
                  "    pd[2] = vec2(-0.4778019, 0.4936384);\n"
                  "    pd[3] = vec2(0.5724188, -0.4114415);\n"
                  "    highp float shadow = 0.0;\n"));
  // The sum starts from the 0.0 set before the branches. Four steps of 0 or 1 times 0.25 give the
  // shadowed share, so two hits out of four make the shadow 0.5.
  EXPECT_TRUE(
      Has(t.pixel,
          "        highp float pixelDepth = shadow3Varying.z - 1.25*bias;\n"
          "        for( int i = 0; i < 4; i++ ) shadow += step(0.0,pixelDepth - texture2D( shadowMap3, "
          "shadow3Varying.xy+pd[i]*tyn_ShadowParams.zw ).r);\n"
          "        shadow = shadow*0.25;\n"
          "    }\n"));
  s.m_iShadowSmoothing = 2;
  t = Write(kLit, s);
  // The position is rounded down to thousandths first, so points within one such cell get the same
  // offsets. The weights are a thousandth of those in mode 2, which makes up for the factor 1000.
  // The offsets run from -1 to 1 here, not from -0.25 to 0.25.
  EXPECT_TRUE(Has(t.pixel,
                  "    highp vec2 pd[4];\n"
                  "    highp float base = dot(floor(pos*1000.0),vec3(0.0129898,0.078233,0.045164));\n"
                  "    for( int i = 0; i < 4; i++ ) {\n"
                  "        highp float random = sin(float(i)*94.673 + base);\n"
                  "        highp float randomX = fract(random * 43758.5453);\n"
                  "        highp float randomY = fract(random * 55204.6122);\n"
                  "        pd[i].x = randomX*2.0 - 1.0;\n"
                  "        pd[i].y = randomY*2.0 - 1.0;\n"
                  "    }\n"
                  "    highp float shadow = 0.0;\n"));

  // A normal map without shadows moves the sun into the pixel function.
  s = cLightingSituation();
  s.m_bNormalMap = true;
  t = Write(kLit, s);
  // The mapped normal is known per pixel, so the sun has to leave the vertex function; added in
  // both places it would count twice.
  EXPECT_FALSE(Has(t.vertex, "light += max"));
  // The direction points away from the sun, hence the minus sign. A normal straight against it
  // gives a dot product of 1 and the full colour, and one facing away is held at 0 so that it
  // cannot darken the surface.
  EXPECT_TRUE(Has(t.pixel,
                  "    mediump vec3 light = vec3(0.0,0.0,0.0);\n"
                  "    light += max(dot(-tyn_DLightDir, normal),0.0) * tyn_DLightColor;\n"
                  "\n"
                  "    return light;\n"));
}

TEST(LightingTexts, UniformsTheSourcesDeclareAreNotDeclaredAgain)
{
  cLightingSituation s;
  s.m_iVertexLights = 1;
  s.m_iPixelLights = 1;
  cString vertex, pixel;
  // The sources declare some uniforms without a precision or with a different one than the writer
  // uses, so a declaration has to be recognised by its name and not by its whole line.
  cShader::WriteLightingTexts("uniform vec3 tyn_LightAmbient;\nuniform highp vec4 tyn_VSLight1Pos;\n",
                              "uniform mediump vec3 tyn_DLightDir;\nuniform vec3 tyn_DLightColorScale;\n",
                              kLit, s, vertex, pixel);
  const std::string v = vertex.GetStr(), p = pixel.GetStr();
  // True for exactly one occurrence; the first test is needed because a missing phrase gives npos
  // from both searches.
  auto once = [](const std::string& text, const char* phrase) {
    return text.find(phrase) != std::string::npos && text.find(phrase) == text.rfind(phrase);
  };
  EXPECT_TRUE(once(v, "vec3 tyn_LightAmbient;"));
  EXPECT_TRUE(once(v, "vec4 tyn_VSLight1Pos;"));
  // The two sources are looked at separately: the sun direction declared in the pixel source must
  // still be added to the vertex text.
  EXPECT_TRUE(once(v, "uniform mediump vec3 tyn_DLightDir;\n"));
  EXPECT_TRUE(once(v, "uniform mediump vec3 tyn_VSLight1Color;\n"));
  EXPECT_TRUE(once(p, "vec3 tyn_DLightDir;"));
  // A longer name that starts the same declares something else.
  EXPECT_TRUE(once(p, "\nuniform mediump vec3 tyn_DLightColor;\n"));
}

// ---------------------------------------------------------------- variants

const char* kTemplateVS =
    "attribute highp vec3 position;\n"
    "attribute mediump vec3 normal;\n"
    "uniform highp mat4 tyn_ViewProj;\n"
    "varying mediump vec3 lightVarying;\n"
    "varying highp vec3 posVarying;\n"
    "mediump vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos );\n"
    "void main()\n"
    "{\n"
    "    gl_Position = tyn_ViewProj * vec4(position,1.0);\n"
    "    posVarying = position;\n"
    "    lightVarying = GetVSLighting( normal, position );\n"
    "}\n";
// Declares GetPSLighting and ApplyFog without bodies, which the written texts supply. The result
// uses tint, items and bend because a GLSL linker may drop a uniform that has no effect, and then
// a variant would have no values to check.
const char* kTemplatePS =
    "varying mediump vec3 lightVarying;\n"
    "varying highp vec3 posVarying;\n"
    "uniform vec4 tint;\n"
    "uniform vec4 items[3];\n"
    "uniform mat3 bend;\n"
    "mediump vec3 GetPSLighting( mediump vec3 normal, highp vec3 pos );\n"
    "mediump vec3 ApplyFog( mediump vec3 color, highp vec3 pointPos );\n"
    "void main()\n"
    "{\n"
    "    vec3 c = (lightVarying + GetPSLighting( vec3(0.0,1.0,0.0), posVarying )) * tint.rgb;\n"
    "    c += items[1].rgb + bend[0];\n"
    "    gl_FragColor = vec4( ApplyFog( c, posVarying ), 1.0 );\n"
    "}\n";

class VariantTest : public ShaderGLTest {
 protected:
  void SetUp() override
  {
    ShaderGLTest::SetUp();
    // A skip or fatal failure in the base SetUp ends just that function, so it has to be checked
    // here before shaders are made.
    if (IsSkipped() || HasFatalFailure()) return;
    TYN::ResetSceneLights();
    // Counted before the template exists, so that TearDown can require the template and its
    // variants to be gone.
    count_ = cShader::GetShaderCount();
    template_ = new cShader();
    ASSERT_TRUE(template_->SetSources(kTemplateVS, kTemplatePS));
  }
  void TearDown() override
  {
    delete template_;
    EXPECT_EQ(count_, cShader::GetShaderCount());  // the variants went with it
    TYN::ResetSceneLights();
    ShaderGLTest::TearDown();
  }

  // Reads the values kept in the uniform object, without asking GL. The count is in floats and
  // must not exceed what the uniform holds. A missing uniform gives an empty vector, so the
  // comparison fails instead of following a null pointer.
  static std::vector<float> Stored(cShader* s, const char* name, int count)
  {
    cShaderUniform* u = s->GetUniform(name);
    if (!u) return {};
    return std::vector<float>(u->m_pValues, u->m_pValues + count);
  }

  unsigned int count_ = 0;
  cShader* template_ = nullptr;
};

TEST_F(VariantTest, AUserTemplateGetsOneVariantPerSituation)
{
  EXPECT_EQ(unsigned(cShader::kTemplateFlags), template_->GetFlags() & cShader::kTemplateFlags);
  // The template is not compiled itself, so it has no uniforms; they appear in its variants.
  EXPECT_EQ(0, template_->GetUniformCount());

  cShader* a = cShader::GetLightingVariant(template_, 1, 1, 1, 0, 0);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ("-", LastError());
  EXPECT_TRUE(a->IsValid());
  EXPECT_FALSE(a->IsTemplate());
  EXPECT_EQ(template_, a->GetBase());
  // One vertex light gives 1 + 1 = 2 in the low byte, one pixel light adds 0x100, and 0x20000
  // marks the absence of a second fog colour.
  EXPECT_EQ(0x20102, a->GetKey());
  EXPECT_NE(nullptr, a->GetUniform("tyn_VSLight1Pos"));
  EXPECT_NE(nullptr, a->GetUniform("tyn_PSLight1Color"));
  EXPECT_EQ(a, cShader::GetLightingVariant(template_, 1, 1, 1, 0, 0));

  // Shadows wanted while the scene has no shadow mode: the same variant.
  EXPECT_EQ(a, cShader::GetLightingVariant(template_, 1, 1, 1, 1, 0));

  // Ten vertex lights make the variant for eight.
  cShader* b = cShader::GetLightingVariant(template_, 1, 10, 7, 0, 0);
  ASSERT_NE(nullptr, b);
  EXPECT_NE(a, b);
  EXPECT_EQ(0x20409, b->GetKey());
  EXPECT_EQ(11, cShader::GetLightingKey(1, 10, 0, 0) & 0xFF);
  EXPECT_NE(nullptr, b->GetUniform("tyn_VSLight8Pos"));
  EXPECT_EQ(nullptr, b->GetUniform("tyn_VSLight9Pos"));
  EXPECT_NE(nullptr, b->GetUniform("tyn_PSLight4Pos"));
  EXPECT_EQ(nullptr, b->GetUniform("tyn_PSLight5Pos"));
  // Nine vertex lights are limited to eight as well, so this request finds the variant made for
  // ten.
  EXPECT_EQ(b, cShader::GetLightingVariant(template_, 1, 9, 4, 0, 0));
  // The three are the template and its two variants; the repeated requests added none.
  EXPECT_EQ(count_ + 3, cShader::GetShaderCount());

  // A variant of a user shader is not generated either, as its template.
  EXPECT_EQ(0u, a->GetFlags() & cShader::kNotGenerated);
  // A local shader is destroyed before TearDown counts, and its variant has to go with it for that
  // count to match.
  cShader user;
  user.SetFlags(cShader::kNotGenerated);
  user.SetSources(kTemplateVS, kTemplatePS);
  cShader* u = cShader::GetLightingVariant(&user, 1, 0, 0, 0, 0);
  ASSERT_NE(nullptr, u);
  EXPECT_NE(0u, u->GetFlags() & cShader::kNotGenerated);
  EXPECT_EQ(nullptr, cShader::GetLightingVariant(nullptr, 1, 0, 0, 0, 0));
}

TEST_F(VariantTest, EveryVariantTakesTheTemplatesDefaultsAndTheFogValues)
{
  // Fog has to be on before the variant is made, because it is part of the key and decides whether
  // the fog uniforms are in the text.
  TYN::g_SceneLights.m_iFogMode = 1;
  TYN::g_SceneLights.m_bFogColor2Set = true;
  const float bend[9] = {0.5f, 0.25f, 0.125f, 9, 9, 9, 9, 9, 9};
  // The template has no uniforms to write to yet, so it must remember these values by name and
  // give them to variants made afterwards.
  template_->SetConstantByName("tint", 1, 2, 3, 4);
  template_->SetConstantArrayElementByName("items", 1, 5, 6, 7, 8);
  template_->SetConstantMatrixByName("bend", 9, bend);

  cShader* a = cShader::GetLightingVariant(template_, 1, 0, 0, 0, 0);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), Stored(a, "tint", 4));
  // Element 1 of a vec4 array starts at float 4; element 0 was not set and must read as zeros.
  EXPECT_EQ((std::vector<float>{0, 0, 0, 0, 5, 6, 7, 8}), Stored(a, "items", 8));
  EXPECT_EQ(std::vector<float>(bend, bend + 9), Stored(a, "bend", 9));
  EXPECT_EQ((std::vector<float>{50, -4.0f / 650}), Stored(a, "fogRange", 2));
  EXPECT_EQ((std::vector<float>{0.63f, 0.72f, 0.82f}), Stored(a, "fogColor1", 3));
  EXPECT_EQ((std::vector<float>{1.0f, 0.9f, 0.7f}), Stored(a, "fogColor2", 3));

  // A default named as a fog value replaces it, in the variants there are
  // and in those made later.
  template_->SetConstantByName("fogRange", 10, -0.5f, 0, 0);
  EXPECT_EQ((std::vector<float>{10, -0.5f}), Stored(a, "fogRange", 2));
  cShader* b = cShader::GetLightingVariant(template_, 1, 3, 0, 0, 0);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ((std::vector<float>{10, -0.5f}), Stored(b, "fogRange", 2));
  EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), Stored(b, "tint", 4));
  EXPECT_EQ("-", LastError());
}

TEST_F(VariantTest, AVariantThatDoesNotCompileIsDroppedAndTriedAgain)
{
  cShader broken;
  // The declared function makes this a template, and a template counts as valid before anything is
  // compiled. The bad line therefore shows up when the first variant is asked for.
  broken.SetSources(kTemplateVS,
                    "mediump vec3 GetPSLighting( mediump vec3 normal, highp vec3 pos );\nnot glsl");
  ASSERT_TRUE(broken.IsTemplate());
  ASSERT_TRUE(broken.IsValid());
  const unsigned int before = cShader::GetShaderCount();
  EXPECT_EQ(nullptr, cShader::GetLightingVariant(&broken, 1, 0, 0, 0, 0));
  EXPECT_EQ(0u, LastError().find("Pixel shader  failed to compile: "));
  // An unchanged count shows that the failed variant was removed, so the next request cannot be
  // handed a broken program.
  EXPECT_EQ(before, cShader::GetShaderCount());
  CaughtMessageBoxes().clear();
  EXPECT_EQ(nullptr, cShader::GetLightingVariant(&broken, 1, 0, 0, 0, 0));
  EXPECT_EQ(1u, CaughtMessageBoxes().size());  // compiled (and refused) again
}

TEST_F(VariantTest, ATemplateThatDeclaresTheEngineUniformsCompiles)
{
  cShader own;
  std::string vs =
      std::string("uniform mediump vec3 tyn_LightAmbient;\nuniform vec3 tyn_DLightDir;\n") + kTemplateVS;
  std::string ps =
      std::string("uniform mediump vec3 tyn_DLightDir;\nuniform highp vec3 tyn_CameraPos;\n") + kTemplatePS;
  own.SetSources(vs.c_str(), ps.c_str());
  // With fog on, the pixel text needs tyn_CameraPos, which this source already declares. Declaring
  // it a second time would make the compile fail.
  TYN::g_SceneLights.m_iFogMode = 1;
  cShader* v = cShader::GetLightingVariant(&own, 1, 1, 1, 0, 0);
  ASSERT_NE(nullptr, v) << LastError();
  EXPECT_EQ("-", LastError());
  EXPECT_NE(nullptr, v->GetUniform("tyn_LightAmbient"));
}

}  // namespace
