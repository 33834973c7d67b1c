// cShader's uniform values: stored values with the pending list, immediate
// values, and the values the engine supplies (camera, world, orthographic
// and shadow matrices, frame values, sampler units, texture rectangles).
#include "render/Shader.h"

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/display/Clock.h"
#include "core/base/MathCommands.h"
#include "render/GLFunctions.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/SceneLighting.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Process-wide values given to every shader.
Matrix4 g_matOrtho;
// SetShadowProjMatrix and GetShadowProjMatrix work on entry 0 alone; SetShadowProjMatrices
// replaces the four together. A setter sends nothing to GL itself: it marks the listed shaders,
// and each uploads in its next UpdateMatrices.
Matrix4 g_matShadowProj[4];
// These have no changed flag: UpdateFrameUniforms sends them on every call to a shader that has
// the uniform.
float g_fCascadeSplits[4] = {0, 0, 0, 0};

// Borrowed, not deleted here. It may be null: the shaders then keep the camera matrices they took
// last, and the camera position is not sent.
TYN::cViewSource* g_pViewSource = nullptr;

// The shadow settings shared with the shadow pass; nothing changes them.
const float kShadowRange = -1.0f;
const float kShadowBias = 0.001f;
// The map size reaches the shader as its reciprocal, the step from one texel to the next: 1 / 1024
// = 0.0009765625.
const int kShadowMapWidth = 1024;
const int kShadowMapHeight = 1024;

// Location indices of the matrix and frame names.
enum {
  // These values index m_iMatrixLocs. kLocShadowProj has to stay last, because UpdateMatrices
  // reads four entries from it on, kLocShadowProj + 0 to + 3, so indices 8 to 11 are taken
  // although one name stands here.
  kLocWorld,
  kLocWorldNormal,
  kLocView,
  kLocOrtho,
  kLocProj,
  kLocViewProj,
  kLocWorldViewProj,
  kLocWorldOrtho,
  kLocShadowProj
};
// These values index m_iFrameLocs, a separate array, so they start from 0 again.
enum {
  kLocTime,
  kLocSinTime,
  kLocResolution,
  kLocInvert,
  kLocCameraPos,
  kLocShadowParams,
  kLocShadowParams2
};

// The first components of (x, y, z, w) to a vector uniform's location.
void UploadVector(GLint location, int components, float x, float y, float z, float w)
{
  // A count other than 1, 2 or 3 is sent as four components. The GL call has to match the declared
  // size, or GL rejects it and the uniform keeps its old value.
  switch (components) {
    case 1:
      gl.Uniform1f(location, x);
      break;
    case 2:
      gl.Uniform2f(location, x, y);
      break;
    case 3:
      gl.Uniform3f(location, x, y, z);
      break;
    default:
      gl.Uniform4f(location, x, y, z, w);
      break;
  }
}

// A negative location means the program has no such uniform, so callers may pass any entry of the
// location table. GL_FALSE sends the 16 floats in their stored order, without transposing.
void UploadMatrix(int location, const Matrix4& m)
{
  if (location >= 0) gl.UniformMatrix4fv(location, 1, GL_FALSE, m.mat);
}

// Stores a new rectangle when any value differs (a NaN always does).
bool StoreRect(float rect[4], float u1, float v1, float u2, float v2)
{
  const float values[4] = {u1, v1, u2, v2};
  bool changed = false;
  for (int i = 0; i < 4; ++i) {
    if (!(rect[i] == values[i])) changed = true;
  }
  // The four values are replaced together, so a changed rectangle is never half old and half new.
  if (changed) std::memcpy(rect, values, sizeof(values));
  return changed;
}

}  // namespace

// --- the pending list ---

void cShader::PushPending(cShaderUniform* uniform)
{
  // The list is linked through the uniforms themselves, so one may stand in it once. Linking it a
  // second time would overwrite m_pNextPending and lose the rest of the list or close it into a
  // ring.
  if (uniform->m_bPending) return;
  uniform->m_bPending = true;
  uniform->m_pNextPending = m_pPendingHead;
  m_pPendingHead = uniform;
}

