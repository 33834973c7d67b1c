// Lighting variants: a template declares GetVSLighting, GetPSLighting and
// ApplyFog without defining them; each lighting situation gets the three
// functions written after the template's sources and compiled as its own
// program, a variant whose base is the template.
#include "render/Shader.h"

#include "render/MeshShaderGen.h"
#include "render/ShaderText.h"
#include "render/SceneLighting.h"

#include <algorithm>
#include <string>

namespace {

std::string Num(int n) { return std::to_string(n); }

// Appends the declarations and body of GetVSLighting. Ambient light and the vertex lights are
// summed here; the sun is added here only without shadows and normal map, since WritePixelLighting
// adds it in those two cases. Keep the two conditions complementary, or the sun counts twice or
// not at all.
void WriteVertexLighting(cShaderText& t, const cLightingSituation& s)
{
  const bool cascades = s.m_iShadowMode == 3;
  t.Uniform("uniform mediump vec3 tyn_LightAmbient;");
  t.Uniform("uniform mediump vec3 tyn_DLightDir;");
  t.Uniform("uniform mediump vec3 tyn_DLightColor;");
  for (int n = 1; n <= s.m_iVertexLights; ++n) {
    t.Uniform("uniform highp vec4 tyn_VSLight" + Num(n) + "Pos;");
    t.Uniform("uniform mediump vec3 tyn_VSLight" + Num(n) + "Color;");
  }
  // These varyings must match, in name and type, the ones WritePixelLighting declares under the
  // same conditions, or the program will not link.
  if (s.m_bShadows) {
    t.Uniform("uniform highp mat4 tyn_ShadowProj;");
    t.Line("varying highp vec4 shadowVarying;");
    t.Line("varying highp float depth;");
    if (cascades) {
      t.Uniform("uniform highp mat4 tyn_Shadow2Proj;");
      t.Uniform("uniform highp mat4 tyn_Shadow3Proj;");
      t.Uniform("uniform highp mat4 tyn_Shadow4Proj;");
      t.Line("varying highp vec3 shadow2Varying;");
      t.Line("varying highp vec3 shadow3Varying;");
      t.Line("varying highp vec3 shadow4Varying;");
    }
  }
  t.Line("mediump vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos )");
  t.Line("{");
  if (s.m_bShadows) {
    t.Line("    shadowVarying = tyn_ShadowProj * vec4(pos,1.0);");
    // Moves the -1..1 range to the 0..1 of texture coordinates. Mode 2 skips it because its
    // position must first be divided by w, which WriteShadowTerm does per pixel.
    if (s.m_iShadowMode != 2) t.Line("    shadowVarying.xyz = shadowVarying.xyz*0.5 + 0.5;");
    if (cascades) {
      t.Line("    shadow2Varying = (tyn_Shadow2Proj * vec4(pos,1.0)).xyz;");
      t.Line("    shadow3Varying = (tyn_Shadow3Proj * vec4(pos,1.0)).xyz;");
      t.Line("    shadow4Varying = (tyn_Shadow4Proj * vec4(pos,1.0)).xyz;");
      t.Line("    shadow2Varying.xyz = shadow2Varying.xyz*0.5 + 0.5;");
      t.Line("    shadow3Varying.xyz = shadow3Varying.xyz*0.5 + 0.5;");
      t.Line("    shadow4Varying.xyz = shadow4Varying.xyz*0.5 + 0.5;");
    }
    // Reads back gl_Position, so the template has to write gl_Position before it calls
    // GetVSLighting.
    t.Line("    depth = gl_Position.w;");
  }
  t.Line("    mediump vec3 light = tyn_LightAmbient;");
  if (!s.m_bShadows && !s.m_bNormalMap) {
    t.Line("    light += max(dot(-tyn_DLightDir, normal),0.0) * tyn_DLightColor;");
  }
  if (s.m_iVertexLights > 0) {
    t.Line("    highp vec3 dir2;\n highp float atten;\n highp float lightRange;\n highp float intensity;");
    for (int n = 1; n <= s.m_iVertexLights; ++n) {
      t.Line("    dir2 = (tyn_VSLight" + Num(n) + "Pos.xyz - pos);");
      t.Line("    lightRange = tyn_VSLight" + Num(n) + "Pos.w;");
      // The w of a light's position is compared with a squared distance, so it acts as a squared
      // range. With w = 100, a point 5 away gets 1 - 25/100 = 0.75, and the two squarings below
      // make that about 0.32; from a distance of 10 on the light adds nothing.
      t.Line("    atten = max(0.0, 1.0 - dot(dir2,dir2)/lightRange);");
      t.Line("    atten *= atten; atten *= atten;");
      t.Line("    intensity = max(0.0,dot(normalize(dir2),normal));");
      t.Line("    light += tyn_VSLight" + Num(n) + "Color * intensity * atten; ");
    }
  }
  t.Line("    return light;");
  t.Line("}");
}

// The four sample offsets of a smoothed shadow look-up, into pd[].
void WriteShadowOffsets(cShaderText& t, int smoothing, bool cascades)
{
  // The written text reads pos, the parameter of GetPSLighting, so it is valid only inside that
  // function. Smoothing 1 uses fixed offsets; other nonzero values derive them from the position.
  // The cascade sets spread wider than the single-map ones.
  t.Line("    highp vec2 pd[4];");
  if (smoothing == 1 && !cascades) {
    t.Line("    pd[0] = vec2(0.314935, 0.20592825);");
    t.Line("    pd[1] = vec2(-0.143142, -0.1402359);");
    t.Line("    pd[2] = vec2(-0.2870628, 0.20983215);");
    t.Line("    pd[3] = vec2(0.25725175, -0.25337295);");
  } else if (smoothing == 1) {
    t.Line("    pd[0] = vec2(0.5785557, 0.3818373);");
    t.Line("    pd[1] = vec2(-0.5812719, -0.451035);");
    t.Line("    pd[2] = vec2(-0.4778019, 0.4936384);");
    t.Line("    pd[3] = vec2(0.5724188, -0.4114415);");
  } else if (!cascades) {
    t.Line("    for( int i = 0; i < 4; i++ ) {");
    t.Line("        highp float random = dot(vec4(pos,i), vec4(12.9898,78.233,45.164,94.673));");
    t.Line("        highp float randomX = fract(sin(random) * 43758.5453);");
    t.Line("        highp float randomY = fract(cos(random) * 55204.6122);");
    // fract yields 0 up to 1, so each offset falls between -0.25 and 0.25; the cascade version
    // below spans -1 to 1.
    t.Line("        pd[i].x = randomX*0.5 - 0.25;");
    t.Line("        pd[i].y = randomY*0.5 - 0.25;");
    t.Line("    }");
  } else {
    // Flooring pos*1000 gives all points within the same thousandth of a unit one base, and so the
    // same four offsets.
    t.Line("    highp float base = dot(floor(pos*1000.0),vec3(0.0129898,0.078233,0.045164));");
    t.Line("    for( int i = 0; i < 4; i++ ) {");
    t.Line("        highp float random = sin(float(i)*94.673 + base);");
    t.Line("        highp float randomX = fract(random * 43758.5453);");
    t.Line("        highp float randomY = fract(random * 55204.6122);");
    t.Line("        pd[i].x = randomX*2.0 - 1.0;");
    t.Line("        pd[i].y = randomY*2.0 - 1.0;");
    t.Line("    }");
  }
}

// The shadow of one shadow map: mode 1 or 2.
void WriteShadowTerm(cShaderText& t, int mode, int smoothing)
{
  // The text relies on bias, which WritePixelLighting writes before it, and on the depth varying.
  // It leaves shadow between 0 (lit) and 1 (fully shadowed) for the code that follows.
  t.Line("    highp vec3 shadowUV = shadowVarying.xyz;");
  if (mode == 2) {
    t.Line("    shadowUV.xyz = shadowUV / shadowVarying.w;");
    t.Line("    shadowUV.xy = shadowUV.xy*0.5 + 0.5;");
    // Maps -1 to 0.0001 and 1 to 1.0, so the depth never quite reaches 0 within that range.
    t.Line("    shadowUV.z = shadowUV.z*0.49995 + 0.50005;");
  }
  t.Line("    highp float pixelDepth = shadowUV.z - bias;");
  if (smoothing == 0) {
    // step gives 1 when the pixel, less the bias, is at least as deep as the depth stored in the
    // map, meaning something nearer to the light covers it.
    t.Line("    highp float shadow = step(0.0,pixelDepth - texture2D( shadowMap, shadowUV.xy ).r);");
  } else {
    WriteShadowOffsets(t, smoothing, false);
    t.Line("    highp float shadow = 0.0;");
    t.Line("    for( int i = 0; i < 4; i++ ) {");
    t.Line(
        "        shadow += step(0.0,pixelDepth - texture2D( shadowMap, vec2(shadowUV.xy + "
        "pd[i]*tyn_ShadowParams.zw) ).r);");
    t.Line("    }");
    // The mean of the four tests: three covered samples out of four give 0.75.
    t.Line("    shadow = shadow*0.25;");
  }
  // Past the depth in tyn_ShadowParams.x the factor is 0, so pixels farther away count as lit.
  t.Line("    shadow *= step(0.0, tyn_ShadowParams.x - depth);");
}

// The shadow of four cascades, the nearest tested first.
void WriteCascadeShadowTerm(cShaderText& t, int smoothing)
{
  // The offsets are written once, ahead of the branches, so that each smoothed branch can read pd.
  if (smoothing != 0) WriteShadowOffsets(t, smoothing, true);
  t.Line("    highp float shadow = 0.0;");
  // open and depth are whole lines of shader text; map and varying are bare names that the loop
  // pastes into the look-ups.
  struct cCascade {
    const char* open;
    const char* depth;
    const char* map;
    const char* varying;
  };
  // The order matters: the first entry opens the if and the rest continue it with else, so the
  // first limit above the pixel's depth picks the map. The limits w, z, y and x of
  // tyn_ShadowParams2 must therefore ascend for each cascade to be reached.
  const cCascade cascades[3] = {
      {"    if( depth < tyn_ShadowParams2.w ) {", "        highp float pixelDepth = shadow4Varying.z - bias;",
       "shadowMap4", "shadow4Varying"},
      {"    else if( depth < tyn_ShadowParams2.z ) {",
       "        highp float pixelDepth = shadow3Varying.z - 1.25*bias;", "shadowMap3", "shadow3Varying"},
      {"    else if( depth < tyn_ShadowParams2.y ) {",
       "        highp float pixelDepth = shadow2Varying.z - 1.5*bias;", "shadowMap2", "shadow2Varying"},
  };
  for (const cCascade& c : cascades) {
    const std::string map = c.map, varying = c.varying;
    t.Line(c.open);
    t.Line(c.depth);
    if (smoothing == 0) {
      t.Line("        shadow = step(0.0,pixelDepth - texture2D( " + map + ", " + varying + ".xy ).r);");
    } else {
      t.Line("        for( int i = 0; i < 4; i++ ) shadow += step(0.0,pixelDepth - texture2D( " + map + ", " +
             varying + ".xy+pd[i]*tyn_ShadowParams.zw ).r);");
      t.Line("        shadow = shadow*0.25;");
    }
    t.Line("    }");
  }
  // The farthest cascade takes a single sample whatever the smoothing. Beyond tyn_ShadowParams2.x
  // no branch runs and shadow keeps its 0, so the pixel is lit.
  t.Line("    else if( depth < tyn_ShadowParams2.x ) {");
  t.Line("        highp float pixelDepth = shadowVarying.z - 1.25*bias;");
  t.Line("        shadow = step(0.0,pixelDepth - texture2D( shadowMap, shadowVarying.xy ).r);");
  t.Line("    }");
}

// Appends the declarations and body of GetPSLighting. It uses tyn_DLightDir and tyn_DLightColor
// without declaring them; WriteLightingTexts has to write those two first.
void WritePixelLighting(cShaderText& t, const cLightingSituation& s)
{
  const bool cascades = s.m_iShadowMode == 3;
  if (s.m_bShadows) {
    t.Uniform("uniform sampler2D shadowMap;");
    t.Line("varying highp vec4 shadowVarying;");
    t.Line("varying highp float depth;");
    t.Uniform("uniform highp vec4 tyn_ShadowParams;");
    if (cascades) {
      t.Uniform("uniform sampler2D shadowMap2;");
      t.Uniform("uniform sampler2D shadowMap3;");
      t.Uniform("uniform sampler2D shadowMap4;");
      t.Line("varying highp vec3 shadow2Varying;");
      t.Line("varying highp vec3 shadow3Varying;");
      t.Line("varying highp vec3 shadow4Varying;");
      t.Uniform("uniform highp vec4 tyn_ShadowParams2;");
    }
  }
  for (int n = 1; n <= s.m_iPixelLights; ++n) {
    t.Uniform("uniform highp vec4 tyn_PSLight" + Num(n) + "Pos;");
    t.Uniform("uniform mediump vec3 tyn_PSLight" + Num(n) + "Color;");
  }
  t.Line("mediump vec3 GetPSLighting( mediump vec3 normal, highp vec3 pos )");
  t.Line("{");
  // scale2 is the square of scale, so shrinking the vector by one and the squared range by the
  // other leaves their ratio unchanged while the numbers stay small. At distance 50 with w =
  // 10000, 0.25/1 equals 2500/10000.
  t.Line("    highp float scale = 0.01;");
  t.Line("    highp float scale2 = 0.0001;");
  t.Line("    mediump vec3 light = vec3(0.0,0.0,0.0);");
  if (s.m_bShadows) {
    t.Line("    highp float dotp = dot(-tyn_DLightDir, normal);");
    // Surfaces turned away from the sun get no sunlight, so the shadow look-ups are skipped for
    // them.
    t.Line("    if ( dotp > 0.0 ) {");
    t.Line("    mediump vec3 dirLight = dotp * tyn_DLightColor;");
    t.Line("    dotp = 1.0-dotp;");
    t.Line("    dotp = dotp*dotp; dotp = dotp*dotp;");
    // The bias grows as the light grazes the surface. Facing the sun it is tyn_ShadowParams.y, at
    // dotp = 0.5 the fourth power is 0.0625 and the bias 1.625 times that, and near the edge it
    // approaches 11 times.
    t.Line("    highp float bias = tyn_ShadowParams.y*10.0*dotp + tyn_ShadowParams.y;");
    if (cascades) WriteCascadeShadowTerm(t, s.m_iShadowSmoothing);
    else WriteShadowTerm(t, s.m_iShadowMode, s.m_iShadowSmoothing);
    t.Line("    light += dirLight*(1.0-shadow);");
    t.Line("    }");
  } else if (s.m_bNormalMap) {
    t.Line("    light += max(dot(-tyn_DLightDir, normal),0.0) * tyn_DLightColor;");
    t.Line("");
  }
  if (s.m_iPixelLights > 0) {
    t.Line("    highp vec3 dir;\n highp float atten;\n highp float lightRange;\n highp float intensity;");
    for (int n = 1; n <= s.m_iPixelLights; ++n) {
      t.Line("    dir = (tyn_PSLight" + Num(n) + "Pos.xyz - pos) * scale;");
      t.Line("    lightRange = tyn_PSLight" + Num(n) + "Pos.w * scale2;");
      t.Line("    atten = max(0.0, 1.0 - dot(dir,dir)/lightRange);");
      t.Line("    atten *= atten; atten *= atten;");
      t.Line("    intensity = max(0.0,dot(normalize(dir),normal));");
      t.Line("    light += tyn_PSLight" + Num(n) + "Color * intensity * atten; ");
    }
  }
  t.Line("    return light;");
  t.Line("}");
}

// Appends ApplyFog. The function is written even with fog off, when it returns the colour
// unchanged, because a template that declares it may call it.
void WriteFog(cShaderText& t, const cLightingSituation& s)
{
  if (s.m_iFogMode != 0) {
    t.Line("");
    t.Uniform("uniform highp vec3 tyn_CameraPos;");
    t.Uniform("uniform highp vec2 fogRange;");
    t.Uniform("uniform mediump vec3 fogColor1;");
    if (!s.m_bFogColorsEqual) t.Uniform("uniform mediump vec3 fogColor2;");
    t.Line("");
  }
  t.Line("mediump vec3 ApplyFog( mediump vec3 color, highp vec3 pointPos )");
  t.Line("{");
  if (s.m_iFogMode != 0) {
    t.Line("    highp vec3 viewDir = tyn_CameraPos - pointPos;");
    t.Line("    highp float invDist = inversesqrt(dot(viewDir,viewDir));");
    // viewDir runs from the point to the camera, so the dot product peaks when looking towards the
    // sun. The scaling maps -1..1 to 0.001..0.999, which keeps the base of pow positive.
    if (!s.m_bFogColorsEqual)
      t.Line("    highp float sunPoint = dot(viewDir*invDist,tyn_DLightDir)*0.499 + 0.5;");
    // invDist changes meaning here: it held 1/distance, now the distance beyond the fog's start,
    // and after the next line the share of the original colour that survives.
    t.Line("    invDist = max( 0.0, 1.0/invDist - fogRange.x );");
    t.Line("    invDist = exp( invDist*fogRange.y );");
    // With equal colours fogColor2 is not declared, so the text must not mention it. Otherwise the
    // power of 24 keeps the second colour close to the sun: a sunPoint of 0.9 mixes in only about
    // 8 percent.
    if (s.m_bFogColorsEqual) t.Line("    mediump vec3 fogColor = fogColor1;");
    else t.Line("    mediump vec3 fogColor = mix(fogColor1, fogColor2, pow(sunPoint,24.0));");
    t.Line("    color = mix( fogColor, color, invDist );");
  }
  t.Line("    return color;");
  t.Line("}");
}

}  // namespace

