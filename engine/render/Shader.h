// cShader: one GLSL program of the engine.
//
// A shader compiles and links a vertex and a pixel source (GLSL ES precision
// words are removed and "#version 110" is put in front), learns the
// program's active uniforms and vertex attributes, and keeps the locations
// of the names the engine supplies itself ("tyn_..." matrices and frame
// values, the texture samplers, the engine's attribute names) in fixed
// fields, so supplying them at draw time costs one comparison with -1.
//
// Every draw goes: MakeActive; the uniform values of the draw; one attribute
// setter per vertex attribute; one draw operation. The draw brings the
// matrices and frame values up to date itself.
//
// Uniform values come three ways: stored values set by name (uploaded at the
// next MakeActive when they changed), immediate values written to GL at once
// (they last until the next MakeActive), and the values the engine supplies
// by itself (camera, world, orthographic and shadow matrices, time,
// resolution, the render-to-image flip, texture rectangles).
//
// Every shader is linked into one process-wide list, newest or most recently
// taken (AddRef) first. Main thread only, with the GL context current.
#pragma once

#include <cstdint>

#include "core/base/IdTable.h"
#include "core/base/MathTypes.h"
#include "core/base/String.h"

class cImage;
struct cMeshFeatures;
struct cLightingSituation;
namespace TYN {
class cViewSource;
}

// One active float uniform of a program, or a stored default of a template.
class cShaderUniform {
 public:
  cShaderUniform() = default;
  ~cShaderUniform() { delete[] m_pValues; }
  cShaderUniform(const cShaderUniform&) = delete;
  cShaderUniform& operator=(const cShaderUniform&) = delete;

  // The floats one element holds: components, or dimension x dimension for a
  // matrix.
  int GetElementSize() const { return m_iMatrix ? m_iComponents * m_iComponents : m_iComponents; }

  // The name as GL reports it, cut at its last "[".
  cString m_sName;
  int m_iMatrix = 0;      // 1 for a matrix uniform
  int m_iLocation = -1;   // location of element 0
  int m_iComponents = 4;  // 1 to 4; the dimension (2, 3, 4) of a matrix
  int m_iArraySize = 1;   // elements as GL reports them
  cShaderUniform* m_pNextPending = nullptr;
  bool m_bPending = false;
  // Element size x array size floats (for a template record: as stored).
  float* m_pValues = nullptr;
};

// One active vertex attribute of a program.
class cShaderAttrib {
 public:
  cString m_sName;
  int m_iMatrix = 0;
  int m_iLocation = -1;
  int m_iComponents = 4;  // 1 to 4; the dimension of a matrix
};

class cShader {
 public:
  // Flags.
  enum : uint32_t {
    kWorldChanged = 0x1,
    kViewChanged = 0x2,
    kProjChanged = 0x4,
    kWorldNormalChanged = 0x8,
    kOrthoChanged = 0x10,
    kBindSamplers = 0x20,     // samplers wait for their units; every matrix counts as changed
    kSpriteUniforms = 0x80,   // "tyn_spritepos" or "tyn_spritesize" is active
    kDisableArrays = 0x100,   // attribute arrays of the previous shader wait to be disabled
    kNotGenerated = 0x200,    // user, screen-quad or shadow shader: meshes use it unchanged
    kHasFog = 0x400,          // the pixel source declares ApplyFog
    kHasPSLighting = 0x800,   // the pixel source declares GetPSLighting
    kHasVSLighting = 0x1000,  // the vertex source declares GetVSLighting
    kTemplateFlags = 0x1c00,  // any of them: a template, compiled per lighting variant
    kShadowProjChanged = 0x4000,
  };

  // The engine's vertex attribute slots.
  enum EngineAttrib {
    kAttribPosition = 0,
    kAttribNormal,
    kAttribTangent,
    kAttribBinormal,
    kAttribColor,
    kAttribUV,
    kAttribBoneWeights,
    kAttribBoneIndices,
    kEngineAttribCount
  };

