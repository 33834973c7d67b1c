// Compiling, linking and introspecting programs on Mesa, and what the
// built-in programs draw, read back from a render image.
#include "ShaderTestSupport.h"

#include <cmath>
#include <cstring>

using tyn_test::CaughtMessageBoxes;
using tyn_test::ShaderGLTest;

namespace {

std::vector<std::string> Strings(std::initializer_list<const char*> list)
{
  return std::vector<std::string>(list.begin(), list.end());
}

TEST_F(ShaderGLTest, BuiltinProgramsCompileLinkAndCompileAgainInPlace)
{
  struct Case {
    const char* what;
    cShader* (*get)();
    // Uniforms as GetUniformCount reports them, which leaves samplers out, so the textured
    // programs still expect 1.
    int uniforms;
    std::vector<std::string> attribs;
    bool notGenerated;
  };
  const Case cases[] = {
      {"colour 2D", cShader::GetShaderColor, 1, Strings({"position", "color"}), false},
      {"textured 2D", cShader::GetShaderTexColor, 1, Strings({"position", "color", "uv"}), false},
      {"font", cShader::GetShaderFont, 1, Strings({"position", "color", "uv"}), false},
      {"screen quad", cShader::GetShaderScreenQuad, 3, Strings({"position"}), true},
      {"textured 3D", cShader::GetShader3DTexColor, 1, Strings({"position", "color", "uv"}), false},
      {"colour 3D", cShader::GetShader3DColor, 1, Strings({"position", "color"}), false},
  };

  cShader::CreateDefaultShaders();
  std::vector<cShader*> first;
  // The pointers and the count are taken before the second CreateDefaultShaders, so that the
  // checks below can tell a compile in place from a replacement by new objects.
  for (const Case& c : cases) first.push_back(c.get());
  const unsigned int count = cShader::GetShaderCount();

  // The second call compiles the same objects again.
  cShader::CreateDefaultShaders();
  EXPECT_EQ(count, cShader::GetShaderCount());
  EXPECT_EQ("-", LastError());
  EXPECT_TRUE(CaughtMessageBoxes().empty());

  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    cShader* s = c.get();
    ASSERT_EQ(first[i], s);
    EXPECT_TRUE(s->IsValid());
    EXPECT_EQ(c.uniforms, s->GetUniformCount());
    EXPECT_EQ((int)c.attribs.size(), s->GetAttribCount());
    for (const std::string& name : c.attribs) EXPECT_GE(s->GetAttribLocation(name.c_str()), 0) << name;
    // The slot table and the lookup by name have to agree, since drawing code goes through the
    // slots.
    EXPECT_EQ(s->GetAttribLocation("position"), s->GetAttribSlot(cShader::kAttribPosition));
    EXPECT_EQ(c.notGenerated, (s->GetFlags() & cShader::kNotGenerated) != 0);
    EXPECT_EQ(0u, s->GetFlags() & cShader::kTemplateFlags);
    EXPECT_EQ(nullptr, std::strstr(s->GetVertexSource(), "highp"));
    EXPECT_EQ(nullptr, std::strstr(s->GetPixelSource(), "mediump"));
  }
  EXPECT_STREQ("Sprite", cShader::GetShaderFont()->GetName());
  EXPECT_STREQ("Font Shader", cShader::GetShaderFont()->GetPixelName());
  EXPECT_STREQ("", cShader::GetShaderColor()->GetName());
}