// Packs the situation into bits: vertex lights plus one in 0-7, pixel lights in 8-15, fog on in
// 16, equal fog colours in 17, shadow mode in 18-19, smoothing in 20-21. Two vertex lights, one
// pixel light, fog of two colours, mode 3 and smoothing 1 give 0x1D0103.
int cShader::GetLightingKey(int sunOn, int vertexLights, int pixelLights, int shadowsWanted)
{
  const TYN::cSceneLights& lights = TYN::g_SceneLights;
  int key = ((vertexLights + 1) & 0xFF) | ((pixelLights & 0xFF) << 8);
  if (lights.m_iFogMode != 0) key |= 0x10000;
  if (lights.FogColorsEqual()) key |= 0x20000;
  const int mode = lights.m_iShadowMappingMode;
  // The shadow bits stay 0 when no shadow is drawn, so changing the shadow settings does not split
  // variants that ignore them.
  if (sunOn && shadowsWanted && mode != 0) {
    key |= (mode & 3) << 18;
    key |= (lights.m_iShadowSmoothing & 3) << 20;
  }
  return key;
}

void cShader::WriteLightingTexts(const char* vertexSource, const char* pixelSource, uint32_t templateFlags,
                                 const cLightingSituation& situation, cString& vertexText, cString& pixelText)
{
  cShaderText vertex(vertexSource);
  vertex.Line("");
  // Each function is appended only if the template's flags say it wants it; an unrequested one is
  // left out along with its uniforms.
  if (templateFlags & kHasVSLighting) WriteVertexLighting(vertex, situation);

  cShaderText pixel(pixelSource);
  pixel.Line("");
  // Written whatever the flags, because both GetPSLighting and the two-colour form of ApplyFog
  // read the sun's direction.
  pixel.Uniform("uniform mediump vec3 tyn_DLightDir;");
  pixel.Uniform("uniform mediump vec3 tyn_DLightColor;");
  if (templateFlags & kHasPSLighting) WritePixelLighting(pixel, situation);
  if (templateFlags & kHasFog) WriteFog(pixel, situation);

  vertexText.SetStr(vertex.GetStr());
  pixelText.SetStr(pixel.GetStr());
}