// Empties the pending list into GL. The uniform calls write to the program in use, so this shader
// has to be active. An array is sent whole even when one element changed, and the order, last
// pushed first, does not matter because the uniforms have separate locations.
void cShader::UploadPending()
{
  while (m_pPendingHead) {
    cShaderUniform* u = m_pPendingHead;
    const GLint location = u->m_iLocation;
    const GLsizei count = u->m_iArraySize;
    const float* v = u->m_pValues;
    if (u->m_iMatrix) {
      switch (u->m_iComponents) {
        case 2:
          gl.UniformMatrix2fv(location, count, GL_FALSE, v);
          break;
        case 3:
          gl.UniformMatrix3fv(location, count, GL_FALSE, v);
          break;
        default:
          gl.UniformMatrix4fv(location, count, GL_FALSE, v);
          break;
      }
    } else {
      switch (u->m_iComponents) {
        case 1:
          gl.Uniform1fv(location, count, v);
          break;
        case 2:
          gl.Uniform2fv(location, count, v);
          break;
        case 3:
          gl.Uniform3fv(location, count, v);
          break;
        default:
          gl.Uniform4fv(location, count, v);
          break;
      }
    }
    // The head moves on before the link is cleared, since the link is the one way to the rest.
    // Clearing the flag lets PushPending accept this uniform again.
    m_pPendingHead = u->m_pNextPending;
    u->m_pNextPending = nullptr;
    u->m_bPending = false;
  }
}

// --- stored values ---

void cShader::StoreValues(cShaderUniform* uniform, unsigned int element, const float* values, int count)
{
  // The offset counts floats: with an element size of 3, element 2 starts at float 6.
  float* stored = uniform->m_pValues + element * uniform->GetElementSize();
  // A pending uniform is going to be uploaded anyway, so comparing would gain nothing.
  if (uniform->m_bPending) {
    std::memcpy(stored, values, sizeof(float) * count);
    return;
  }
  // Comparing and copying share one pass, and the loop must not stop at the first difference or
  // the later values would stay old. Equal values cause no upload; a NaN counts as changed each
  // time.
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    if (!(stored[i] == values[i])) changed = true;
    stored[i] = values[i];
  }
  if (changed) PushPending(uniform);
}

// Finds or makes the record in which a template keeps a value set on it. The caller copies its
// floats straight into m_pValues, so the buffer must hold at least size floats on return. A record
// of the same shape keeps its buffer; another shape gets a new one.
cShaderUniform* cShader::TemplateRecord(const char* name, int matrix, int components, int arraySize, int size)
{
  cShaderUniform* record = m_cUniformList.GetItemByName(name);
  if (!record) {
    record = new cShaderUniform();
    record->m_sName.SetStr(name);
    m_cUniformList.AddItemByName(record, name);
  } else if (record->m_iMatrix == matrix && record->m_iComponents == components && record->m_pValues) {
    // In a template's record this field is no element count: it holds the array index the value
    // was set for, or -1 when it was set by plain name.
    record->m_iArraySize = arraySize;
    return record;
  }
  // A new record, or one of that name stored with another shape: its buffer
  // is made to hold what is stored now.
  delete[] record->m_pValues;
  // At least one float is allocated, so m_pValues is not null and the shape test above can accept
  // the record next time.
  record->m_pValues = new float[size > 0 ? size : 1]();
  record->m_iMatrix = matrix;
  record->m_iComponents = components;
  record->m_iArraySize = arraySize;
  return record;
}

// The value is stored, not sent: it reaches GL with the next UploadPending. A uniform with fewer
// components takes the first ones, so a two-component one keeps x and y and ignores z and w.
void cShader::SetConstantByName(const char* name, float x, float y, float z, float w)
{
  const float values[4] = {x, y, z, w};
  StoreVector(name, true, 0, values);
}

void cShader::SetConstantArrayElementByName(const char* name, unsigned int index, float x, float y, float z,
                                            float w)
{
  const float values[4] = {x, y, z, w};
  StoreVector(name, false, index, values);
}