  // Primitive codes of the draw operations (any other code draws triangles).
  enum Primitive {
    kTriangles = 0,
    kTriangleStrip = 1,
    kTriangleFan = 2,
    kLineLoop = 3,
    kLines = 4,
    kPoints = 5,
  };

  // An empty, invalid shader with a new GL program, at the head of the list.
  cShader();
  ~cShader();
  cShader(const cShader&) = delete;
  cShader& operator=(const cShader&) = delete;

  // --- the list and references ---

  // Reference count + 1; the shader moves to the head of the list.
  void AddRef();
  // Reference count - 1, reported when it falls below 0; never deletes.
  void Release();
  int GetRefCount() const { return m_iRefCount; }
  static cShader* GetFirstShader() { return g_pFirstShader; }
  cShader* GetNextShader() const { return m_pNextShader; }
  static unsigned int GetShaderCount() { return g_iShaderCount; }

  // --- program ---

  void CreateProgram();
  void DeleteProgram();
  uint32_t GetProgram() const { return m_iProgram; }
  // The vertex name, empty when it has none.
  const char* GetName() const { return m_sVSName.GetStr(); }
  const char* GetPixelName() const { return m_sPSName.GetStr(); }
  // Names shown in the compile and link messages.
  void SetNames(const char* vertexName, const char* pixelName);

  // Compiles, links and introspects; the answer is the valid flag. Compiling
  // again into the same program detaches the previous pair of shader objects
  // first.
  bool CompileAndLink(const char* vertexText, const char* pixelText);
  bool IsValid() const { return m_bValid; }
  void SetValid(bool valid) { m_bValid = valid; }
  // A user shader from two files (read folder or write folder) or from two
  // texts, taken by SetSources (ShaderCommands.cpp).
  void LoadFromFiles(const char* vertexPath, const char* pixelPath);
  void LoadFromStrings(const char* vertexText, const char* pixelText);

  uint32_t GetFlags() const { return m_iFlags; }
  void SetFlags(uint32_t flags) { m_iFlags |= flags; }
  void ClearFlags(uint32_t flags) { m_iFlags &= ~flags; }
  bool IsTemplate() const { return (m_iFlags & kTemplateFlags) != 0; }

  cShader* GetBase() const { return m_pBaseShader; }
  int GetKey() const { return m_iKey; }
  // The sources as compiled (precision words removed), or a template's
  // sources as given.
  const char* GetVertexSource() const { return m_sVSSource.GetStr(); }
  const char* GetPixelSource() const { return m_sPSSource.GetStr(); }
  const char* GetVertexLog() const { return m_sVSLog.GetStr(); }
  const char* GetPixelLog() const { return m_sPSLog.GetStr(); }
  const char* GetLinkLog() const { return m_sLinkLog.GetStr(); }

  // --- introspection ---

  // Active float uniforms found by the last link (arrays once, by their bare
  // name; samplers and other types are not counted).
  int GetUniformCount() const { return m_iNumUniforms; }
  cShaderUniform* GetUniform(const char* name) const;
  cShaderUniform* GetFirstUniform() { return m_cUniformList.GetFirst(); }
  cShaderUniform* GetNextUniform() { return m_cUniformList.GetNext(); }
  // Supported active attributes found by the last link.
  int GetAttribCount() const { return m_iNumAttribs; }
  // -1 for a null name or a name the program lacks.
  int GetAttribLocation(const char* name) const;
  cShaderAttrib* GetFirstAttrib() { return m_cAttribList.GetFirst(); }
  cShaderAttrib* GetNextAttrib() { return m_cAttribList.GetNext(); }
  // The location of one of the engine's attribute names, -1 when absent.
  int GetAttribSlot(EngineAttrib slot) const { return m_iAttribLocs[slot]; }

  // --- activation, attributes and draws ---

  // Makes the shader current and brings every engine-supplied value and the
  // pending stored values up to date.
  void MakeActive();
  // No shader current; every enabled attribute array is disabled.
  static void ClearActive();
  bool IsActive() const;

