// The GL context of cRenderer and its entry points, the GL state cache, the
// clears, the swap and the read-back. The platform half makes the context on
// the window and answers the lookups.
#include "render/Renderer.h"

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "platform/seam/Window.h"
#include "render/Shader.h"

#include <cstddef>

namespace {

// Start values: every one of them makes the first real request reach GL,
// except the depth bias and depth range, which start at GL's own defaults.
struct StateCache {
  // 0 is also what a new context has bound, so a first request for texture 0 can be skipped.
  GLuint stageTexture[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  GLuint arrayBuffer = 0;
  GLuint elementBuffer = 0;
  // -1 stands for unknown in the fields that start with it. It equals neither on nor off nor any
  // valid code, so the first setter call goes through.
  signed char blendEnabled = -1;
  signed char blendSource = -1;
  signed char blendDestination = -1;
  signed char depthTest = -1;
  signed char depthFunc = -1;
  signed char depthWrite = -1;
  signed char cullMode = -1;
  bool scissorEnabled = false;
  float depthBias = 0;
  float depthNear = 0;
  float depthFar = 1;
  // 0 means that GL has not been asked yet.
  int maxTextureSize = 0;
  cShader* activeShader = nullptr;
  // Above 0 means that the vertex attribute array at that location is enabled.
  signed char attribArrayState[16] = {};
};

StateCache g_cache;

// Indexed by the engine's blend codes. Entries 6 and 7 are fillers that keep the later codes in
// place, and ValidBlendSource refuses them. Source 2 with destination 3 is ordinary alpha
// blending.
const GLenum kBlendSource[11] = {
    GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,         GL_ONE_MINUS_DST_ALPHA,
    0,       0,      GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
const GLenum kBlendDestination[8] = {GL_ZERO,      GL_ONE,
                                     GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                     GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                     GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR};
const GLenum kDepthFunc[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                              GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

bool ValidBlendSource(int code) { return code >= 0 && code <= 10 && code != 6 && code != 7; }
bool ValidBlendDestination(int code) { return code >= 0 && code <= 7; }

// Switches a capability by a cached on/off value (-1 = unknown).
void SetCap(signed char& cached, int value, GLenum cap)
{
  // Any value above 0 is on, while 0 and negative values are off.
  signed char on = value > 0 ? 1 : 0;
  if (cached == on) return;
  if (on) gl.Enable(cap);
  else gl.Disable(cap);
  cached = on;
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

void SetGLClearColour(unsigned int packed, float alpha)
{
  // Splits 0xRRGGBB into fractions: 0xFF8000 becomes 1, 0.502 and 0.
  gl.ClearColor(((packed >> 16) & 0xFF) / 255.0f, ((packed >> 8) & 0xFF) / 255.0f, (packed & 0xFF) / 255.0f,
                alpha);
}

void ReapplyDeviceScissor()
{
  // Undoes the scissor-off of a full clear. Four zeros from the display switch the test off, as
  // SetScissor reads them.
  int x, y, width, height;
  TYN::GetDeviceScissor(&x, &y, &width, &height);
  cRenderer::SetScissor(x, y, width, height);
}

// One opaque quad over the virtual area, (0, 0) to the virtual size, in the
// colour 0xRRGGBB, drawn with the colour shader in the 2D passes' state: no
// culling, no blending, no depth test, the display's scissor.
void DrawAreaFill(unsigned int colour)
{
  cRenderer::BindTextureToStage(0, 0);
  cShader* shader = cShader::GetShaderColor();
  // Without the colour shader nothing is drawn, and the area keeps the colour it was cleared to.
  if (!shader) return;
  const float width = (float)TYN::GetVirtualWidth(), height = (float)TYN::GetVirtualHeight();
  const float z = 0.001f;
  // Strip order: top and bottom of one side, then of the other, so that four vertices make the two
  // triangles.
  const float positions[12] = {0, 0, z, 0, height, z, width, 0, z, width, height, z};
  unsigned char colours[16];
  for (int i = 0; i < 4; ++i) {
    colours[4 * i] = (unsigned char)(colour >> 16);
    colours[4 * i + 1] = (unsigned char)(colour >> 8);
    colours[4 * i + 2] = (unsigned char)colour;
    // Alpha 0 matches the alpha ClearScreen clears with. Blending is off below, so the quad still
    // covers.
    colours[4 * i + 3] = 0;
  }
  // The vertices lie in local arrays. With a buffer bound, GL would take the pointers below as
  // offsets into it; and the draw has to happen before this function returns.
  cRenderer::BindVertexBuffer(0);
  cRenderer::BindIndexBuffer(0);
  shader->MakeActive();
  shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribPosition), 3, 0, positions);
  shader->SetAttribUByte(shader->GetAttribSlot(cShader::kAttribColor), 4, 0, true, colours);
  cRenderer::SetCullMode(0);
  TYN::PlatformSetTransparencyMode(0);
  cRenderer::SetDepthRange(0, 1);
  cRenderer::SetDepthTest(0);
  TYN::RestoreScissor();
  shader->DrawPrimitives(cShader::kTriangleStrip, 0, 4);
}

}  // namespace

// --- the context ---

bool cRenderer::CreateGLContext(void* window)
{
  if (!TYN::PlatformCreateGLContext(window)) return false;
  // A new context starts from GL's defaults.
  ResetStateCache();
  return true;
}

// The GL calls in this file go through the table filled here, so this has to succeed before the
// first of them.
bool cRenderer::LoadGLExtensions() { return LoadGLEntryPoints(gl, TYN::PlatformGetGLProcAddress); }

void cRenderer::DestroyGLContext() { TYN::PlatformDestroyGLContext(); }

// --- textures and buffers ---

void cRenderer::BindTextureToStage(GLuint texture, unsigned int stage)
{
  if (stage > 7) return;
  // When the texture is already there the active unit is not switched either, so later code cannot
  // rely on this stage being the active one.
  if (g_cache.stageTexture[stage] == texture) return;
  gl.ActiveTexture(GL_TEXTURE0 + stage);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  g_cache.stageTexture[stage] = texture;
}

GLuint cRenderer::GetTextureOnStage(unsigned int stage)
{
  return stage > 7 ? 0 : g_cache.stageTexture[stage];
}

// Returns true when the binding really changed and false when the cache already had it.
bool cRenderer::BindVertexBuffer(GLuint buffer)
{
  if (g_cache.arrayBuffer == buffer) return false;
  gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
  g_cache.arrayBuffer = buffer;
  return true;
}

bool cRenderer::BindIndexBuffer(GLuint buffer)
{
  if (g_cache.elementBuffer == buffer) return false;
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  g_cache.elementBuffer = buffer;
  return true;
}

void cRenderer::DeleteBuffer(GLuint buffer)
{
  // GL drops a deleted buffer's binding by itself and may hand out its number again. Unless the
  // cache is set to 0 first, binding a new buffer with that number would be skipped as already
  // done.
  if (buffer != 0 && g_cache.arrayBuffer == buffer) BindVertexBuffer(0);
  if (buffer != 0 && g_cache.elementBuffer == buffer) BindIndexBuffer(0);
  gl.DeleteBuffers(1, &buffer);
}

// --- blending and depth ---

void cRenderer::SetBlendEnabled(int enabled) { SetCap(g_cache.blendEnabled, enabled, GL_BLEND); }

void cRenderer::SetBlendFunc(int source, int destination)
{
  // Unknown codes fall back to source ONE and destination ZERO, which overwrites the target as if
  // there were no blending.
  if (!ValidBlendSource(source)) source = 1;
  if (!ValidBlendDestination(destination)) destination = 0;
  if (g_cache.blendSource == source && g_cache.blendDestination == destination) return;
  // Alpha has its own fixed factors, whatever the codes are. With GL's default addition, 0.5 drawn
  // over 0.5 gives 0.5 * (1 - 0.5) + 0.5 = 0.75, so coverage builds up and does not pass 1.
  gl.BlendFuncSeparate(kBlendSource[source], kBlendDestination[destination], GL_ONE_MINUS_DST_ALPHA, GL_ONE);
  g_cache.blendSource = static_cast<signed char>(source);
  g_cache.blendDestination = static_cast<signed char>(destination);
}

void cRenderer::SetDepthTest(int enabled) { SetCap(g_cache.depthTest, enabled, GL_DEPTH_TEST); }

void cRenderer::SetDepthWrite(int enabled)
{
  signed char on = enabled > 0 ? 1 : 0;
  if (g_cache.depthWrite == on) return;
  gl.DepthMask(on ? GL_TRUE : GL_FALSE);
  g_cache.depthWrite = on;
}

void cRenderer::SetDepthFunc(int code)
{
  // Unlike the blend codes, an invalid code here leaves the current function in force.
  if (code < 0 || code > 7) return;
  if (g_cache.depthFunc == code) return;
  gl.DepthFunc(kDepthFunc[code]);
  // Cached like every other setter, so that changing back to this function
  // later is not skipped.
  g_cache.depthFunc = static_cast<signed char>(code);
}

// 0 draws both sides, 1 culls back faces and 2 culls front faces; other modes are ignored.
void cRenderer::SetCullMode(int mode)
{
  if (mode < 0 || mode > 2) return;
  if (g_cache.cullMode == mode) return;
  if (mode == 0) {
    if (g_cache.cullMode != 0) gl.Disable(GL_CULL_FACE);
  } else {
    // Covers both off and unknown. Going from 1 to 2 changes the face and leaves the capability
    // on.
    if (g_cache.cullMode <= 0) gl.Enable(GL_CULL_FACE);
    gl.CullFace(mode == 1 ? GL_BACK : GL_FRONT);
  }
  g_cache.cullMode = static_cast<signed char>(mode);
}

void cRenderer::SetDepthBias(float bias)
{
  if (g_cache.depthBias == bias) return;
  if (bias == 0) {
    gl.Disable(GL_POLYGON_OFFSET_FILL);
  } else {
    // Enabled only on the way up from 0: 0 to 2 enables and sets the offset, 2 to 3 just sets it,
    // and 3 to 0 disables it.
    if (g_cache.depthBias == 0) gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(1, bias);
  }
  g_cache.depthBias = bias;
}

void cRenderer::SetDepthRange(float nearValue, float farValue)
{
  // Clamped before the comparison, so a request for -1 to 2 counts as 0 to 1 and is skipped if
  // that is set already.
  nearValue = Clamp01(nearValue);
  farValue = Clamp01(farValue);
  if (g_cache.depthNear == nearValue && g_cache.depthFar == farValue) return;
  gl.DepthRange(nearValue, farValue);
  g_cache.depthNear = nearValue;
  g_cache.depthFar = farValue;
}

void cRenderer::SetScissor(int x, int y, int width, int height)
{
  // Four zeros are the code for no scissor. An empty rectangle at any other position is still set
  // and cuts off everything.
  if (x == 0 && y == 0 && width == 0 && height == 0) {
    if (g_cache.scissorEnabled) {
      gl.Disable(GL_SCISSOR_TEST);
      g_cache.scissorEnabled = false;
    }
    return;
  }
  if (!g_cache.scissorEnabled) {
    gl.Enable(GL_SCISSOR_TEST);
    g_cache.scissorEnabled = true;
  }
  // The rectangle itself is not cached, so it is sent each time.
  gl.Scissor(x, y, width, height);
}

// --- uncached state ---

void cRenderer::SetViewport(int x, int y, int width, int height) { gl.Viewport(x, y, width, height); }

void cRenderer::SetPixelAlignment(int bytes)
{
  // At GL's default of 4, an RGB row three pixels wide takes 12 bytes instead of 9; tightly packed
  // rows need 1 here.
  gl.PixelStorei(GL_PACK_ALIGNMENT, bytes);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, bytes);
}

void cRenderer::SetMultisample(int enabled)
{
  // Exactly 1 switches it on, unlike the cached switches, which take any value above 0.
  if (enabled == 1) gl.Enable(GL_MULTISAMPLE);
  else gl.Disable(GL_MULTISAMPLE);
}

void cRenderer::DisableScissorTest()
{
  // Goes to GL whatever the cache says, then brings the cache in line so that the next SetScissor
  // enables the test again.
  gl.Disable(GL_SCISSOR_TEST);
  g_cache.scissorEnabled = false;
}

void cRenderer::DisableStencilTest() { gl.Disable(GL_STENCIL_TEST); }

void cRenderer::BindDefaultFrameBuffer()
{
  // The entry point is optional; without it there is no other frame buffer to leave through it.
  if (gl.BindFramebufferEXT) gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

int cRenderer::GetMaxTextureSize()
{
  // Needs a current context on the first call; later calls answer from the cache until
  // ResetStateCache.
  if (g_cache.maxTextureSize == 0) {
    GLint size = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    g_cache.maxTextureSize = size;
  }
  return g_cache.maxTextureSize;
}

// --- start state, clears, swap, read-back ---

void cRenderer::ResetRenderState()
{
  gl.ClearColor(0, 0, 0, 0);
  gl.ClearDepth(1);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // After ResetStateCache the unknown entries let these setters through to GL, while the depth
  // range and bias below equal the cached defaults and send nothing.
  SetDepthTest(1);
  TYN::PlatformSetTransparencyMode(1);
  SetCullMode(0);
  SetDepthWrite(1);
  SetDepthRange(0, 1);
  SetDepthBias(0);
  // Fixes which faces count as front, and with it what modes 1 and 2 of SetCullMode remove.
  gl.FrontFace(GL_CCW);
}

void cRenderer::ClearScreen()
{
  // GL's clear obeys the depth mask, so with depth writes off the old depth would survive.
  SetDepthWrite(1);
  const unsigned int clearColour = TYN::GetClearColor();
  const unsigned int borderColour = TYN::GetBorderColor();
  const bool noBorder = TYN::GetBorderWidth() == 0 && TYN::GetBorderHeight() == 0;

  // The clear obeys the scissor too. It is lifted here so that the bars outside the drawn area are
  // cleared, and put back at the end.
  SetScissor(0, 0, 0, 0);
  SetGLClearColour(noBorder ? clearColour : borderColour, 0);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // With equal colours the single clear has already given the whole window the right look.
  if (!noBorder && borderColour != clearColour) {
    // The drawn area in the clear colour over the bars' colour.
    SetDepthTest(0);
    SetDepthWrite(0);
    DrawAreaFill(clearColour);
    SetDepthTest(1);
  }
  ReapplyDeviceScissor();
}

void cRenderer::ClearDepthBuffer()
{
  // Same preparation as in ClearScreen, but colour and stencil are left as they are.
  SetDepthWrite(1);
  SetScissor(0, 0, 0, 0);
  gl.Clear(GL_DEPTH_BUFFER_BIT);
  ReapplyDeviceScissor();
}

void cRenderer::SwapGLBuffers()
{
  // Checked before the swap, so a frame that ran out of memory is not shown. The throw leaves the
  // swap undone, and a caller has to catch an int.
  if (gl.GetError() == GL_OUT_OF_MEMORY) {
    TYN::ReportErrorText("Ran out of GPU memory, try using smaller or fewer images");
    throw 1;
  }
  TYN::PlatformSwapBuffers();
}

// Hands the caller a new array of RGBA bytes to free with delete[]. GL returns the bottom row
// first.
void cRenderer::ReadScreenPixels(unsigned char** pixels, int x, int y, int width, int height)
{
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  *pixels = new unsigned char[static_cast<std::size_t>(width) * height * 4];
  // The pointer is set even for an empty size, so the caller can free it in the same way.
  if (width == 0 || height == 0) return;
  gl.ReadBuffer(GL_BACK);
  gl.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, *pixels);
}

// --- shader state ---

cShader* cRenderer::GetActiveShader() { return g_cache.activeShader; }

// Only records the pointer: no program is switched here and the shader is not owned.
void cRenderer::SetActiveShader(cShader* shader) { g_cache.activeShader = shader; }

signed char cRenderer::GetAttribArrayState(int location)
{
  // Out-of-range locations, such as -1 for an attribute that a program lacks, read as 0.
  return location >= 0 && location < 16 ? g_cache.attribArrayState[location] : 0;
}

void cRenderer::SetAttribArrayState(int location, signed char state)
{
  if (location >= 0 && location < 16) g_cache.attribArrayState[location] = state;
}

void cRenderer::ClearActiveShader()
{
  if (g_cache.activeShader) {
    for (int i = 0; i < 16; ++i) {
      // Arrays left enabled would still be read by the next program's draws, so they are switched
      // off along with the program.
      if (g_cache.attribArrayState[i] > 0) gl.DisableVertexAttribArray(i);
      g_cache.attribArrayState[i] = 0;
    }
    gl.UseProgram(0);
  }
  g_cache.activeShader = nullptr;
}

// Forgets without touching GL, so it fits a context at its defaults. On a used one, a scissor test
// left on would be cached as off, and four zeros to SetScissor would not turn it off.
void cRenderer::ResetStateCache() { g_cache = StateCache(); }

namespace {
// Holds one function; a later SetQueuedDrawing replaces it, and null makes DrawQueuedDrawing do
// nothing.
void (*g_pDrawQueued)() = nullptr;
}  // namespace

void TYN::SetQueuedDrawing(void (*draw)()) { g_pDrawQueued = draw; }

void TYN::DrawQueuedDrawing()
{
  if (g_pDrawQueued) g_pDrawQueued();
}

namespace {

// The display's viewport, scissor and 2D projection go to GL.
class cRendererDisplayListener final : public TYN::cDisplayListener {
 public:
  void OnViewport(int x, int y, int width, int height) override
  {
    cRenderer::SetViewport(x, y, width, height);
  }
  void OnScissor(int x, int y, int width, int height) override { cRenderer::SetScissor(x, y, width, height); }
  void OnOrthoMatrix(const Matrix4& ortho) override { cShader::SetOrthoMatrix(ortho); }
  // The frame's clear, made after the last swap into the buffer of the old
  // size, is made again into the new one.
  void OnWindowResized() override { cRenderer::ClearScreen(); }
};

// Registered by address, so it has static lifetime; being defined above the registration, it is
// ready when that runs.
cRendererDisplayListener g_rendererDisplayListener;
// Registers during static initialisation, with no call needed from elsewhere. The comma operator
// drops the call's result and yields the true that is stored.
[[maybe_unused]] const bool g_bRendererListens = (TYN::AddDisplayListener(&g_rendererDisplayListener), true);

}  // namespace
