// Meshes filled from model files: from the lines of an OBJ file through the
// OBJ reader, and from one mesh of the model import library's scene.
#include "scene3d/Mesh.h"

#include <assimp/mesh.h>

#include <algorithm>
#include <vector>

#include "core/base/Error.h"
#include "scene3d/ObjReader.h"

namespace {

// A colour channel of 0..1 as a byte: values beyond the range are held at
// its ends, so that 1.004 stays white.
unsigned char ColorByte(float channel)
{
  // The cast at the end drops the fraction: a channel of 0.5 gives 127.5 and so 127. Both range
  // tests come first because converting a float that does not fit an unsigned char is undefined in
  // C++.
  const float value = channel * 255;
  if (!(value > 0)) return 0;  // also NaN
  if (value >= 255) return 255;
  return (unsigned char)value;
}

}  // namespace

// ReadOBJ's result is acted on late: the vertices it delivered become attributes first, and only
// then does a false result end the work, before the indices are set and ProcessVertexData is
// called.
void cMesh::CreateFromOBJ(unsigned int lineCount, const cString* lines, float height, const char* fileName)
{
  TYN::cObjData obj;
  const bool read = TYN::ReadOBJ(lineCount, lines, height, fileName, obj);
  // Called ahead of the empty check, so that a file without vertices still starts the mesh afresh
  // with a count of 0.
  BeginVertexData(obj.m_iVertexCount);
  if (obj.m_iVertexCount == 0) return;
  AddAttribute("position", cVertexAttrib::kFloat, 3, false, obj.m_Positions.data());
  // Normals and both UV sets are optional: an empty array adds no attribute, so the set of
  // attributes differs from file to file.
  if (!obj.m_Normals.empty()) AddAttribute("normal", cVertexAttrib::kFloat, 3, false, obj.m_Normals.data());
  if (!obj.m_UVs.empty()) AddAttribute("uv", cVertexAttrib::kFloat, 2, false, obj.m_UVs.data());
  if (!obj.m_UV1s.empty()) AddAttribute("uv1", cVertexAttrib::kFloat, 2, false, obj.m_UV1s.data());
  // The factor is only recorded here; unlike CreateFromImport, this method does not multiply the
  // positions by it.
  SetImportScale(obj.m_fScale);
  // A fault in the faces leaves the vertices without buffers.
  if (!read) return;
  SetIndices(obj.m_Indices.data(), uint32_t(obj.m_Indices.size()));
  ProcessVertexData(false);
}