// Finds the template's variant for the current scene lights or builds it. Returns null without a
// template or when the generated program fails to compile or link, so callers must check.
cShader* cShader::GetLightingVariant(cShader* shaderTemplate, int sunOn, int vertexLights, int pixelLights,
                                     int shadowsWanted, int normalMap)
{
  if (!shaderTemplate) return nullptr;
  const TYN::cSceneLights& lights = TYN::g_SceneLights;
  cLightingSituation s;
  // The counts are capped before the key is made, so 10 vertex lights and 8 share one variant.
  s.m_iVertexLights = std::min(vertexLights, 8);
  s.m_iPixelLights = std::min(pixelLights, 4);
  s.m_bShadows = sunOn && lights.m_iShadowMappingMode != 0 && shadowsWanted != 0;
  const int key = GetLightingKey(sunOn, s.m_iVertexLights, s.m_iPixelLights, s.m_bShadows ? 1 : 0);

  // A key is unique only within one template, so the base has to match as well.
  for (cShader* shader = g_pFirstShader; shader; shader = shader->m_pNextShader) {
    if (shader->m_pBaseShader == shaderTemplate && shader->m_iKey == key) return shader;
  }

  // The shadow mode is copied even when shadows are off; the writers look at it only under
  // m_bShadows.
  s.m_iShadowMode = lights.m_iShadowMappingMode;
  s.m_iShadowSmoothing = lights.m_iShadowSmoothing;
  s.m_iFogMode = lights.m_iFogMode;
  s.m_bFogColorsEqual = lights.FogColorsEqual();
  s.m_bNormalMap = normalMap != 0;

  cShader* variant = new cShader();
  variant->m_iKey = key;
  variant->m_pBaseShader = shaderTemplate;
  // A template already being deleted takes no new entries in its variant table.
  if (!shaderTemplate->m_bBeingDeleted) shaderTemplate->m_cVariants.AddItem(variant, variant->m_iSerial);

  const uint32_t flags = shaderTemplate->m_iFlags;
  cString vertexText, pixelText;
  WriteLightingTexts(shaderTemplate->m_sVSSource.GetStr(), shaderTemplate->m_sPSSource.GetStr(), flags, s,
                     vertexText, pixelText);
  // The flag is made to equal the template's in both directions, before the compile.
  if (flags & kNotGenerated) variant->m_iFlags |= kNotGenerated;
  else variant->m_iFlags &= ~kNotGenerated;

  // On failure the half-made variant is deleted here and must not be used again.
  if (!variant->CompileAndLink(vertexText.GetStr(), pixelText.GetStr())) {
    delete variant;
    return nullptr;
  }

  if ((flags & kHasFog) && s.m_iFogMode != 0) {
    const TYN::cSceneLights& fog = lights;
    // The second value makes the fog's exponent -4 at the end distance. From 100 to 500 it is
    // -0.01, so at 500 exp(-4) leaves about 2 percent of the original colour.
    variant->SetConstantByName("fogRange", fog.m_fFogStart, -4.0f / (fog.m_fFogEnd - fog.m_fFogStart), 0, 0);
    variant->SetConstantByName("fogColor1", fog.m_vFogColor1.x, fog.m_vFogColor1.y, fog.m_vFogColor1.z, 0);
    variant->SetConstantByName("fogColor2", fog.m_vFogColor2.x, fog.m_vFogColor2.y, fog.m_vFogColor2.z, 0);
  }

  // The template's stored defaults, a default of a fog value's name
  // replacing it.
  cIdTable<cShaderUniform>& defaults = shaderTemplate->m_cUniformList;
  // GetNext takes no record, so the position of the walk is kept outside this loop; a second walk
  // of the same table inside the body would disturb it.
  for (cShaderUniform* record = defaults.GetFirst(); record; record = defaults.GetNext()) {
    cString name(record->m_sName);
    // A non-negative m_iArraySize marks the record of one array element and is that element's
    // index. The name is cut at its last bracket because the element setters take the index
    // separately.
    const bool element = record->m_iArraySize >= 0;
    if (element) name.TruncateAtLast('[');
    const unsigned int index = element ? (unsigned int)record->m_iArraySize : 0;
    const float* v = record->m_pValues;
    if (!record->m_iMatrix && !element) variant->SetConstantByName(name.GetStr(), v[0], v[1], v[2], v[3]);
    else if (!record->m_iMatrix)
      variant->SetConstantArrayElementByName(name.GetStr(), index, v[0], v[1], v[2], v[3]);
    else if (!element) variant->SetConstantMatrixByName(name.GetStr(), record->m_iComponents, v);
    else variant->SetConstantMatrixArrayElementByName(name.GetStr(), index, record->m_iComponents, v);
  }
  return variant;
}
