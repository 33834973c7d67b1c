// cShader: the shader list, compilation, introspection, activation, vertex
// attributes and draws. The uniform values are in ShaderUniforms.cpp.
#include "render/Shader.h"

#include "core/base/Error.h"
#include "render/GLFunctions.h"
#include "render/Renderer.h"
#include "render/SceneLighting.h"

#include <cstring>
#include <vector>

// Turns pairs of GLSL texts into linked programs and drives them through OpenGL draws.
// CompileAndLink builds both stages, links them, then rebuilds the uniform and attribute tables
// from what GL reports, so locations hold only until the next link. MakeActive puts the program in
// use and uploads its values, the attribute setters point GL at vertex data, and a draw call
// refreshes matrices and frame values before it reaches GL. The active shader and the state of
// each attribute array live in cRenderer and are shared by all shaders, which lets one shader
// clean up the arrays the one before it left enabled.
cShader* cShader::g_pFirstShader = nullptr;
cShader* cShader::g_pLastShader = nullptr;
unsigned int cShader::g_iShaderCount = 0;
uint32_t cShader::g_iSerialCounter = 0;

namespace {

// The position in this table is the index into m_iMatrixLocs, as kFrameNames is for m_iFrameLocs
// and kShadowMapNames for m_iShadowMapLocs. Reordering a table changes which location each index
// means.
const char* const kMatrixNames[12] = {"tyn_World",         "tyn_WorldNormal", "tyn_View",
                                      "tyn_Ortho",         "tyn_Proj",        "tyn_ViewProj",
                                      "tyn_WorldViewProj", "tyn_WorldOrtho",  "tyn_ShadowProj",
                                      "tyn_Shadow2Proj",   "tyn_Shadow3Proj", "tyn_Shadow4Proj"};

const char* const kFrameNames[7] = {"tyn_time",      "tyn_sintime",      "tyn_resolution",   "tyn_invert",
                                    "tyn_CameraPos", "tyn_ShadowParams", "tyn_ShadowParams2"};

const char* const kShadowMapNames[4] = {"shadowMap", "shadowMap2", "shadowMap3", "shadowMap4"};

// In the order of EngineAttrib, because ReadAttributes uses the index here as the slot: "normal"
// is entry 1, which is kAttribNormal.
const char* const kAttribNames[cShader::kEngineAttribCount] = {
    "position", "normal", "tangent", "binormal", "color", "uv", "boneweights", "boneindices"};

// The number of vertex attribute arrays whose state the renderer tracks.
const int kTrackedAttribs = 16;

// Components and matrix flag of a float type; false for any other type.
bool FloatType(GLenum type, int* components, int* matrix)
{
  // For a matrix the component count is its dimension, so GL_FLOAT_MAT3 gives 3 with the matrix
  // flag, and GetElementSize makes 9 floats of it. Samplers, integers and non-square matrices fall
  // to the default.
  switch (type) {
    case GL_FLOAT:
      *components = 1;
      *matrix = 0;
      return true;
    case GL_FLOAT_VEC2:
      *components = 2;
      *matrix = 0;
      return true;
    case GL_FLOAT_VEC3:
      *components = 3;
      *matrix = 0;
      return true;
    case GL_FLOAT_VEC4:
      *components = 4;
      *matrix = 0;
      return true;
    case GL_FLOAT_MAT2:
      *components = 2;
      *matrix = 1;
      return true;
    case GL_FLOAT_MAT3:
      *components = 3;
      *matrix = 1;
      return true;
    case GL_FLOAT_MAT4:
      *components = 4;
      *matrix = 1;
      return true;
    default:
      return false;
  }
}

GLenum PrimitiveMode(int primitive)
{
  switch (primitive) {
    case cShader::kTriangleStrip:
      return GL_TRIANGLE_STRIP;
    case cShader::kTriangleFan:
      return GL_TRIANGLE_FAN;
    case cShader::kLineLoop:
      return GL_LINE_LOOP;
    case cShader::kLines:
      return GL_LINES;
    case cShader::kPoints:
      return GL_POINTS;
    default:
      return GL_TRIANGLES;
  }
}

// Removes the GLSL ES precision words; the mediump default-precision
// statement goes whole (its word first, then what is left of it).
void StripPrecision(cString& source)
{
  // The last replacement must come after the others: "precision mediump float;" first becomes
  // "precision float;", and only then does the whole statement match.
  source.ReplaceStr("mediump ", "");
  source.ReplaceStr("highp ", "");
  source.ReplaceStr("lowp ", "");
  source.ReplaceStr("precision float;", "");
}

// The text handed to GL: the version line first unless the text given has
// its own.
cString CompileText(const char* given, const cString& stripped)
{
  cString text;
  // The search covers the whole text given, so "#version" anywhere in it, even in a comment, keeps
  // the default line out.
  if (!std::strstr(given, "#version")) text.SetStr("#version 110\n");
  text.Append(stripped);
  return text;
}

// Takes an object's info log when GL holds more than minLength bytes of it.
void ReadLog(GLuint object, void(APIENTRY* getiv)(GLuint, GLenum, GLint*),
             void(APIENTRY* getLog)(GLuint, GLsizei, GLsizei*, GLchar*), GLint minLength, cString& log)
{
  GLint length = 0;
  getiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL counts the terminating zero in the length, so a minimum of 1 passes over a log that is only
  // the terminator. The log string is left as it was in that case.
  if (length <= minLength) return;
  std::vector<char> buffer(length + 1, 0);
  getLog(object, length, nullptr, buffer.data());
  log.SetStr(buffer.data());
}

// Compiles one stage; 0 after a failure, with the log taken when GL has one.
GLuint CompileStage(GLenum type, const cString& text, cString& log)
{
  GLuint shader = gl.CreateShader(type);
  const GLchar* source = text.GetStr();
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint status = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
  // A stage that compiles returns here, so warnings GL may have logged for it are not read.
  if (status) return shader;
  ReadLog(shader, gl.GetShaderiv, gl.GetShaderInfoLog, 1, log);
  gl.DeleteShader(shader);
  return 0;
}

void ReportAndShow(const cString& message)
{
  TYN::ReportError(message);
  TYN::ShowMessage(message.GetStr());
}

}  // namespace

