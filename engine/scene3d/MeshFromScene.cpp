// A mesh filled from one mesh of a scene of the model import library.
#ifndef TYN_NO_ASSIMP

#include <assimp/mesh.h>

#include <algorithm>

#include <cmath>
#include <vector>

#include "core/base/Error.h"
#include "core/base/MathCommands.h"
#include "scene3d/Mesh.h"

namespace {
// The warning about bone weights beyond four is given once per run.
bool g_bWeightsWarned = false;
}  // namespace

// Gathers each kind of vertex data into a flat temporary array of `count` entries and passes it to
// AddAttribute, then sets the indices. ProcessVertexData comes last because it works on what was
// added before it. A null `imported` returns before the mesh is touched.
void cMesh::CreateFromImport(const aiMesh* imported, float value, int mode)
{
  if (!imported) return;
  const uint32_t count = imported->mNumVertices;
  BeginVertexData(count);
  SetName(imported->mName.C_Str());
  Skeleton3D* skeleton = m_pOwner ? m_pOwner->GetSkeleton() : nullptr;
  // Bone data needs an owner with a skeleton to look the bone names up in; otherwise the mesh is
  // filled without it. True also implies that m_pOwner is set, which the warning below relies on.
  const bool skinned = imported->HasBones() && skeleton;

  std::vector<float> positions(size_t(count) * 3);
  // Seeded the wrong way round so that the first vertex replaces both. With no vertices `highest`
  // stays below `lowest`, and the height test below then fails.
  float lowest = 1e9f, highest = -1e9f;
  for (uint32_t v = 0; v < count; ++v) {
    const aiVector3D& p = imported->mVertices[v];
    positions[3 * v] = p.x;
    positions[3 * v + 1] = p.y;
    positions[3 * v + 2] = p.z;
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
  }

  // Import scale: a target height (mode 0) or a given factor (mode 1).
  float scale = 1;
  // For example, y from -1 to 3 with a value of 2 gives 2 / 4 = 0.5. A flat mesh has no height to
  // divide by and keeps 1, as does any other mode.
  if (mode == 0 && value > 0 && highest > lowest) scale = value / (highest - lowest);
  else if (mode == 1 && value != 0) scale = value;
  if (scale != 1) {
    for (float& c : positions) c *= scale;
  }
  SetImportScale(scale);
  AddAttribute("position", cVertexAttrib::kFloat, 3, false, positions.data());

  // The returned vector is a temporary that lives until the AddAttribute call it is passed to has
  // ended.
  auto vectors = [count](const aiVector3D* from, bool normalise) {
    std::vector<float> out(size_t(count) * 3);
    for (uint32_t v = 0; v < count; ++v) {
      aiVector3D n = from[v];
      if (normalise) {
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A normal of almost no length can't be divided by it, so it is pointed up along y
        // instead.
        if (length > 1e-5f) n /= length;
        else n.y = 1;
      }
      out[3 * v] = n.x;
      out[3 * v + 1] = n.y;
      out[3 * v + 2] = n.z;
    }
    return out;
  };
  if (imported->HasNormals())
    AddAttribute("normal", cVertexAttrib::kFloat, 3, false, vectors(imported->mNormals, true).data());
  if (imported->HasTangentsAndBitangents()) {
    AddAttribute("tangent", cVertexAttrib::kFloat, 3, false, vectors(imported->mTangents, false).data());
    AddAttribute("binormal", cVertexAttrib::kFloat, 3, false, vectors(imported->mBitangents, false).data());
  }
  for (unsigned int set = 0; set < 2; ++set) {
    if (!imported->HasTextureCoords(set)) continue;
    std::vector<float> uvs(size_t(count) * 2);
    for (uint32_t v = 0; v < count; ++v) {
      uvs[2 * v] = imported->mTextureCoords[set][v].x;
      uvs[2 * v + 1] = imported->mTextureCoords[set][v].y;
    }
    AddAttribute(set == 0 ? "uv" : "uv1", cVertexAttrib::kFloat, 2, false, uvs.data());
  }
  if (imported->HasVertexColors(0)) {
    std::vector<unsigned char> colours(size_t(count) * 4);
    for (uint32_t v = 0; v < count; ++v) {
      const aiColor4D& c = imported->mColors[0][v];
      const float channels[4] = {c.r, c.g, c.b, c.a};
      // The whole part of each channel x 255, of which the low byte is kept.
      for (int k = 0; k < 4; ++k) colours[4 * v + k] = (unsigned char)(int64_t)(channels[k] * 255);
    }
    AddAttribute("color", cVertexAttrib::kUByte, 4, true, colours.data());
  }

  if (skinned) {
    std::vector<float> weights(size_t(count) * 4, 0);
    std::vector<unsigned char> bones(size_t(count) * 4, 0);
    // Number of slots filled so far per vertex. Bones are walked in the import's order, so a
    // vertex keeps its first four influences, not its heaviest four.
    std::vector<unsigned char> used(count, 0);
    for (unsigned int b = 0; b < imported->mNumBones; ++b) {
      const aiBone* bone = imported->mBones[b];
      const int index = TYN::GetSkeletonBoneIndex(skeleton, bone->mName.C_Str());
      for (unsigned int w = 0; w < bone->mNumWeights; ++w) {
        const aiVertexWeight& weight = bone->mWeights[w];
        // An id past the last vertex would index beyond all three arrays.
        if (weight.mVertexId >= count) continue;
        unsigned char& slots = used[weight.mVertexId];
        if (slots < 4) {
          // Weight and bone share one position, which pairs them: slot 2 of vertex 5 is element 22
          // in both arrays.
          weights[4 * size_t(weight.mVertexId) + slots] = weight.mWeight;
          bones[4 * size_t(weight.mVertexId) + slots] = (unsigned char)(index & 0xFF);
          ++slots;
        } else if (!g_bWeightsWarned) {
          g_bWeightsWarned = true;
          cString warning;
          warning.Format(
              "Object %d has more than 4 bone weights per vertex, TYN only supports 4 weights, the rest "
              "will be ignored",
              (int)m_pOwner->GetID());
          TYN::ReportWarning(warning);
        }
      }
    }
    AddAttribute("boneweights", cVertexAttrib::kFloat, 4, false, weights.data());
    AddAttribute("boneindices", cVertexAttrib::kUByte, 4, false, bones.data());
  }

  // Three indices per face, so face f fills 3f to 3f + 2. Corners beyond the third are not read,
  // and one that a face lacks keeps index 0.
  std::vector<uint32_t> indices(size_t(imported->mNumFaces) * 3, 0);
  for (unsigned int f = 0; f < imported->mNumFaces; ++f) {
    const aiFace& face = imported->mFaces[f];
    for (unsigned int k = 0; k < 3 && k < face.mNumIndices; ++k)
      indices[3 * size_t(f) + k] = face.mIndices[k];
  }
  SetIndices(indices.data(), (uint32_t)indices.size());
  ProcessVertexData(false);
}

#endif
