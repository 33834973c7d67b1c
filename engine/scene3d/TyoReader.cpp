// The TYO reader: the engine's text format of 3D objects, nested chunks of
// a name and a braced content, read into an object's position, rotation and
// meshes.
//
//   Object {
//     Position { 0, 1, 0 }
//     RotationQuat { 1, 0, 0, 0 }
//     Mesh {
//       VertexCount { 3 }  IndexCount { 3 }
//       VertexAttrib { Name { "position" } Type { "float" } Components { 3 }
//                      Data { 0,0,0, 1,0,0, 0,1,0 } }
//       Indices { 0, 1, 2 }
//     }
//   }
//
// Blanks are space, tab, line feed and carriage return; "#" starts a comment
// to the end of the line. Every step answers the position after what it read,
// or -1 once it has reported an error, which ends the reading.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/String.h"
#include "scene3d/Mesh.h"
#include "scene3d/ModelFiles.h"
#include "scene3d/Object3D.h"

namespace {

// Buffers for a name are one longer, for the closing null.
const int kMaxChunkName = 30;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Plain char may be signed, and a byte above 127 would then be negative and pass the test without
// the cast.
bool IsAscii(char c) { return (unsigned char)c < 128; }

// One vertex attribute as read, before it joins its mesh.
struct cAttribValues {
  cString name;
  int type = cVertexAttrib::kFloat;
  int components = 4;
  bool normalise = false;
  bool haveData = false;
  int dataType = 0, dataComponents = 0;  // as the data was read
  // Only the vector that matches dataType is filled; the other is empty.
  std::vector<float> floats;
  std::vector<unsigned char> bytes;
};

// Walks the text by position, with one method for each kind of chunk. File name and text are
// borrowed pointers and must outlive the reader. A chunk method starts just after the opening
// bracket, which ReadChunkName has consumed, and answers the position after the matching closing
// one.
class cTyoReader {
 public:
  cTyoReader(const char* fileName, const char* text) : m_sFile(fileName), m_pText(text) {}

  int ReadChunkName(int pos, char* name, int room);
  int ParseObjectChunk(int pos, TYN::cObject3D* object);
  int ParseMeshChunk(int pos, cMesh* mesh);
  int ParseVertexAttribChunk(int pos, int vertexCount, cAttribValues& attrib, bool& valid);
  int ReadFloatArray(int pos, const char* arrayName, std::vector<float>& values, int64_t count);
  int ReadIntArray(int pos, const char* arrayName, std::vector<int>& values, int64_t count);
  int ReadInteger(int pos, int& value);
  int ReadQuotedString(int pos, cString& out);
  int SkipChunk(int pos);

 private:
  // Reports "Failed to load object "<file>"" and the rest; answers -1.
  int Fail(const char* rest, const char* detail = nullptr);
  int EndOfFile() { return Fail(", unexpected end of file reached, possibly missing a closing bracket }"); }
  // From a "#", the position of the end of its line (or of the text).
  int SkipComment(int pos) const
  {
    while (m_pText[pos] && m_pText[pos] != '\n' && m_pText[pos] != '\r') ++pos;
    // The line end itself is left unread; callers drop it as a blank, or see the null and handle
    // the end of the text.
    return pos;
  }
  // The characters up to "," or "}" (blanks, comments and bytes outside
  // ASCII dropped) into the token; the position of the "," or "}", or of
  // the end of the text.
  int ReadToken(int pos, std::string& token, bool stopAtComma) const;
  template <typename T, typename Convert>
  int ReadArray(int pos, const char* arrayName, const char* kind, std::vector<T>& values, int64_t count,
                Convert convert);