// --- lifecycle and list ---

cShader::cShader()
{
  // -1 is GL's answer for a name the program lacks, so a shader that has not been linked yet looks
  // like one that uses none of the engine's names.
  for (int& l : m_iMatrixLocs) l = -1;
  for (int& l : m_iFrameLocs) l = -1;
  for (int i = 0; i < 8; ++i) {
    m_iTextureLocs[i] = m_iCubeMapLocs[i] = m_iTextureBoundsLocs[i] = m_iUVBoundsLocs[i] = -1;
    // Both rectangles start as offset 0, 0 and size 1, 1, which leaves texture coordinates as they
    // are.
    m_fTextureBounds[i][0] = m_fTextureBounds[i][1] = 0;
    m_fTextureBounds[i][2] = m_fTextureBounds[i][3] = 1;
    m_fUVBounds[i][0] = m_fUVBounds[i][1] = 0;
    m_fUVBounds[i][2] = m_fUVBounds[i][3] = 1;
  }
  for (int& l : m_iShadowMapLocs) l = -1;
  for (int& l : m_iAttribLocs) l = -1;
  m_iSerial = ++g_iSerialCounter;
  // Serial 0 is never given out: when the 32-bit counter wraps from 4294967295 to 0, the second
  // increment makes the serial 1.
  if (m_iSerial == 0) m_iSerial = ++g_iSerialCounter;
  CreateProgram();
  LinkAtHead();
  ++g_iShaderCount;
}