TEST_F(ShaderGLTest, PrecisionWordsGoAndAnOwnVersionLineIsKept)
{
  const char* vertex =
      "attribute highp vec4 position;\nvarying mediump vec4 colorVarying;\n"
      "void main() { gl_Position = position; colorVarying = vec4(lowp 1.0); }";
  const char* pixel =
      "precision mediump float;\nvarying mediump vec4 colorVarying;\n"
      "void main() { gl_FragColor = colorVarying; }";
  cShader* s = Compile(vertex, pixel);
  ASSERT_NE(nullptr, s);
  // The whole precision statement goes but its line break stays, which is why the expected source
  // starts with an empty line. Inside a declaration the word goes together with one blank, so
  // "varying mediump vec4" becomes "varying vec4".
  EXPECT_STREQ("\nvarying vec4 colorVarying;\nvoid main() { gl_FragColor = colorVarying; }",
               s->GetPixelSource());
  // A precision word in front of a literal, as in vec4(lowp 1.0), is not valid GLSL, so this
  // source compiles only once the word has been removed.
  EXPECT_STREQ(
      "attribute vec4 position;\nvarying vec4 colorVarying;\n"
      "void main() { gl_Position = position; colorVarying = vec4(1.0); }",
      s->GetVertexSource());
  // The test owns each program that Compile returns and deletes it before the pointer is used
  // again.
  delete s;

  // A second version line in front of this one would not compile.
  s = Compile("#version 120\nattribute vec4 position;\nvoid main() { gl_Position = position; }",
              "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }");
  ASSERT_NE(nullptr, s);
  EXPECT_EQ("-", LastError());
  delete s;
}

TEST_F(ShaderGLTest, FailuresReportAndShowTheirLogAndTheProgramCanBeCompiledAgain)
{
  const char* goodVS = "attribute vec4 position;\nvoid main() { gl_Position = position; }";
  const char* goodPS = "void main() { gl_FragColor = vec4(1.0); }";
  struct Case {
    const char* vertex;
    const char* pixel;
    const char* message;
    // The getter of the log that this failure has to fill, as a pointer to member so that one loop
    // can check all three stages.
    const char* (cShader::*log)() const;
  };
  // The first two cases break one stage each: an undeclared name, then a missing closing brace. In
  // the third both stages compile alone, so only the link can fail.
  const Case cases[] = {
      {"void main() { gl_Position = nothing; }", goodPS,
       "Vertex shader v.txt failed to compile: ", &cShader::GetVertexLog},
      {goodVS, "void main() { gl_FragColor = 1; ",
       "Pixel shader p.txt failed to compile: ", &cShader::GetPixelLog},
      // The pixel source reads a varying the vertex source never writes.
      {goodVS, "varying vec4 missing;\nvoid main() { gl_FragColor = missing; }",
       "Vertex shader v.txt and pixel shader p.txt failed to link: ", &cShader::GetLinkLog},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Puts a known text in place of the last error, so that a message left by the case before
    // cannot pass for this one's.
    TYN::ReportWarning(cString("-"));
    CaughtMessageBoxes().clear();
    cShader s;
    // These names appear in the expected messages, as in "Vertex shader v.txt failed to compile:
    // ".
    s.SetNames("v.txt", "p.txt");
    EXPECT_FALSE(s.CompileAndLink(c.vertex, c.pixel));
    EXPECT_FALSE(s.IsValid());
    // The wording of the log is the driver's, so the expected message is built from the log
    // itself. It is copied here because the program is compiled again further down.
    const std::string log = (s.*c.log)();
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(c.message + log, LastError());
    // Exactly one box per failure. The assertion also guards the access to the first element
    // below.
    ASSERT_EQ(1u, CaughtMessageBoxes().size());
    EXPECT_EQ(c.message + log, CaughtMessageBoxes()[0]);

    // The same program takes a sound pair afterwards.
    EXPECT_TRUE(s.CompileAndLink(goodVS, goodPS));
    EXPECT_TRUE(s.IsValid());
  }
}