// The meaning of value depends on mode: with 0 it is the wanted height, from which a scale is
// measured, with 1 it is a finished scale factor, and any other mode leaves the size alone.
// Attributes are added first, then filled in one pass over the vertices, then the positions are
// scaled and the faces copied.
void cMesh::CreateFromImport(const aiMesh* imported, float value, int mode)
{
  // Begun with no vertices before the check, so a null import leaves an empty mesh.
  BeginVertexData(0);
  if (!imported || !imported->mVertices) return;
  const uint32_t count = imported->mNumVertices;
  SetName(imported->mName.C_Str());
  BeginVertexData(count);

  // Bones are matched by name against the owner's skeleton, so the owner must have its skeleton
  // before this call; otherwise the mesh is built without weights.
  const bool skinned = imported->HasBones() && m_pOwner && m_pOwner->GetSkeleton();
  // No source data is passed: the loop below writes through the returned pointers. For the
  // optional attributes a null pointer means the import lacks that channel, and the loop tests it.
  float* position = AddAttribute("position", cVertexAttrib::kFloat, 3, false, nullptr)->GetFloats();
  float* normal = imported->HasNormals()
                      ? AddAttribute("normal", cVertexAttrib::kFloat, 3, false, nullptr)->GetFloats()
                      : nullptr;
  const bool tangents = imported->HasTangentsAndBitangents();
  float* tangent =
      tangents ? AddAttribute("tangent", cVertexAttrib::kFloat, 3, false, nullptr)->GetFloats() : nullptr;
  float* binormal =
      tangents ? AddAttribute("binormal", cVertexAttrib::kFloat, 3, false, nullptr)->GetFloats() : nullptr;
  float* uv = imported->HasTextureCoords(0)
                  ? AddAttribute("uv", cVertexAttrib::kFloat, 2, false, nullptr)->GetFloats()
                  : nullptr;
  float* uv1 = imported->HasTextureCoords(1)
                   ? AddAttribute("uv1", cVertexAttrib::kFloat, 2, false, nullptr)->GetFloats()
                   : nullptr;
  unsigned char* color = imported->HasVertexColors(0)
                             ? AddAttribute("color", cVertexAttrib::kUByte, 4, true, nullptr)->GetBytes()
                             : nullptr;
  float* weights =
      skinned ? AddAttribute("boneweights", cVertexAttrib::kFloat, 4, false, nullptr)->GetFloats() : nullptr;
  unsigned char* boneIndices =
      skinned ? AddAttribute("boneindices", cVertexAttrib::kUByte, 4, false, nullptr)->GetBytes() : nullptr;

  float minY = 0, maxY = 0;
  for (uint32_t v = 0; v < count; ++v) {
    const aiVector3D& p = imported->mVertices[v];
    position[3 * v] = p.x;
    position[3 * v + 1] = p.y;
    position[3 * v + 2] = p.z;
    // The first vertex sets both ends, so the range is not stretched to the origin: a mesh from y
    // 5 to y 7 measures 2, not 7.
    if (v == 0 || p.y < minY) minY = p.y;
    if (v == 0 || p.y > maxY) maxY = p.y;
    if (normal) {
      Vector3 n(imported->mNormals[v].x, imported->mNormals[v].y, imported->mNormals[v].z);
      const float length = n.Length();
      // A normal too short to divide by points up instead: (0, 0, 0) becomes (0, 1, 0).
      if (length > 1e-5f) n /= length;
      else n.y = 1;
      normal[3 * v] = n.x;
      normal[3 * v + 1] = n.y;
      normal[3 * v + 2] = n.z;
    }
    if (tangents) {
      const aiVector3D& t = imported->mTangents[v];
      const aiVector3D& b = imported->mBitangents[v];
      tangent[3 * v] = t.x;
      tangent[3 * v + 1] = t.y;
      tangent[3 * v + 2] = t.z;
      binormal[3 * v] = b.x;
      binormal[3 * v + 1] = b.y;
      binormal[3 * v + 2] = b.z;
    }
    if (color) {
      const aiColor4D& c = imported->mColors[0][v];
      color[4 * v] = ColorByte(c.r);
      color[4 * v + 1] = ColorByte(c.g);
      color[4 * v + 2] = ColorByte(c.b);
      color[4 * v + 3] = ColorByte(c.a);
    }
    if (uv) {
      uv[2 * v] = imported->mTextureCoords[0][v].x;
      uv[2 * v + 1] = imported->mTextureCoords[0][v].y;
    }
    if (uv1) {
      uv1[2 * v] = imported->mTextureCoords[1][v].x;
      uv1[2 * v + 1] = imported->mTextureCoords[1][v].y;
    }
  }

  if (skinned) {
    // Up to four weights per vertex, in bone order.
    static bool warned = false;
    // Counts the slots filled for each vertex. The second weight of vertex 7 finds a count of 1
    // and goes to element 4 * 7 + 1 = 29.
    std::vector<unsigned char> used(count, 0);
    for (unsigned int b = 0; b < imported->mNumBones; ++b) {
      const aiBone* bone = imported->mBones[b];
      if (!bone) continue;
      const int index = TYN::GetSkeletonBoneIndex(m_pOwner->GetSkeleton(), bone->mName.C_Str());
      for (unsigned int w = 0; w < bone->mNumWeights; ++w) {
        const aiVertexWeight& weight = bone->mWeights[w];
        // An id past the vertices would index used, weights and boneIndices beyond their ends.
        if (weight.mVertexId >= count) continue;
        unsigned char& slots = used[weight.mVertexId];
        if (slots < 4) {
          weights[4 * weight.mVertexId + slots] = weight.mWeight;
          boneIndices[4 * weight.mVertexId + slots] = (unsigned char)(index & 0xFF);
          ++slots;
        } else if (!warned) {
          // The flag is static, so the warning appears once in the run, for the first mesh
          // concerned. Further weights are dropped by order, not by size, and the four kept are
          // not rescaled.
          warned = true;
          cString text;
          text.Format(
              "Object %d has more than 4 bone weights per vertex, TYN only supports 4 weights, the rest "
              "will be ignored",
              (int)m_pOwner->GetID());
          TYN::ReportWarning(text);
        }
      }
    }
  }

  float scale = 1;
  // With a wanted height of 10 and y from -1 to 4 the scale is 10 / 5 = 2. A flat mesh has no
  // height to divide by and keeps 1.
  if (mode == 0 && value > 0 && maxY > minY) scale = value / (maxY - minY);
  if (mode == 1 && value != 0) scale = value;
  // LoadImported reads this back from the first mesh and hands it to the others with mode 1.
  SetImportScale(scale);
  if (scale != 1) {
    for (uint32_t c = 0; c < count * 3; ++c) position[c] *= scale;
  }

  // The import has made every face a triangle; a face with fewer indices
  // repeats its last one rather than reading past them.
  std::vector<uint32_t> indices;
  indices.reserve(size_t(imported->mNumFaces) * 3);
  for (unsigned int f = 0; imported->mFaces && f < imported->mNumFaces; ++f) {
    const aiFace& face = imported->mFaces[f];
    for (unsigned int k = 0; k < 3; ++k) {
      // A face with the two indices 4 and 9 gives 4, 9, 9, and one with none gives 0, 0, 0. Such
      // triangles have no area, but the list keeps exactly three indices per face.
      const unsigned int i = std::min(k, face.mNumIndices ? face.mNumIndices - 1 : 0);
      indices.push_back(face.mIndices && face.mNumIndices ? face.mIndices[i] : 0);
    }
  }
  SetIndices(indices.data(), uint32_t(indices.size()));
  ProcessVertexData(false);
}
