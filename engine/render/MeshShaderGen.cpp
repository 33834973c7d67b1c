// Generated mesh shaders: a mesh without a shader of its own is drawn with a
// program written from its features, one program per feature key shared by
// every mesh with that key; and the four depth-only programs of the shadow
// pass.
#include "render/Shader.h"

#include "render/MeshShaderGen.h"
#include "render/ShaderText.h"
#include "render/SceneLighting.h"

#include <cstring>
#include <string>

namespace {

// The features that shape a program, from a mesh's features.
struct cConditions {
  bool lit;      // normals, and the owner is lit
  bool uv;       // "uv"
  bool uv1;      // "uv1"
  bool colors;   // "color"
  bool skinned;  // bones, with `bones` of them
  int bones;
  bool tangents;     // "tangent" and "binormal"
  bool image[3];     // an image on stage 0, 1, 2
  bool lightMap;     // stage 1 holds a light map
  bool normalMap;    // lit, with a normal map on stage 2
  bool normalImage;  // stage 2 holds a normal map (lit or not)
  bool partial[3];   // the stage's image covers only part of its texture
  bool alphaTest;
  bool fog;  // the owner takes fog and the scene has it
};

cConditions ConditionsOf(const cMeshFeatures& mesh)
{
  cConditions c;
  c.lit = mesh.m_bNormals && mesh.m_bLit;
  c.uv = mesh.m_bUVs;
  c.uv1 = mesh.m_bUV1;
  c.colors = mesh.m_bVertColors;
  c.skinned = mesh.m_bValidBones;
  // Forced to 0 without skinning, so a leftover bone count cannot make two keys for what is the
  // same program.
  c.bones = c.skinned ? mesh.m_iNumBones : 0;
  // Both attributes have to be there. With one of them alone VertexText treats the mesh as having
  // neither and derives the pair from the normal.
  c.tangents = mesh.m_bTangents && mesh.m_bBinormals;
  for (int i = 0; i < 3; ++i) {
    c.image[i] = mesh.m_bImage[i];
    // A partial flag without an image is dropped, since it would otherwise split keys over a
    // rectangle that no look-up uses.
    c.partial[i] = c.image[i] && mesh.m_bImagePartial[i];
  }
  c.lightMap = c.image[1] && mesh.m_bLightMap;
  c.normalImage = c.image[2] && mesh.m_bNormalMap;
  // The map needs a normal to bend and lighting to show it, so an unlit mesh with a normal map
  // gets the plain program.
  c.normalMap = c.lit && c.normalImage;
  c.alphaTest = mesh.m_bAlphaTest;
  // The scene's fog mode takes part, so the same mesh gets another key, and with it another
  // program, when the scene's fog is switched on or off.
  c.fog = mesh.m_bFog && TYN::g_SceneLights.m_iFogMode != 0;
  return c;
}

// A normal map read through uvVarying on a mesh without uvs: the varying is
// declared in both texts and written as zero, so the program still links.
bool NeedsZeroUV(const cConditions& c) { return c.normalMap && !c.uv && !(c.uv1 && !c.image[1]); }

// The bone arrays and the dual-quaternion transform, each followed by a
// blank line.
void WriteBoneDeclarations(cShaderText& t, int bones)
{
  const std::string n = std::to_string(bones);
  t.Line("attribute highp vec4 boneweights;");
  t.Line("attribute mediump vec4 boneindices;");
  // Both arrays are exactly as long as the bone count, so the indices in boneindices have to stay
  // below it.
  t.Line("uniform highp vec4 tyn_bonequats1[" + n + "];");
  t.Line("uniform highp vec4 tyn_bonequats2[" + n + "];");
  t.Line("");
  t.Line("highp vec3 transformDQ( highp vec3 p, highp vec4 q1, highp vec4 q2 )");
  t.Line("{");
  // Rotates p by the quaternion q1. The shortcut holds for unit length only, which is why
  // WriteSkinning normalises before it calls this.
  t.Line("    p += 2.0 * cross( q1.xyz, cross(q1.xyz, p) + q1.w*p );");
  // Adds the translation, which a dual quaternion holds as twice the product of its dual part q2
  // and the conjugate of q1.
  t.Line("    p += 2.0 * (q1.w*q2.xyz - q2.w*q1.xyz + cross(q1.xyz,q2.xyz));");
  t.Line("    return p;");
  t.Line("}");
  t.Line("");
}

// The skinned position `pos` from four weighted bones.
void WriteSkinning(cShaderText& t)
{
  // The blend is a plain weighted sum of the four bones' quaternions, done alike for q1 and q2.
  // The names q1, q2 and pos are used again by the lines VertexText writes after this.
  t.Line("    highp vec4 q1 = tyn_bonequats1[ int(boneindices.x) ] * boneweights.x;");
  t.Line("    q1 += tyn_bonequats1[ int(boneindices.y) ] * boneweights.y;");
  t.Line("    q1 += tyn_bonequats1[ int(boneindices.z) ] * boneweights.z;");
  t.Line("    q1 += tyn_bonequats1[ int(boneindices.w) ] * boneweights.w;");
  t.Line("    highp vec4 q2 = tyn_bonequats2[ int(boneindices.x) ] * boneweights.x;");
  t.Line("    q2 += tyn_bonequats2[ int(boneindices.y) ] * boneweights.y;");
  t.Line("    q2 += tyn_bonequats2[ int(boneindices.z) ] * boneweights.z;");
  t.Line("    q2 += tyn_bonequats2[ int(boneindices.w) ] * boneweights.w;");
  // A sum of unit quaternions is shorter than one. Half of (0,0,0,1) and half of (0,0,1,0), no
  // turn and a half turn about z, give (0,0,0.5,0.5) of length 0.707; scaled by 1.414 it is the
  // quarter turn between them.
  t.Line("    highp float len = 1.0/length(q1);");
  t.Line("    q1 *= len;");
  // Uses the q1 already normalised above, so the order matters. Taking out the share of q2 along
  // q1 keeps the two perpendicular, as a rigid transform requires; without it the translation
  // would be off.
  t.Line("    q2 = (q2 - q1*dot(q1,q2)) * len;");
  t.Line("    highp vec4 pos = vec4( transformDQ(position,q1,q2), 1.0 );");
}

// Writes the declarations first and main after them, testing the same conditions in both halves. A
// name used in main under some condition has to be declared above under that condition, and its
// varying has to match the one in PixelText.
std::string VertexText(const cConditions& c)
{
  cShaderText t;
  t.Line("attribute highp vec3 position;");
  if (c.lit) {
    t.Line("attribute mediump vec3 normal;");
    t.Line("varying highp vec3 posVarying;");
    t.Line("varying mediump vec3 normalVarying;");
    t.Line("varying mediump vec3 lightVarying;");
    // A prototype without a body. SetSources searches for this exact wording to set
    // kHasVSLighting, so a changed space here has to be changed there as well.
    t.Line("mediump vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos );");
    t.Line("");
    // Skinned vertices get no world matrix: the bones have to carry them into world space
    // themselves, because tyn_ViewProj is applied straight to the result.
    if (!c.skinned) {
      t.Line("uniform highp mat3 tyn_WorldNormal;");
      t.Line("uniform highp mat4 tyn_World;");
    }
    t.Line("uniform highp mat4 tyn_ViewProj;");
    if (c.normalMap) {
      if (c.tangents) {
        t.Line("attribute mediump vec3 tangent;");
        t.Line("attribute mediump vec3 binormal;");
      }
      t.Line("varying mediump vec3 tangentVarying;");
      t.Line("varying mediump vec3 binormalVarying;");
    }
  } else {
    t.Line("");
    if (c.fog) t.Line("varying highp vec3 posVarying;");
    if (c.skinned) {
      t.Line("uniform highp mat4 tyn_ViewProj;");
    } else if (c.fog) {
      t.Line("uniform highp mat4 tyn_World;");
      t.Line("uniform highp mat4 tyn_ViewProj;");
    } else {
      // Without light, fog or bones nothing needs the world position, so one combined matrix is
      // enough.
      t.Line("uniform highp mat4 tyn_WorldViewProj;");
    }
  }
  if (c.uv) {
    t.Line("attribute highp vec2 uv;");
    t.Line("varying highp vec2 uvVarying;");
    t.Line("uniform highp vec4 uvBounds0;");
    t.Line("");
  } else if (NeedsZeroUV(c)) {
    // Reached, for example, by a lit, normal-mapped mesh with uv1 and an image on stage 1 but no
    // uv: PixelText then reads the normal map through uvVarying. With stage 1 free it reads
    // uv1Varying instead and this is not needed.
    t.Line("varying highp vec2 uvVarying;");
    t.Line("");
  }
  if (c.uv1) {
    t.Line("attribute highp vec2 uv1;");
    t.Line("varying highp vec2 uv1Varying;");
    t.Line("uniform highp vec4 uvBounds1;");
    t.Line("");
  }
  if (c.colors) {
    t.Line("attribute mediump vec4 color;");
    t.Line("varying mediump vec4 colorVarying;");
    t.Line("");
  }
  if (c.skinned) WriteBoneDeclarations(t, c.bones);

  t.Line("void main()");
  t.Line("{ ");
  // The stored uv is scaled by xy and shifted by zw: 0.25 with a scale of 4 and an offset of -1
  // becomes 0.
  if (c.uv) t.Line("    uvVarying = uv * uvBounds0.xy + uvBounds0.zw;");
  else if (NeedsZeroUV(c)) t.Line("    uvVarying = vec2(0.0,0.0);");
  if (c.uv1) t.Line("    uv1Varying = uv1 * uvBounds1.xy + uvBounds1.zw;");
  if (c.colors) t.Line("    colorVarying = color;");
  // Local variables take the names of the missing attributes, so the lines further down that turn
  // tangent and binormal serve both cases. The normal is expected at unit length here.
  if (c.normalMap && !c.tangents) {
    t.Line("    mediump vec3 tangent;");
    // With the normal near the y axis, x and z are almost 0 and normalising them would divide by
    // nearly nothing, so a fixed x direction is used, signed by the normal's y.
    t.Line("    if ( abs(normal.y) > 0.999 ) tangent = vec3( normal.y,0.0,0.0 );");
    t.Line("    else tangent = normalize( vec3(-normal.z, 0.0, normal.x) );");
    // The cross product of normal and tangent with the tangent's zero y left out. Normal (0,0,1)
    // gives tangent (-1,0,0) and binormal (0,-1,0).
    t.Line(
        "    mediump vec3 binormal = normalize( vec3(normal.y*tangent.z, "
        "normal.z*tangent.x-normal.x*tangent.z, "
        "-normal.y*tangent.x) );");
  }
  if (c.skinned) {
    // Has to come before the lines below, since they use its pos for the position and its
    // normalised q1 for the directions.
    WriteSkinning(t);
    t.Line("    gl_Position = tyn_ViewProj * pos;");
    if (c.lit) {
      t.Line("");
      // Directions take the rotation half of transformDQ and leave out the translation. A unit q1
      // keeps their length, so no normalize is needed.
      t.Line("    normalVarying = normal + 2.0*cross( q1.xyz, cross(q1.xyz,normal) + q1.w*normal );");
      t.Line("    posVarying = pos.xyz;");
      t.Line("    lightVarying = GetVSLighting( normalVarying, posVarying );");
      if (c.normalMap) {
        t.Line("    tangentVarying = tangent + 2.0*cross( q1.xyz, cross(q1.xyz,tangent) + q1.w*tangent );");
        t.Line(
            "    binormalVarying = binormal + 2.0*cross( q1.xyz, cross(q1.xyz,binormal) + q1.w*binormal );");
      }
    } else if (c.fog) {
      t.Line("    posVarying = pos.xyz;");
    }
  } else if (c.lit) {
    t.Line("    highp vec4 pos = tyn_World * vec4(position,1.0);");
    t.Line("    gl_Position = tyn_ViewProj * pos;");
    // The matrix may carry scale, so the result is brought back to unit length before the lighting
    // function sees it.
    t.Line("    mediump vec3 norm = normalize(tyn_WorldNormal * normal);");
    t.Line("    posVarying = pos.xyz;");
    t.Line("    normalVarying = norm;");
    t.Line("    lightVarying = GetVSLighting( norm, posVarying );");
    if (c.normalMap) {
      t.Line("    tangentVarying = normalize(tyn_WorldNormal * tangent);");
      t.Line("    binormalVarying = normalize(tyn_WorldNormal * binormal);");
    }
  } else if (c.fog) {
    t.Line("    highp vec4 pos = tyn_World * vec4(position,1.0);");
    t.Line("    gl_Position = tyn_ViewProj * pos;");
    t.Line("    posVarying = pos.xyz;");
  } else {
    t.Line("    gl_Position = tyn_WorldViewProj * vec4(position,1.0);");
  }
  t.Line("}");
  return t.Text();
}

// A texture look-up through uv, through the stage's texture rectangle when
// its image covers only part of its texture.
std::string Through(const std::string& uv, bool partial, int stage)
{
  // A whole image needs no rectangle, and PixelText declares the textureBounds uniform under the
  // same partial flag.
  if (!partial) return uv;
  const std::string n = std::to_string(stage);
  // xy is the rectangle's size and zw its corner. For the right half of a texture, xy (0.5, 1) and
  // zw (0.5, 0), a u of 0 reads at 0.5 and a u of 1 at 1. The multiplication is written without
  // brackets, so uv must be a single name and not a sum.
  return uv + "*textureBounds" + n + ".xy + textureBounds" + n + ".zw";
}

// The counterpart of VertexText, built from the same conditions. The colour is gathered in steps:
// blendTex from vertex colour and second texture, light from lighting or light map, then both
// times the base texture and the mesh's colours.
std::string PixelText(const cConditions& c)
{
  cShaderText t;
  if (c.uv) {
    t.Line("varying highp vec2 uvVarying;");
    if (c.image[0]) {
      t.Line("uniform sampler2D texture0;");
      if (c.partial[0]) t.Line("uniform highp vec4 textureBounds0;");
    }
  } else if (NeedsZeroUV(c)) {
    t.Line("varying highp vec2 uvVarying;");
  }
  // Either stage may read through uv1: the second image, or the normal map when stage 1 is free.
  if (c.uv1 && (c.image[1] || c.normalImage)) t.Line("varying highp vec2 uv1Varying;");
  if (c.image[1]) {
    t.Line("uniform sampler2D texture1;");
    if (c.partial[1]) t.Line("uniform highp vec4 textureBounds1;");
  }
  if (c.colors) t.Line("varying highp vec4 colorVarying;");
  if (c.lit) {
    t.Line("varying mediump vec3 normalVarying;");
    t.Line("varying mediump vec3 lightVarying;");
    t.Line("varying highp vec3 posVarying;");
    t.Line("mediump vec3 GetPSLighting( mediump vec3 normal, highp vec3 pos );");
    if (c.normalMap) {
      t.Line("uniform sampler2D texture2;");
      if (c.partial[2]) t.Line("uniform highp vec4 textureBounds2;");
      t.Line("varying mediump vec3 tangentVarying;");
      t.Line("varying mediump vec3 binormalVarying;");
      t.Line("uniform mediump vec2 tyn_NormalScale;");
    }
  }
  if (c.fog) {
    // A lit program has declared posVarying above, and a second declaration is avoided here.
    if (!c.lit) t.Line("varying highp vec3 posVarying;");
    t.Line("mediump vec3 ApplyFog( mediump vec3 color, highp vec3 pointPos );");
  }
  t.Line("uniform mediump vec4 tyn_MeshDiffuse;");
  t.Line("uniform mediump vec4 tyn_MeshEmissive;");
  t.Line("void main()");
  t.Line("{ ");
  if (c.colors) t.Line("    mediump vec4 blendTex = colorVarying;");
  else t.Line("    mediump vec4 blendTex = vec4(1.0,1.0,1.0,1.0);");
  if (c.lit) {
    // Interpolation between vertices shortens a normal, so it is normalised again for each pixel.
    t.Line("    mediump vec3 norm = normalize(normalVarying);");
    if (c.normalMap) {
      // Follows the rule in NeedsZeroUV. If the choice of coordinates changes here, it has to
      // change there too, or the program reads a varying that was not declared.
      const std::string uv = (c.uv1 && !c.image[1]) ? "uv1Varying" : "uvVarying";
      t.Line("    mediump vec2 texture2UV = " + Through(uv, c.partial[2], 2) + ";");
      t.Line("    mediump vec3 normalmap = texture2D(texture2, texture2UV*tyn_NormalScale).xyz;");
      // Texels hold 0 to 1 and directions run from -1 to 1: 0.5 becomes 0 and 1 stays 1.
      t.Line("    normalmap = normalmap * 2.0 - 1.0;");
      t.Line("    mediump vec3 tangent = normalize(tangentVarying);");
      t.Line("    mediump vec3 binormal = normalize(binormalVarying);");
      // The columns are tangent, binormal and normal, so a texel pointing straight out, (0,0,1)
      // after unpacking, gives back the interpolated normal.
      t.Line("    mediump mat3 TBN = mat3( tangent, binormal, norm );");
      t.Line("    norm = TBN * normalmap;");
    }
    t.Line("    mediump vec3 light = lightVarying + GetPSLighting( norm, posVarying ); ");
  } else {
    t.Line("    mediump vec3 light = vec3(1.0,1.0,1.0);");
  }
  if (c.image[1]) {
    if (c.uv1 || c.uv) {
      // The second image prefers its own coordinates and shares the first set when the mesh has no
      // uv1.
      const std::string uv = c.uv1 ? "uv1Varying" : "uvVarying";
      t.Line("    mediump vec4 tex1 = texture2D(texture1, " + Through(uv, c.partial[1], 1) + ");");
    } else {
      t.Line("    mediump vec4 tex1 = vec4(1.0,1.0,1.0,1.0);");
    }
    // A light map adds to the computed lights on a lit mesh. On an unlit one it replaces the
    // constant white, as adding to that would leave nothing darker than full light.
    if (c.lightMap) t.Line(c.lit ? "    light += tex1.rgb;" : "    light = tex1.rgb;");
    else t.Line("    blendTex *= tex1 * 2.0;");
  }
  if (c.uv && c.image[0]) {
    t.Line("    mediump vec4 texColor = texture2D(texture0, " + Through("uvVarying", c.partial[0], 0) + ");");
    // The light has an alpha of 1, so it changes the colour but not the opacity. Emissive is added
    // last and is therefore not dimmed by light or textures.
    t.Line("    gl_FragColor = texColor * blendTex * vec4(light,1.0) * tyn_MeshDiffuse + tyn_MeshEmissive;");
  } else {
    t.Line("    gl_FragColor = blendTex * vec4(light,1.0) * tyn_MeshDiffuse + tyn_MeshEmissive;");
  }
  // Tests the finished alpha, after vertex colour, diffuse and emissive, not the texture's alpha
  // alone.
  if (c.alphaTest) t.Line("    if ( gl_FragColor.a < 0.5 ) discard;");
  // Fog comes after emissive, so glowing parts fade with distance as well, and it leaves alpha
  // alone.
  if (c.fog) t.Line("    gl_FragColor.rgb = ApplyFog( gl_FragColor.rgb, posVarying );");
  t.Line("}");
  return t.Text();
}

// The shadow pass's programs: plain and skinned, each without and with
// alpha test, and the bone count each skinned one was written for.
cShader* g_pShadowShaders[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};  // [skinned][alpha test]
// Lets GetShadowShader tell whether the existing program's bone arrays are long enough for the
// next mesh.
int g_iShadowBones[2] = {0, 0};                                              // [alpha test]

}  // namespace