cShader::~cShader()
{
  m_bBeingDeleted = true;
  // Deactivation comes before the program and the attribute list are deleted, since the renderer
  // would otherwise keep a pointer to a dead shader and MakeActive of the next one would walk its
  // attributes.
  if (IsActive()) ClearActive();
  Unlink();
  if (g_iShaderCount > 0) --g_iShaderCount;

  // A shader without a base owns its variants. Each variant's destructor sees m_bBeingDeleted set
  // on this shader and leaves the table alone, so the table does not change while this loop walks
  // it.
  if (!m_pBaseShader) {
    for (cShader* variant = m_cVariants.GetFirst(); variant; variant = m_cVariants.GetNext()) {
      delete variant;
    }
    m_cVariants.ClearAll();
  } else if (!m_pBaseShader->m_bBeingDeleted) {
    // A variant deleted on its own takes itself out of its template's table, so the template keeps
    // no pointer to it and does not delete it again.
    m_pBaseShader->m_cVariants.RemoveItem(m_iSerial);
  }

  ClearIntrospection();
  DeleteProgram();
}

void cShader::LinkAtHead()
{
  m_pPrevShader = nullptr;
  m_pNextShader = g_pFirstShader;
  if (g_pFirstShader) g_pFirstShader->m_pPrevShader = this;
  g_pFirstShader = this;
  if (!g_pLastShader) g_pLastShader = this;
}

void cShader::Unlink()
{
  // Each end of the list moves only when this shader is that end. A shader already out of the list
  // has null links and is neither end, so a second call changes nothing.
  if (m_pPrevShader) m_pPrevShader->m_pNextShader = m_pNextShader;
  else if (g_pFirstShader == this) g_pFirstShader = m_pNextShader;
  if (m_pNextShader) m_pNextShader->m_pPrevShader = m_pPrevShader;
  else if (g_pLastShader == this) g_pLastShader = m_pPrevShader;
  m_pPrevShader = m_pNextShader = nullptr;
}

void cShader::AddRef()
{
  ++m_iRefCount;
  // With the list A, B, C, a reference taken on C gives C, A, B. A shader already at the head
  // needs no relinking.
  if (g_pFirstShader != this) {
    Unlink();
    LinkAtHead();
  }
}

void cShader::Release()
{
  --m_iRefCount;
  if (m_iRefCount < 0) TYN::ReportErrorText("Shader released too many times");
}

void cShader::CreateProgram()
{
  m_iProgram = gl.CreateProgram();
  m_iAttachedVS = m_iAttachedPS = 0;
}

void cShader::DeleteProgram()
{
  if (m_iProgram != 0) gl.DeleteProgram(m_iProgram);
  m_iProgram = 0;
  // Shader objects still attached went with the program.
  m_iAttachedVS = m_iAttachedPS = 0;
}

void cShader::SetNames(const char* vertexName, const char* pixelName)
{
  m_sVSName.SetStr(vertexName ? vertexName : "");
  m_sPSName.SetStr(pixelName ? pixelName : "");
}

// --- compilation and introspection ---

void cShader::ClearIntrospection()
{
  // The pending list is threaded through the uniforms themselves, so it is emptied before they are
  // deleted; otherwise m_pPendingHead would point at freed memory.
  while (m_pPendingHead) {
    cShaderUniform* next = m_pPendingHead->m_pNextPending;
    m_pPendingHead->m_pNextPending = nullptr;
    m_pPendingHead->m_bPending = false;
    m_pPendingHead = next;
  }
  for (cShaderUniform* u = m_cUniformList.GetFirst(); u; u = m_cUniformList.GetNext()) delete u;
  m_cUniformList.ClearAll();
  // These pointers refer to entries of the uniform list deleted above and do not own them.
  for (cShaderUniform*& u : m_pDrawUniforms) u = nullptr;
  for (cShaderAttrib* a = m_cAttribList.GetFirst(); a; a = m_cAttribList.GetNext()) delete a;
  m_cAttribList.ClearAll();
}

