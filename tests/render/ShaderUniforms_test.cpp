// What the shaders hand to GL, seen through a recording GL table: stored
// values through the pending list, immediate values, engine-supplied
// matrices and samplers, the lazy attribute arrays, the draw refusals and
// the shader list.
#include "ShaderTestSupport.h"

#include <cmath>
#include <limits>

#include "scene3d/Camera.h"
#include "scene3d/Lights.h"

using tyn_test::CaughtMessageBoxes;
using tyn_test::GLCall;
using tyn_test::GLRecorder;
using tyn_test::ShaderGLTest;

namespace {

// Drives cShader through its setters, activations and draws, and checks the GL calls that
// GLRecorder catches meanwhile. UniformTest compiles one shader from the two texts below and
// activates it once, so its tests start with nothing left to upload; tests of templates, default
// shaders, draws and the shader list use ShaderGLTest directly. Stored values wait for the next
// MakeActive, while immediate values go to GL at once, so where a recorder is created decides
// which calls a test sees. The orthographic matrix, camera, lights and GL table are shared by the
// shaders, and tests that change them put them back.
const char* kUserVS =
    "attribute vec4 position;\n"
    "attribute vec4 color;\n"
    "uniform vec4 tint;\n"
    "uniform vec2 offset;\n"
    "uniform vec4 items[3];\n"
    "uniform mat4 userMat;\n"
    "uniform mat4 tyn_Ortho;\n"
    "varying vec4 colorVarying;\n"
    "void main() {\n"
    "  gl_Position = tyn_Ortho * userMat * position + vec4(offset, 0.0, 0.0);\n"
    "  colorVarying = color * tint + items[2];\n"
    "}";
// The expected units follow from the names: texture3 is bound to unit 3 and shadowMap2 to unit 6.
// Each uniform takes part in the output colour, since the linker may drop an unused one and its
// location would then be -1.
const char* kUserPS =
    "uniform sampler2D texture3;\nuniform sampler2D shadowMap2;\nuniform vec4 uvBounds0;\n"
    "uniform vec4 textureBounds0;\nvarying vec4 colorVarying;\n"
    "void main() { gl_FragColor = colorVarying * texture2D(texture3, uvBounds0.xy)"
    " * texture2D(shadowMap2, textureBounds0.xy); }";

// Input for setters that must refuse it. Sixteen floats are enough for one whole matrix.
const float kZeros[16] = {};

class UniformTest : public ShaderGLTest {
 protected:
  void SetUp() override
  {
    ShaderGLTest::SetUp();
    // A skip or failed assertion in the base SetUp does not leave this function, and without this
    // check the shader would be compiled with no GL context.
    if (IsSkipped() || HasFatalFailure()) return;
    shader_ = Compile(kUserVS, kUserPS);
    ASSERT_NE(nullptr, shader_);
    // The first activation binds the samplers and uploads everything.
    shader_->MakeActive();
  }
  void TearDown() override
  {
    // shader_ is still null when SetUp stopped early, and deleting null does nothing.
    delete shader_;
    ShaderGLTest::TearDown();
  }

  // Asks GL each time instead of keeping the number, because tests replace shader_ or link it
  // again, and locations belong to one link of one program.
  GLint Loc(const char* name) const { return gl.GetUniformLocation(shader_->GetProgram(), name); }

  // The uploads of one uniform at the next activation.
  std::vector<GLCall> UploadsAtActivation(const char* entry, const char* name)
  {
    // Created after the setters have run, so what is counted comes from the activation alone. Of
    // has to be read before the recorder goes out of scope.
    GLRecorder recorder;
    shader_->MakeActive();
    return GLRecorder::Of(entry, Loc(name));
  }