TEST_F(ShaderGLTest, IntrospectionNamesArraysBareAndPassesOverUnsupportedAttributes)
{
  // Every attribute and uniform takes part in gl_Position, because a GLSL linker may drop those
  // without effect and they would then not be listed. The index int(position.w) is not known at
  // link time, which keeps all 64 elements of tyn_bonequats1, and turns[1] is the last element,
  // which keeps the size of turns at 2. The non-square mat2x3 needs GLSL 1.20.
  const char* vertex =
      "#version 120\n"
      "attribute vec4 position;\n"
      "attribute vec3 normal;\n"
      "attribute mat2x3 skew;\n"
      "uniform vec4 tyn_bonequats1[64];\n"
      "uniform mat3 turns[2];\n"
      "uniform float scale;\n"
      "void main() {\n"
      "  vec3 s = skew * vec2(1.0) + turns[1] * normal;\n"
      "  gl_Position = position * scale + tyn_bonequats1[int(position.w)] + vec4(s, 0.0);\n"
      "}";
  const char* pixel =
      "#version 120\nuniform sampler2D texture0;\n"
      "void main() { gl_FragColor = texture2D(texture0, vec2(0.5)); }";
  cShader* s = Compile(vertex, pixel);
  ASSERT_NE(nullptr, s);

  // Samplers are not float uniforms.
  EXPECT_EQ(3, s->GetUniformCount());
  struct Expected {
    const char* name;
    int matrix, components, arraySize;
  };
  // For a matrix the components are those of one column: turns is a mat3 array of 2, hence matrix
  // 1, components 3 and size 2. A plain float such as scale counts as an array of 1.
  const Expected uniforms[] = {{"tyn_bonequats1", 0, 4, 64}, {"turns", 1, 3, 2}, {"scale", 0, 1, 1}};
  for (const Expected& e : uniforms) {
    SCOPED_TRACE(e.name);
    cShaderUniform* u = s->GetUniform(e.name);
    ASSERT_NE(nullptr, u);
    EXPECT_EQ(e.matrix, u->m_iMatrix);
    EXPECT_EQ(e.components, u->m_iComponents);
    EXPECT_EQ(e.arraySize, u->m_iArraySize);
    EXPECT_GE(u->m_iLocation, 0);
    // The values of all array elements lie one after another in m_pValues and start at 0. ASSERT
    // stops at the first wrong one instead of listing every element.
    for (int i = 0; i < u->GetElementSize() * u->m_iArraySize; ++i) ASSERT_EQ(0.0f, u->m_pValues[i]);
  }
  // GL itself may report an array uniform as "name[0]". The lookup knows it by the bare name only.
  EXPECT_EQ(nullptr, s->GetUniform("tyn_bonequats1[0]"));
  EXPECT_EQ(nullptr, s->GetUniform("texture0"));

  EXPECT_TRUE(s->IsValid());
  // Just position and normal are counted. The unsupported skew is left out without making the
  // program invalid.
  EXPECT_EQ(2, s->GetAttribCount());
  EXPECT_EQ(-1, s->GetAttribLocation("skew"));
  EXPECT_EQ(-1, s->GetAttribLocation(nullptr));
  EXPECT_EQ(s->GetAttribLocation("normal"), s->GetAttribSlot(cShader::kAttribNormal));
  // Without this check the comparison above would also hold if both lookups had returned -1.
  EXPECT_GE(s->GetAttribSlot(cShader::kAttribNormal), 0);
  EXPECT_EQ(-1, s->GetAttribSlot(cShader::kAttribUV));
  ASSERT_EQ(1u, CaughtMessageBoxes().size());
  EXPECT_EQ("Shader attribute \"skew\" is not supported. Non-square matrices are a likely cause",
            CaughtMessageBoxes()[0]);
  // Shown only, not reported.
  EXPECT_EQ("-", LastError());
  delete s;
}

// One vertex of the 2D quads: virtual position, colour bytes, texture
// coordinate.
struct Vertex {
  float x, y;
  // Handed over as normalised bytes, so 255 reaches the shader as 1.0 and 128 as about 0.5.
  unsigned char rgba[4];
  float u, v;
};

