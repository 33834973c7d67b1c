// TYO object files: an object's position, rotation and meshes read from the
// text and drawn; the grammar's comments, blanks, skipped chunks and texts;
// and a table of malformed texts with the message each reports and what it
// leaves of the object.
#include <fstream>
#include <string>

#include "Scene3DGL.h"
#include "support/TempFolders.h"

namespace {

using TYN::cObject3D;
using tyn_test::Scene3DGLTest;

// A mesh of `count` vertices with a float attribute of three components.
std::string Mesh(int count, const std::string& data, const std::string& rest = "")
{
  // The text puts `rest` after the vertex attribute, so a chunk given there is read once the count
  // and the data are already known. Nothing here checks that `data` fits `count`, which is how the
  // tests below make arrays that are too short.
  return "Mesh { VertexCount { " + std::to_string(count) +
         " } VertexAttrib { Name { \"position\" } Type { \"float\" } Components { 3 } Data { " + data +
         " } } " + rest + " }";
}

// Three vertices of three floats, the nine values that Mesh(3, ...) calls for.
const char kTriangle[] = "0,0,0, 1,0,0, 0,1,0";

// The objects read here are not entered in the engine's table, so the base fixture's clean-up does
// not reach them. They go with owned_ when the fixture is destroyed, after TearDown has run.
class TyoReaderTest : public Scene3DGLTest {
 protected:
  // The text read into a new object, which the test owns.
  cObject3D* Read(const std::string& text)
  {
    // A marker in place of the last message: a test that still finds "-" after the reading knows
    // that nothing was reported, and a message left by an earlier reading cannot pass for a new
    // one.
    TYN::ReportWarning(cString("-"));
    cObject3D* object = new cObject3D();
    // The name is the one that messages quote; the text comes from the argument and no such file
    // is written.
    object->ReadNativeText("box.tyo", text.c_str());
    owned_.emplace_back(object);
    return object;
  }
  void Write(const std::string& name, const std::string& text)
  {
    // Binary mode keeps the line ends as they stand in the text. The unnamed stream is closed at
    // the end of this statement, so the file is complete before a test loads it.
    std::ofstream(folders_.readDir + name, std::ios::binary) << text;
  }