  cShader* shader_ = nullptr;
};

TEST_F(UniformTest, StoredValuesAreUploadedOnceAfterTheyChange)
{
  // NaN differs from itself, so a check for changed values finds a change each time. The last two
  // steps therefore both expect an upload.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Step {
    const char* what;
    std::vector<std::vector<float>> sets;  // SetConstantByName("tint", ...) before the activation
    int uploads;
    std::vector<float> uploaded;
  };
  // The steps build on each other and can't be reordered: "the same values" expects no upload
  // because {5, 6, 7, 8} went to GL two steps earlier.
  const Step steps[] = {
      {"the stored zeros again", {{0, 0, 0, 0}}, 0, {}},
      {"two changes between activations", {{1, 2, 3, 4}, {5, 6, 7, 8}}, 1, {5, 6, 7, 8}},
      {"nothing set", {}, 0, {}},
      {"the same values", {{5, 6, 7, 8}}, 0, {}},
      {"one component changed", {{5, 6, 7, 9}}, 1, {5, 6, 7, 9}},
      {"a NaN", {{nan, 6, 7, 9}}, 1, {}},
      {"the NaN again", {{nan, 6, 7, 9}}, 1, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (const std::vector<float>& v : step.sets) shader_->SetConstantByName("tint", v[0], v[1], v[2], v[3]);
    std::vector<GLCall> uploads = UploadsAtActivation("Uniform4fv", "tint");
    ASSERT_EQ(step.uploads, (int)uploads.size());
    // An empty list stands for no upload or for the NaN steps, where comparing the vectors would
    // fail even with the right values.
    if (!step.uploaded.empty()) {
      EXPECT_EQ(step.uploaded, uploads[0].values);
    }
  }

  // A 2-component uniform keeps the first two values.
  shader_->SetConstantByName("offset", 1, 2, 3, 4);
  std::vector<GLCall> uploads = UploadsAtActivation("Uniform2fv", "offset");
  ASSERT_EQ(1u, uploads.size());
  EXPECT_EQ(std::vector<float>({1, 2}), uploads[0].values);

  // An array element lands at its place in the whole array.
  shader_->SetConstantArrayElementByName("items", 2, 7, 7, 7, 7);
  // items has three elements, so index 3 is past the end. It is dropped without a warning and must
  // not disturb the element stored just before.
  shader_->SetConstantArrayElementByName("items", 3, 9, 9, 9, 9);
  uploads = UploadsAtActivation("Uniform4fv", "items");
  ASSERT_EQ(1u, uploads.size());
  // One upload carries the whole array of 3 x 4 floats; element 2 starts at float 2 x 4 = 8.
  EXPECT_EQ(std::vector<float>({0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7}), uploads[0].values);
  EXPECT_EQ("-", LastError());
}

TEST_F(UniformTest, ImmediateValuesLastUntilTheNextActivation)
{
  shader_->SetConstantByName("tint", 1, 2, 3, 4);
  // Uploads the stored tint now, so that the upload expected further down can come only from
  // putting it back after the immediate value.
  shader_->MakeActive();
  {
    GLRecorder recorder;
    shader_->SetUniform4("tint", 9, 9, 9, 9);
    // offset is a vec2, so the call becomes Uniform2f with 5 and 6, and 7 and 8 are left out.
    shader_->SetUniform4("offset", 5, 6, 7, 8);
    // at(0) throws when no such call was recorded, which fails the test instead of reading past an
    // empty vector.
    EXPECT_EQ(std::vector<float>({9, 9, 9, 9}), GLRecorder::Of("Uniform4f", Loc("tint")).at(0).values);
    EXPECT_EQ(std::vector<float>({5, 6}), GLRecorder::Of("Uniform2f", Loc("offset")).at(0).values);
    // One element at its own location; past the end nothing.
    shader_->SetUniformArrayElement("items", 1, 3, 3, 3, 3);
    shader_->SetUniformArrayElement("items", 3, 4, 4, 4, 4);
    EXPECT_EQ(std::vector<float>({3, 3, 3, 3}), GLRecorder::Of("Uniform4f", Loc("items[1]")).at(0).values);
    // Counted over all locations: the write to items[3] would show up here even if it had gone to
    // some other uniform.
    EXPECT_EQ(2u, GLRecorder::Of("Uniform4f").size());  // tint and items[1] only
    // The whole array at once.
    const float all[12] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    shader_->SetUniformFromArray("items", all);
    EXPECT_EQ(std::vector<float>(all, all + 12), GLRecorder::Of("Uniform4fv", Loc("items")).at(0).values);
  }
  // The stored values come back first.
  std::vector<GLCall> uploads = UploadsAtActivation("Uniform4fv", "tint");
  ASSERT_EQ(1u, uploads.size());
  EXPECT_EQ(std::vector<float>({1, 2, 3, 4}), uploads[0].values);

  // A name the shader lacks only makes it current.
  cShader::ClearActive();
  shader_->SetUniform4("nothing", 1, 1, 1, 1);
  EXPECT_TRUE(shader_->IsActive());
  EXPECT_EQ("-", LastError());
}

TEST_F(UniformTest, DrawValuesCallGLOnlyWhenTheyChange)
{
  cShader* shader = Compile(
      "attribute vec4 position;\nuniform vec4 tyn_MeshDiffuse;\nuniform vec3 tyn_LightAmbient;\n"
      "uniform mat4 tyn_ObjPos;\n"
      "void main() { gl_Position = tyn_ObjPos * position * tyn_MeshDiffuse + vec4(tyn_LightAmbient, 0.0); }",
      "void main() { gl_FragColor = vec4(1.0); }");
  ASSERT_NE(nullptr, shader);
  const GLint diffuse = gl.GetUniformLocation(shader->GetProgram(), "tyn_MeshDiffuse");
  const GLint ambient = gl.GetUniformLocation(shader->GetProgram(), "tyn_LightAmbient");
  // Gets the first uploads out of the way, so the steps count nothing but their own calls.
  shader->MakeActive();
  struct Step {
    const char* what;
    void (*run)(cShader*);
    int calls;  // at the diffuse colour's location
  };
  // The steps share one shader and depend on their order. In the last one the record already holds
  // 1, 2, 3, 5, but the 9s have replaced it in GL, so the draw value has to be sent again: two
  // calls.
  const Step steps[] = {
      {"a new value", [](cShader* s) { s->SetDrawValue(cShader::kDrawDiffuse, 1, 2, 3, 4); }, 1},
      {"the same again", [](cShader* s) { s->SetDrawValue(cShader::kDrawDiffuse, 1, 2, 3, 4); }, 0},
      // It is the stored value too: the activation has nothing to put back.
      {"an activation", [](cShader* s) { s->MakeActive(); }, 0},
      {"a changed value", [](cShader* s) { s->SetDrawValue(cShader::kDrawDiffuse, 1, 2, 3, 5); }, 1},
      {"an immediate value, then the draw value",
       [](cShader* s) {
         s->SetUniform4("tyn_MeshDiffuse", 9, 9, 9, 9);
         s->SetDrawValue(cShader::kDrawDiffuse, 1, 2, 3, 5);
       },
       2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    GLRecorder recorder;
    step.run(shader);
    // Adds up both entry points, so the count holds whether a value goes out as Uniform4f or as
    // Uniform4fv.
    EXPECT_EQ(step.calls, (int)(GLRecorder::Of("Uniform4f", diffuse).size() +
                                GLRecorder::Of("Uniform4fv", diffuse).size()));
  }
  cShaderUniform* u = shader->GetUniform("tyn_MeshDiffuse");
  // The record has the draw value; the immediate 9s never reached it.
  EXPECT_EQ(std::vector<float>({1, 2, 3, 5}), std::vector<float>(u->m_pValues, u->m_pValues + 4));

  // The activation sets the ambient light the same way: once per change.
  TYN::SetAmbientColor(51, 102, 153);
  // Two activations in a row: the first sends the new ambient light, the second has nothing to
  // send.
  for (int calls : {1, 0}) {
    GLRecorder recorder;
    shader->MakeActive();
    EXPECT_EQ(calls, (int)(GLRecorder::Of("Uniform3f", ambient).size() +
                           GLRecorder::Of("Uniform3fv", ambient).size()));
  }
  // The lights are shared by the whole process, so a later test would otherwise start with this
  // ambient colour.
  TYN::ResetSceneLights();

  // A slot the shader lacks is passed over; a matrix under its name is refused.
  TYN::ReportWarning(cString("-"));
  shader->SetDrawValue(cShader::kDrawEmissive, 1, 1, 1, 1);
  EXPECT_EQ("-", LastError());
  // The slot is looked up by its name, tyn_ObjPos, which this shader declares as a mat4. Four
  // floats can't fill that, so a warning follows where the missing slot above stayed silent.
  shader->SetDrawValue(cShader::kDrawObjectPos, 1, 1, 1, 1);
  EXPECT_EQ("Failed to set shader variable - tried to set vector values on a matrix", LastError());
  delete shader;
}

TEST_F(UniformTest, MatrixAndVectorSettersRefuseTheOtherKind)
{
  struct Case {
    const char* what;
    void (*set)(cShader*);
    const char* message;
  };
  // The messages are compared letter for letter, so the wording of each setter, capitals included,
  // is fixed here.
  const Case cases[] = {
      {"stored vector on a matrix", [](cShader* s) { s->SetConstantByName("userMat", 1, 1, 1, 1); },
       "Failed to set shader constant - tried to set vector values on a matrix"},
      {"stored element on a matrix",
       [](cShader* s) { s->SetConstantArrayElementByName("userMat", 0, 1, 1, 1, 1); },
       "Failed to set shader constant - tried to set vector values on a matrix"},
      {"stored matrix on a vector", [](cShader* s) { s->SetConstantMatrixByName("tint", 16, kZeros); },
       "Failed to set shader constant - tried to set matrix values on a vector"},
      {"immediate vector on a matrix", [](cShader* s) { s->SetUniform4("userMat", 1, 1, 1, 1); },
       "Failed to set shader variable - tried to set vector values on a matrix"},
      {"immediate array on a matrix", [](cShader* s) { s->SetUniformFromArray("userMat", kZeros); },
       "Failed to set shader variable - tried to set vector values on a matrix"},
      {"immediate element on a matrix",
       [](cShader* s) { s->SetUniformArrayElement("userMat", 0, 1, 1, 1, 1); },
       "Failed to set shader Constant - tried to set vector values on a matrix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TYN::ReportWarning(cString("-"));
    c.set(shader_);
    EXPECT_EQ(c.message, LastError());
    GLRecorder recorder;
    // The refusal must also leave nothing pending: the activation sends neither the matrix nor the
    // vector.
    shader_->MakeActive();
    EXPECT_TRUE(GLRecorder::Of("UniformMatrix4fv", Loc("userMat")).empty());
    EXPECT_TRUE(GLRecorder::Of("Uniform4fv", Loc("tint")).empty());
  }
}

TEST_F(UniformTest, MatrixByNameReadsNoMoreThanTheCountGiven)
{
  // Only the first four floats are the caller's; the rest must not be read.
  const float given[16] = {1, 2, 3, 4, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
  shader_->SetConstantMatrixByName("userMat", 4, given);
  std::vector<GLCall> uploads = UploadsAtActivation("UniformMatrix4fv", "userMat");
  ASSERT_EQ(1u, uploads.size());
  // The other twelve floats keep the zeros that the record held before.
  EXPECT_EQ(std::vector<float>({1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), uploads[0].values);

  // A count above one matrix uses one matrix.
  float more[20];
  // Holds 0 to 19; the count of 20 is cut to 16, so 0 to 15 are uploaded and 16 to 19 must not
  // spill past the record.
  for (int i = 0; i < 20; ++i) more[i] = float(i);
  shader_->SetConstantMatrixByName("userMat", 20, more);
  uploads = UploadsAtActivation("UniformMatrix4fv", "userMat");
  ASSERT_EQ(1u, uploads.size());
  EXPECT_EQ(std::vector<float>(more, more + 16), uploads[0].values);
}

TEST_F(UniformTest, SamplersAreBoundOnceAndRectanglesUploadWhenTheyChange)
{
  // SetUp has already activated its shader and so bound the samplers. A new one is needed to
  // record a first activation.
  delete shader_;
  shader_ = Compile(kUserVS, kUserPS);
  ASSERT_NE(nullptr, shader_);
  {
    GLRecorder recorder;
    shader_->MakeActive();
    EXPECT_EQ(std::vector<float>({3}), GLRecorder::Of("Uniform1i", Loc("texture3")).at(0).values);
    EXPECT_EQ(std::vector<float>({6}), GLRecorder::Of("Uniform1i", Loc("shadowMap2")).at(0).values);
    // The whole-texture rectangles, and every matrix the shader has.
    EXPECT_EQ(std::vector<float>({1, 1, 0, 0}), GLRecorder::Of("Uniform4f", Loc("uvBounds0")).at(0).values);
    EXPECT_EQ(1u, GLRecorder::Of("UniformMatrix4fv", Loc("tyn_Ortho")).size());
  }
  {
    GLRecorder recorder;
    shader_->MakeActive();
    EXPECT_TRUE(GLRecorder::Of("Uniform1i").empty());
    EXPECT_TRUE(GLRecorder::Of("Uniform4f", Loc("uvBounds0")).empty());
    EXPECT_TRUE(GLRecorder::Of("UniformMatrix4fv").empty());
  }

  cImage image;
  const unsigned char pixels[4] = {1, 2, 3, 4};
  image.LoadFromData(1, 1, pixels, cImage::FORMAT_RGBA);
  shader_->SetImageStage(&image, 0, false);
  // Offsets 0.5 and 0.25 with scales 2 and 4 are sent as 2, 4, 0.5 x 2 = 1 and 0.25 x 4 = 1.
  shader_->SetUVBounds(0, 0.5f, 0.25f, 2, 4);
  {
    GLRecorder recorder;
    shader_->MakeActive();
    // The image stage was set too, but its rectangle still has the values that GL already holds,
    // so it is not sent again.
    EXPECT_TRUE(GLRecorder::Of("Uniform4f", Loc("textureBounds0")).empty());
    // (offset + t) x scale: scale, then offset x scale.
    EXPECT_EQ(std::vector<float>({2, 4, 1, 1}), GLRecorder::Of("Uniform4f", Loc("uvBounds0")).at(0).values);
  }
  // The image is destroyed at the end of this body, while the shader lives until TearDown.
  // Emptying the stage first keeps the shader from holding on to a dead image.
  shader_->SetImageStage(nullptr, 0, false);
}

TEST_F(UniformTest, OrthographicMatrixReachesEveryShaderOnceWhenItChanges)
{
  cShader* other = Compile(kUserVS, kUserPS);
  ASSERT_NE(nullptr, other);
  // Takes care of the first uploads, so the one counted at the end comes from the changed matrix.
  other->MakeActive();
  Matrix4 ortho;
  ortho.MakeOrtho(0, 10, 20, 0, -1, 1);
  cShader::SetOrthoMatrix(ortho);
  // SetOrthoMatrix marks both shaders, not just the active one; each clears its mark by its own
  // activation.
  EXPECT_TRUE(shader_->GetFlags() & cShader::kOrthoChanged);
  EXPECT_TRUE(other->GetFlags() & cShader::kOrthoChanged);
  // Setting an equal matrix before the upload neither cancels the pending one nor adds a second.
  cShader::SetOrthoMatrix(ortho);
  std::vector<GLCall> uploads = UploadsAtActivation("UniformMatrix4fv", "tyn_Ortho");
  ASSERT_EQ(1u, uploads.size());
  EXPECT_EQ(std::vector<float>(ortho.mat, ortho.mat + 16), uploads[0].values);
  // An equal matrix after the upload marks nothing, so the next activation stays silent.
  cShader::SetOrthoMatrix(ortho);
  EXPECT_TRUE(UploadsAtActivation("UniformMatrix4fv", "tyn_Ortho").empty());
  // The idle shader uploads the change at its own next activation.
  {
    GLRecorder recorder;
    other->MakeActive();
    EXPECT_EQ(
        1u,
        GLRecorder::Of("UniformMatrix4fv", gl.GetUniformLocation(other->GetProgram(), "tyn_Ortho")).size());
  }
  delete other;
  // The matrix is static and outlives the test, so a default one is put back for the tests that
  // follow.
  cShader::SetOrthoMatrix(Matrix4());
}

// Linking again starts every uniform of the program at 0 in GL, so the next
// activation binds the samplers and uploads the matrices once more.
TEST_F(UniformTest, CompilingAgainUploadsSamplersAndMatricesAgain)
{
  Matrix4 ortho;
  ortho.MakeOrtho(0, 10, 20, 0, -1, 1);
  cShader::SetOrthoMatrix(ortho);
  shader_->MakeActive();
  // Shows that nothing is pending before the link, so the uploads below can come only from
  // compiling again.
  EXPECT_TRUE(UploadsAtActivation("UniformMatrix4fv", "tyn_Ortho").empty());

  cShader::ClearActive();
  ASSERT_TRUE(shader_->CompileAndLink(kUserVS, kUserPS));
  {
    GLRecorder recorder;
    shader_->MakeActive();
    // Loc asks the newly linked program, as the locations of the earlier link no longer count.
    const std::vector<GLCall> uploads = GLRecorder::Of("UniformMatrix4fv", Loc("tyn_Ortho"));
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ(std::vector<float>(ortho.mat, ortho.mat + 16), uploads[0].values);
    ASSERT_EQ(1u, GLRecorder::Of("Uniform1i", Loc("texture3")).size());
    EXPECT_EQ(std::vector<float>({3}), GLRecorder::Of("Uniform1i", Loc("texture3"))[0].values);
    EXPECT_EQ(std::vector<float>({6}), GLRecorder::Of("Uniform1i", Loc("shadowMap2")).at(0).values);
  }
  cShader::SetOrthoMatrix(Matrix4());
}

TEST_F(ShaderGLTest, TemplateKeepsStoredDefaultsAsRecords)
{
  cShader t;
  // The flag alone makes this a template. No text is compiled, so there is no list of uniforms to
  // check names or sizes against, and the setters create records as they go.
  t.SetFlags(cShader::kHasVSLighting);
  const float m[4] = {1, 2, 3, 4};
  GLRecorder recorder;
  t.SetConstantByName("fogRange", 1, 2, 3, 4);
  // An array element gets a record of its own under the name with its index, "lights[2]".
  t.SetConstantArrayElementByName("lights", 2, 5, 6, 7, 8);
  t.SetConstantMatrixByName("bend", 3, m);
  t.SetConstantMatrixArrayElementByName("bend", 1, 2, m);
  t.SetConstantMatrixByName("twist", 4, m);
  // The same name stored again in another shape takes that shape.
  t.SetConstantByName("twist", 9, 8, 7, 6);

  struct Expected {
    const char* name;
    int matrix, components, arraySize;
    std::vector<float> values;
  };
  // m_iArraySize holds the element's index in these records, and -1 for a value stored without
  // one. A matrix has its float count as components, so bend has 3 and bend[1] has 2.
  const Expected records[] = {{"fogRange", 0, 4, -1, {1, 2, 3, 4}},
                              {"lights[2]", 0, 4, 2, {5, 6, 7, 8}},
                              {"bend", 1, 3, -1, {1, 2, 3}},
                              {"bend[1]", 1, 2, 1, {1, 2}},
                              {"twist", 0, 4, -1, {9, 8, 7, 6}}};
  for (const Expected& e : records) {
    SCOPED_TRACE(e.name);
    cShaderUniform* r = t.GetUniform(e.name);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(e.matrix, r->m_iMatrix);
    EXPECT_EQ(e.components, r->m_iComponents);
    EXPECT_EQ(e.arraySize, r->m_iArraySize);
    EXPECT_EQ(e.values, std::vector<float>(r->m_pValues, r->m_pValues + e.values.size()));
  }
  // A template is never linked: nothing reaches GL.
  EXPECT_TRUE(GLRecorder::Calls().empty());
  EXPECT_EQ("-", LastError());
}

TEST_F(ShaderGLTest, CameraViewProjectionIsUploadedWhenTheCameraChanges)
{
  cShader::CreateDefaultShaders();
  cShader* s = cShader::GetShader3DColor();
  const GLint loc = gl.GetUniformLocation(s->GetProgram(), "tyn_ViewProj");
  TYN::cCamera camera;
  camera.SetLocalPosition(1, 2, -3);
  // The test camera is a local object, so the previous one must be current again before this
  // function ends.
  TYN::cCamera* saved = TYN::GetCurrentCamera();
  TYN::SetCurrentCamera(&camera);

  auto uploads = [&]() {
    GLRecorder recorder;
    s->MakeActive();
    return GLRecorder::Of("UniformMatrix4fv", loc);
  };
  // The first activation sends the new camera's matrix. Its result is dropped, and the change
  // marks are cleared next so that the check starts with nothing pending.
  uploads();
  camera.ClearAllViewChanged();
  camera.ClearAllProjChanged();
  EXPECT_TRUE(uploads().empty());

  camera.SetLocalPosition(4, 5, 6);
  // UpdateCameraMatrices has to run before the marks are cleared. After that the camera itself
  // reports no change, so the upload shows that the shader remembers it.
  cShader::UpdateCameraMatrices();
  camera.ClearAllViewChanged();
  camera.ClearAllProjChanged();
  std::vector<GLCall> after = uploads();
  ASSERT_EQ(1u, after.size());
  Matrix4 expected;
  camera.GetViewMatrix(expected);
  // The expected matrix is the view matrix multiplied by the projection, in this order; matrix
  // products don't commute.
  expected.Multiply(camera.GetProjMatrix());
  EXPECT_EQ(std::vector<float>(expected.mat, expected.mat + 16), after[0].values);

  TYN::SetCurrentCamera(saved);
  cShader::ClearActive();
}

TEST_F(ShaderGLTest, ArraysOfThePreviousShaderAreDisabledOnlyWhenTheNextOneDraws)
{
  cShader::CreateDefaultShaders();
  cShader* a = cShader::GetShaderColor();
  cShader* b = cShader::GetShader3DColor();
  const float vertices[12] = {};
  const int position = a->GetAttribLocation("position");
  // Both shaders must use the same locations, because the array state is kept per location and
  // passes from one shader to the next.
  ASSERT_EQ(position, b->GetAttribLocation("position"));
  const int colour = a->GetAttribLocation("color");
  ASSERT_EQ(colour, b->GetAttribLocation("color"));

  struct Case {
    const char* what;
    bool bSetsPosition;
    std::vector<std::string> calls;  // from B's activation on
  };
  // The lists are in call order. colour is disabled in both cases, since B never points it;
  // position adds a second disable where B leaves it out. Both come before the draw, not at the
  // activation.
  const Case cases[] = {
      {"B points position again: no GL call for it",
       true,
       {"UseProgram", "FrontFace", "FrontFace", "DisableVertexAttribArray", "DrawArrays"}},
      {"B draws without it: disabled first",
       false,
       {"UseProgram", "FrontFace", "FrontFace", "DisableVertexAttribArray", "DisableVertexAttribArray",
        "DrawArrays"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cShader::ClearActive();
    a->SetAttribFloat(position, 2, 0, vertices);
    a->SetAttribFloat(colour, 4, 0, vertices);
    GLRecorder recorder;
    b->MakeActive();
    // 2 means still enabled in GL from the previous shader but not yet pointed by this one. The
    // draw turns such arrays off, to 0, while pointing one again makes it 1.
    EXPECT_EQ(2, cRenderer::GetAttribArrayState(position));
    if (c.bSetsPosition) b->SetAttribFloat(position, 2, 0, vertices);
    b->DrawPrimitives(cShader::kPoints, 0, 1);
    std::vector<std::string> names;
    for (const std::string& n : GLRecorder::Names()) {
      // Uniform uploads and pointer calls are left out, so the lists stay limited to program,
      // array and draw calls. "UseProgram" does not start with "Uniform" and stays.
      if (n.find("Uniform") != 0 && n != "VertexAttribPointer") names.push_back(n);
    }
    EXPECT_EQ(c.calls, names);
    EXPECT_EQ(c.bSetsPosition ? 1 : 0, cRenderer::GetAttribArrayState(position));
    EXPECT_EQ(0, cRenderer::GetAttribArrayState(colour));
  }

  // A location beyond the tracked sixteen is passed over.
  GLRecorder recorder;
  // The tracked locations are 0 to 15, so 16 is the first one beyond them.
  a->SetAttribFloat(16, 2, 0, vertices);
  EXPECT_TRUE(GLRecorder::Of("EnableVertexAttribArray").empty());
}

TEST_F(ShaderGLTest, DrawsRefuseInvalidAndInactiveShaders)
{
  cShader invalid;
  cShader::CreateDefaultShaders();
  cShader* valid = cShader::GetShaderColor();
  const unsigned short indices[3] = {0, 0, 0};
  const unsigned int indices32[3] = {0, 0, 0};
  struct Case {
    const char* what;
    cShader* shader;
    // Takes both index arrays so that one signature fits the four kinds of draw; each lambda uses
    // the one it needs or neither.
    void (*draw)(cShader*, const unsigned short*, const unsigned int*);
    const char* message;  // null: nothing reported
  };
  const Case cases[] = {
      {"indices, invalid", &invalid,
       [](cShader* s, const unsigned short* i, const unsigned int*) { s->DrawIndices(3, i, 0); },
       "Tried to draw a shader that is not valid"},
      {"32-bit indices, invalid", &invalid,
       [](cShader* s, const unsigned short*, const unsigned int* i) { s->DrawIndicesInt(3, i, 0); },
       "Tried to draw a shader that is not valid"},
      {"primitives, invalid", &invalid,
       [](cShader* s, const unsigned short*, const unsigned int*) { s->DrawPrimitives(0, 0, 3); }, nullptr},
      {"triangles, invalid", &invalid,
       [](cShader* s, const unsigned short*, const unsigned int*) { s->DrawTriangles(0, 3); }, nullptr},
      {"indices, not active", valid,
       [](cShader* s, const unsigned short* i, const unsigned int*) { s->DrawIndices(3, i, 0); },
       "Tried to draw a shader that is not active"},
      {"triangles, not active", valid,
       [](cShader* s, const unsigned short*, const unsigned int*) { s->DrawTriangles(0, 3); },
       "Tried to draw a shader that is not active"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TYN::ReportWarning(cString("-"));
    CaughtMessageBoxes().clear();
    // The valid shader may be active from earlier work, and its two cases need it not to be.
    cShader::ClearActive();
    GLRecorder recorder;
    c.draw(c.shader, indices, indices32);
    EXPECT_TRUE(GLRecorder::Of("DrawElements").empty());
    EXPECT_TRUE(GLRecorder::Of("DrawArrays").empty());
    // A null message expects the "-" stored above, so any warning at all would fail the case. In
    // error mode 1 a warning also opens one message box, counted next.
    EXPECT_EQ(c.message ? c.message : "-", LastError());
    EXPECT_EQ(c.message ? 1u : 0u, CaughtMessageBoxes().size());
  }

  // A valid, active shader draws 16- and 32-bit indices with the primitive's mode.
  cRenderer::BindIndexBuffer(0);
  valid->MakeActive();
  GLRecorder recorder;
  valid->DrawIndices(3, indices, cShader::kLines);
  // 42 is no known primitive, and such a mode falls back to triangles, as checked below.
  valid->DrawIndicesInt(3, indices32, 42);
  std::vector<GLCall> draws = GLRecorder::Of("DrawElements");
  ASSERT_EQ(2u, draws.size());
  EXPECT_EQ(GL_LINES, draws[0].target);
  EXPECT_EQ(float(GL_UNSIGNED_SHORT), draws[0].values[1]);
  EXPECT_EQ(GL_TRIANGLES, draws[1].target);
  EXPECT_EQ(float(GL_UNSIGNED_INT), draws[1].values[1]);
}

TEST_F(ShaderGLTest, ShaderListOrderAndReferenceCounts)
{
  // New shaders go to the front of the list, so creating c, b, a gives the order a, b, c.
  cShader* c = new cShader();
  cShader* b = new cShader();
  cShader* a = new cShader();
  ASSERT_EQ(a, cShader::GetFirstShader());
  ASSERT_EQ(b, a->GetNextShader());
  ASSERT_EQ(c, b->GetNextShader());

  a->AddRef();
  EXPECT_EQ(1, a->GetRefCount());
  EXPECT_EQ(a, cShader::GetFirstShader());
  EXPECT_EQ(b, a->GetNextShader());

  // A shader whose count goes up moves ahead of those with an equal count: c and a both have 1
  // now, and the order becomes c, a, b.
  c->AddRef();
  EXPECT_EQ(c, cShader::GetFirstShader());
  EXPECT_EQ(a, c->GetNextShader());
  EXPECT_EQ(b, a->GetNextShader());

  // b was never referenced, so its count drops from 0 to -1 and the warning follows.
  b->Release();
  EXPECT_EQ(-1, b->GetRefCount());
  EXPECT_EQ("Shader released too many times", LastError());

  // Default shaders from earlier tests may be in the list too, so only the difference is checked.
  const unsigned int count = cShader::GetShaderCount();
  delete a;
  EXPECT_EQ(count - 1, cShader::GetShaderCount());
  EXPECT_EQ(b, c->GetNextShader());
  delete c;
  delete b;
}

TEST_F(ShaderGLTest, CompilingAgainDetachesThePreviousPairOrTakesANewProgram)
{
  cShader::CreateDefaultShaders();
  cShader* s = cShader::GetShaderColor();
  // The first half counts detach calls and means nothing on a driver without the function.
  ASSERT_NE(nullptr, gl.DetachShader);
  {
    GLRecorder recorder;
    const GLuint program = s->GetProgram();
    cShader::CreateDefaultShaders();
    EXPECT_TRUE(s->IsValid());
    EXPECT_EQ(program, s->GetProgram());
    // The filter here is the program, not a uniform location. The two calls are the old vertex and
    // pixel shader, taken off before the new pair goes on.
    EXPECT_EQ(2u, GLRecorder::Of("DetachShader", (GLint)program).size());
  }
  // A driver without glDetachShader: the program is made anew, and the
  // shader stops being the active one.
  s->MakeActive();
  // Keeps the whole table and restores it right after the compile, before the checks, so the
  // missing entry can't reach other tests.
  const cGLFunctions saved = gl;
  gl.DetachShader = nullptr;
  cShader::CreateDefaultShaders();
  gl = saved;
  EXPECT_TRUE(s->IsValid());
  // It was active just before, so this shows that the change of program ended that; the next use
  // has to activate it again.
  EXPECT_FALSE(s->IsActive());
  EXPECT_EQ("-", LastError());
}

}  // namespace