bool cShader::CompileAndLink(const char* vertexText, const char* pixelText)
{
  uint32_t vs = 0, ps = 0;
  m_bValid = CompileStages(vertexText, pixelText, &vs, &ps) && LinkStages(vs, ps);
  if (!m_bValid) return false;
  // Tables of an earlier link go first, as their locations belong to that link and a leftover name
  // would block the new entry in ReadUniforms.
  ClearIntrospection();
  ReadUniforms();
  ReadAttributes();
  // A link starts every uniform of the program at 0 in GL: the next update
  // binds the samplers and uploads every matrix and rectangle again.
  m_iFlags |= kBindSamplers;
  return true;
}

bool cShader::CompileStages(const char* vertexText, const char* pixelText, uint32_t* vs, uint32_t* ps)
{
  if (!vertexText) vertexText = "";
  if (!pixelText) pixelText = "";
  // The stored sources are the stripped texts without the added version line, which CompileText
  // puts only into the text handed to GL.
  m_sVSSource.SetStr(vertexText);
  m_sPSSource.SetStr(pixelText);
  StripPrecision(m_sVSSource);
  StripPrecision(m_sPSSource);
  m_sVSLog.Clear();
  m_sPSLog.Clear();

  cString message;
  *vs = CompileStage(GL_VERTEX_SHADER, CompileText(vertexText, m_sVSSource), m_sVSLog);
  if (!*vs) {
    message.Format("Vertex shader %s failed to compile: %s", m_sVSName.GetStr(), m_sVSLog.GetStr());
    ReportAndShow(message);
    return false;
  }
  *ps = CompileStage(GL_FRAGMENT_SHADER, CompileText(pixelText, m_sPSSource), m_sPSLog);
  if (!*ps) {
    gl.DeleteShader(*vs);
    message.Format("Pixel shader %s failed to compile: %s", m_sPSName.GetStr(), m_sPSLog.GetStr());
    ReportAndShow(message);
    return false;
  }
  return true;
}

bool cShader::LinkStages(uint32_t vs, uint32_t ps)
{
  // A program compiled before still holds its previous pair: without
  // detaching it the link would see two main functions.
  if (m_iAttachedVS || m_iAttachedPS) {
    // DetachShader can be null when the entry point was not found. The whole program is then
    // replaced, after deactivating it so that the renderer does not go on treating the old program
    // as current. CreateProgram also resets the attached pair.
    if (gl.DetachShader) {
      if (m_iAttachedVS) gl.DetachShader(m_iProgram, m_iAttachedVS);
      if (m_iAttachedPS) gl.DetachShader(m_iProgram, m_iAttachedPS);
      m_iAttachedVS = m_iAttachedPS = 0;
    } else {
      if (IsActive()) ClearActive();
      DeleteProgram();
      CreateProgram();
    }
  }

  gl.AttachShader(m_iProgram, vs);
  gl.AttachShader(m_iProgram, ps);
  gl.LinkProgram(m_iProgram);
  // The program keeps the pair until it is deleted or they are detached
  // (deleting detaches nothing), linked or not: the next compile detaches it.
  m_iAttachedVS = vs;
  m_iAttachedPS = ps;
  // GL only marks an attached shader object for deletion, so the names kept in m_iAttachedVS and
  // m_iAttachedPS stay usable for DetachShader, and detaching then frees the objects.
  gl.DeleteShader(vs);
  gl.DeleteShader(ps);
  GLint linked = 0;
  gl.GetProgramiv(m_iProgram, GL_LINK_STATUS, &linked);
  if (linked) return true;
  ReadLog(m_iProgram, gl.GetProgramiv, gl.GetProgramInfoLog, 0, m_sLinkLog);
  cString message;
  message.Format("Vertex shader %s and pixel shader %s failed to link: %s", m_sVSName.GetStr(),
                 m_sPSName.GetStr(), m_sLinkLog.GetStr());
  ReportAndShow(message);
  return false;
}