// Draws into a 64 x 64 render image with a 2D projection of 64 x 64
// virtual units whose row 0 is the image's first row.
class ShaderPixelTest : public ShaderGLTest {
 protected:
  void SetUp() override
  {
    ShaderGLTest::SetUp();
    // If the base fixture skipped or failed, nothing is created here. Both pointers stay null,
    // which TearDown allows for.
    if (IsSkipped() || HasFatalFailure()) return;
    cShader::CreateDefaultShaders();
    target_ = new cImage();
    target_->CreateRenderImage(64, 64, 0, false);
    frameBuffer_ = new cFrameBuffer(target_, true, nullptr, false, false);
    // Bound before the clear below, so that the clear reaches the image. Pixels that no quad
    // covers then read back as {0, 0, 0, 0}, which the tests rely on.
    frameBuffer_->Bind();
    tyn_test::PlainDrawState(64, 64);
    gl.ClearColor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    Matrix4 ortho;
    // One virtual unit is one pixel of the target, so quad corners and the coordinates given to
    // Pixel can be compared directly.
    ortho.MakeOrtho(0, 64, 0, 64, -1, 1);
    cShader::SetOrthoMatrix(ortho);
  }

  void TearDown() override
  {
    if (frameBuffer_) {
      TYN::UnbindFrameBuffer();
      cFrameBuffer::ClearCurrent();
      // The frame buffer was built on target_, so it is unbound and deleted before the image goes.
      delete frameBuffer_;
    }
    delete target_;
    ShaderGLTest::TearDown();
  }

  // A quad from (x1, y1) to (x2, y2) with one colour and the whole texture.
  static void DrawQuad(cShader* s, float x1, float y1, float x2, float y2,
                       std::initializer_list<unsigned char> colour)
  {
    // Strip order: top left, top right, bottom left, bottom right. The two triangles share the
    // edge between the second and third corner.
    Vertex quad[4] = {{x1, y1, {}, 0, 0}, {x2, y1, {}, 1, 0}, {x1, y2, {}, 0, 1}, {x2, y2, {}, 1, 1}};
    // Copies as many bytes as the list holds, so callers must pass no more than the four that rgba
    // has room for.
    for (Vertex& v : quad) std::copy(colour.begin(), colour.end(), v.rgba);
    s->MakeActive();
    // The attributes point into the local array, which is still alive at the draw call at the end
    // of this function. The stride of sizeof(Vertex) steps over the colour and texture coordinate
    // of each corner.
    s->SetAttribFloat(s->GetAttribSlot(cShader::kAttribPosition), 2, sizeof(Vertex), &quad[0].x);
    s->SetAttribUByte(s->GetAttribSlot(cShader::kAttribColor), 4, sizeof(Vertex), true, quad[0].rgba);
    // The colour program has no uv attribute, and its slot is then -1.
    if (s->GetAttribSlot(cShader::kAttribUV) >= 0)
      s->SetAttribFloat(s->GetAttribSlot(cShader::kAttribUV), 2, sizeof(Vertex), &quad[0].u);
    s->DrawPrimitives(cShader::kTriangleStrip, 0, 4);
  }

  // A 2 x 2 image with nearest filtering; pixels top left, top right,
  // bottom left, bottom right.
  static cImage* Image2x2(std::initializer_list<unsigned char> rgba)
  {
    std::vector<unsigned char> pixels(rgba);
    cImage* image = new cImage();
    image->LoadFromData(2, 2, pixels.data(), cImage::FORMAT_RGBA);
    // Nearest filtering keeps each quarter of a quad at exactly one texel's colour. With linear
    // filtering, pixel 8 of a 32 wide quad would sample at 8.5 / 32 = 0.266, a little past the
    // texel centre at 0.25, and mix in about 3% of its neighbour, more than ExpectNear allows.
    image->SetMagFilter(0);
    image->SetMinFilter(0);
    return image;
  }

