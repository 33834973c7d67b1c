// The OBJ reader: positions, normals, texture coordinates and polygon faces
// of an OBJ text file into one mesh.
//
// OBJ is right-handed: z is negated (positions and normals) and v is
// flipped, so that the model looks the same in the engine's left-handed
// space. Faces of more than three vertices become fans around their first
// vertex. Each distinct face-vertex token ("7", "7/2", "7/2/5", "7//5") is
// one vertex; its numbers count from 1 over the whole file, and a number
// outside the values the file holds ends the reading with a warning.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/Error.h"
#include "core/base/IdTable.h"
#include "core/base/String.h"
#include "scene3d/Mesh.h"

namespace {

enum LineKind { kOther, kPosition, kNormal, kTexCoord, kFace };

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One line trimmed of blanks, carriage returns and line feeds at both ends
// and cut into its tokens at blanks (a run of blanks counts once), each a
// NUL-ended text in the line's own copy.
class ObjLine {
 public:
  explicit ObjLine(const cString& line)
  {
    const char* text = line.GetStr();
    size_t begin = 0, end = line.GetLength();
    auto trimmed = [](char c) { return IsBlank(c) || c == '\r' || c == '\n'; };
    while (begin < end && trimmed(text[begin])) ++begin;
    while (end > begin && trimmed(text[end - 1])) --end;
    m_Text.assign(text + begin, end - begin);
    for (char& c : m_Text) {
      if (IsBlank(c)) c = '\0';
    }
    const size_t n = m_Text.size();
    for (size_t i = 0; i < n;) {
      while (i < n && m_Text[i] == '\0') ++i;
      if (i >= n) break;
      m_Tokens.push_back(&m_Text[i]);
      while (i < n && m_Text[i] != '\0') ++i;
    }
  }

  // The kind is told by the keyword followed by a blank.
  LineKind Kind() const
  {
    if (m_Tokens.size() < 2) return kOther;
    const char* keyword = m_Tokens[0];
    if (std::strcmp(keyword, "v") == 0) return kPosition;
    if (std::strcmp(keyword, "vn") == 0) return kNormal;
    if (std::strcmp(keyword, "vt") == 0) return kTexCoord;
    if (std::strcmp(keyword, "f") == 0) return kFace;
    return kOther;
  }
  size_t Count() const { return m_Tokens.size(); }
  const char* Token(size_t i) const { return m_Tokens[i]; }
  // Token i as a number; 0 when the line has no such token.
  float Value(size_t i) const { return i < m_Tokens.size() ? std::strtof(m_Tokens[i], nullptr) : 0.0f; }

 private:
  std::string m_Text;
  std::vector<const char*> m_Tokens;
};

// A number of a face-vertex token part, counted from 1; 0 (out of range)
// when there is no part.
long long PartNumber(const std::vector<std::string>& parts, size_t i)
{
  return i < parts.size() ? std::strtoll(parts[i].c_str(), nullptr, 10) : 0;
}

}  // namespace

