// cMesh: one drawable triangle list of a 3D object.
//
// A mesh holds named vertex attributes with their data and an index list;
// from them it builds one interleaved GL vertex buffer and one index buffer
// (16-bit indices up to 65536 vertices, 32-bit above), its bounds, and the
// seven attribute slots that spare the shader generator and the draw a
// search by name. It carries eight texture stages with a UV offset and scale
// each, the shaders and point lights chosen for its next draw, and flags.
//
// A mesh belongs to one object (its owner, which owns it) and reads the
// owner's transform, flags, ID and skeleton while it chooses its shader and
// draws. An instance mesh holds no vertex data of its own: it draws the
// buffers of its shared source, which must outlive it.
//
// Filling a mesh: BeginVertexData (the vertex count), AddAttribute for each
// attribute, SetIndices, then ProcessVertexData. Drawing a mesh, for each
// frame: ChooseShader, InFrustum, the shader made active with the owner's
// values, Draw (MeshDraw.cpp). Main thread only, with the GL context current.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/MathTypes.h"
#include "core/base/String.h"
#include "scene3d/AABB.h"
#include "scene3d/Node.h"

struct aiMesh;
class cImage;
class cShader;
class cPointLight;
class Skeleton3D;
struct cMeshFeatures;

namespace TYN {

class Bone3D;
class Face;

// What a mesh reads of the 3D object that owns it: the object's transform
// (the owner is the object's node), its flags, its ID and its skeleton.
class cMeshOwner : public cNode {
 public:
  // The object flags a mesh reads.
  enum : uint32_t {
    kLit = 0x2,
    kVisible = 0x40,
    kAlphaTest = 0x1000,
    kFog = 0x2000,
    kReceiveShadow = 0x10000,
  };

  uint32_t GetFlags() const { return m_iFlags; }
  unsigned int GetID() const { return m_iID; }
  // Null when the object has no bones.
  Skeleton3D* GetSkeleton() const { return m_pSkeleton; }

 protected:
  uint32_t m_iFlags = 0x1284A;  // lit, depth write, visible, collision, fog, receive shadow
  unsigned int m_iID = 0;
  Skeleton3D* m_pSkeleton = nullptr;
};

// --- what the collision triangles and the bones supply to meshes ---

// A new collision face of triangle `index` with the corners in this order,
// linked in front of `next`; null when the triangle is refused (degenerate).
Face* NewCollisionFace(int index, const Vector3& v0, const Vector3& v1, const Vector3& v2, Face* next);
// The bones of a skeleton (0 for null).
int GetSkeletonBoneCount(const Skeleton3D* skeleton);
// The index of the skeleton's bone of that name, -1 when it has none.
int GetSkeletonBoneIndex(const Skeleton3D* skeleton, const char* name);
// Bone `index` of a skeleton as a node, with its box in its own space; null
// beyond the bones.
cNode* GetSkeletonBone(Skeleton3D* skeleton, int index, AABB& box);
// A bone's offset transform from mesh space to bone space: rotate, then move.
void GetBoneOffset(const Bone3D* bone, Quaternion& rotation, Vector3& position);

// Carries the world plane n . x + d = 0 into a node's local space, so that a
// local point x lies on the inner side when localNormal . x + localDistance
// > 0 exactly when its world image does. The node is brought up to date.
void PlaneToNodeSpace(cNode& node, const Vector3& n, float d, Vector3& localNormal, float& localDistance);

}  // namespace TYN

// One named vertex attribute and its data.
class cVertexAttrib {
 public:
  enum : uint8_t { kFloat = 0, kUByte = 1 };

  cVertexAttrib() = default;
  ~cVertexAttrib() { FreeData(); }
  cVertexAttrib(const cVertexAttrib&) = delete;
  cVertexAttrib& operator=(const cVertexAttrib&) = delete;