  // The target's pixel at (x, y), row 0 first.
  std::vector<int> Pixel(int x, int y)
  {
    unsigned char* data = nullptr;
    // Reads back the whole image into a buffer that the caller has to free with delete[].
    target_->GetPixelData(&data);
    // Four bytes a pixel and 64 pixels a row: (8, 16) starts at byte (16 * 64 + 8) * 4 = 4128.
    const unsigned char* p = data + (y * 64 + x) * 4;
    std::vector<int> result(p, p + 4);
    delete[] data;
    return result;
  }

  static void ExpectNear(const std::vector<int>& expected, const std::vector<int>& actual)
  {
    // Leaves only this helper when the sizes differ, not the calling test, and keeps the loop from
    // reading past the shorter vector.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      // A difference of 2 leaves room for rounding between bytes and the shader's floats.
      EXPECT_NEAR(expected[i], actual[i], 2) << "channel " << i;
    }
  }

  cImage* target_ = nullptr;
  cFrameBuffer* frameBuffer_ = nullptr;
};

TEST_F(ShaderPixelTest, ColourProgramFillsItsQuadWithTheVertexColour)
{
  DrawQuad(cShader::GetShaderColor(), 8, 16, 24, 40, {255, 128, 0, 255});
  EXPECT_EQ("-", LastError());
  // A pixel is filled when its centre lies inside the quad, so 8 to 24 by 16 to 40 covers columns
  // 8 to 23 and rows 16 to 39. These are the first and last covered pixels; the checks after them
  // lie just outside.
  ExpectNear({255, 128, 0, 255}, Pixel(8, 16));
  ExpectNear({255, 128, 0, 255}, Pixel(23, 39));
  ExpectNear({0, 0, 0, 0}, Pixel(24, 16));
  ExpectNear({0, 0, 0, 0}, Pixel(8, 40));
  ExpectNear({0, 0, 0, 0}, Pixel(7, 15));
}