  const char* m_sFile;
  const char* m_pText;
  // Scratch for the number being converted, shared by ReadArray and ReadInteger; it holds just the
  // latest token.
  cString m_sNumber;
};

int cTyoReader::Fail(const char* rest, const char* detail)
{
  // The rest is a format only when a detail comes with it. Without one it is appended as it
  // stands, so a "%s" in it would show up in the message.
  cString message;
  message.Format("Failed to load object \"%s\"", m_sFile);
  if (detail) {
    cString tail;
    tail.Format(rest, detail);
    message.Append(tail);
  } else {
    message.Append(rest);
  }
  TYN::ReportError(message);
  return -1;
}

// Collects the characters before "{", dropping blanks even inside the name, so "Vertex Count {"
// reads as "VertexCount". If the text ends before a name starts, the name is empty and the answer
// is not -1, so callers test name[0] as well.
int cTyoReader::ReadChunkName(int pos, char* name, int room)
{
  int length = 0;
  name[0] = 0;
  for (;;) {
    const char c = m_pText[pos];
    if (c == 0) {
      if (length == 0) return pos;
      return Fail(", unexpected end of file, perhaps a missing bracket?");
    }
    if (c == '#') {
      pos = SkipComment(pos);
      continue;
    }
    ++pos;
    if (IsBlank(c)) continue;
    if (c == '{') return pos;
    if (c == '}') {
      if (length == 0) {
        // A closing bracket with no name before it ends the enclosing chunk. It is handed back as
        // the name "}", which cannot be mistaken for a real one because a bracket never enters a
        // collected name.
        name[0] = '}';
        name[1] = 0;
        return pos;
      }
      cString message;
      message.Format(
          "Failed to load object \"%s\", file is incorrectly formatted, chunk name beginning \"%s\" contains "
          "an "
          "unexpected close bracket }",
          m_sFile, name);
      TYN::ReportError(message);
      return -1;
    }
    // The second test keeps a byte for the null. With the buffers of kMaxChunkName + 1 used here,
    // both limits refuse the 31st character.
    if (length >= kMaxChunkName || length + 1 >= room) {
      cString message;
      message.Format(
          "Failed to load object \"%s\", file is incorrectly formatted, chunk name beginning \"%s\" is too "
          "long "
          "(max %d)",
          m_sFile, name, kMaxChunkName);
      TYN::ReportError(message);
      return -1;
    }
    name[length++] = c;
    name[length] = 0;
  }
}

int cTyoReader::SkipChunk(int pos)
{
  // The chunk's own opening bracket is already behind pos, so the count starts at one and reaches
  // zero at its partner.
  int depth = 1;
  bool quoted = false;
  for (; m_pText[pos]; ++pos) {
    const char c = m_pText[pos];
    // Brackets between quotes are text and do not count, so { "}" } ends at the last bracket.
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == '{') ++depth;
    else if (c == '}' && --depth == 0) return pos + 1;
  }
  return EndOfFile();
}

// Stops on the separator without consuming it, so that the caller can look at it and tell a
// further value from the end of the chunk or of the text. Commas and brackets inside a comment
// separate nothing.
int cTyoReader::ReadToken(int pos, std::string& token, bool stopAtComma) const
{
  token.clear();
  for (;;) {
    const char c = m_pText[pos];
    if (c == 0 || c == '}' || (stopAtComma && c == ',')) return pos;
    if (c == '#') {
      pos = SkipComment(pos);
      continue;
    }
    if (!IsBlank(c) && IsAscii(c)) token += c;
    ++pos;
  }
}

template <typename T, typename Convert>
int cTyoReader::ReadArray(int pos, const char* arrayName, const char* kind, std::vector<T>& values,
                          int64_t count, Convert convert)
{
  // Each comma completes one value and the bracket completes the last. On failure the vector may
  // be partly filled, so it is used only when the answer is not -1.
  values.clear();
  std::string token;
  for (;;) {
    pos = ReadToken(pos, token, true);
    const char c = m_pText[pos];
    if (c == 0) return EndOfFile();
    m_sNumber.SetStr(token.c_str());
    auto fail = [&](const char* which) {
      cString message;
      message.Format("Failed to load object \"%s\", file format error, %s %s values in %s array \"%s\"",
                     m_sFile, which, kind, kind, arrayName);
      TYN::ReportError(message);
      return -1;
    };
    if (c == ',') {
      // With a count of 3, "1,2,3," and "1,2,3,4" both give three values, as what follows the
      // third comma is ignored; "1,2,3,4,5" fails at its fourth comma.
      if ((int64_t)values.size() >= count) return fail("too many");
      values.push_back(convert(m_sNumber));
      ++pos;
      continue;
    }
    // The closing bracket: a last value beyond the count is ignored.
    if ((int64_t)values.size() < count) values.push_back(convert(m_sNumber));
    if ((int64_t)values.size() < count) return fail("not enough");
    return pos + 1;
  }
}

