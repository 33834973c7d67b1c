// The OBJ reader: three passes over the lines, counting, reading the values,
// then the faces, which make the vertices.
#include "scene3d/ObjReader.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/Error.h"
#include "core/base/IdTable.h"
#include "core/base/MathTypes.h"
#include "core/base/String.h"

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

class cObjReader {
 public:
  cObjReader(unsigned int lineCount, const cString* lines, const char* fileName, TYN::cObjData& data)
      : m_iLineCount(lines ? lineCount : 0), m_pLines(lines), m_sFile(fileName ? fileName : ""), m_Data(data)
  {
  }

  // First pass: how many values of each kind, and the distinct face-vertex
  // tokens, which are the vertices; false (reported) without positions or
  // faces.
  bool Count();
  // Second pass: the values, the positions scaled to the height.
  void ReadValues(float height);
  // Third pass: the faces, each token made a vertex the first time it is
  // seen; false (reported) at the first fault.
  bool ReadFaces();

 private:
  void Warn(const char* what) const;
  // The vertex of a token, or false (reported) when it cannot be made.
  bool VertexOf(const char* token, uint32_t& index);

  const unsigned int m_iLineCount;
  const cString* const m_pLines;
  const char* const m_sFile;
  TYN::cObjData& m_Data;

  uint32_t m_iPositionCount = 0, m_iNormalCount = 0, m_iTexCoordCount = 0;
  bool m_bSecondUVs = false;
  size_t m_iIndexCount = 0;
  // The face-vertex tokens seen: in the first pass each with m_iSeen, in the
  // third with its vertex.
  cIdTable<uint32_t> m_Tokens{1024};
  uint32_t m_iSeen = 0;
  std::vector<uint32_t> m_Numbers;
  uint32_t m_iNext = 0;
  // The values as read: three per position and normal, four per texture
  // coordinate (the second pair zeros when the line has none).
  std::vector<float> m_PositionValues, m_NormalValues, m_TexCoordValues;
};

void cObjReader::Warn(const char* what) const
{
  cString text;
  text.Format("Failed to load object \"%s\", %s", m_sFile, what);
  TYN::ReportWarning(text);
}

bool cObjReader::Count()
{
  for (unsigned int l = 0; l < m_iLineCount; ++l) {
    const ObjLine line(m_pLines[l]);
    switch (line.Kind()) {
      case kPosition:
        ++m_iPositionCount;
        break;
      case kNormal:
        ++m_iNormalCount;
        break;
      case kTexCoord:
        ++m_iTexCoordCount;
        if (line.Count() > 4) m_bSecondUVs = true;
        break;
      case kFace:
        if (line.Count() < 4) break;
        m_iIndexCount += 3 * (line.Count() - 3);
        for (size_t k = 1; k < line.Count(); ++k) {
          if (!m_Tokens.GetItemByName(line.Token(k))) m_Tokens.AddItemByName(&m_iSeen, line.Token(k));
        }
        break;
      default:
        break;
    }
  }
  if (m_iPositionCount == 0) {
    Warn("no vertex position data found");
    return false;
  }
  const uint32_t vertexCount = m_Tokens.GetCount();
  if (vertexCount == 0) {
    Warn("no polygon data found");
    return false;
  }
  m_Data.m_iVertexCount = vertexCount;
  m_Data.m_Positions.assign(size_t(vertexCount) * 3, 0.0f);
  if (m_iNormalCount) m_Data.m_Normals.assign(size_t(vertexCount) * 3, 0.0f);
  if (m_iTexCoordCount) m_Data.m_UVs.assign(size_t(vertexCount) * 2, 0.0f);
  if (m_bSecondUVs) m_Data.m_UV1s.assign(size_t(vertexCount) * 2, 0.0f);
  return true;
}