void cMesh::CreateFromOBJ(unsigned int lineCount, const cString* lines, float height, const char* fileName)
{
  const char* name = fileName ? fileName : "";
  auto warn = [name](const char* what) {
    cString text;
    text.Format("Failed to load object \"%s\", %s", name, what);
    TYN::ReportWarning(text);
  };
  BeginVertexData(0);
  if (!lines) lineCount = 0;

  // First pass: how many values of each kind, and the distinct face-vertex
  // tokens.
  uint32_t positionCount = 0, normalCount = 0, texCoordCount = 0;
  bool secondUVs = false;
  size_t indexCount = 0;
  cIdTable<uint32_t> tokens(1024);
  uint32_t seen = 0;
  for (unsigned int l = 0; l < lineCount; ++l) {
    const ObjLine line(lines[l]);
    switch (line.Kind()) {
      case kPosition:
        ++positionCount;
        break;
      case kNormal:
        ++normalCount;
        break;
      case kTexCoord:
        ++texCoordCount;
        if (line.Count() > 4) secondUVs = true;
        break;
      case kFace:
        if (line.Count() < 4) break;
        indexCount += 3 * (line.Count() - 3);
        for (size_t k = 1; k < line.Count(); ++k) {
          if (!tokens.GetItemByName(line.Token(k))) tokens.AddItemByName(&seen, line.Token(k));
        }
        break;
      default:
        break;
    }
  }
  if (positionCount == 0) {
    warn("no vertex position data found");
    return;
  }
  const uint32_t vertexCount = tokens.GetCount();
  if (vertexCount == 0) {
    warn("no polygon data found");
    return;
  }

  BeginVertexData(vertexCount);
  float* position = AddAttribute("position", cVertexAttrib::kFloat, 3, false, nullptr)->GetFloats();
  float* normal =
      normalCount ? AddAttribute("normal", cVertexAttrib::kFloat, 3, false, nullptr)->GetFloats() : nullptr;
  float* uv =
      texCoordCount ? AddAttribute("uv", cVertexAttrib::kFloat, 2, false, nullptr)->GetFloats() : nullptr;
  float* uv1 =
      secondUVs ? AddAttribute("uv1", cVertexAttrib::kFloat, 2, false, nullptr)->GetFloats() : nullptr;

  // Second pass: the values.
  std::vector<float> positions, normals, texCoords;
  positions.reserve(size_t(positionCount) * 3);
  normals.reserve(size_t(normalCount) * 3);
  texCoords.reserve(size_t(texCoordCount) * 4);
  float minY = 0, maxY = 0;
  for (unsigned int l = 0; l < lineCount; ++l) {
    const ObjLine line(lines[l]);
    switch (line.Kind()) {
      case kPosition: {
        const float y = line.Value(2);
        if (positions.empty() || y < minY) minY = y;
        if (positions.empty() || y > maxY) maxY = y;
        positions.insert(positions.end(), {line.Value(1), y, line.Value(3)});
        break;
      }
      case kNormal:
        normals.insert(normals.end(), {line.Value(1), line.Value(2), line.Value(3)});
        break;
      case kTexCoord: {
        const bool second = line.Count() >= 5;
        texCoords.insert(texCoords.end(), {line.Value(1), line.Value(2), second ? line.Value(3) : 0.0f,
                                           second ? line.Value(4) : 0.0f});
        break;
      }
      default:
        break;
    }
  }
  float scale = 1;
  if (height > 0 && maxY > minY) {
    scale = height / (maxY - minY);
    for (float& c : positions) c *= scale;
  }
  SetImportScale(scale);

  // Third pass: the faces, each token made a vertex the first time it is
  // seen.
  tokens.ClearAll();
  std::vector<uint32_t> numbers(vertexCount);
  std::vector<uint32_t> indices;
  indices.reserve(size_t(indexCount));
  uint32_t next = 0;
  // The vertex of a token, or false (reported) when it cannot be made.
  auto vertexOf = [&](const char* token, uint32_t& index) {
    if (const uint32_t* known = tokens.GetItemByName(token)) {
      index = *known;
      return true;
    }
    std::vector<std::string> parts;
    for (const char* p = token; *p;) {
      const char* slash = std::strchr(p, '/');
      const size_t length = slash ? size_t(slash - p) : std::strlen(p);
      if (length) parts.emplace_back(p, length);
      p += length + (slash ? 1 : 0);
    }
    if (parts.empty()) {
      warn("unexpected blank token in face list");
      return false;
    }
    if (next >= vertexCount) return false;  // cannot happen: the first pass counted every token
    const long long p = PartNumber(parts, 0);
    if (p < 1 || p > positionCount) {
      warn("position index out of range");
      return false;
    }
    const float* value = &positions[size_t(p - 1) * 3];
    float* out = position + size_t(next) * 3;
    out[0] = value[0];
    out[1] = value[1];
    out[2] = -value[2];

    // position//normal, or position/texture and position/texture/normal.
    bool hasNormal = false;
    long long n = 0;
    if (std::strstr(token, "//")) {
      hasNormal = true;
      n = PartNumber(parts, 1);
    } else if (parts.size() >= 2) {
      const long long t = PartNumber(parts, 1);
      if (t < 1 || t > texCoordCount) {
        warn("texture coordinate index out of range");
        return false;
      }
      const float* coord = &texCoords[size_t(t - 1) * 4];
      uv[size_t(next) * 2] = coord[0];
      uv[size_t(next) * 2 + 1] = 1 - coord[1];
      if (uv1) {
        uv1[size_t(next) * 2] = coord[2];
        uv1[size_t(next) * 2 + 1] = 1 - coord[3];
      }
      if (parts.size() >= 3) {
        hasNormal = true;
        n = PartNumber(parts, 2);
      }
    }
    if (hasNormal) {
      if (n < 1 || n > normalCount) {
        warn("normal index out of range");
        return false;
      }
      const float* value = &normals[size_t(n - 1) * 3];
      Vector3 v(value[0], value[1], -value[2]);
      const float length = v.Length();
      if (length > 1e-5f) v /= length;
      else v.y = 1;
      float* out = normal + size_t(next) * 3;
      out[0] = v.x;
      out[1] = v.y;
      out[2] = v.z;
    }
    numbers[next] = next;
    tokens.AddItemByName(&numbers[next], token);
    index = next++;
    return true;
  };

  for (unsigned int l = 0; l < lineCount; ++l) {
    const ObjLine line(lines[l]);
    if (line.Kind() != kFace || line.Count() < 4) continue;
    uint32_t first = 0, previous = 0;
    for (size_t k = 1; k < line.Count(); ++k) {
      if (k >= 4) indices.insert(indices.end(), {first, previous});
      uint32_t index;
      if (!vertexOf(line.Token(k), index)) return;
      indices.push_back(index);
      if (k == 1) first = index;
      previous = index;
    }
  }
  SetIndices(indices.data(), uint32_t(indices.size()));
  ProcessVertexData(false);
}