int cTyoReader::ReadFloatArray(int pos, const char* arrayName, std::vector<float>& values, int64_t count)
{
  return ReadArray(pos, arrayName, "float", values, count, [](const cString& s) { return s.ToFloat(); });
}

int cTyoReader::ReadIntArray(int pos, const char* arrayName, std::vector<int>& values, int64_t count)
{
  return ReadArray(pos, arrayName, "integer", values, count, [](const cString& s) { return s.ToInt(); });
}

int cTyoReader::ReadInteger(int pos, int& value)
{
  std::string token;
  // Commas do not stop this read, so it runs to the closing bracket and consumes the whole chunk.
  // At the end of the text, value keeps what it had.
  pos = ReadToken(pos, token, false);
  if (m_pText[pos] == 0) return EndOfFile();
  m_sNumber.SetStr(token.c_str());
  value = m_sNumber.ToInt();
  return pos + 1;
}

int cTyoReader::ReadQuotedString(int pos, cString& out)
{
  std::string collected;
  int quotes = 0;
  for (;;) {
    const char c = m_pText[pos];
    if (c == 0) return EndOfFile();
    if (c == '}') break;
    if (c == '#') {
      pos = SkipComment(pos);
      continue;
    }
    if (c == '"') ++quotes;
    else if (quotes == 1 && !IsBlank(c) && IsAscii(c)) collected += c;
    ++pos;
  }
  out.SetStr(collected.c_str());
  return pos + 1;
}

// Tells two outcomes apart: -1 for a reported error that ends the reading, and valid = false for a
// type or component count that is not supported. The latter reads on to the closing bracket, and
// the caller leaves the attribute out.
int cTyoReader::ParseVertexAttribChunk(int pos, int vertexCount, cAttribValues& attrib, bool& valid)
{
  valid = true;
  char name[kMaxChunkName + 1];
  for (;;) {
    pos = ReadChunkName(pos, name, sizeof(name));
    if (pos < 0) return -1;
    if (name[0] == 0) return EndOfFile();
    if (std::strcmp(name, "}") == 0) break;
    // Once the type or component count is refused, the number of values in a later "Data" is
    // unknown, so the remaining chunks are skipped unread.
    if (!valid) {
      pos = SkipChunk(pos);
    } else if (std::strcmp(name, "Name") == 0) {
      pos = ReadQuotedString(pos, attrib.name);
    } else if (std::strcmp(name, "Type") == 0) {
      cString type;
      pos = ReadQuotedString(pos, type);
      type.Lower();
      if (type.Compare("float") == 0) attrib.type = cVertexAttrib::kFloat;
      else if (type.Compare("ubyte") == 0) attrib.type = cVertexAttrib::kUByte;
      else valid = false;
    } else if (std::strcmp(name, "Components") == 0) {
      // If the read fails, the 0 fails the range test too, but the check for -1 below the chain
      // ends the reading anyway.
      int components = 0;
      pos = ReadInteger(pos, components);
      if (components >= 1 && components <= 4) attrib.components = components;
      else valid = false;
    } else if (std::strcmp(name, "Normalize") == 0) {
      cString normalise;
      pos = ReadQuotedString(pos, normalise);
      normalise.Lower();
      attrib.normalise = normalise.Compare("yes") == 0;
    } else if (std::strcmp(name, "Data") == 0) {
      // Counted in 64 bits: 4 components of 2000000000 vertices would overflow an int.
      const int64_t count = int64_t(attrib.components) * vertexCount;
      // Noted as of this moment, so that a "Type" or "Components" that follows and changes the
      // layout is caught after the loop.
      attrib.dataType = attrib.type;
      attrib.dataComponents = attrib.components;
      attrib.haveData = true;
      if (attrib.type == cVertexAttrib::kFloat) {
        // A second "Data" chunk replaces the first, also when the type changed in between.
        attrib.bytes.clear();
        pos = ReadFloatArray(pos, "VertexAttrib:Data", attrib.floats, count);
      } else {
        std::vector<int> values;
        attrib.floats.clear();
        pos = ReadIntArray(pos, "VertexAttrib:Data", values, count);
        // 256 becomes 0 and -1 becomes 255.
        attrib.bytes.assign(values.begin(), values.end());  // the low byte of each
      }
    } else {
      pos = SkipChunk(pos);
    }
    if (pos < 0) return -1;
  }
  // A refused attribute is not used, so a lack of data in it is no error.
  if (!valid) return pos;
  // Data read for another type or count than the attribute ends with would
  // be read past its end; an attribute without data has nothing to draw.
  if (!attrib.haveData)
    return Fail(", file format error, vertex attribute \"%s\" has no \"Data\"", attrib.name.GetStr());
  if (attrib.dataType != attrib.type || attrib.dataComponents != attrib.components) {
    return Fail(
        ", file format error, \"Type\" and \"Components\" of vertex attribute \"%s\" must come before its "
        "\"Data\"",
        attrib.name.GetStr());
  }
  return pos;
}