void cShader::ReadUniforms()
{
  for (int i = 0; i < 12; ++i) m_iMatrixLocs[i] = gl.GetUniformLocation(m_iProgram, kMatrixNames[i]);

  // Float types only, arrays under their bare name.
  m_iNumUniforms = 0;
  GLint count = 0, maxLength = 0;
  gl.GetProgramiv(m_iProgram, GL_ACTIVE_UNIFORMS, &count);
  gl.GetProgramiv(m_iProgram, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
  std::vector<char> name(maxLength + 1, 0);
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    name.assign(maxLength + 1, 0);
    gl.GetActiveUniform(m_iProgram, i, maxLength + 1, nullptr, &size, &type, name.data());
    int components = 0, matrix = 0;
    if (!FloatType(type, &components, &matrix)) continue;
    cShaderUniform* uniform = new cShaderUniform();
    // The location is asked for with the full name GL reported, before the cut. An array reported
    // as "bones[0]" gives the location of element 0 and is listed as "bones".
    uniform->m_iLocation = gl.GetUniformLocation(m_iProgram, name.data());
    uniform->m_iComponents = components;
    uniform->m_iMatrix = matrix;
    uniform->m_iArraySize = size > 0 ? size : 1;
    uniform->m_sName.SetStr(name.data());
    uniform->m_sName.TruncateAtLast('[');
    // A mat4 array of 30 elements needs 16 x 30 = 480 floats; a single vec3 needs 3.
    const int floats = uniform->GetElementSize() * uniform->m_iArraySize;
    // The empty parentheses zero the floats, matching the 0 every uniform holds in GL after a
    // link. The stored-value setters queue a uniform only when a value changes, so both sides must
    // start equal.
    uniform->m_pValues = new float[floats]();
    ++m_iNumUniforms;
    // Cutting at the last bracket can give two uniforms one name: "lights[0].pos" and
    // "lights[1].pos" both become "lights". The first one GL lists keeps the entry.
    if (m_cUniformList.GetItemByName(uniform->m_sName.GetStr())) {
      delete uniform;
      continue;
    }
    m_cUniformList.AddItemByName(uniform, uniform->m_sName.GetStr());
  }

  for (int i = 0; i < 7; ++i) m_iFrameLocs[i] = gl.GetUniformLocation(m_iProgram, kFrameNames[i]);
  // 0 is a valid location, so presence is tested with >= 0.
  if (gl.GetUniformLocation(m_iProgram, "tyn_spritepos") >= 0 ||
      gl.GetUniformLocation(m_iProgram, "tyn_spritesize") >= 0) {
    m_iFlags |= kSpriteUniforms;
  }

  cString stageName;
  // Samplers are not in the uniform list, as FloatType rejects them, so their locations are looked
  // up by name here.
  for (int n = 0; n < 8; ++n) {
    stageName.Format("texture%d", n);
    m_iTextureLocs[n] = gl.GetUniformLocation(m_iProgram, stageName.GetStr());
    stageName.Format("CubeMap%d", n);
    m_iCubeMapLocs[n] = gl.GetUniformLocation(m_iProgram, stageName.GetStr());
    stageName.Format("uvBounds%d", n);
    m_iUVBoundsLocs[n] = gl.GetUniformLocation(m_iProgram, stageName.GetStr());
    stageName.Format("textureBounds%d", n);
    m_iTextureBoundsLocs[n] = gl.GetUniformLocation(m_iProgram, stageName.GetStr());
  }
  for (int i = 0; i < 4; ++i) m_iShadowMapLocs[i] = gl.GetUniformLocation(m_iProgram, kShadowMapNames[i]);
  // Must follow the filling of the list, since it caches pointers to its entries. A draw value the
  // program lacks gets null.
  for (int i = 0; i < kDrawValueCount; ++i)
    m_pDrawUniforms[i] = m_cUniformList.GetItemByName(GetDrawValueName(i));
}

