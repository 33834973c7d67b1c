// The GL state cache against a recording table: which setter calls reach GL.
#include "core/base/Error.h"
#include "render/Renderer.h"
#include "support/GLRecorder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using tyn_test::GLRecorder;
using Calls = std::vector<std::string>;

// One setter call and the exact GL calls it must cause, in order; an empty list means that the
// cache must absorb the call. Steps build on each other: in the depth bias case, 0 expects nothing
// because the cache starts there, 2 expects the enable and the offset, and 3 expects the offset
// alone because the enable is already on.
struct Step {
  std::function<void()> call;
  Calls expected;
};

// A named run of steps that share one cache, so reordering or removing a step changes what the
// later ones must expect. The name becomes part of the test's name, so it must be unique and made
// of letters, digits and underscores.
struct SetterCase {
  const char* name;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SetterCase. Without it, a failure would show the parameter as raw bytes.
void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }

// Holds no state: the recorder is a local of the test body, so each case gets its own.
class RendererCache : public ::testing::TestWithParam<SetterCase> {};

// Runs the steps of one case in order and compares the log after each. The cases also pin down
// what the cache compares: SetBlendFunc(6, 3) and then (1, 3) must cause one GL call, because both
// pairs resolve to ONE and ONE_MINUS_SRC_ALPHA.
TEST_P(RendererCache, ReachesGLOnlyOnChange)
{
  // Has to exist before the first step, so that the step's calls land in the recorder.
  GLRecorder recorder(GLRecorder::kRecordOnly);
  int index = 0;
  for (const Step& step : GetParam().steps) {
    step.call();
    // Taking the log after every step ties an unexpected call to the step that made it. EXPECT
    // rather than ASSERT lets the remaining steps run after a mismatch, and the index tells which
    // one failed.
    EXPECT_EQ(recorder.Take(), step.expected) << "step " << index;
    ++index;
  }
}