int cTyoReader::ParseMeshChunk(int pos, cMesh* mesh)
{
  char name[kMaxChunkName + 1];
  // Both counts start at 0 and size the arrays read after them, so each has to come before its
  // data: an "Indices" list of several values ahead of "IndexCount" fails with too many.
  int vertexCount = 0, indexCount = 0;
  std::vector<int> indices;
  for (;;) {
    pos = ReadChunkName(pos, name, sizeof(name));
    if (pos < 0) return -1;
    if (name[0] == 0) return EndOfFile();
    if (std::strcmp(name, "}") == 0) break;
    if (std::strcmp(name, "VertexCount") == 0) {
      pos = ReadInteger(pos, vertexCount);
      // Leaves before the checks below, which would otherwise report a second error for the same
      // failure.
      if (pos < 0) return -1;
      // The attributes already read hold the count they were read with.
      if (mesh->GetAttribCount() > 0)
        return Fail(", file format error, \"VertexCount\" must come before the vertex attributes");
      if (vertexCount < 0) return Fail(", file format error, \"VertexCount\" must not be negative");
      mesh->BeginVertexData((uint32_t)vertexCount);
    } else if (std::strcmp(name, "IndexCount") == 0) {
      pos = ReadInteger(pos, indexCount);
      if (pos >= 0 && indexCount < 0) return Fail(", file format error, \"IndexCount\" must not be negative");
    } else if (std::strcmp(name, "VertexAttrib") == 0) {
      // A fresh set of values for each chunk, so that no type, count or data carries over from the
      // previous attribute.
      cAttribValues attrib;
      bool valid = true;
      pos = ParseVertexAttribChunk(pos, vertexCount, attrib, valid);
      if (pos >= 0 && valid) {
        // Points into a vector of attrib, which is gone at the end of this branch.
        const void* data = attrib.type == cVertexAttrib::kFloat ? (const void*)attrib.floats.data()
                                                                : (const void*)attrib.bytes.data();
        mesh->AddAttribute(attrib.name.GetStr(), attrib.type, attrib.components, attrib.normalise, data);
      }
    } else if (std::strcmp(name, "Indices") == 0) {
      pos = ReadIntArray(pos, "Indices", indices, indexCount);
    } else {
      pos = SkipChunk(pos);
    }
    if (pos < 0) return -1;
  }
  // An index past the vertices would reach GL as it is. Without vertex data
  // the mesh has no vertices.
  const long long vertices = mesh->GetAttribCount() > 0 ? (long long)mesh->GetVertexCount() : 0;
  // Checked after the whole chunk, because "Indices" may stand before the attributes. With 3
  // vertices, 0 to 2 pass and 3 fails; with no attributes every index fails.
  for (int index : indices) {
    if (index < 0 || index >= vertices)
      return Fail(", file format error, \"Indices\" must be less than \"VertexCount\"");
  }
  // No index is negative by now, so the change to unsigned keeps each value.
  std::vector<uint32_t> list(indices.begin(), indices.end());
  mesh->SetIndices(list.data(), (uint32_t)list.size());
  mesh->ProcessVertexData(false);
  return pos;
}