// Packs the conditions into one int, with the bone count in bits 8 to 15. A lit mesh with uvs and
// an image on stage 0 gets 0x1 + 0x2 + 0x4 + 0x40000 = 0x40007; adding a skeleton of 24 bones adds
// 0x1810.
int cShader::GetMeshKey(const cMeshFeatures& mesh)
{
  const cConditions c = ConditionsOf(mesh);
  // The lowest bit is set for all meshes, so a mesh's key is not 0 even without any features.
  int key = 0x1;
  if (c.lit) key |= 0x2;
  if (c.uv) key |= 0x4;
  if (c.uv1) key |= 0x8;
  if (c.skinned) key |= 0x10 | ((c.bones & 0xFF) << 8);
  if (c.lightMap) key |= 0x20;
  if (c.alphaTest) key |= 0x40;
  if (c.fog) key |= 0x80;
  if (c.normalMap) key |= 0x10000;
  if (c.colors) key |= 0x20000;
  if (c.image[0]) key |= 0x40000;
  if (c.partial[0]) key |= 0x80000;
  if (c.image[1]) key |= 0x100000;
  if (c.partial[1]) key |= 0x200000;
  // The rectangle of stage 2 counts only with the normal map in use, because PixelText does not
  // read that stage otherwise.
  if (c.normalMap && c.partial[2]) key |= 0x400000;
  return key;
}