  // Bytes one vertex takes in the data: 4 per float component, 1 per byte.
  int DataBytesPerVertex() const { return m_iType == kFloat ? 4 * m_iComponents : m_iComponents; }
  float* GetFloats() const { return m_iType == kFloat ? reinterpret_cast<float*>(m_pData) : nullptr; }
  unsigned char* GetBytes() const { return m_pData; }
  void FreeData()
  {
    delete[] m_pData;
    m_pData = nullptr;
  }

  cString m_sName;
  uint8_t m_iType = kFloat;
  int8_t m_iShaderLoc = -1;  // location of the name in the active shader
  uint8_t m_iComponents = 0;
  uint8_t m_iOffset = 0xFF;  // in the interleaved vertex; 0xFF until interleaved
  int m_iNormalise = 0;      // unsigned bytes reach the shader as 0..1 (1) or 0..255 (0)
  // Vertex count x DataBytesPerVertex bytes, or null after ReleaseRawData.
  unsigned char* m_pData = nullptr;
};

class cMesh {
 public:
  // Mesh flags.
  enum : uint32_t {
    kIndices32 = 0x1,  // the GL index buffer holds 32-bit indices
    kSkinned = 0x2,    // the mesh has "boneindices"
    kLightMap = 0x4,   // the stage-1 image is a light map
    kNormalMap = 0x8,  // the stage-2 image is a normal map
    kVisible = 0x10,
    kCollision = 0x20,  // the mesh gives collision triangles
  };
  // The attribute slots, in this order: "position", "normal", "uv", "uv1",
  // "tangent", "binormal", "color".
  enum Slot {
    kSlotPosition,
    kSlotNormal,
    kSlotUV,
    kSlotUV1,
    kSlotTangent,
    kSlotBinormal,
    kSlotColor,
    kSlotCount
  };
  enum : uint8_t { kNoSlot = 0xFF };
  // Copy modes.
  enum { kClone = 0, kInstance = 1 };
  // The largest vertex count whose indices are kept in 16 bits.
  static const uint32_t kMax16BitVertices = 65536;

  explicit cMesh(TYN::cMeshOwner* owner);
  // A copy for a new owner. An instance (kInstance) draws the source's data;
  // a clone (any other mode) copies the attributes and indices and builds
  // buffers of its own.
  cMesh(TYN::cMeshOwner* owner, const cMesh* source, int mode);
  ~cMesh();
  cMesh(const cMesh&) = delete;
  cMesh& operator=(const cMesh&) = delete;

  // --- vertex data ---

  // Deletes every attribute and the substitutes; no slots; clears kSkinned,
  // sets kVisible and kCollision.
  void ClearAttributes();
  // Frees the attributes' data and the indices; the attributes stay.
  void ReleaseRawData();
  // Empties the attributes and indices; the attributes added next hold
  // vertexCount vertices.
  void BeginVertexData(uint32_t vertexCount);
  // A new attribute after the others, holding a copy of the vertex count x
  // components values of `data` (floats, or bytes for kUByte), or zeros for
  // null data. Null (nothing added) for 1 to 4 components missed, an unknown
  // type, or 255 attributes already.
  cVertexAttrib* AddAttribute(const char* name, int type, int components, bool normalise, const void* data);
  // A copy of the indices, a triangle list (without indices every three
  // consecutive vertices form a triangle).
  void SetIndices(const uint32_t* indices, uint32_t count);

  // Interleaves the attributes, fills the slots, the bounds and the bounding
  // radius, and builds and uploads the GL buffers; with update set, buffers
  // of the same mesh are refilled in place. Refused data (reported) leaves the
  // previous buffers drawing.
  void ProcessVertexData(bool update);
  // --- builders (MeshBuilders.cpp) ---

  // A box of the given sizes about the origin: six faces of four vertices
  // with "position", "normal" and "uv", two indexed triangles each.
  void CreateBox(float width, float height, float length);
  // A double-sided rectangle in the XY plane about the origin: twelve
  // vertices with "position", "normal" and "uv", four triangles of
  // consecutive vertices, the first two facing -Z.
  void CreatePlane(float width, float height);