// Shared by the two vector setters. On a template the value goes to each variant and is then
// recorded in the template; on a plain shader it goes to the stored values. byName keeps "name"
// and "name[0]" apart in the records, though both write element 0 of a real uniform.
void cShader::StoreVector(const char* name, bool byName, unsigned int index, const float* values)
{
  if (!name) return;
  if (IsTemplate()) {
    for (cShader* v = m_cVariants.GetFirst(); v; v = m_cVariants.GetNext()) {
      v->StoreVector(name, byName, index, values);
    }
    // Index 3 of "lights" is recorded as "lights[3]" with 3 in the array size field. Four floats
    // are recorded whatever a variant declares, because each variant cuts the value to its own
    // component count.
    cString record(name);
    if (!byName) record.Format("%s[%d]", name, (int)index);
    std::memcpy(TemplateRecord(record.GetStr(), 0, 4, byName ? -1 : (int)index, 4)->m_pValues, values,
                sizeof(float) * 4);
    return;
  }
  // A name this program does not have is ignored without an error, so callers may set values that
  // just some shaders use.
  cShaderUniform* u = m_cUniformList.GetItemByName(name);
  if (!u) return;
  if (u->m_iMatrix) {
    TYN::ReportErrorText("Failed to set shader constant - tried to set vector values on a matrix");
    return;
  }
  // An index past the end must stop here: StoreValues does not check it and would write outside
  // the buffer.
  if (!byName && index >= (unsigned int)u->m_iArraySize) return;
  StoreValues(u, byName ? 0 : index, values, u->m_iComponents);
}

void cShader::SetConstantMatrixByName(const char* name, int count, const float* values)
{
  StoreMatrix(name, true, 0, count, values);
}

void cShader::SetConstantMatrixArrayElementByName(const char* name, unsigned int index, int count,
                                                  const float* values)
{
  StoreMatrix(name, false, index, count, values);
}

// The matrix twin of StoreVector. count is the number of floats in values, not of matrices: 16 for
// a whole 4x4 matrix.
void cShader::StoreMatrix(const char* name, bool byName, unsigned int index, int count, const float* values)
{
  if (!name) return;
  if (IsTemplate()) {
    for (cShader* v = m_cVariants.GetFirst(); v; v = m_cVariants.GetNext()) {
      v->StoreMatrix(name, byName, index, count, values);
    }
    // Tested before the copy, which would otherwise read from null or with a negative size. The
    // variants called above make the same test themselves.
    if (!values || count <= 0) return;
    cString record(name);
    if (!byName) record.Format("%s[%d]", name, (int)index);
    std::memcpy(TemplateRecord(record.GetStr(), 1, count, byName ? -1 : (int)index, count)->m_pValues, values,
                sizeof(float) * count);
    return;
  }
  cShaderUniform* u = m_cUniformList.GetItemByName(name);
  if (!u) return;
  if (!u->m_iMatrix) {
    TYN::ReportErrorText("Failed to set shader constant - tried to set matrix values on a vector");
    return;
  }
  if (!byName && index >= (unsigned int)u->m_iArraySize) return;
  // Only what the caller passed is read, at most one whole matrix.
  if (!values || count <= 0) return;
  // With a count of 9 on a 16-float matrix the first 9 floats are replaced and the other 7 keep
  // their stored values; with 16 on a 9-float matrix just 9 are read.
  StoreValues(u, byName ? 0 : index, values, std::min(count, u->GetElementSize()));
}

// --- immediate values ---

cShaderUniform* cShader::ImmediateUniform(const char* name, const char* matrixMessage)
{
  // Common start of the setters that write to GL at once. Null tells the caller to do nothing: no
  // name, no such uniform, or a matrix, of which the last alone is reported, with the caller's
  // message.
  if (!name) return nullptr;
  // GL writes uniforms to the program in use, so without this the value would land in another
  // shader. It happens before the lookup, so the shader becomes active even when the name is
  // unknown.
  if (!IsActive()) MakeActive();
  cShaderUniform* u = m_cUniformList.GetItemByName(name);
  if (!u) return nullptr;
  if (u->m_iMatrix) {
    TYN::ReportErrorText(matrixMessage);
    return nullptr;
  }
  return u;
}

// Sends a temporary value. The stored values are left untouched and the uniform is made pending,
// so the next UploadPending puts the stored ones back.
void cShader::SetUniform4(const char* name, float x, float y, float z, float w)
{
  cShaderUniform* u =
      ImmediateUniform(name, "Failed to set shader variable - tried to set vector values on a matrix");
  if (!u) return;
  UploadVector(u->m_iLocation, u->m_iComponents, x, y, z, w);
  // The stored values go back to GL at the next activation.
  PushPending(u);
}