// One set of conditions feeds both texts, which keeps their varyings in agreement.
void cShader::WriteMeshShaderTexts(const cMeshFeatures& mesh, cString& vertexText, cString& pixelText)
{
  const cConditions c = ConditionsOf(mesh);
  vertexText.SetStr(VertexText(c).c_str());
  pixelText.SetStr(PixelText(c).c_str());
}

// Looks through the list of shaders for the key and writes a new program when none has it. The
// search is linear, and the texts are built only on a miss.
cShader* cShader::GetMeshShader(const cMeshFeatures& mesh)
{
  const int key = GetMeshKey(mesh);
  for (cShader* shader = g_pFirstShader; shader; shader = shader->m_pNextShader) {
    // A shader with a base shader is passed over even when its key matches, so callers get the
    // base one.
    if (!shader->m_pBaseShader && shader->m_iKey == key) return shader;
  }
  cShader* shader = new cShader();
  shader->m_iKey = key;
  cString vertexText, pixelText;
  WriteMeshShaderTexts(mesh, vertexText, pixelText);
  shader->m_iFlags &= ~kNotGenerated;
  shader->SetSources(vertexText.GetStr(), pixelText.GetStr());
  return shader;
}

// Takes the two texts for a shader, notes which lighting and fog functions they declare, and then
// either keeps them as a template or compiles them at once. A null text counts as empty.
bool cShader::SetSources(const char* vertexText, const char* pixelText)
{
  if (!vertexText) vertexText = "";
  if (!pixelText) pixelText = "";
  struct cDeclaration {
    const char* text;
    bool inVertex;
    uint32_t flag;
  };
  static const cDeclaration kDeclarations[] = {
      {"vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos );", true, kHasVSLighting},
      {"vec3 GetPSLighting( mediump vec3 normal, highp vec3 pos );", false, kHasPSLighting},
      {"vec3 ApplyFog( mediump vec3 color, highp vec3 pointPos );", false, kHasFog},
  };
  for (const cDeclaration& d : kDeclarations) {
    // Each flag is cleared as well as set, so new texts on the same shader do not inherit flags
    // from the old ones.
    if (std::strstr(d.inVertex ? vertexText : pixelText, d.text)) m_iFlags |= d.flag;
    else m_iFlags &= ~d.flag;
  }
  // Asked after the flags are settled. A shader that is no template goes to GL now, and its result
  // is the return value.
  if (!IsTemplate()) return CompileAndLink(vertexText, pixelText);
  m_sVSSource.SetStr(vertexText);
  m_sPSSource.SetStr(pixelText);
  // For a template this means that the texts are stored, not that GL has accepted them.
  m_bValid = true;
  return true;
}

