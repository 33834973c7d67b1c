// The six programs the engine draws with when nothing else is chosen: three
// 2D programs in virtual-resolution space, the full-screen quad and two
// simple 3D programs. The texts carry GLSL ES precision words, which
// CompileAndLink removes.
#include "render/Shader.h"

cShader* cShader::g_pShaderColor = nullptr;
cShader* cShader::g_pShaderTexColor = nullptr;
cShader* cShader::g_pShaderFont = nullptr;
cShader* cShader::g_pShaderQuad = nullptr;
cShader* cShader::g_pShader3DTexColor = nullptr;
cShader* cShader::g_pShader3DColor = nullptr;

namespace {

// Vertex colour, in 2D.
const char kColorVS[] =
    "attribute highp vec4 position;\n"
    "attribute mediump vec4 color;\n"
    "varying mediump vec4 colorVarying;\n"
    "uniform highp mat4 tyn_Ortho;\n"
    "void main()\n"
    "{ \n"
    "\tgl_Position = tyn_Ortho * position;\n"
    "\tcolorVarying = color;\n"
    "}";

const char kColorPS[] =
    "varying mediump vec4 colorVarying;\n"
    "void main()\n"
    "{ \n"
    "\tgl_FragColor = colorVarying;\n"
    "}";

// Texture x vertex colour, in 2D.
const char kTexColorVS[] =
    "attribute highp vec4 position;\n"
    "attribute mediump vec4 color;\n"
    "attribute highp vec2 uv;\n"
    "varying highp vec2 uvVarying;\n"
    "varying mediump vec4 colorVarying;\n"
    "uniform highp mat4 tyn_Ortho;\n"
    "void main()\n"
    "{ \n"
    "\tgl_Position = tyn_Ortho * position;\n"
    "\tuvVarying = uv;\n"
    "\tcolorVarying = color;\n"
    "}";

const char kTexColorPS[] =
    "uniform sampler2D texture0;\n"
    "varying highp vec2 uvVarying;\n"
    "varying mediump vec4 colorVarying;\n"
    "void main()\n"
    "{ \n"
    "\tgl_FragColor = texture2D(texture0, uvVarying) * colorVarying;\n"
    "}";

// Text: the vertex colour, its alpha multiplied by the texture's alpha. Each
// text is one line with tabs between its parts.
const char kFontVS[] =
    "\tattribute highp vec4 position;"
    "\tattribute mediump vec4 color;"
    "\tattribute highp vec2 uv;"
    "\tvarying highp vec2 uvVarying;"
    "\tvarying mediump vec4 colorVarying;"
    "\tuniform highp mat4 tyn_Ortho;"
    "\tvoid main() { "
    "\t\tgl_Position = tyn_Ortho * position;"
    "\t\tuvVarying = uv;"
    "\t\tcolorVarying = color;"
    "\t}";

const char kFontPS[] =
    "uniform sampler2D texture0;"
    "\tvarying highp vec2 uvVarying;"
    "\tvarying mediump vec4 colorVarying;"
    "\tvoid main()"
    "\t{ "
    "\t\tgl_FragColor = colorVarying;"
    "\t\tgl_FragColor.a = gl_FragColor.a * texture2D(texture0, uvVarying).a;"
    "\t}";

// A texture over the whole viewport: position.xy from -1 to 1 are clip
// coordinates (flipped vertically by tyn_invert while rendering into an
// image), mapped to 0..1 across and 1..0 down, then through the stage-0 UV
// and texture rectangles.
const char kQuadVS[] =
    "attribute highp vec3 position;\n"
    "varying highp vec2 uvVarying;\n"
    "uniform highp vec4 uvBounds0;\n"
    "uniform highp vec4 textureBounds0;\n"
    "uniform mediump float tyn_invert;\n"
    "void main()\n"
    "{ \n"
    "\tgl_Position = vec4(position.xy*vec2(1,tyn_invert),0.5,1.0);\n"
    "\tuvVarying = (position.xy*vec2(0.5,-0.5) + 0.5) * uvBounds0.xy + uvBounds0.zw;\n"
    "\tuvVarying = uvVarying * textureBounds0.xy + textureBounds0.zw;\n"
    "}";

const char kQuadPS[] =
    "uniform sampler2D texture0;\n"
    "varying highp vec2 uvVarying;\n"
    "void main()\n"
    "{ \n"
    "\tgl_FragColor = texture2D(texture0, uvVarying);\n"
    "}";

// Texture x vertex colour, in 3D through the camera.
const char kTexColor3DVS[] =
    "attribute highp vec4 position;\n"
    "attribute mediump vec4 color;\n"
    "attribute highp vec2 uv;\n"
    "varying highp vec2 uvVarying;\n"
    "varying mediump vec4 colorVarying;\n"
    "uniform highp mat4 tyn_ViewProj;\n"
    "void main()\n"
    "{ \n"
    "\tgl_Position = tyn_ViewProj * position;\n"
    "\tuvVarying = uv;\n"
    "\tcolorVarying = color;\n"
    "}";

// Vertex colour, in 3D through the camera.
const char kColor3DVS[] =
    "attribute highp vec4 position;\n"
    "attribute mediump vec4 color;\n"
    "varying mediump vec4 colorVarying;\n"
    "uniform highp mat4 tyn_ViewProj;\n"
    "void main()\n"
    "{ \n"
    "\tgl_Position = tyn_ViewProj * position;\n"
    "\tcolorVarying = color;\n"
    "}";

}  // namespace

void cShader::CreateDefaultShaders()
{
  cShader** const programs[6] = {&g_pShaderColor, &g_pShaderTexColor,   &g_pShaderFont,
                                 &g_pShaderQuad,  &g_pShader3DTexColor, &g_pShader3DColor};
  for (cShader** p : programs) {
    if (!*p) *p = new cShader();
  }

  struct Source {
    cShader* shader;
    const char* vertex;
    const char* pixel;
  };
  const Source sources[6] = {{g_pShaderColor, kColorVS, kColorPS},
                             {g_pShaderTexColor, kTexColorVS, kTexColorPS},
                             {g_pShaderFont, kFontVS, kFontPS},
                             {g_pShaderQuad, kQuadVS, kQuadPS},
                             {g_pShader3DTexColor, kTexColor3DVS, kTexColorPS},
                             {g_pShader3DColor, kColor3DVS, kColorPS}};

  g_pShaderFont->SetNames("Sprite", "Font Shader");
  for (const Source& s : sources) {
    s.shader->ClearFlags(kTemplateFlags);
    if (s.shader == g_pShaderQuad) s.shader->SetFlags(kNotGenerated);
    else s.shader->ClearFlags(kNotGenerated);
    s.shader->CompileAndLink(s.vertex, s.pixel);
  }
}