// The chunks may come in any order. A repeated "Position" or "RotationQuat" overrides the earlier
// one, while each "Mesh" adds another. What was set or appended before an error stays with the
// object.
int cTyoReader::ParseObjectChunk(int pos, TYN::cObject3D* object)
{
  char name[kMaxChunkName + 1];
  for (;;) {
    pos = ReadChunkName(pos, name, sizeof(name));
    if (pos < 0) return -1;
    if (name[0] == 0) return EndOfFile();
    if (std::strcmp(name, "}") == 0) return pos;
    if (std::strcmp(name, "Position") == 0) {
      std::vector<float> v;
      pos = ReadFloatArray(pos, "Position", v, 3);
      // ReadArray succeeds only with exactly the count asked for, so v has its three elements
      // here.
      if (pos >= 0) object->SetLocalPosition(v[0], v[1], v[2]);
    } else if (std::strcmp(name, "RotationQuat") == 0) {
      std::vector<float> v;
      pos = ReadFloatArray(pos, "RotationQuat", v, 4);
      if (pos >= 0) object->SetLocalRotation(v[0], v[1], v[2], v[3]);
    } else if (std::strcmp(name, "Mesh") == 0) {
      // The mesh being read goes with a failure, also a thrown one.
      std::unique_ptr<cMesh> mesh(new cMesh(object));
      pos = ParseMeshChunk(pos, mesh.get());
      // Ownership is given up only once the mesh was read to its end.
      if (pos >= 0) object->AppendMesh(mesh.release());
    } else if (std::strcmp(name, "VertexAttrib") == 0) {
      // Reported, but not fatal: the chunk is skipped and the reading goes on.
      TYN::ReportError(cString("TYO format has changed to require a Mesh tag around vertex data"));
      pos = SkipChunk(pos);
    } else {
      pos = SkipChunk(pos);
    }
    if (pos < 0) return -1;
  }
}

}  // namespace

namespace TYN {

void cObject3D::LoadNativeObject(const char* fileName)
{
  // The old meshes go before the file is looked for, so a missing file leaves the object with
  // none.
  DeleteMeshes();
  std::string text;
  if (!ReadModelFile(fileName, text)) {
    cString message;
    message.Format("Failed to load object \"%s\", file not found", fileName);
    ReportError(message);
    return;
  }
  ReadNativeText(fileName, text.c_str());
}

// Meshes are appended to those the object already has; LoadNativeObject clears them first.
void cObject3D::ReadNativeText(const char* fileName, const char* text)
{
  cTyoReader reader(fileName, text);
  char name[kMaxChunkName + 1];
  int pos = reader.ReadChunkName(0, name, sizeof(name));
  // The reader has already reported this error.
  if (pos < 0) return;
  // The text is empty, or holds nothing but blanks and comments.
  if (name[0] == 0) {
    cString message;
    message.Format("Failed to load object \"%s\", no object data chunk found", fileName);
    ReportError(message);
    return;
  }
  // Only the first chunk is read; an object is in a chunk named "Object".
  if (std::strcmp(name, "Object") == 0) pos = reader.ParseObjectChunk(pos, this);
  else pos = reader.SkipChunk(pos);
  // Left out after an error, even if some meshes were appended before it.
  if (pos >= 0) CreateCollisionData();
}

}  // namespace TYN