  // Makes the chunk from interleaved data (stride bytes per vertex); false,
  // with an error reported and the chunks unchanged, when the data is
  // refused.
  bool BuildBuffers(const void* data, uint32_t vertexCount, uint32_t stride, const uint32_t* indices,
                    uint32_t indexCount, bool update);
  // Creates or refills the GL buffers of every chunk.
  void UploadBuffers();

  // --- readers (MeshImport.cpp; the OBJ reader in ObjReader.h) ---

  // The lines of an OBJ file (without their line feeds): "position", and
  // "normal", "uv" and "uv1" when the file has them. A height above 0
  // scales the model to that height. Faults in the file are reported as
  // warnings naming the file, and leave the mesh without buffers.
  void CreateFromOBJ(unsigned int lineCount, const cString* lines, float height, const char* fileName);
  // One mesh of a scene of the model import library. Mode 0: `value` is a
  // target height (0: none); mode 1: a scale factor (0: none). The mesh is
  // skinned when the imported mesh has bones and the owner a skeleton.
  void CreateFromImport(const aiMesh* imported, float value, int mode);

  // --- the mesh memblock layout (MeshMemblock.cpp) ---
  //
  // All numbers little-endian. A header of six int32: vertex count V, index
  // count I, attribute count A, vertex size S, vertex data offset D (24 +
  // the descriptors), index data offset (D + S x V, or 0 without indices).
  // From byte 24, A descriptors: data type (0 float, 1 unsigned byte),
  // component count (1 to 4), normalise, name field length L (a multiple of
  // 4), then L bytes of name ended and padded by zeros. From D, V vertices
  // of S bytes: each attribute in order, floats as 4-byte values, unsigned
  // bytes as one 4-byte word. Then I unsigned 32-bit indices.

  // A new array (delete[]) holding the mesh (an instance's shared source) in
  // the layout, and its size; nothing for null data.
  void WriteToMemblock(uint32_t* size, unsigned char** data) const;
  // Fills the mesh from the layout and rebuilds its buffers, or refills them
  // when the layout and counts are unchanged. The header's vertex size and
  // offsets are not read. A layout that does not fit the size, or is not
  // well formed, is reported and leaves the mesh as it was. Nothing for null
  // data.
  void SetFromMemblock(uint32_t size, const unsigned char* data);

  // --- setters and queries ---

  TYN::cMeshOwner* GetOwner() const { return m_pOwner; }
  const cMesh* GetSharedSource() const { return m_pSharedSource; }
  const char* GetName() const { return m_sName.GetStr(); }
  void SetName(const char* name) { m_sName.SetStr(name ? name : ""); }
  uint32_t GetFlags() const { return m_iFlags; }
  bool IsVisible() const { return (m_iFlags & kVisible) != 0; }
  const AABB& GetBounds() const { return m_Bounds; }
  float GetBoundingRadius() const { return m_fRadius; }
  float GetImportScale() const { return m_fImportScale; }
  void SetImportScale(float scale) { m_fImportScale = scale; }

  uint32_t GetVertexCount() const { return m_iNumVertices; }
  uint32_t GetIndexCount() const { return m_iNumIndices; }
  const uint32_t* GetIndices() const { return m_pIndices; }
  unsigned int GetAttribCount() const { return (unsigned int)m_Attribs.size(); }
  cVertexAttrib* GetAttrib(unsigned int index) const
  {
    return index < m_Attribs.size() ? m_Attribs[index] : nullptr;
  }
  // The attribute index of a slot, kNoSlot when none.
  uint8_t GetSlot(Slot slot) const { return m_iSlots[slot]; }
  uint32_t GetStride() const { return m_iStride; }

