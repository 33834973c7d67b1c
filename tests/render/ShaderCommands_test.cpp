// The shader commands: user shaders from texts and files, templates found by
// their declarations, refused IDs, missing files and constants by name.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "render/Shader.h"
#include "render/ShaderCommands.h"
#include "ShaderTestSupport.h"
#include "support/TempFolders.h"

namespace {

// Loads shaders into the global table TYN::g_Shaders through the TYN commands and checks the
// cShader found under the ID: its template flags, names, validity and uniform values, or the
// warning when a load or a set is refused. The ShaderCommands fixture adds a temporary folder to
// the GL fixture, and its TearDown empties the table so that tests can use fixed IDs. Text loads
// pass their sources directly, while file loads need Put to write the files first. LastError keeps
// the latest warning, so a test that expects silence first stores a "-".
const char kVertex[] =
    "attribute highp vec3 position;\n"
    "void main() { gl_Position = vec4(position, 1.0); }\n";
const char kPixel[] =
    "uniform mediump vec4 tint;\n"
    "void main() { gl_FragColor = tint; }\n";

class ShaderCommands : public tyn_test::ShaderGLTest {
 protected:
  void SetUp() override
  {
    // A skip or a failed assertion in the base SetUp returns from that function alone, so the
    // folder is still made; the test body is then not run, but TearDown is.
    tyn_test::ShaderGLTest::SetUp();
    m_folders.reset(new tyn_test::TempFolders());
  }
  void TearDown() override
  {
    // GetNext runs after the delete, while the table still holds the dead pointer, so stepping
    // must not look into the shader. ClearAll then drops those pointers before the next test loads
    // under the same IDs.
    for (cShader* shader = TYN::g_Shaders.GetFirst(); shader; shader = TYN::g_Shaders.GetNext())
      delete shader;
    TYN::g_Shaders.ClearAll();
    m_folders.reset();
    tyn_test::ShaderGLTest::TearDown();
  }

  void Put(const std::string& name, const std::string& text)
  {
    // Binary mode keeps each "\n" a single byte on Windows too. The temporary stream closes at the
    // end of the statement, so the file is complete, and its handle gone, before a load or a
    // count.
    std::ofstream(m_folders->readDir + name, std::ios::binary) << text;
  }

  // The process's open handles: on Linux its file descriptors; under Wine
  // those move with the server's own, so there the system's handle count.
  static int OpenFiles()
  {
#ifdef _WIN32
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return int(count);
#else
    int count = 0;
    // The iterator's own descriptor is listed as well. It adds the same one to each count, so
    // compare two results and don't read one as an absolute number.
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
         it != std::filesystem::directory_iterator(); ++it)
      ++count;
    return count;
#endif
  }

  std::unique_ptr<tyn_test::TempFolders> m_folders;
};

TEST_F(ShaderCommands, DeclaredLightingOrFogMakesATemplate)
{
  // The spaces inside the parentheses matter: the case further down that spells the declaration
  // without them expects no template.
  const std::string vsLighting = "mediump vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos );\n";
  const std::string psLighting = "vec3 GetPSLighting( mediump vec3 normal, highp vec3 pos );\n";
  const std::string fog = "mediump vec3 ApplyFog( mediump vec3 color, highp vec3 pointPos );\n";
  struct Case {
    const char* name;
    std::string vertex, pixel;
    uint32_t templateFlags;  // 0: compiled at once
  };
  const Case cases[] = {
      {"vertex lighting", vsLighting + kVertex, kPixel, cShader::kHasVSLighting},
      {"pixel lighting", kVertex, psLighting + kPixel, cShader::kHasPSLighting},
      {"fog", kVertex, fog + kPixel, cShader::kHasFog},
      {"all three", vsLighting + kVertex, psLighting + fog + kPixel,
       cShader::kHasVSLighting | cShader::kHasPSLighting | cShader::kHasFog},
      {"pixel lighting declared in the vertex text", psLighting + kVertex, kPixel, 0},
      {"spelled without the inner spaces",
       "vec3 GetVSLighting(mediump vec3 normal, highp vec3 pos);\n" + std::string(kVertex), kPixel, 0},
      {"none", kVertex, kPixel, 0},
  };
  unsigned int id = 20;
  for (const Case& c : cases) {
    // The seven cases get the IDs 21 to 27, since an ID already in use would be refused.
    ++id;
    TYN::LoadShaderFromString(id, c.vertex.c_str(), c.pixel.c_str());
    ASSERT_EQ(TYN::GetShaderExists(id), 1) << c.name;
    cShader* shader = TYN::g_Shaders.GetItem(id);
    // The mask leaves just the template bits, so 0 means compiled at once whatever other flags are
    // set.
    EXPECT_EQ(shader->GetFlags() & cShader::kTemplateFlags, c.templateFlags) << c.name;
    EXPECT_NE(shader->GetFlags() & cShader::kNotGenerated, 0u) << c.name;
    EXPECT_STREQ(shader->GetName(), "UserString") << c.name;
    EXPECT_TRUE(shader->IsValid()) << c.name;
    if (c.templateFlags) {
      // Kept as given, precision words and all, and never compiled.
      EXPECT_EQ(shader->GetVertexSource(), c.vertex) << c.name;
      EXPECT_EQ(shader->GetPixelSource(), c.pixel) << c.name;
      // The text declares tint, but uniforms are known only after a link, which a template has not
      // had.
      EXPECT_EQ(shader->GetUniform("tint"), nullptr) << c.name;
    } else {
      // kPixel uses tint for its output, so the linker keeps it and finding it proves that the
      // program was linked.
      EXPECT_NE(shader->GetUniform("tint"), nullptr) << c.name;
    }
  }
}