void cObjReader::ReadValues(float height)
{
  m_PositionValues.reserve(size_t(m_iPositionCount) * 3);
  m_NormalValues.reserve(size_t(m_iNormalCount) * 3);
  m_TexCoordValues.reserve(size_t(m_iTexCoordCount) * 4);
  float minY = 0, maxY = 0;
  for (unsigned int l = 0; l < m_iLineCount; ++l) {
    const ObjLine line(m_pLines[l]);
    switch (line.Kind()) {
      case kPosition: {
        const float y = line.Value(2);
        if (m_PositionValues.empty() || y < minY) minY = y;
        if (m_PositionValues.empty() || y > maxY) maxY = y;
        m_PositionValues.insert(m_PositionValues.end(), {line.Value(1), y, line.Value(3)});
        break;
      }
      case kNormal:
        m_NormalValues.insert(m_NormalValues.end(), {line.Value(1), line.Value(2), line.Value(3)});
        break;
      case kTexCoord: {
        const bool second = line.Count() >= 5;
        m_TexCoordValues.insert(
            m_TexCoordValues.end(),
            {line.Value(1), line.Value(2), second ? line.Value(3) : 0.0f, second ? line.Value(4) : 0.0f});
        break;
      }
      default:
        break;
    }
  }
  float scale = 1;
  if (height > 0 && maxY > minY) {
    scale = height / (maxY - minY);
    for (float& c : m_PositionValues) c *= scale;
  }
  m_Data.m_fScale = scale;
}

bool cObjReader::VertexOf(const char* token, uint32_t& index)
{
  if (const uint32_t* known = m_Tokens.GetItemByName(token)) {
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
    Warn("unexpected blank token in face list");
    return false;
  }
  const uint32_t next = m_iNext;
  if (next >= m_Data.m_iVertexCount) return false;  // cannot happen: the first pass counted every token
  const long long p = PartNumber(parts, 0);
  if (p < 1 || p > m_iPositionCount) {
    Warn("position index out of range");
    return false;
  }
  const float* value = &m_PositionValues[size_t(p - 1) * 3];
  float* out = &m_Data.m_Positions[size_t(next) * 3];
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
    if (t < 1 || t > m_iTexCoordCount) {
      Warn("texture coordinate index out of range");
      return false;
    }
    const float* coord = &m_TexCoordValues[size_t(t - 1) * 4];
    m_Data.m_UVs[size_t(next) * 2] = coord[0];
    m_Data.m_UVs[size_t(next) * 2 + 1] = 1 - coord[1];
    if (m_bSecondUVs) {
      m_Data.m_UV1s[size_t(next) * 2] = coord[2];
      m_Data.m_UV1s[size_t(next) * 2 + 1] = 1 - coord[3];
    }
    if (parts.size() >= 3) {
      hasNormal = true;
      n = PartNumber(parts, 2);
    }
  }
  if (hasNormal) {
    if (n < 1 || n > m_iNormalCount) {
      Warn("normal index out of range");
      return false;
    }
    const float* value = &m_NormalValues[size_t(n - 1) * 3];
    Vector3 v(value[0], value[1], -value[2]);
    const float length = v.Length();
    if (length > 1e-5f) v /= length;
    else v.y = 1;
    float* out = &m_Data.m_Normals[size_t(next) * 3];
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
  }
  m_Numbers[next] = next;
  m_Tokens.AddItemByName(&m_Numbers[next], token);
  index = m_iNext++;
  return true;
}

bool cObjReader::ReadFaces()
{
  m_Tokens.ClearAll();
  m_Numbers.assign(m_Data.m_iVertexCount, 0);
  m_iNext = 0;
  std::vector<uint32_t> indices;
  indices.reserve(m_iIndexCount);
  for (unsigned int l = 0; l < m_iLineCount; ++l) {
    const ObjLine line(m_pLines[l]);
    if (line.Kind() != kFace || line.Count() < 4) continue;
    uint32_t first = 0, previous = 0;
    for (size_t k = 1; k < line.Count(); ++k) {
      if (k >= 4) indices.insert(indices.end(), {first, previous});
      uint32_t index;
      if (!VertexOf(line.Token(k), index)) return false;
      indices.push_back(index);
      if (k == 1) first = index;
      previous = index;
    }
  }
  m_Data.m_Indices.swap(indices);
  return true;
}

}  // namespace

namespace TYN {

bool ReadOBJ(unsigned int lineCount, const cString* lines, float height, const char* fileName, cObjData& data)
{
  data = cObjData();
  cObjReader reader(lineCount, lines, fileName, data);
  if (!reader.Count()) return false;
  reader.ReadValues(height);
  return reader.ReadFaces();
}

}  // namespace TYN