void cShader::ReadAttributes()
{
  for (int& l : m_iAttribLocs) l = -1;
  m_iNumAttribs = 0;
  GLint count = 0, maxLength = 0;
  gl.GetProgramiv(m_iProgram, GL_ACTIVE_ATTRIBUTES, &count);
  gl.GetProgramiv(m_iProgram, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
  std::vector<char> name(maxLength + 1, 0);
  cString message;
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    name.assign(maxLength + 1, 0);
    gl.GetActiveAttrib(m_iProgram, i, maxLength + 1, nullptr, &size, &type, name.data());
    const GLint location = gl.GetAttribLocation(m_iProgram, name.data());
    int components = 0, matrix = 0;
    if (!FloatType(type, &components, &matrix)) {
      message.Format("Shader attribute \"%s\" is not supported. Non-square matrices are a likely cause",
                     name.data());
      TYN::ShowMessage(message.GetStr());
      continue;
    }
    ++m_iNumAttribs;
    for (int slot = 0; slot < kEngineAttribCount; ++slot) {
      // Engine names are also kept by slot, which spares a lookup by name when a mesh is drawn.
      if (std::strcmp(name.data(), kAttribNames[slot]) == 0) m_iAttribLocs[slot] = location;
    }
    if (m_cAttribList.GetItemByName(name.data())) continue;
    cShaderAttrib* attrib = new cShaderAttrib();
    attrib->m_sName.SetStr(name.data());
    attrib->m_iMatrix = matrix;
    attrib->m_iLocation = location;
    attrib->m_iComponents = components;
    m_cAttribList.AddItemByName(attrib, attrib->m_sName.GetStr());
  }
}

cShaderUniform* cShader::GetUniform(const char* name) const
{
  return name ? m_cUniformList.GetItemByName(name) : nullptr;
}

int cShader::GetAttribLocation(const char* name) const
{
  if (!name) return -1;
  cShaderAttrib* attrib = m_cAttribList.GetItemByName(name);
  return attrib ? attrib->m_iLocation : -1;
}

// --- activation ---

bool cShader::IsActive() const { return cRenderer::GetActiveShader() == this; }

void cShader::ClearActive() { cRenderer::ClearActiveShader(); }

void cShader::MakeActive()
{
  cShader* previous = cRenderer::GetActiveShader();
  if (previous != this) {
    if (previous) {
      // The previous shader's arrays stay enabled until this shader draws,
      // unless one of its own attribute setters takes the location first.
      for (cShaderAttrib* a = previous->m_cAttribList.GetFirst(); a; a = previous->m_cAttribList.GetNext()) {
        // Array states are 0 for disabled, 1 for enabled and set by the active shader, and 2 for
        // enabled but left over from the previous shader.
        if (a->m_iLocation >= 0 && cRenderer::GetAttribArrayState(a->m_iLocation) > 0) {
          cRenderer::SetAttribArrayState(a->m_iLocation, 2);
          m_iFlags |= kDisableArrays;
        }
      }
    }
    gl.UseProgram(m_iProgram);
  }
  // The shader is registered before any value is sent, because SetDrawValue first makes its shader
  // active if it is not, and that would lead back into this method.
  cRenderer::SetActiveShader(this);

  UploadPending();
  UpdateMatrices();
  // Every draw sends the frame's values again; a shader that stays active
  // needs them from its next draw only.
  if (previous != this) UpdateFrameUniforms();

  const TYN::cSceneLights& lights = TYN::g_SceneLights;
  if (lights.m_iSunOn) {
    const Vector3& dir = lights.m_vSunDirection;
    const Vector3& colour = lights.m_vSunColor;
    SetDrawValue(kDrawSunDirection, dir.x, dir.y, dir.z, 0);
    SetDrawValue(kDrawSunColor, colour.x, colour.y, colour.z, 0);
  } else {
    // With the sun off only its colour goes to 0; the direction keeps its last value.
    SetDrawValue(kDrawSunColor, 0, 0, 0, 0);
  }
  const Vector3& ambient = lights.m_vAmbientColor;
  SetDrawValue(kDrawAmbient, ambient.x, ambient.y, ambient.z, 0);
}