// Names the uniform behind a draw value slot. The fixed names come first; from kDrawVSLightPos on
// follow 8 VS positions, 8 VS colors, 4 PS positions and 4 PS colors. So kDrawVSLightPos + 8 is
// "tyn_VSLight1Color" and + 16 is "tyn_PSLight1Pos". The slot constants must keep this order.
const char* cShader::GetDrawValueName(int slot)
{
  static const char* const kFixed[kDrawVSLightPos] = {"tyn_MeshDiffuse", "tyn_MeshEmissive",
                                                      "tyn_ObjPos",      "tyn_DLightDir",
                                                      "tyn_DLightColor", "tyn_LightAmbient"};
  // The lights' names, numbered from 1.
  static const std::vector<std::string> kLights = [] {
    std::vector<std::string> names;
    for (const char* kind : {"VS", "PS"}) {
      const int count = kind[0] == 'V' ? 8 : 4;
      for (const char* part : {"Pos", "Color"}) {
        // The number is made by adding to the character '0', which gives one digit: counts above 9
        // would need another way.
        for (int i = 1; i <= count; ++i)
          names.push_back(std::string("tyn_") + kind + "Light" + char('0' + i) + part);
      }
    }
    return names;
  }();
  // An unknown slot gives an empty string, not null. Other results point into static data that
  // does not change after it is built, so callers may keep them.
  if (slot < 0 || slot >= kDrawValueCount) return "";
  return slot < kDrawVSLightPos ? kFixed[slot] : kLights[size_t(slot - kDrawVSLightPos)].c_str();
}

// Unlike SetUniform4 this also changes the stored value, so it lasts past the next activation. The
// uniform is found by slot, without a search by name.
void cShader::SetDrawValue(int slot, float x, float y, float z, float w)
{
  if (slot < 0 || slot >= kDrawValueCount) return;
  if (!IsActive()) MakeActive();
  cShaderUniform* u = m_pDrawUniforms[slot];
  if (!u) return;
  if (u->m_iMatrix) {
    TYN::ReportErrorText("Failed to set shader variable - tried to set vector values on a matrix");
    return;
  }
  // While a uniform is not pending GL holds its stored values: the same
  // value again needs no call.
  const float values[4] = {x, y, z, w};
  const size_t bytes = sizeof(float) * size_t(u->m_iComponents);
  // The bytes are compared, and just those of the components in use: a differing w does not count
  // for a three-component uniform. 0.0 and -0.0 differ here and are sent again, which costs a call
  // but is harmless.
  if (!u->m_bPending && std::memcmp(u->m_pValues, values, bytes) == 0) return;
  std::memcpy(u->m_pValues, values, bytes);
  UploadVector(u->m_iLocation, u->m_iComponents, x, y, z, w);
  // GL and the stored values agree now; a pending upload sends the same.
}

void cShader::SetUniformArrayElement(const char* name, unsigned int index, float x, float y, float z, float w)
{
  cShaderUniform* u =
      ImmediateUniform(name, "Failed to set shader Constant - tried to set vector values on a matrix");
  if (!u) return;
  if (index >= (unsigned int)u->m_iArraySize) return;
  const GLint location = u->m_iLocation + (GLint)index;
  UploadVector(location, u->m_iComponents, x, y, z, w);
  // The whole stored array becomes pending, not just this element, so the next upload overwrites
  // the temporary value.
  PushPending(u);
}

void cShader::SetUniformFromArray(const char* name, const float* values)
{
  cShaderUniform* u =
      ImmediateUniform(name, "Failed to set shader variable - tried to set vector values on a matrix");
  // GL reads array size times components floats from values, so the caller must supply that many:
  // 12 for an array of four three-component vectors.
  if (!u || !values) return;
  switch (u->m_iComponents) {
    case 1:
      gl.Uniform1fv(u->m_iLocation, u->m_iArraySize, values);
      break;
    case 2:
      gl.Uniform2fv(u->m_iLocation, u->m_iArraySize, values);
      break;
    case 3:
      gl.Uniform3fv(u->m_iLocation, u->m_iArraySize, values);
      break;
    default:
      gl.Uniform4fv(u->m_iLocation, u->m_iArraySize, values);
      break;
  }
  PushPending(u);
}

