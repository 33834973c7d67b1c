// The built-in box and plane meshes: their vertices, triangles and bounds,
// and the plane's texture seen upright from both sides.
#include "Scene3DGL.h"

#include <vector>

namespace {

using tyn_test::Scene3DGLTest;

// Checks the built-in meshes in two ways. The box and the plane are first built as bare meshes and
// their counts, bounds and chosen vertices compared with values worked out by hand. The plane is
// then drawn through the current camera with a four-colour texture, and pixels are read back from
// each side, which catches mirrored or culled faces that vertex data alone would not make obvious.
class MeshBuildersTest : public Scene3DGLTest {};

// Copies one vertex's values out of a tightly packed float array: for a two-component uv, vertex 3
// starts at float 6. Nothing is checked here, so the attribute must exist and hold floats, and the
// vertex must be in range.
std::vector<float> Values(const cMesh& mesh, unsigned int attrib, uint32_t vertex)
{
  const cVertexAttrib* a = mesh.GetAttrib(attrib);
  const float* f = a->GetFloats() + vertex * a->m_iComponents;
  return std::vector<float>(f, f + a->m_iComponents);
}

TEST_F(MeshBuildersTest, TheBoxHasSixFacesOfFourCornersAndTwoTriangles)
{
  TYN::cObject3D owner;
  cMesh box(&owner);
  box.CreateBox(2, 4, 6);
  EXPECT_EQ("-", LastError());
  // Stops the test on a wrong count, since the lines below use attributes 0 to 2 unchecked.
  ASSERT_EQ(3u, box.GetAttribCount());
  EXPECT_STREQ("position", box.GetAttrib(0)->m_sName.GetStr());
  EXPECT_STREQ("normal", box.GetAttrib(1)->m_sName.GetStr());
  EXPECT_STREQ("uv", box.GetAttrib(2)->m_sName.GetStr());
  EXPECT_EQ(24u, box.GetVertexCount());
  EXPECT_EQ(36u, box.GetIndexCount());
  EXPECT_EQ(12u, box.GetTriangleCount());
  EXPECT_NE(0u, box.GetChunkVertexBuffer(0));
  const AABB& b = box.GetBounds();
  EXPECT_EQ((std::vector<float>{-1, -2, -3, 1, 2, 3}),
            (std::vector<float>{b.minx, b.miny, b.minz, b.maxx, b.maxy, b.maxz}));

  // Face 2 is the top: vertices 8 to 11.
  struct Corner {
    uint32_t vertex;
    std::vector<float> position, normal, uv;
  };
  // Vertex / 4 is the face and vertex % 4 the corner: 14 is corner 2 of face 3.
  const Corner corners[] = {
      {0, {-1, 2, -3}, {0, 0, -1}, {0, 0}}, {3, {1, -2, -3}, {0, 0, -1}, {1, 1}},
      {8, {-1, 2, 3}, {0, 1, 0}, {0, 0}},   {9, {-1, 2, -3}, {0, 1, 0}, {0, 1}},
      {14, {-1, 2, 3}, {0, 0, 1}, {1, 0}},  {17, {-1, -2, 3}, {-1, 0, 0}, {0, 1}},
      {23, {1, -2, 3}, {0, -1, 0}, {1, 1}},
  };
  for (const Corner& c : corners) {
    SCOPED_TRACE(c.vertex);
    EXPECT_EQ(c.position, Values(box, 0, c.vertex));
    EXPECT_EQ(c.normal, Values(box, 1, c.vertex));
    EXPECT_EQ(c.uv, Values(box, 2, c.vertex));
  }
  // Face 5's triangles: corners 0 1 2 and 2 1 3.
  EXPECT_EQ((std::vector<uint32_t>{20, 21, 22, 22, 21, 23}),
            std::vector<uint32_t>(box.GetIndices() + 30, box.GetIndices() + 36));
}

TEST_F(MeshBuildersTest, ThePlaneShowsItsTextureUprightFromBothSides)
{
  TYN::cObject3D owner;
  cMesh plane(&owner);
  plane.CreatePlane(10, 5);
  EXPECT_EQ(12u, plane.GetVertexCount());
  EXPECT_EQ(0u, plane.GetIndexCount());
  // Without indices, every three vertices form a triangle: 12 / 3 = 4, two for each side.
  EXPECT_EQ(4u, plane.GetTriangleCount());
  const AABB& b = plane.GetBounds();
  EXPECT_EQ((std::vector<float>{-5, -2.5f, 0, 5, 2.5f, 0}),
            (std::vector<float>{b.minx, b.miny, b.minz, b.maxx, b.maxy, b.maxz}));
  // Vertices 5 and 6 straddle the change from the -Z side to the +Z side.
  EXPECT_EQ((std::vector<float>{0, 0, -1}), Values(plane, 1, 5));
  EXPECT_EQ((std::vector<float>{0, 0, 1}), Values(plane, 1, 6));

  // A 20 x 20 plane, unlit, back faces culled, with a texture of four
  // colours: blue, yellow over red, green.
  TYN::cObject3D object;
  object.CreatePlane(20, 20);
  object.SetLightMode(0);
  // Eight texels across, so that filtering keeps each quarter's colour
  // inside it.
  cImage texture;
  std::vector<unsigned char> texels;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Texel (5, 2) gives 0 + 1 = 1, yellow.
      const int quarter = (y < 4 ? 0 : 2) + (x < 4 ? 0 : 1);
      const unsigned char colours[4][4] = {
          {0, 0, 255, 255}, {255, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}};
      texels.insert(texels.end(), colours[quarter], colours[quarter] + 4);
    }
  }
  texture.LoadFromData(8, 8, texels.data(), cImage::FORMAT_RGBA);
  object.SetImage(&texture, 0);
  TYN::cCamera* camera = TYN::GetCurrentCamera();
  // A quad merely drawn from both sides would swap left and right in one of these views.
  for (float z : {-20.0f, 20.0f}) {
    SCOPED_TRACE(z);
    camera->SetLocalPosition(0, 10, z);
    camera->LookAt(0, 0, 0, 0);
    Clear();
    object.Draw();
    ExpectPixel(24, 24, {0, 0, 255});
    ExpectPixel(40, 24, {255, 255, 0});
    ExpectPixel(24, 40, {255, 0, 0});
    ExpectPixel(40, 40, {0, 255, 0});
  }
  // The texture is declared after the object and so destroyed first; detach it while both exist.
  object.SetImage(nullptr, 0);
}

}  // namespace
