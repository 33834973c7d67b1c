// User shaders from files and texts, and the shader commands.
#include "render/ShaderCommands.h"

#include <vector>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/String.h"
#include "render/Shader.h"

namespace {

// Opens a shader file; false after the warning naming it.
bool OpenShaderFile(cFile& file, const char* path, const char* format)
{
  if (file.OpenToRead(path)) return true;
  cString warning;
  warning.Format(format, path);
  TYN::ReportWarning(warning);
  return false;
}

// The whole file as text ending in a NUL.
std::vector<char> ReadWhole(cFile& file)
{
  const int size = file.GetSize();
  std::vector<char> text(size_t(size > 0 ? size : 0) + 1, 0);
  if (size > 0) {
    const int read = file.ReadData(text.data(), unsigned(size));
    text[size_t(read > 0 ? read : 0)] = 0;
  }
  return text;
}

// The shader under the ID, or null after the error "<prefix><ID><suffix>".
cShader* FindShader(unsigned int id, const char* prefix, const char* suffix)
{
  cShader* shader = TYN::g_Shaders.GetItem(id);
  if (!shader) {
    cString error(prefix);
    error.AppendUInt(id);
    error.Append(suffix);
    TYN::ReportError(error);
  }
  return shader;
}

// A new shader under a free, non-zero ID, prepared by the given step.
template <class Prepare>
void AddShader(unsigned int id, Prepare prepare)
{
  cString error;
  if (id == 0) {
    error.Format("Failed to load shader %d, ID must be greater than 0", int(id));
    TYN::ReportError(error);
    return;
  }
  if (TYN::g_Shaders.GetItem(id)) {
    error.SetStr("Failed to load shader ");
    error.AppendUInt(id);
    error.Append(" - ID already exists");
    TYN::ReportError(error);
    return;
  }
  cShader* shader = new cShader();
  prepare(*shader);
  TYN::g_Shaders.AddItem(shader, id);
}

}  // namespace

void cShader::LoadFromFiles(const char* vertexPath, const char* pixelPath)
{
  if (!vertexPath || !pixelPath) return;
  // Both files close when they go out of scope, also when the second one
  // fails to open.
  cFile vertexFile, pixelFile;
  if (!OpenShaderFile(vertexFile, vertexPath, "Failed to open vertex shader file %s for reading")) return;
  if (!OpenShaderFile(pixelFile, pixelPath, "Failed to open pixel shader file %s for reading")) return;
  SetNames(vertexPath, pixelPath);
  const std::vector<char> vertexText = ReadWhole(vertexFile);
  const std::vector<char> pixelText = ReadWhole(pixelFile);
  m_iFlags |= kNotGenerated;
  SetSources(vertexText.data(), pixelText.data());
}

void cShader::LoadFromStrings(const char* vertexText, const char* pixelText)
{
  SetNames("UserString", "UserString");
  m_iFlags |= kNotGenerated;
  SetSources(vertexText, pixelText);
}

namespace TYN {

void LoadShader(unsigned int id, const char* vertexPath, const char* pixelPath)
{
  AddShader(id, [&](cShader& shader) { shader.LoadFromFiles(vertexPath, pixelPath); });
}

void LoadShaderFromString(unsigned int id, const char* vertexText, const char* pixelText)
{
  AddShader(id, [&](cShader& shader) { shader.LoadFromStrings(vertexText, pixelText); });
}

int GetShaderExists(unsigned int id) { return g_Shaders.GetItem(id) ? 1 : 0; }

void SetShaderConstantByName(unsigned int id, const char* name, float x, float y, float z, float w)
{
  if (cShader* shader = FindShader(id, "Failed to set constant for shader ", " - shader does not exist"))
    shader->SetConstantByName(name, x, y, z, w);
}

}  // namespace TYN