// Each case starts from the cache's start values.
const SetterCase kCases[] = {
    {"BlendEnabledFirstOffReaches",
     {{[] { cRenderer::SetBlendEnabled(0); }, {"Disable BLEND"}},
      {[] { cRenderer::SetBlendEnabled(0); }, {}},
      {[] { cRenderer::SetBlendEnabled(3); }, {"Enable BLEND"}},
      {[] { cRenderer::SetBlendEnabled(1); }, {}}}},
    {"DepthTest",
     {{[] { cRenderer::SetDepthTest(1); }, {"Enable DEPTH_TEST"}},
      {[] { cRenderer::SetDepthTest(1); }, {}},
      {[] { cRenderer::SetDepthTest(0); }, {"Disable DEPTH_TEST"}}}},
    {"DepthWriteFirstOnReaches",
     {{[] { cRenderer::SetDepthWrite(1); }, {"DepthMask 1"}},
      {[] { cRenderer::SetDepthWrite(1); }, {}},
      {[] { cRenderer::SetDepthWrite(0); }, {"DepthMask 0"}}}},
    {"DepthFuncCachedSoChangingBackReaches",
     {{[] { cRenderer::SetDepthFunc(1); }, {"DepthFunc LESS"}},
      {[] { cRenderer::SetDepthFunc(1); }, {}},
      {[] { cRenderer::SetDepthFunc(3); }, {"DepthFunc LEQUAL"}},
      {[] { cRenderer::SetDepthFunc(1); }, {"DepthFunc LESS"}},
      {[] { cRenderer::SetDepthFunc(8); }, {}},
      {[] { cRenderer::SetDepthFunc(-1); }, {}},
      {[] { cRenderer::SetDepthFunc(7); }, {"DepthFunc ALWAYS"}}}},
    {"CullModes",
     {{[] { cRenderer::SetCullMode(0); }, {"Disable CULL_FACE"}},
      {[] { cRenderer::SetCullMode(0); }, {}},
      {[] { cRenderer::SetCullMode(1); }, {"Enable CULL_FACE", "CullFace BACK"}},
      {[] { cRenderer::SetCullMode(2); }, {"CullFace FRONT"}},
      {[] { cRenderer::SetCullMode(3); }, {}},
      {[] { cRenderer::SetCullMode(0); }, {"Disable CULL_FACE"}}}},
    {"FirstCullBackEnables", {{[] { cRenderer::SetCullMode(1); }, {"Enable CULL_FACE", "CullFace BACK"}}}},
    {"BlendCodesOutsideTheirColumnFallBack",
     {{[] { cRenderer::SetBlendFunc(6, 3); },
       {"BlendFuncSeparate ONE ONE_MINUS_SRC_ALPHA ONE_MINUS_DST_ALPHA ONE"}},
      {[] { cRenderer::SetBlendFunc(1, 3); }, {}},
      {[] { cRenderer::SetBlendFunc(8, 6); },
       {"BlendFuncSeparate DST_COLOR SRC_COLOR ONE_MINUS_DST_ALPHA ONE"}},
      {[] { cRenderer::SetBlendFunc(9, 7); },
       {"BlendFuncSeparate ONE_MINUS_DST_COLOR ONE_MINUS_SRC_COLOR ONE_MINUS_DST_ALPHA ONE"}},
      {[] { cRenderer::SetBlendFunc(10, 8); },
       {"BlendFuncSeparate SRC_ALPHA_SATURATE ZERO ONE_MINUS_DST_ALPHA ONE"}},
      {[] { cRenderer::SetBlendFunc(10, 0); }, {}},
      {[] { cRenderer::SetBlendFunc(4, 5); },
       {"BlendFuncSeparate DST_ALPHA ONE_MINUS_DST_ALPHA ONE_MINUS_DST_ALPHA ONE"}},
      {[] { cRenderer::SetBlendFunc(-2, 99); }, {"BlendFuncSeparate ONE ZERO ONE_MINUS_DST_ALPHA ONE"}}}},
    {"DepthBiasStartsAtZero",
     {{[] { cRenderer::SetDepthBias(0); }, {}},
      {[] { cRenderer::SetDepthBias(2); }, {"Enable POLYGON_OFFSET_FILL", "PolygonOffset 1 2"}},
      {[] { cRenderer::SetDepthBias(3); }, {"PolygonOffset 1 3"}},
      {[] { cRenderer::SetDepthBias(3); }, {}},
      {[] { cRenderer::SetDepthBias(0); }, {"Disable POLYGON_OFFSET_FILL"}}}},
    {"DepthRangeClampedAndStartsAtDefaults",
     {{[] { cRenderer::SetDepthRange(0, 1); }, {}},
      {[] { cRenderer::SetDepthRange(-1, 2); }, {}},
      {[] { cRenderer::SetDepthRange(0.25f, 0.75f); }, {"DepthRange 0.25 0.75"}},
      {[] { cRenderer::SetDepthRange(-1, 2); }, {"DepthRange 0 1"}}}},
    {"ScissorOffTwiceDisablesOnce",
     {{[] { cRenderer::SetScissor(0, 0, 0, 0); }, {}},
      {[] { cRenderer::SetScissor(1, 2, 30, 40); }, {"Enable SCISSOR_TEST", "Scissor 1 2 30 40"}},
      {[] { cRenderer::SetScissor(1, 2, 30, 40); }, {"Scissor 1 2 30 40"}},
      {[] { cRenderer::SetScissor(0, 0, 0, 0); }, {"Disable SCISSOR_TEST"}},
      {[] { cRenderer::SetScissor(0, 0, 0, 0); }, {}},
      {[] { cRenderer::SetScissor(0, 0, 5, 5); }, {"Enable SCISSOR_TEST", "Scissor 0 0 5 5"}},
      {[] { cRenderer::DisableScissorTest(); }, {"Disable SCISSOR_TEST"}},
      {[] { cRenderer::SetScissor(0, 0, 5, 5); }, {"Enable SCISSOR_TEST", "Scissor 0 0 5 5"}}}},
    {"TextureStages",
     {{[] { cRenderer::BindTextureToStage(0, 0); }, {}},
      {[] { cRenderer::BindTextureToStage(7, 8); }, {}},
      {[] { cRenderer::BindTextureToStage(7, 3); }, {"ActiveTexture 3", "BindTexture 7"}},
      {[] { cRenderer::BindTextureToStage(7, 3); }, {}},
      {[] { cRenderer::BindTextureToStage(7, 7); }, {"ActiveTexture 7", "BindTexture 7"}},
      {[] { cRenderer::BindTextureToStage(0, 3); }, {"ActiveTexture 3", "BindTexture 0"}}}},
    {"DeletedBufferLeavesCacheAtZero",
     {{[] { EXPECT_TRUE(cRenderer::BindVertexBuffer(5)); }, {"BindBuffer ARRAY 5"}},
      {[] { EXPECT_FALSE(cRenderer::BindVertexBuffer(5)); }, {}},
      {[] { EXPECT_TRUE(cRenderer::BindIndexBuffer(5)); }, {"BindBuffer ELEMENT 5"}},
      {[] { cRenderer::DeleteBuffer(5); }, {"BindBuffer ARRAY 0", "BindBuffer ELEMENT 0", "DeleteBuffers 5"}},
      {[] { EXPECT_TRUE(cRenderer::BindVertexBuffer(5)); }, {"BindBuffer ARRAY 5"}},
      {[] { cRenderer::DeleteBuffer(9); }, {"DeleteBuffers 9"}},
      {[] { EXPECT_FALSE(cRenderer::BindIndexBuffer(0)); }, {}}}},
    {"MaxTextureSizeAskedOnce",
     {{[] { EXPECT_EQ(cRenderer::GetMaxTextureSize(), 4096); }, {"GetIntegerv MAX_TEXTURE_SIZE"}},
      {[] { EXPECT_EQ(cRenderer::GetMaxTextureSize(), 4096); }, {}}}},
    {"UncachedCalls",
     {{[] { cRenderer::SetMultisample(1); }, {"Enable MULTISAMPLE"}},
      {[] { cRenderer::SetMultisample(1); }, {"Enable MULTISAMPLE"}},
      {[] { cRenderer::SetMultisample(2); }, {"Disable MULTISAMPLE"}},
      {[] { cRenderer::SetViewport(0, 0, 64, 48); }, {"Viewport 0 0 64 48"}},
      {[] { cRenderer::SetViewport(0, 0, 64, 48); }, {"Viewport 0 0 64 48"}},
      {[] { cRenderer::SetPixelAlignment(1); },
       {"PixelStorei PACK_ALIGNMENT 1", "PixelStorei UNPACK_ALIGNMENT 1"}},
      {[] { cRenderer::DisableStencilTest(); }, {"Disable STENCIL_TEST"}}}},
};