  // Points an attribute location at float data (never normalised), or at
  // unsigned bytes. The engine tracks locations 0 to 15; a location outside
  // them is passed over.
  void SetAttribFloat(int location, int components, int stride, const void* data);
  void SetAttribUByte(int location, int components, int stride, bool normalise, const void* data);

  // Draws from the index or vertex data the caller bound or pointed at.
  void DrawIndices(int count, const unsigned short* indices, int primitive);
  void DrawIndicesInt(int count, const unsigned int* indices, int primitive);
  void DrawPrimitives(int primitive, int first, int count);
  void DrawTriangles(int first, int count);

  // --- stored values (uploaded at the next MakeActive when changed) ---

  void SetConstantByName(const char* name, float x, float y, float z, float w);
  void SetConstantArrayElementByName(const char* name, unsigned int index, float x, float y, float z,
                                     float w);
  // count floats are given; at most dimension x dimension of them are used.
  void SetConstantMatrixByName(const char* name, int count, const float* values);
  void SetConstantMatrixArrayElementByName(const char* name, unsigned int index, int count,
                                           const float* values);

  // --- immediate values (written now; they last until the next MakeActive) ---

  void SetUniform4(const char* name, float x, float y, float z, float w);
  void SetUniformArrayElement(const char* name, unsigned int index, float x, float y, float z, float w);
  // values holds components x array size floats.
  void SetUniformFromArray(const char* name, const float* values);

  // --- the values of every draw of a 3D object, by slot ---

  enum DrawValue {
    kDrawDiffuse,       // "tyn_MeshDiffuse"
    kDrawEmissive,      // "tyn_MeshEmissive"
    kDrawObjectPos,     // "tyn_ObjPos"
    kDrawSunDirection,  // "tyn_DLightDir"
    kDrawSunColor,      // "tyn_DLightColor"
    kDrawAmbient,       // "tyn_LightAmbient"
    kDrawVSLightPos,    // "tyn_VSLight1Pos" .. "tyn_VSLight8Pos"
    kDrawVSLightColor = kDrawVSLightPos + 8,
    kDrawPSLightPos = kDrawVSLightColor + 8,  // "tyn_PSLight1Pos" .. "tyn_PSLight4Pos"
    kDrawPSLightColor = kDrawPSLightPos + 4,
    kDrawValueCount = kDrawPSLightColor + 4
  };
  static const char* GetDrawValueName(int slot);
  // The uniform of the slot set both as an immediate and as its stored
  // value, so that the next activation has nothing to put back for it and a
  // run of draws with equal values calls GL once. A uniform the shader lacks
  // is skipped; the shader is made active first.
  void SetDrawValue(int slot, float x, float y, float z, float w);

  // --- engine-supplied values ---

  // Camera, world, orthographic and shadow matrices that changed, and the
  // sampler units and texture rectangles on first use.
  void UpdateMatrices();
  // Front-face winding, time, resolution, flip, camera position, shadow
  // parameters; every time.
  void UpdateFrameUniforms();
  // Once per frame: every shader takes the view source's changes.
  static void UpdateCameraMatrices();
  static void SetOrthoMatrix(const Matrix4& matrix);
  static void SetShadowProjMatrix(const Matrix4& matrix);
  // The first shadow projection.
  static const Matrix4& GetShadowProjMatrix();
  static void SetShadowProjMatrices(const float* values);  // 64 floats
  static void SetShadowParams2(float x, float y, float z, float w);

  // The world and normal matrices of the object being drawn: each is taken
  // (and marked changed) only when it differs in an element.
  void SetWorldMatrix(const Matrix4& world);
  void SetWorldNormalMatrix(const Matrix3& normal);
  const Matrix4& GetWorldMatrix() const { return m_matWorld; }
  const Matrix4& GetViewMatrix() const { return m_matView; }
  const Matrix4& GetProjMatrix() const { return m_matProj; }