// --- camera and matrices ---

void cShader::TakeCameraMatrices(TYN::cViewSource* camera)
{
  if (!camera) return;
  // A new camera is taken even if it reports no change, since this shader may still hold the
  // matrices of the previous one.
  if (camera->ViewMayHaveChanged() || camera != m_pLastCamera) {
    Matrix4 view;
    camera->GetViewMatrix(view);
    // The report says the view may have changed; comparing avoids uploading the view and its
    // products again for an equal matrix.
    if (!(view == m_matView)) {
      m_matView = view;
      m_iFlags |= kViewChanged;
    }
  }
  // A switch of camera always enters this block, so m_pLastCamera can be updated here alone. It
  // has to come after the view block, which still needs the previous camera for its own test. The
  // projection is marked without comparing.
  if (camera->ProjMayHaveChanged() || camera != m_pLastCamera) {
    m_matProj = camera->GetProjMatrix();
    m_iFlags |= kProjChanged;
    m_pLastCamera = camera;
  }
}

// Every listed shader takes its own copy, active or not. No GL call is made: the flags wait for
// that shader's UpdateMatrices.
void cShader::UpdateCameraMatrices()
{
  TYN::cViewSource* camera = g_pViewSource;
  for (cShader* s = g_pFirstShader; s; s = s->m_pNextShader) s->TakeCameraMatrices(camera);
}

// Sends what changed since the last call to the program in use, so this shader must be active.
// Changes are gathered in flags by the setters and the camera step, copied into locals, used for
// the single matrices and their products, and cleared at the end.
void cShader::UpdateMatrices()
{
  // Must come before the flags are read below, as it may set the view and projection flags.
  TakeCameraMatrices(g_pViewSource);

  bool world = m_iFlags & kWorldChanged;
  bool view = m_iFlags & kViewChanged;
  bool proj = m_iFlags & kProjChanged;
  bool normal = m_iFlags & kWorldNormalChanged;
  bool ortho = m_iFlags & kOrthoChanged;
  bool shadow = m_iFlags & kShadowProjChanged;

  // While this flag is set the program has not been given its sampler units, so everything is sent
  // regardless of the change flags.
  if (m_iFlags & kBindSamplers) {
    world = view = proj = normal = ortho = shadow = true;
    for (int n = 0; n < 8; ++n) {
      // Sampler n reads texture unit n, the same number SetImageStage uses as its stage. GL
      // ignores a location of -1, so these calls need no test.
      gl.Uniform1i(m_iTextureLocs[n], n);
      gl.Uniform1i(m_iCubeMapLocs[n], n);
    }
    for (int i = 0; i < 4; ++i) {
      // Shadow maps count down from the last unit: map 0 reads unit 7 and map 3 reads unit 4.
      if (m_iShadowMapLocs[i] >= 0) gl.Uniform1i(m_iShadowMapLocs[i], 7 - i);
    }
    m_iFlags &= ~kBindSamplers;
    // 0xFF has one bit for each of the eight stages.
    m_iTextureBoundsDirty = 0xFF;
    m_iUVBoundsDirty = 0xFF;
  }

  for (int n = 0; n < 8; ++n) {
    const uint32_t bit = 1u << n;
    if (m_iTextureBoundsDirty & bit) {
      // Stored as two corners, sent as size and then origin: (0.25, 0.5, 0.75, 1) goes out as
      // (0.5, 0.5, 0.25, 0.5). A shader can then map a coordinate with one multiplication and one
      // addition.
      const float* r = m_fTextureBounds[n];
      if (m_iTextureBoundsLocs[n] >= 0)
        gl.Uniform4f(m_iTextureBoundsLocs[n], r[2] - r[0], r[3] - r[1], r[0], r[1]);
      // Cleared even without a location, as there is then nothing to send later.
      m_iTextureBoundsDirty &= ~bit;
    }
    if (m_iUVBoundsDirty & bit) {
      const float* r = m_fUVBounds[n];
      if (m_iUVBoundsLocs[n] >= 0) gl.Uniform4f(m_iUVBoundsLocs[n], r[2] - r[0], r[3] - r[1], r[0], r[1]);
      m_iUVBoundsDirty &= ~bit;
    }
  }

  if (world) UploadMatrix(m_iMatrixLocs[kLocWorld], m_matWorld);
  if (view) UploadMatrix(m_iMatrixLocs[kLocView], m_matView);
  if (proj) UploadMatrix(m_iMatrixLocs[kLocProj], m_matProj);
  if (ortho) UploadMatrix(m_iMatrixLocs[kLocOrtho], g_matOrtho);
  if (normal && m_iMatrixLocs[kLocWorldNormal] >= 0) {
    gl.UniformMatrix3fv(m_iMatrixLocs[kLocWorldNormal], 1, GL_FALSE, m_matWorldNormal.mat);
  }
  if (shadow) {
    for (int i = 0; i < 4; ++i) UploadMatrix(m_iMatrixLocs[kLocShadowProj + i], g_matShadowProj[i]);
  }
  // A product depends on each of its factors, so a change of either one rebuilds it. It is worked
  // out just for programs that use it.
  if ((view || proj) && m_iMatrixLocs[kLocViewProj] >= 0) {
    Matrix4 viewProj = m_matView;
    viewProj.Multiply(m_matProj);
    UploadMatrix(m_iMatrixLocs[kLocViewProj], viewProj);
  }
  if ((world || view || proj) && m_iMatrixLocs[kLocWorldViewProj] >= 0) {
    // Multiply changes the matrix it is called on, so the product is built in a copy and
    // m_matWorld stays as it was set.
    Matrix4 worldViewProj = m_matWorld;
    worldViewProj.Multiply(m_matView);
    worldViewProj.Multiply(m_matProj);
    UploadMatrix(m_iMatrixLocs[kLocWorldViewProj], worldViewProj);
  }
  if ((world || ortho) && m_iMatrixLocs[kLocWorldOrtho] >= 0) {
    Matrix4 worldOrtho = m_matWorld;
    worldOrtho.Multiply(g_matOrtho);
    UploadMatrix(m_iMatrixLocs[kLocWorldOrtho], worldOrtho);
  }

  // Cleared last and together, including for matrices this program does not use.
  m_iFlags &= ~(kWorldChanged | kViewChanged | kProjChanged | kWorldNormalChanged | kOrthoChanged |
                kShadowProjChanged);
}