// The generator turns the case name into the last part of the test name, as in
// Setters/RendererCache.ReachesGLOnlyOnChange/DepthTest, so a single case can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Setters, RendererCache, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SetterCase>& info) {
                           return std::string(info.param.name);
                         });

// Compares everything ResetRenderState sends as one ordered list, so an extra, missing or moved
// call fails. DepthMask appears twice because the transparency mode turns depth writing off and a
// later step turns it on again; both are changes, so both must reach GL.
TEST(RendererStartState, OnlyChangesReachGL)
{
  GLRecorder recorder(GLRecorder::kRecordOnly);
  cRenderer::ResetRenderState();
  // The clear mask is logged as a decimal number, so its line is built from the constants: 16384
  // for colour plus 256 for depth gives "Clear 16640".
  const Calls expected = {"ClearColor 0 0 0 0", "ClearDepth 1",
                          "Clear " + std::to_string(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT),
                          "Enable DEPTH_TEST",
                          // transparency mode 1
                          "DepthMask 0", "DepthFunc LEQUAL", "Enable BLEND",
                          "BlendFuncSeparate SRC_ALPHA ONE_MINUS_SRC_ALPHA ONE_MINUS_DST_ALPHA ONE",
                          "Disable CULL_FACE", "DepthMask 1", "FrontFace CCW"};
  EXPECT_EQ(recorder.Take(), expected);
}