  tyn_test::TempFolders folders_;
  // Keeps the objects alive until the end of the test; the pointers that Read returns are borrowed
  // from here.
  std::vector<std::unique_ptr<cObject3D>> owned_;
};

// Goes the whole way from a file in the read folder through LoadObject to pixels, where the tests
// below hand the reader its text directly.
TEST_F(TyoReaderTest, AnObjectFileLoadsItsPlaceAndMeshesAndDraws)
{
  // Two triangles that share the edge between vertices 1 and 2 make the quad, hence six indices
  // for four vertices.
  Write("quad.tyo", R"(# a red-tinted quad in front of camera 1
Object {
  Position { 0, 0.5, 0 }
  RotationQuat { 1, 0, 0, 0 }
  Mesh {
    VertexCount { 4 }
    IndexCount { 6 }
    VertexAttrib {
      Name { "position" } Type { "float" } Components { 3 }
      Data { -2,-2,0,  -2,2,0,  2,-2,0,  2,2,0 }
    }
    VertexAttrib {
      Name { "color" } Type { "ubyte" } Components { 4 } Normalize { "YES" }
      Data { 255,0,0,255, 255,0,0,255, 255,0,0,255, 255,0,0,255 }
    }
    Indices { 0, 1, 2,  2, 1, 3 }
  }
}
)");
  TYN::LoadObject(7, "QUAD.TYO_is_not_it.tyo");  // missing: no meshes
  EXPECT_EQ("Failed to load object \"QUAD.TYO_is_not_it.tyo\", file not found", tyn_test::LastError());
  TYN::LoadObject(8, "quad.tyo");
  cObject3D* object = TYN::g_Objects3D.GetItem(8);
  ASSERT_TRUE(object);
  ASSERT_EQ(1u, object->GetMeshCount());
  const cMesh* mesh = object->GetMesh(0);
  EXPECT_EQ(4u, mesh->GetVertexCount());
  EXPECT_EQ(6u, mesh->GetIndexCount());
  EXPECT_EQ(1, mesh->HasVertColors());
  // Attributes keep the order of the file: the position is number 0, the colour number 1.
  EXPECT_EQ(1, mesh->GetAttrib(1)->m_iNormalise);
  EXPECT_FLOAT_EQ(0.5f, TYN::GetObjectY(8));
  // The size comes from the vertices alone: their highest y is 2, and the object's own y of 0.5 is
  // not added.
  EXPECT_FLOAT_EQ(2, TYN::GetObjectSizeMaxY(8));

  // With light and cull mode 0 the centre pixel is expected to be the plain red of the vertices,
  // whichever way the triangles wind.
  TYN::SetObjectLightMode(8, 0);
  TYN::SetObjectCullMode(8, 0);
  TYN::DrawObject(8);
  ExpectPixel(32, 32, {255, 0, 0});
  // A corner that the quad does not cover keeps the black of the fixture's clear.
  ExpectPixel(2, 2, {0, 0, 0});
}

TEST_F(TyoReaderTest, CommentsBlanksTextsAndOtherChunksAreReadAsTheFormatSays)
{
  // Each chunk tries one rule. A blank inside a name is dropped, so "Posi tion" is Position; the 7
  // and 8 behind the # are not values; the bracket inside quotes does not close Notes. Of the four
  // attributes, the one of type "double" and the one of five components are dropped, which leaves
  // two.
  cObject3D* object = Read(R"(
Object {
  Posi tion { 1, # a comment to the end of the line, 7, 8
              2, 3 }
  Notes { "a } in quotes" Nested { Deeper { 1 } } }
  Empty { }
  RotationQuat { 0.5, 0.5, 0.5, 0.5 }
  Mesh { VertexCount { 3 }
    VertexAttrib { Name { "pos ition" } Type { "float" } Components { 3 } Data { 0,0,0, 1,0,0, 0,1,0 } }
    VertexAttrib { Name { "shade" } Type { "UBYTE" } Components { 1 } Data { 300, -1, 7 } }
    VertexAttrib { Name { "dropped" } Type { "double" } Data { 1 } }
    VertexAttrib { Name { "dropped too" } Components { 5 } }
  }
})");
  // Dropping an attribute is silent, even for the one that has no Data, while a missing Data in an
  // attribute that is kept is an error in the table further down.
  EXPECT_EQ("-", tyn_test::LastError());
  EXPECT_FLOAT_EQ(1, object->GetLocalPosition().x);
  EXPECT_FLOAT_EQ(2, object->GetLocalPosition().y);
  EXPECT_FLOAT_EQ(3, object->GetLocalPosition().z);
  // All four parts of the rotation are 0.5, so this shows that it was read but not the order of
  // its parts.
  EXPECT_FLOAT_EQ(0.5f, object->GetLocalRotation().w);
  ASSERT_EQ(1u, object->GetMeshCount());
  const cMesh* mesh = object->GetMesh(0);
  ASSERT_EQ(2u, mesh->GetAttribCount());
  // Blanks go from quoted texts too: "pos ition" has become "position".
  EXPECT_STREQ("position", mesh->GetAttrib(0)->m_sName.GetStr());
  const cVertexAttrib* shade = mesh->GetAttrib(1);
  // The type was written "UBYTE": its case does not matter.
  EXPECT_EQ(cVertexAttrib::kUByte, shade->m_iType);
  const unsigned char* bytes = shade->GetBytes();
  ASSERT_TRUE(bytes);
  EXPECT_EQ(44, bytes[0]);  // the low byte of 300
  // The low byte of -1; values out of a byte's range wrap and are not refused.
  EXPECT_EQ(255, bytes[1]);
  EXPECT_EQ(7, bytes[2]);
  EXPECT_FLOAT_EQ(1, mesh->GetBounds().maxx);

  // A name of 30 characters is a name.
  Read("Object { " + std::string(30, 'n') + " { 1 } " + Mesh(3, kTriangle) + " }");
  EXPECT_EQ("-", tyn_test::LastError());
  // Read adds each object at the end of owned_, so the last one is the object just read.
  EXPECT_EQ(1u, owned_.back()->GetMeshCount());
  // Only a first chunk named Object is read.
  EXPECT_EQ(
      0u, Read("Thing { " + Mesh(3, kTriangle) + " } Object { " + Mesh(3, kTriangle) + " }")->GetMeshCount());
  EXPECT_EQ("-", tyn_test::LastError());
}

TEST_F(TyoReaderTest, MalformedTextsReportWhatIsWrongAndStop)
{
  const std::string failed = "Failed to load object \"box.tyo\", ";
  const std::string format = failed + "file format error, ";
  const std::string end = failed + "unexpected end of file reached, possibly missing a closing bracket }";
  const std::string good = Mesh(3, kTriangle);
  // One malformed text, the whole message expected for it, and how much of the object outlives the
  // failure.
  struct Case {
    std::string text;
    std::string message;
    // Meshes finished before the error stay, and the one being read is dropped: a good mesh
    // followed by a broken one leaves 1, a broken one alone leaves 0.
    unsigned int meshes;  // left with the object
  };
  // Counts are exact: three vertices of three components need nine floats, so six are too few, and
  // three indices refuse both two and five. An index equal to the count is refused as well, 3
  // vertices allowing 0 to 2. An unclosed quote takes in the closing brackets after it, so it ends
  // as a missing bracket.
  const Case cases[] = {
      {"", failed + "no object data chunk found", 0},
      {"# nothing but a comment", failed + "no object data chunk found", 0},
      {"Object { " + std::string(31, 'n') + " { } }",
       failed + "file is incorrectly formatted, chunk name beginning \"" + std::string(30, 'n') +
           "\" is too long (max 30)",
       0},
      {"Object { Posi}tion { 1, 2, 3 } }",
       failed + "file is incorrectly formatted, chunk name beginning \"Posi\" contains an unexpected close "
                "bracket }",
       0},
      {"Object { Posit", failed + "unexpected end of file, perhaps a missing bracket?", 0},
      {"Object { Position { 1, 2 } }", format + "not enough float values in float array \"Position\"", 0},
      {"Object { Position { 1, 2, 3, 4, 5 } }", format + "too many float values in float array \"Position\"",
       0},
      {"Object { Position { 1, 2, 3 ", end, 0},
      {"Object { " + good + " Mesh { VertexCount { 3 } ", end, 1},
      {"Object { " + good + " " + Mesh(3, "0,0,0, 1,0,0") + " }",
       format + "not enough float values in float array \"VertexAttrib:Data\"", 1},
      {"Object { " + Mesh(3, kTriangle, "IndexCount { 3 } Indices { 0, 1 }") + " }",
       format + "not enough integer values in integer array \"Indices\"", 0},
      {"Object { " + Mesh(3, kTriangle, "IndexCount { 3 } Indices { 0, 1, 2, 2, 2 }") + " }",
       format + "too many integer values in integer array \"Indices\"", 0},
      {"Object { Odd { \"never closed } ", end, 0},
      {"Object { Mesh { IndexCount { -3 } } }", format + "\"IndexCount\" must not be negative", 0},
      // Indices that are not below the vertex count.
      {"Object { " + Mesh(3, kTriangle, "IndexCount { 3 } Indices { 0, 1, 122 }") + " }",
       format + "\"Indices\" must be less than \"VertexCount\"", 0},
      {"Object { " + Mesh(3, kTriangle, "IndexCount { 3 } Indices { 0, 3, 1 }") + " }",
       format + "\"Indices\" must be less than \"VertexCount\"", 0},
      {"Object { Mesh { VertexCount { 3 } IndexCount { 6 } Indices { 0, 1, 2, 0, 1, 2 } } }",
       format + "\"Indices\" must be less than \"VertexCount\"", 0},
      {"Object { Mesh { VertexCount { -3 } } }", format + "\"VertexCount\" must not be negative", 0},
      // A count given after the data it counts.
      {"Object { " + Mesh(3, kTriangle, "VertexCount { 300 }") + " }",
       format + "\"VertexCount\" must come before the vertex attributes", 0},
      {"Object { Mesh { VertexCount { 3 } VertexAttrib { Name { \"position\" } Components { 3 } } } }",
       format + "vertex attribute \"position\" has no \"Data\"", 0},
      {"Object { Mesh { VertexCount { 3 } VertexAttrib { Name { \"c\" } Type { \"ubyte\" } Components { 1 } "
       "Data { 1, 2, 3 } Type { \"float\" } } } }",
       format + "\"Type\" and \"Components\" of vertex attribute \"c\" must come before its \"Data\"", 0},
      {"Object { Mesh { VertexCount { 3 } VertexAttrib { Name { \"c\" } Type { \"ubyte\" } Components { 1 } "
       "Data { 1, 2, 3 } Components { 4 } } } }",
       format + "\"Type\" and \"Components\" of vertex attribute \"c\" must come before its \"Data\"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cObject3D* object = Read(c.text);
    // Neighbouring cases can share a message; the marker set by Read makes sure that each one was
    // reported by its own text.
    EXPECT_EQ(c.message, tyn_test::LastError());
    EXPECT_EQ(c.meshes, object->GetMeshCount());
    // A reading that stopped builds no collision tree.
    EXPECT_FALSE(object->GetCollisionTree());
  }
}

// Attributes skipped as unknown or refused leave a mesh without vertex data,
// whose count is then no vertices.
TEST_F(TyoReaderTest, AMeshWithoutVertexDataHasNoVertices)
{
  // No attribute at all, a chunk whose name is not known, and an attribute of a type that is not
  // taken.
  for (const char* attrib : {"", "VertexAttr { Data { 1 } }",
                             "VertexAttrib { Type { \"double\" } Components { 1 } Data { 1 } }"}) {
    SCOPED_TRACE(attrib);
    // With no data behind it, the count of two thousand million must not survive as the mesh's
    // size.
    cObject3D* object = Read(std::string("Object { Mesh { VertexCount { 2000000000 } ") + attrib + " } }");
    ASSERT_EQ(1u, object->GetMeshCount());
    cMesh* mesh = object->GetMesh(0);
    EXPECT_EQ(0u, mesh->GetVertexCount());
    // Asked to process such a mesh, the engine reports the lack of attributes and returns.
    mesh->ProcessVertexData(false);
    EXPECT_NE(std::string::npos,
              tyn_test::LastError().find("vertex array must have at least one vertex attribute"))
        << tyn_test::LastError();
  }
  // The largest count there is, as a count too long for an integer reads.
  cObject3D* object = Read("Object { Mesh { VertexCount { 35555555555555555555 } } }");
  ASSERT_EQ(1u, object->GetMeshCount());
  EXPECT_EQ(0u, object->GetMesh(0)->GetVertexCount());
}

// Unlike the errors in the table above, this one does not stop the reading: the position and the
// mesh that follow are still taken.
TEST_F(TyoReaderTest, VertexDataOutsideAMeshIsReportedAndTheRestIsRead)
{
  cObject3D* object =
      Read("Object { VertexAttrib { Data { 1 } } Position { 4, 5, 6 } " + Mesh(3, kTriangle) + " }");
  // This being the last message also shows that the rest of the text was read without a further
  // one.
  EXPECT_EQ("TYO format has changed to require a Mesh tag around vertex data", tyn_test::LastError());
  EXPECT_FLOAT_EQ(6, object->GetLocalPosition().z);
  EXPECT_EQ(1u, object->GetMeshCount());
}

}  // namespace