  // The GL chunks: each with its buffers and counts.
  unsigned int GetChunkCount() const { return (unsigned int)m_Chunks.size(); }
  uint32_t GetChunkVertexBuffer(unsigned int chunk) const;
  uint32_t GetChunkIndexBuffer(unsigned int chunk) const;
  uint32_t GetChunkVertexCount(unsigned int chunk) const;
  uint32_t GetChunkIndexCount(unsigned int chunk) const;
  // Where the chunks drawn are kept (the data mesh's), for a prefetch.
  const void* GetChunkMemory() const { return DataMesh()->m_Chunks.data(); }

  // Stages 0..7; others are ignored (null from GetImage). Stage 1 clears
  // kLightMap, stage 2 kNormalMap. The image is not owned.
  void SetImage(cImage* image, unsigned int stage);
  cImage* GetImage(unsigned int stage) const { return stage < 8 ? m_pImages[stage] : nullptr; }
  void SetUVOffset(unsigned int stage, float u, float v);
  void SetUVScale(unsigned int stage, float u, float v);

  // The user shader (null: none, so that the next choice generates one).
  void SetShader(cShader* shader);
  cShader* GetBaseShader() const { return m_pBaseShader; }
  cShader* GetActiveShader() const { return m_pActiveShader; }
  // At most 8 vertex and 4 pixel lights are kept.
  void SetLights(int vertexCount, cPointLight* const* vertexLights, int pixelCount,
                 cPointLight* const* pixelLights);
  int GetVertexLightCount() const { return m_iNumVSLights; }
  int GetPixelLightCount() const { return m_iNumPSLights; }
  cPointLight* GetVertexLight(int index) const
  {
    return index >= 0 && index < m_iNumVSLights ? m_pVSLights[index] : nullptr;
  }
  cPointLight* GetPixelLight(int index) const
  {
    return index >= 0 && index < m_iNumPSLights ? m_pPSLights[index] : nullptr;
  }

  // Answered from the shared source when there is one.
  int HasNormals() const;
  int HasUVs() const;
  int HasUV1() const;
  int HasTangents() const;
  int HasBinormals() const;
  int HasVertColors() const;
  // kSkinned set and the owner has a skeleton.
  int HasValidBones() const;
  int GetNumBones() const;
  // The owner's lit and fog flags.
  int WantsLighting() const;
  int WantsFog() const;
  // What the shader generator reads of the mesh and its owner.
  void GetFeatures(cMeshFeatures& features) const;

  // --- vertex transforms (on the first three components of each vertex of
  // the float attributes of the named kinds); rebuild runs ProcessVertexData
  // when something changed ---

  // "position" scaled; "normal", "tangent" and "binormal" follow a scale
  // that is not uniform.
  void ScaleVertices(float sx, float sy, float sz, bool rebuild);
  // "position", "normal", "tangent" and "binormal" rotated.
  void RotateVertices(const Quaternion& q, bool rebuild);
  // "position" moved.
  void TranslateVertices(float x, float y, float z, bool rebuild);

  // --- collision and bones ---

  // The number of triangles, and the three position corners of triangle t;
  // false (nothing read) for a triangle past the end or with an index past
  // the vertices, or without a float position of three components.
  uint32_t GetTriangleCount() const;
  bool GetTriangleCorners(uint32_t t, Vector3 corners[3]) const;
  // A new list of collision faces, the head being the last face made; the
  // first face made (the end of the list) is handed back through `first`.
  TYN::Face* GetCollisionFaces(TYN::Face** first);
  // Grows the box over the vertices bound to the bone with a weight above
  // 0.3, in the bone's space: 1 and the box set exactly; with no such vertex
  // the box is all zeros and 0. 0 and the box untouched without bone data.
  int GetBoneBounds(int boneIndex, const TYN::Bone3D* bone, AABB& box) const;

  // --- drawing (MeshDraw.cpp) ---