// ------------------------------------------------------------ shadow maps

cShader* cShader::GetShadowShader(int boneCount, int alphaTest)
{
  // Folds any non-zero value to 1, because it is used as an array index.
  const int alpha = alphaTest ? 1 : 0;
  if (boneCount <= 0) {
    // A reference into the table, so the assignment below also stores the new shader for later
    // calls.
    cShader*& plain = g_pShadowShaders[0][alpha];
    if (!plain) {
      plain = new cShader();
      GenerateShadowShader(plain, 0, alpha);
    }
    return plain;
  }
  cShader*& skinned = g_pShadowShaders[1][alpha];
  if (!skinned) {
    skinned = new cShader();
    GenerateShadowShader(skinned, boneCount, alpha);
  } else if (g_iShadowBones[alpha] < boneCount) {
    // The program only grows. Written for 20 bones and asked for 32, it is rewritten in the same
    // cShader, so pointers handed out earlier stay valid; asked for 20 again, it is kept.
    GenerateShadowShader(skinned, boneCount, alpha);
  }
  return skinned;
}

// The table owns these shaders. Pointers obtained from GetShadowShader are dead after this call,
// and the next request creates new ones.
void cShader::DeleteShadowShaders()
{
  for (auto& kind : g_pShadowShaders) {
    for (cShader*& shader : kind) {
      delete shader;
      shader = nullptr;
    }
  }
  // Goes back to 0 together with the pointers, so no count outlives the program it described.
  g_iShadowBones[0] = g_iShadowBones[1] = 0;
}