TEST_F(ShaderCommands, ATemplateIsCompiledPerLightingSituation)
{
  const char vertex[] =
      "attribute highp vec3 position;\n"
      "attribute mediump vec3 normal;\n"
      "varying mediump vec3 light;\n"
      "mediump vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos );\n"
      "void main() { gl_Position = vec4(position, 1.0); light = GetVSLighting(normal, position); }\n";
  const char pixel[] =
      "varying mediump vec3 light;\n"
      "void main() { gl_FragColor = vec4(light, 1.0); }\n";
  TYN::LoadShaderFromString(30, vertex, pixel);
  cShader* shader = TYN::g_Shaders.GetItem(30);
  ASSERT_TRUE(shader->IsTemplate());
  // The vertex text calls GetVSLighting but has no body for it, so a valid variant shows that one
  // was supplied.
  cShader* variant = cShader::GetLightingVariant(shader, 1, 2, 0, 0, 0);
  ASSERT_NE(variant, nullptr);
  EXPECT_TRUE(variant->IsValid());
  EXPECT_EQ(variant->GetBase(), shader);
  EXPECT_NE(variant->GetFlags() & cShader::kNotGenerated, 0u);
  EXPECT_NE(variant->GetUniform("tyn_VSLight2Pos"), nullptr);
  // The same arguments give back the same object, not a second compiled copy.
  EXPECT_EQ(cShader::GetLightingVariant(shader, 1, 2, 0, 0, 0), variant);
}

TEST_F(ShaderCommands, IDZeroAndAnIDInUseAreRefused)
{
  TYN::LoadShaderFromString(0, kVertex, kPixel);
  EXPECT_EQ(LastError(), "Failed to load shader 0, ID must be greater than 0");
  EXPECT_EQ(TYN::GetShaderExists(0), 0);

  TYN::LoadShaderFromString(5, kVertex, kPixel);
  cShader* first = TYN::g_Shaders.GetItem(5);
  // Both files exist and compile, so the ID is the sole reason to refuse. Shader 5 came from
  // texts: both commands share one set of IDs.
  Put("a.vs", kVertex);
  Put("a.ps", kPixel);
  TYN::LoadShader(5, "a.vs", "a.ps");
  EXPECT_EQ(LastError(), "Failed to load shader 5 - ID already exists");
  EXPECT_EQ(TYN::g_Shaders.GetItem(5), first);
}

TEST_F(ShaderCommands, ShadersFromFilesAreNamedByTheirPaths)
{
  Put("a.vs", kVertex);
  Put("a.ps", kPixel);
  TYN::LoadShader(6, "a.vs", "a.ps");
  cShader* shader = TYN::g_Shaders.GetItem(6);
  ASSERT_NE(shader, nullptr);
  EXPECT_TRUE(shader->IsValid());
  EXPECT_STREQ(shader->GetName(), "a.vs");
  EXPECT_STREQ(shader->GetPixelName(), "a.ps");
  EXPECT_NE(shader->GetFlags() & cShader::kNotGenerated, 0u);

  // A source that does not compile stays under its ID, invalid.
  Put("bad.ps", "void main() { nonsense }\n");
  TYN::LoadShader(7, "a.vs", "bad.ps");
  ASSERT_EQ(TYN::GetShaderExists(7), 1);
  EXPECT_FALSE(TYN::g_Shaders.GetItem(7)->IsValid());
}

TEST_F(ShaderCommands, AMissingFileLeavesAnInvalidShaderAndNoFileOpen)
{
  Put("a.vs", kVertex);
  Put("a.ps", kPixel);
  struct Case {
    unsigned int id;
    const char* vertex;
    const char* pixel;
    const char* warning;
  };
  // Each case lacks one file of the pair. In the second the vertex file exists, so it must be
  // closed again even though the load fails on the pixel file.
  const Case cases[] = {
      {8, "none.vs", "a.ps", "Failed to open vertex shader file none.vs for reading"},
      {9, "a.vs", "none.ps", "Failed to open pixel shader file none.ps for reading"},
  };
  for (const Case& c : cases) {
    const int open = OpenFiles();
    TYN::LoadShader(c.id, c.vertex, c.pixel);
    EXPECT_EQ(LastError(), c.warning);
    ASSERT_EQ(TYN::GetShaderExists(c.id), 1) << c.id;
    EXPECT_FALSE(TYN::g_Shaders.GetItem(c.id)->IsValid()) << c.id;
    EXPECT_EQ(OpenFiles(), open) << c.id;
  }
}

TEST_F(ShaderCommands, ConstantsNeedAShader)
{
  TYN::SetShaderConstantByName(7, "tint", 1, 2, 3, 4);
  EXPECT_EQ(LastError(), "Failed to set constant for shader 7 - shader does not exist");

  TYN::LoadShaderFromString(7, kVertex, kPixel);
  TYN::ReportWarning(cString("-"));
  TYN::SetShaderConstantByName(7, "tint", 0.25f, 0.5f, 0.75f, 1);
  TYN::SetShaderConstantByName(7, "missing", 1, 1, 1, 1);
  EXPECT_EQ(LastError(), "-");
  const cShaderUniform* tint = TYN::g_Shaders.GetItem(7)->GetUniform("tint");
  ASSERT_NE(tint, nullptr);
  // The values are in the uniform's record without an activation in between. All four are exact in
  // binary, so comparing floats with == is sound here.
  EXPECT_EQ((std::vector<float>(tint->m_pValues, tint->m_pValues + 4)),
            (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
}

}  // namespace