// These values have no change flags, so each one the program uses is sent on every call. The
// shader must be active.
void cShader::UpdateFrameUniforms()
{
  const bool toImage = TYN::IsRenderingToImage();
  // The vertical flip of rendering into an image turns the winding round.
  gl.FrontFace(toImage ? GL_CW : GL_CCW);

  const int* loc = m_iFrameLocs;
  if (loc[kLocTime] >= 0) gl.Uniform1f(loc[kLocTime], TYN::GetRunTime());
  if (loc[kLocSinTime] >= 0) gl.Uniform1f(loc[kLocSinTime], TYN::SinRad(TYN::GetRunTime()));
  if (loc[kLocResolution] >= 0) {
    if (toImage) {
      gl.Uniform2f(loc[kLocResolution], (float)TYN::GetRenderImageWidth(),
                   (float)TYN::GetRenderImageHeight());
    } else {
      gl.Uniform2f(loc[kLocResolution], (float)TYN::GetDeviceWidth(), (float)TYN::GetDeviceHeight());
    }
  }
  if (loc[kLocInvert] >= 0) gl.Uniform1f(loc[kLocInvert], toImage ? -1.0f : 1.0f);

  TYN::cViewSource* camera = g_pViewSource;
  if (loc[kLocCameraPos] >= 0 && camera) {
    const Vector3& p = camera->GetViewPosition();
    gl.Uniform3f(loc[kLocCameraPos], p.x, p.y, p.z);
  }
  if (loc[kLocShadowParams] >= 0) {
    float range = kShadowRange;
    // kShadowRange is negative, so the camera's far range is used; with no camera the -1 itself is
    // sent.
    if (!(range > 0) && camera) range = camera->GetFarRange();
    gl.Uniform4f(loc[kLocShadowParams], range, kShadowBias, 1.0f / kShadowMapWidth, 1.0f / kShadowMapHeight);
  }
  if (loc[kLocShadowParams2] >= 0) {
    gl.Uniform4f(loc[kLocShadowParams2], g_fCascadeSplits[0], g_fCascadeSplits[1], g_fCascadeSplits[2],
                 g_fCascadeSplits[3]);
  }
}