  // Binds a texture stage (0 to 7; null unbinds) and records the part of the
  // texture the image covers (the whole texture unless useImageRect).
  void SetImageStage(cImage* image, unsigned int stage, bool useImageRect);
  // Records a stage's UV offset and scale.
  void SetUVBounds(unsigned int stage, float offsetU, float offsetV, float scaleU, float scaleV);

  // --- generated mesh shaders (MeshShaderGen.cpp) ---

  // The feature key of a mesh (render/MeshShaderGen.h).
  static int GetMeshKey(const cMeshFeatures& mesh);
  // The program shared by every mesh of the mesh's key, generated on first
  // need (valid or not); never null. The caller holds it with AddRef.
  static cShader* GetMeshShader(const cMeshFeatures& mesh);
  // The vertex and pixel texts generated for a mesh.
  static void WriteMeshShaderTexts(const cMeshFeatures& mesh, cString& vertexText, cString& pixelText);
  // One of the four depth-only programs of the shadow pass (plain or skinned,
  // with or without alpha test); a skinned one grows to the bone count asked.
  static cShader* GetShadowShader(int boneCount, int alphaTest);
  // Deletes the four programs: the next request writes each anew, for its
  // own bone count.
  static void DeleteShadowShaders();
  // Writes and compiles a shadow-map program into the shader.
  static void GenerateShadowShader(cShader* shader, int boneCount, int alphaTest);

  // Takes a program's two source texts. Sources that declare GetVSLighting,
  // GetPSLighting or ApplyFog make the shader a template: they are stored,
  // the shader is valid, and each lighting situation gets a compiled variant.
  // Other sources are compiled at once. The answer is the valid flag.
  bool SetSources(const char* vertexText, const char* pixelText);

  // --- lighting variants (LightingVariants.cpp) ---

  // The lighting key of a situation, from the counts as passed in.
  static int GetLightingKey(int sunOn, int vertexLights, int pixelLights, int shadowsWanted);
  // The template's compiled variant for the situation (at most 8 vertex and
  // 4 pixel lights), made on first need; null when it does not compile.
  static cShader* GetLightingVariant(cShader* shaderTemplate, int sunOn, int vertexLights, int pixelLights,
                                     int shadowsWanted, int normalMap);
  // A variant's texts: a template's sources with the lighting and fog
  // functions its flags ask for written after them.
  static void WriteLightingTexts(const char* vertexSource, const char* pixelSource, uint32_t templateFlags,
                                 const cLightingSituation& situation, cString& vertexText,
                                 cString& pixelText);

  // --- the built-in programs ---

  // Makes and compiles the six built-in programs (each pointer only when
  // null).
  static void CreateDefaultShaders();
  // 2D programs in virtual-resolution space: vertex colour; texture x vertex
  // colour; vertex colour with the texture's alpha (text).
  static cShader* GetShaderColor() { return g_pShaderColor; }
  static cShader* GetShaderTexColor() { return g_pShaderTexColor; }
  static cShader* GetShaderFont() { return g_pShaderFont; }
  // A texture over the whole viewport for positions -1..1.
  static cShader* GetShaderScreenQuad() { return g_pShaderQuad; }
  // 3D programs through the camera's view-projection.
  static cShader* GetShader3DTexColor() { return g_pShader3DTexColor; }
  static cShader* GetShader3DColor() { return g_pShader3DColor; }