  // Picks the base and active shaders for the next draw.
  void ChooseShader();
  // Maps the attributes to the shader's locations and makes substitutes for
  // the shader's attributes that the mesh lacks.
  void BindShaderAttributes(cShader* shader);
  // Whether the mesh may be seen by the current camera.
  int InFrustum();
  // The main-pass draw with the current shader: textures, UV rectangles,
  // normal-map scale and lights, then the buffers.
  void Draw();
  // Whether the mesh may fall into the first shadow map.
  int InShadowFrustum();
  // The depth-only draw of the shadow pass.
  void DrawShadow();
  // Binds and draws every chunk of the data mesh with the current shader.
  void DrawBuffers(bool depthPass, bool withUV);

 private:
  // A constant array for a shader attribute the mesh lacks: (0, 1, 0, 1)
  // per vertex.
  struct cSubstitute {
    int8_t m_iShaderLoc = -1;
    std::vector<unsigned char> m_Data;
    cString m_sName;
    cSubstitute* m_pNext = nullptr;
  };
  // One GL chunk: the CPU copies live only until they are uploaded.
  struct cChunk {
    uint32_t m_iVertexCount = 0;
    uint32_t m_iIndexCount = 0;
    std::vector<unsigned char> m_VertexData;
    std::vector<unsigned char> m_IndexData;  // 16- or 32-bit indices
    uint32_t m_iVertexBuffer = 0;
    uint32_t m_iIndexBuffer = 0;
  };

  // One attribute pointer of the main-pass draw.
  struct cBinding {
    int8_t m_iLocation;
    uint8_t m_iComponents;
    uint8_t m_iType;
    uint8_t m_iNormalise;
    uint8_t m_iOffset;
  };
  static const int kMaxBindings = 8;

  // The mesh whose attributes and buffers are drawn.
  const cMesh* DataMesh() const { return m_pSharedSource ? m_pSharedSource : this; }
  // The main-pass attribute pointers, from the attributes' locations and
  // offsets: false when the mesh has more of them than are kept.
  bool KeepBindings();
  void SetAttribPointer(cShader& shader, int location, int type, int components, bool normalise,
                        uint32_t offset) const;
  void DeleteChunks();
  void ClearSubstitutes();
  // The attribute of a slot of the data mesh, or null.
  const cVertexAttrib* SlotAttrib(Slot slot) const;
  // Whether the data mesh has an attribute in the slot.
  bool HasSlot(Slot slot) const;
  bool OwnerHas(uint32_t flag) const;
  void ReleaseShaders();

  AABB m_Bounds;
  float m_fRadius = 0;
  cString m_sName;
  cImage* m_pImages[8] = {};
  TYN::cMeshOwner* m_pOwner;
  cShader* m_pActiveShader = nullptr;
  cShader* m_pBaseShader = nullptr;
  int m_iNumVSLights = 0;
  int m_iNumPSLights = 0;
  cPointLight* m_pVSLights[8] = {};
  cPointLight* m_pPSLights[4] = {};
  const cMesh* m_pSharedSource = nullptr;
  std::vector<cChunk> m_Chunks;
  bool m_bHaveBuffers = false;
  uint32_t m_iFlags = kVisible | kCollision;
  std::vector<cVertexAttrib*> m_Attribs;
  cSubstitute* m_pSubstitutes = nullptr;
  uint32_t m_iNumVertices = 0;
  uint32_t* m_pIndices = nullptr;
  uint32_t m_iNumIndices = 0;
  float m_fImportScale = 1;
  float m_fUVOffsetU[8], m_fUVOffsetV[8], m_fUVScaleU[8], m_fUVScaleV[8];
  float m_fNormalScaleU = 1, m_fNormalScaleV = 1;
  uint32_t m_iStride = 0;
  uint8_t m_iSlots[kSlotCount];
  // Kept main-pass attribute pointers; -1 when they are to be read again
  // from the attributes (after the attributes or their locations change).
  int m_iNumBindings = -1;
  cBinding m_Bindings[kMaxBindings];
};