// --- attributes ---

void cShader::SetAttrib(int location, int components, unsigned int type, bool normalise, int stride,
                        const void* data)
{
  // Activation has to come before the array state is touched: it marks the previous shader's
  // arrays as 2, and the code below then claims this location back with 1.
  if (!IsActive()) MakeActive();
  // Only the tracked locations can be disabled again later.
  if (location < 0 || location >= kTrackedAttribs) return;
  // As usual in GL, data is a byte offset when a vertex buffer is bound, and an address in memory
  // otherwise.
  gl.VertexAttribPointer(location, components, type, normalise ? GL_TRUE : GL_FALSE, stride, data);
  // States 1 and 2 both mean that GL already has the array enabled, so only state 0 needs the
  // call.
  if (cRenderer::GetAttribArrayState(location) == 0) gl.EnableVertexAttribArray(location);
  cRenderer::SetAttribArrayState(location, 1);
}

void cShader::SetAttribFloat(int location, int components, int stride, const void* data)
{
  SetAttrib(location, components, GL_FLOAT, false, stride, data);
}

void cShader::SetAttribUByte(int location, int components, int stride, bool normalise, const void* data)
{
  SetAttrib(location, components, GL_UNSIGNED_BYTE, normalise, stride, data);
}

// --- draws ---

bool cShader::CheckDraw(bool reportInvalid)
{
  // The indexed draws report an invalid shader, while DrawPrimitives skips it silently. An
  // inactive shader is reported in both cases and is not activated here.
  if (!m_bValid) {
    if (reportInvalid) ReportAndShow(cString("Tried to draw a shader that is not valid"));
    return false;
  }
  if (!IsActive()) {
    ReportAndShow(cString("Tried to draw a shader that is not active"));
    return false;
  }
  // Repeated at each draw because the world matrix and the frame values may have changed since
  // MakeActive.
  UpdateMatrices();
  UpdateFrameUniforms();
  return true;
}

void cShader::DisableArrays()
{
  // If the previous shader used locations 0, 1 and 2 and this one set 0 and 1, those two are back
  // at state 1 and only 2 is disabled. Waiting until the draw saves disabling arrays that the new
  // shader enables again.
  if (!(m_iFlags & kDisableArrays)) return;
  for (int i = 0; i < kTrackedAttribs; ++i) {
    if (cRenderer::GetAttribArrayState(i) == 2) {
      gl.DisableVertexAttribArray(i);
      cRenderer::SetAttribArrayState(i, 0);
    }
  }
  m_iFlags &= ~kDisableArrays;
}

void cShader::DrawIndices(int count, const unsigned short* indices, int primitive)
{
  if (!CheckDraw(true)) return;
  DisableArrays();
  // The count is in indices, not triangles, and indices is a byte offset when an index buffer is
  // bound.
  gl.DrawElements(PrimitiveMode(primitive), count, GL_UNSIGNED_SHORT, indices);
}

void cShader::DrawIndicesInt(int count, const unsigned int* indices, int primitive)
{
  if (!CheckDraw(true)) return;
  DisableArrays();
  gl.DrawElements(PrimitiveMode(primitive), count, GL_UNSIGNED_INT, indices);
}

void cShader::DrawPrimitives(int primitive, int first, int count)
{
  if (!CheckDraw(false)) return;
  DisableArrays();
  // Both first and count are in vertices, whatever the primitive.
  gl.DrawArrays(PrimitiveMode(primitive), first, count);
}

void cShader::DrawTriangles(int first, int count) { DrawPrimitives(kTriangles, first, count); }

namespace TYN {
cIdTable<cShader> g_Shaders(cIdBuckets::kShaders);
}  // namespace TYN