void cShader::SetOrthoMatrix(const Matrix4& matrix)
{
  // An equal matrix leaves the flags alone, which spares every shader an upload of it and of its
  // product with the world matrix.
  if (matrix == g_matOrtho) return;
  g_matOrtho = matrix;
  for (cShader* s = g_pFirstShader; s; s = s->m_pNextShader) s->m_iFlags |= kOrthoChanged;
}

const Matrix4& cShader::GetShadowProjMatrix() { return g_matShadowProj[0]; }

void cShader::SetShadowProjMatrix(const Matrix4& matrix)
{
  if (matrix == g_matShadowProj[0]) return;
  g_matShadowProj[0] = matrix;
  for (cShader* s = g_pFirstShader; s; s = s->m_pNextShader) s->m_iFlags |= kShadowProjChanged;
}

void cShader::SetShadowProjMatrices(const float* values)
{
  if (!values) return;
  // Reads 64 floats, 16 for each of the four matrices. Nothing is compared, so each call marks the
  // shaders.
  for (int i = 0; i < 4; ++i) std::memcpy(g_matShadowProj[i].mat, values + 16 * i, sizeof(float) * 16);
  for (cShader* s = g_pFirstShader; s; s = s->m_pNextShader) s->m_iFlags |= kShadowProjChanged;
}

void cShader::SetShadowParams2(float x, float y, float z, float w)
{
  g_fCascadeSplits[0] = x;
  g_fCascadeSplits[1] = y;
  g_fCascadeSplits[2] = z;
  g_fCascadeSplits[3] = w;
}

void cShader::SetWorldMatrix(const Matrix4& world)
{
  if (world == m_matWorld) return;
  m_matWorld = world;
  m_iFlags |= kWorldChanged;
}

// The normal matrix is not derived from the world matrix here: a caller that changes one has to
// set the other itself.
void cShader::SetWorldNormalMatrix(const Matrix3& normal)
{
  bool same = true;
  for (int i = 0; i < 9; ++i) {
    if (!(normal.mat[i] == m_matWorldNormal.mat[i])) same = false;
  }
  if (same) return;
  m_matWorldNormal = normal;
  m_iFlags |= kWorldNormalChanged;
}

// --- texture stages ---

void cShader::SetImageStage(cImage* image, unsigned int stage, bool useImageRect)
{
  if (stage >= 8) return;
  // Unbinds the stage and leaves its stored rectangle as it was.
  if (!image) {
    cRenderer::BindTextureToStage(0, stage);
    return;
  }
  image->BindToStage(stage);
  // Without useImageRect the full range 0 to 1 is stored, so a rectangle from an earlier image
  // does not stay in force on this stage.
  bool changed = useImageRect ? StoreRect(m_fTextureBounds[stage], image->GetU1(), image->GetV1(),
                                          image->GetU2(), image->GetV2())
                              : StoreRect(m_fTextureBounds[stage], 0, 0, 1, 1);
  if (changed) m_iTextureBoundsDirty |= 1u << stage;
}

void cShader::SetUVBounds(unsigned int stage, float offsetU, float offsetV, float scaleU, float scaleV)
{
  if (stage >= 8) return;
  // The offset counts in units of the scale: offset 1 with scale 0.25 gives the range 0.25 to 0.5,
  // which UpdateMatrices sends as size 0.25 and origin 0.25.
  if (StoreRect(m_fUVBounds[stage], offsetU * scaleU, offsetV * scaleV, (offsetU + 1) * scaleU,
                (offsetV + 1) * scaleV)) {
    m_iUVBoundsDirty |= 1u << stage;
  }
}

namespace TYN {

cSceneLights g_SceneLights;

void ResetSceneLights() { g_SceneLights = cSceneLights(); }

// Nothing is marked here: a shader sees the switch when it compares the source with its
// m_pLastCamera. The source must stay alive until another one or null is set.
void SetViewSource(cViewSource* source) { g_pViewSource = source; }

cViewSource* GetViewSource() { return g_pViewSource; }

}  // namespace TYN