// Writes one shadow program into an existing shader, replacing any program it had. This serves
// both the first creation and the rewrite for more bones.
void cShader::GenerateShadowShader(cShader* shader, int boneCount, int alphaTest)
{
  if (!shader) return;
  // The shader may be the one in use when it is rewritten, so it is released before its program is
  // deleted.
  if (shader->IsActive()) ClearActive();
  shader->DeleteProgram();
  shader->CreateProgram();

  cShaderText vertex;
  vertex.Line("attribute highp vec3 position;");
  if (alphaTest) {
    vertex.Line("attribute highp vec2 uv;");
    vertex.Line("varying highp vec2 uvVarying;");
    vertex.Line("uniform highp vec4 uvBounds0;");
    // Declared for whole images too, unlike in PixelText, so whoever sets the uniforms must give
    // (1,1,0,0) there to leave the uv unchanged.
    vertex.Line("uniform highp vec4 textureBounds0;");
  }
  if (boneCount <= 0) vertex.Line("uniform highp mat4 tyn_World;");
  vertex.Line("uniform highp mat4 tyn_ShadowProj;");
  if (boneCount > 0) {
    // Recorded here rather than in GetShadowShader, next to the array size it describes.
    g_iShadowBones[alphaTest ? 1 : 0] = boneCount;
    WriteBoneDeclarations(vertex, boneCount);
  }
  vertex.Line("void main()");
  vertex.Line("{ ");
  if (boneCount > 0) WriteSkinning(vertex);
  else vertex.Line("    highp vec4 pos = tyn_World * vec4(position,1.0);");
  vertex.Line("    pos = tyn_ShadowProj * pos;");
  vertex.Line("    gl_Position = pos;");
  if (alphaTest) {
    vertex.Line("    uvVarying = uv * uvBounds0.xy + uvBounds0.zw;");
    // The rectangle is applied per vertex, after uvBounds0 has restored the real uv; the other
    // order would scale the wrong range.
    vertex.Line("    uvVarying = uvVarying * textureBounds0.xy + textureBounds0.zw;");
  }
  vertex.Append("}");

  // Without alpha test there is nothing to compute per pixel: the depth is written by the pipeline
  // itself.
  std::string pixel = "void main(){}";
  if (alphaTest) {
    // The same 0.5 limit as in PixelText, so a shadow has the holes that the texture's alpha cuts.
    pixel =
        "uniform sampler2D texture0;\n"
        "varying highp vec2 uvVarying;\n"
        "void main()\n"
        "{ \n"
        "    mediump float alpha = texture2D(texture0, uvVarying).a;\n"
        "    if ( alpha < 0.5 ) discard;\n"
        "}";
  }

  // This path goes straight to CompileAndLink and not through SetSources, so the flags are put
  // right by hand.
  shader->m_iFlags &= ~kTemplateFlags;
  shader->m_iFlags |= kNotGenerated;
  shader->CompileAndLink(vertex.GetStr(), pixel.c_str());
}