// Follows the attribute array states through ClearActiveShader, first without and then with an
// active shader. Only the second call may disable arrays, reset the states and unbind the program.
TEST(RendererShaderState, ClearActiveDisablesEnabledArrays)
{
  GLRecorder recorder(GLRecorder::kRecordOnly);
  // Slots 0, 5 and 15 cover both ends and the inside of the 16-entry table. The 2 in slot 5 checks
  // that a state other than 1 is kept as given and also counts as enabled.
  cRenderer::SetAttribArrayState(0, 1);
  cRenderer::SetAttribArrayState(5, 2);
  cRenderer::SetAttribArrayState(15, 1);
  cRenderer::SetAttribArrayState(16, 1);  // outside the table: not stored
  EXPECT_EQ(cRenderer::GetAttribArrayState(16), 0);

  // No shader active: nothing reaches GL and the states stay.
  cRenderer::ClearActiveShader();
  // Nothing has been taken before this, so the empty log also shows that storing the states makes
  // no GL calls.
  EXPECT_EQ(recorder.Take(), Calls{});
  EXPECT_EQ(cRenderer::GetAttribArrayState(5), 2);

  int someShader = 0;
  // Any non-null address will do as the active shader. There is an int behind it and not a
  // cShader, so this holds only while the calls below compare the pointer and never read through
  // it.
  cRenderer::SetActiveShader(reinterpret_cast<cShader*>(&someShader));
  cRenderer::ClearActiveShader();
  // The arrays are disabled in ascending order, the untouched slots are skipped, and the program
  // is unbound last.
  EXPECT_EQ(recorder.Take(), (Calls{"DisableVertexAttribArray 0", "DisableVertexAttribArray 5",
                                    "DisableVertexAttribArray 15", "UseProgram 0"}));
  // The renderer must drop the pointer here, since the int it refers to ends with this test.
  EXPECT_EQ(cRenderer::GetActiveShader(), nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(cRenderer::GetAttribArrayState(i), 0) << i;
}

// Checks that the swap turns an out-of-memory answer from GL into a thrown int, whichever of the
// two error modes is set, and that another GL error does not throw.
TEST(RendererSwap, OutOfGPUMemoryThrowsInEveryErrorMode)
{
  for (int mode : {1, 2}) {
    // Made anew for each mode, so neither calls nor a pending error carry over from the previous
    // round.
    GLRecorder recorder(GLRecorder::kRecordOnly);
    TYN::SetErrorMode(mode);
    // Must be set before the swap, which is where the error gets asked for.
    recorder.SetPendingError(GL_OUT_OF_MEMORY);
    // A flag and a handler instead of EXPECT_THROW, because the thrown value is checked as well.
    // Without the flag, a swap that throws nothing would pass unnoticed.
    bool threw = false;
    try {
      cRenderer::SwapGLBuffers();
    } catch (int code) {
      threw = true;
      EXPECT_EQ(code, 1);
    }
    EXPECT_TRUE(threw) << "mode " << mode;
    // The message has to be stored before the throw, as the code after it in the swap no longer
    // runs.
    EXPECT_EQ(tyn_test::LastError(), "Ran out of GPU memory, try using smaller or fewer images");

    // Any other error is dropped and the swap goes on.
    recorder.SetPendingError(GL_INVALID_ENUM);
    // Same recorder and same error mode as above, so only the kind of error decides whether the
    // swap throws.
    EXPECT_NO_THROW(cRenderer::SwapGLBuffers());
  }
}

}  // namespace