TEST_F(ShaderPixelTest, TexturedAndFontProgramsCombineTextureAndVertexColour)
{
  struct Case {
    const char* what;
    cShader* (*get)();
    std::initializer_list<unsigned char> texels;  // top left, top right, bottom left, bottom right
    std::initializer_list<unsigned char> vertexColour;
    std::vector<std::vector<int>> expected;  // the same quarters of the quad
  };
  // Channels multiply as fractions of 255. Green 255 times vertex green 128 gives 128, and for the
  // font alpha 128 times 200 gives 128 * 200 / 255, about 100. The font's {0, 255, 0, 0} keeps its
  // green at alpha 0, which holds only while drawing is not blended.
  const Case cases[] = {
      {"textured: texture x vertex colour",
       cShader::GetShaderTexColor,
       {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128},
       {255, 128, 255, 255},
       {{255, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 255, 255}, {255, 128, 255, 128}}},
      // Only the texels' alpha counts, whatever their colour.
      {"font: vertex colour, alpha x texture alpha",
       cShader::GetShaderFont,
       {255, 255, 255, 0, 255, 0, 0, 255, 0, 0, 255, 128, 0, 0, 0, 255},
       {0, 255, 0, 200},
       {{0, 255, 0, 0}, {0, 255, 0, 200}, {0, 255, 0, 100}, {0, 255, 0, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    cImage* image = Image2x2(c.texels);
    cShader* s = c.get();
    s->SetImageStage(image, 0, true);
    // The quad is 32 x 32, so each texel fills 16 x 16 pixels, and the four points read below lie
    // near the middle of their quarter.
    DrawQuad(s, 0, 0, 32, 32, c.vertexColour);
    ExpectNear(c.expected[0], Pixel(8, 8));
    ExpectNear(c.expected[1], Pixel(24, 8));
    ExpectNear(c.expected[2], Pixel(8, 24));
    ExpectNear(c.expected[3], Pixel(24, 24));
    ExpectNear({0, 0, 0, 0}, Pixel(40, 8));
    // The built-in program outlives this image, so the image is taken off the stage before it is
    // deleted.
    s->SetImageStage(nullptr, 0, true);
    delete image;
  }
}

TEST_F(ShaderPixelTest, ScreenQuadIsFlippedWhileRenderingIntoAnImage)
{
  const unsigned int kTargetID = 4242;
  // SetRenderToImage takes an image ID, so the fixture's target is entered in the image list for
  // the length of this test.
  TYN::g_Images.AddItem(target_, kTargetID);
  // Differs from the 64 x 64 target, so that the recorded resolution shows which of the two sizes
  // was sent.
  TYN::SetDeviceSize(320, 240);
  // Upper row red, lower row blue, so a vertical flip exchanges the two colours.
  cImage* source = Image2x2({255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255});
  cShader* quad = cShader::GetShaderScreenQuad();
  // Multiplies by tyn_resolution only to keep the uniform active. This program is made active but
  // never drawn with.
  cShader* sizes = Compile(
      "uniform vec2 tyn_resolution;\nattribute vec4 position;\n"
      "void main() { gl_Position = position * tyn_resolution.x; }",
      "void main() { gl_FragColor = vec4(1.0); }");
  ASSERT_NE(nullptr, sizes);
  const float corners[12] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};

  struct Case {
    const char* what;
    bool intoImage;
    std::vector<int> firstRow, lastRow;  // of the target as read back
    GLint frontFace;
    float invert;
    std::vector<float> resolution;
  };
  // Mirroring y turns the winding of every triangle around, so the front face changes from GL_CCW
  // to GL_CW together with tyn_invert going from 1 to -1. Otherwise culling would drop the wrong
  // side.
  const Case cases[] = {
      // Drawn as for the window: GL's bottom row gets the image's bottom.
      {"not rendering into an image", false, {0, 0, 255, 255}, {255, 0, 0, 255}, GL_CCW, 1, {320, 240}},
      {"rendering into the image", true, {255, 0, 0, 255}, {0, 0, 255, 255}, GL_CW, -1, {64, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.intoImage) TYN::SetRenderToImage(kTargetID, 0);
    cRenderer::SetScissor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    tyn_test::GLRecorder recorder;
    quad->SetImageStage(source, 0, true);
    quad->MakeActive();
    quad->SetAttribFloat(quad->GetAttribSlot(cShader::kAttribPosition), 3, 0, corners);
    quad->DrawPrimitives(cShader::kTriangleStrip, 0, 4);
    const GLint invert = gl.GetUniformLocation(quad->GetProgram(), "tyn_invert");
    // The recorded calls are picked by function and uniform location, so this is the first value
    // sent to tyn_invert. The front face is checked on its last setting, the one in force at the
    // draw.
    EXPECT_EQ(std::vector<float>({c.invert}), tyn_test::GLRecorder::Of("Uniform1f", invert).at(0).values);
    EXPECT_EQ(c.frontFace, tyn_test::GLRecorder::Of("FrontFace").back().target);
    // Activation alone has to send the resolution, since no draw follows.
    sizes->MakeActive();
    const GLint resolution = gl.GetUniformLocation(sizes->GetProgram(), "tyn_resolution");
    EXPECT_EQ(c.resolution, tyn_test::GLRecorder::Of("Uniform2f", resolution).at(0).values);
    quad->SetImageStage(nullptr, 0, true);
    if (c.intoImage) {
      TYN::SetRenderToScreen();
      // Returning to the screen leaves the fixture's frame buffer unbound, so it is bound again
      // here.
      frameBuffer_->Bind();
    }
    // Both ends of a row are read, which shows that the quad spans the full width.
    for (int x : {0, 63}) {
      ExpectNear(c.firstRow, Pixel(x, 0));
      ExpectNear(c.lastRow, Pixel(x, 63));
    }
  }
  EXPECT_EQ("-", LastError());
  // The fixture deletes target_ in TearDown, so the list must not keep it.
  TYN::g_Images.RemoveItem(kTargetID);
  delete sizes;
  delete source;
}

}  // namespace