 private:
  // The steps of CompileAndLink. Compiling takes the sources and logs and
  // gives both shader objects, or reports and gives false (nothing left to
  // delete). Linking detaches the previous pair, attaches and links this
  // one, and reports a failure. Reading the uniforms and the attributes
  // fills the tables and the fixed locations from the linked program.
  bool CompileStages(const char* vertexText, const char* pixelText, uint32_t* vs, uint32_t* ps);
  bool LinkStages(uint32_t vs, uint32_t ps);
  void ReadUniforms();
  void ReadAttributes();
  // The pending list and the uniform and attribute tables emptied.
  void ClearIntrospection();
  void PushPending(cShaderUniform* uniform);
  void UploadPending();
  void TakeCameraMatrices(TYN::cViewSource* camera);
  // Valid and active, or reported; draw preparation and the lazy disable.
  bool CheckDraw(bool reportInvalid);
  void PrepareDraw();
  void DisableArrays();
  void SetAttrib(int location, int components, unsigned int type, bool normalise, int stride,
                 const void* data);
  // Stores the first floats of a stored-value setter into a uniform at an
  // element, queueing it when a value changed.
  void StoreValues(cShaderUniform* uniform, unsigned int element, const float* values, int count);
  // The stored-value setters, by name or for one array element.
  void StoreVector(const char* name, bool byName, unsigned int index, const float* values);
  void StoreMatrix(const char* name, bool byName, unsigned int index, int count, const float* values);
  // A template's record of that name, made or reshaped to hold size floats.
  cShaderUniform* TemplateRecord(const char* name, int matrix, int components, int arraySize, int size);
  // The uniform for an immediate setter: the shader made active; null when
  // absent or (reported with the message) a matrix.
  cShaderUniform* ImmediateUniform(const char* name, const char* matrixMessage);

  void LinkAtHead();
  void Unlink();

  uint32_t m_iProgram = 0;
  cString m_sVSName;
  cString m_sPSName;
  bool m_bValid = false;
  bool m_bBeingDeleted = false;
  cShader* m_pBaseShader = nullptr;
  int m_iKey = 0;
  cIdTable<cShader> m_cVariants{16};
  uint32_t m_iSerial = 0;  // the key of this shader in its template's variants table
  cString m_sVSSource;
  cString m_sPSSource;

  int m_iMatrixLocs[12];
  int m_iNumUniforms = 0;
  cIdTable<cShaderUniform> m_cUniformList{256};
  cShaderUniform* m_pPendingHead = nullptr;
  int m_iFrameLocs[7];
  int m_iTextureLocs[8];
  int m_iCubeMapLocs[8];
  int m_iTextureBoundsLocs[8];
  int m_iUVBoundsLocs[8];
  float m_fTextureBounds[8][4];
  float m_fUVBounds[8][4];
  uint32_t m_iTextureBoundsDirty = 0;
  uint32_t m_iUVBoundsDirty = 0;
  int m_iShadowMapLocs[4];
  int m_iAttribLocs[kEngineAttribCount];
  cShaderUniform* m_pDrawUniforms[kDrawValueCount] = {};
  cIdTable<cShaderAttrib> m_cAttribList{8};
  int m_iNumAttribs = 0;
  uint32_t m_iFlags = kBindSamplers;

  TYN::cViewSource* m_pLastCamera = nullptr;
  Matrix4 m_matProj;
  Matrix4 m_matView;
  Matrix4 m_matWorld;
  Matrix3 m_matWorldNormal;

  cString m_sVSLog;
  cString m_sPSLog;
  cString m_sLinkLog;
  int m_iRefCount = 0;

  // The shader objects attached to the program by the last successful
  // compile (deleted, but attached until detached or the program goes).
  uint32_t m_iAttachedVS = 0;
  uint32_t m_iAttachedPS = 0;

  cShader* m_pPrevShader = nullptr;
  cShader* m_pNextShader = nullptr;

  static cShader* g_pFirstShader;
  static cShader* g_pLastShader;
  static unsigned int g_iShaderCount;
  static uint32_t g_iSerialCounter;

  static cShader* g_pShaderColor;
  static cShader* g_pShaderTexColor;
  static cShader* g_pShaderFont;
  static cShader* g_pShaderQuad;
  static cShader* g_pShader3DTexColor;
  static cShader* g_pShader3DColor;
};

namespace TYN {
// The shader table of the shader commands.
extern cIdTable<cShader> g_Shaders;
}  // namespace TYN
