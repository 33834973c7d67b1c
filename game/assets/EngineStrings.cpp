/*
 * Carries text between the game's std::string and the engine's character arrays. Text going in is
 * lent through c_str(), so a command sees it only up to its first zero byte, and the pointer holds
 * only while the caller's string stays alive and unchanged. Text coming back goes through Take,
 * which owns the array from then on. The two integer conversions at the end build their digits
 * here, without an engine command.
 */
#include "game/assets/EngineStrings.h"

#include "core/base/File.h"
#include "core/base/MathCommands.h"
#include "core/base/String.h"
#include "core/face/Input.h"
#include "core/face/Memblocks.h"
#include "core/face/Sound.h"
#include "core/face/Text.h"
#include "render/face/Images.h"
#include "render/face/Shaders.h"
#include "scene3d/face/Objects.h"

namespace {
// The text of a new character array, which is freed; "" for none.
std::string Take(char* text)
{
  // The copy must come before the delete. The array has to come from new[] and have no other
  // owner; for a null pointer delete[] does nothing.
  std::string out = text ? text : "";
  delete[] text;
  return out;
}
}  // namespace

int32_t CharToCode(const std::string& text) { return TYN::CharToCode(text.c_str()); }

std::string CodeToChar(uint32_t code) { return Take(TYN::CodeToChar(code)); }

void FileFromMemblock(const std::string& path, uint32_t memblock)
{
  TYN::CreateFileFromMemblock(path.c_str(), memblock);
}

void MemblockFromFile(uint32_t memblock, const std::string& path)
{
  TYN::CreateMemblockFromFile(memblock, path.c_str());
}

bool FileExists(const std::string& path) { return TYN::GetFileExists(path.c_str()) == 1; }

std::string RawJoystickName(int index) { return Take(TYN::GetRawJoystickName(index)); }

void LoadImageFile(uint32_t id, const std::string& path) { TYN::LoadImage(id, path.c_str()); }

void LoadObjectFile(uint32_t id, const std::string& path) { TYN::LoadObject(id, path.c_str()); }

void LoadShaderFiles(uint32_t id, const std::string& vertexFile, const std::string& pixelFile)
{
  TYN::LoadShader(id, vertexFile.c_str(), pixelFile.c_str());
}

void ShaderFromTexts(uint32_t id, const std::string& vertexSource, const std::string& pixelSource)
{
  TYN::LoadShaderFromString(id, vertexSource.c_str(), pixelSource.c_str());
}

void LoadSoundFile(uint32_t id, const std::string& path) { TYN::LoadSound(id, path.c_str()); }

void OpenFileToRead(uint32_t fileId, const std::string& path) { TYN::OpenToRead(fileId, path.c_str()); }

void OpenFileToWrite(uint32_t fileId, const std::string& path) { TYN::OpenToWrite(fileId, path.c_str()); }

void PrintTextLine(const std::string& text) { TYN::PrintLine(text.c_str()); }

std::string ReadFileLine(uint32_t fileId) { return Take(TYN::ReadLine(fileId)); }

void SaveImageFile(uint32_t id, const std::string& path) { TYN::SaveImage(id, path.c_str()); }

void SetShaderConstant(uint32_t id, const std::string& name, float x, float y, float z, float w)
{
  TYN::SetShaderConstantByName(id, name.c_str(), x, y, z, w);
}

std::string FloatToText(float value, int decimals) { return Take(TYN::FloatToString(value, decimals)); }

int StringToInteger(const std::string& text) { return TYN::StringToInteger(text.c_str()); }

uint32_t RandomInRange(uint32_t low, uint32_t high) { return TYN::RandomRange(low, high); }

uint32_t RandomValue() { return TYN::Random(); }

std::string IntToText(int32_t value)
{
  // The magnitude in 32 unsigned bits holds even the lowest value's.
  const uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
  // For -2147483648 the unsigned subtraction gives 2147483648, which int32_t cannot hold, and the
  // text becomes "-2147483648".
  return value < 0 ? "-" + UIntToText(magnitude) : UIntToText(magnitude);
}

std::string UIntToText(uint32_t value)
{
  std::string digits;
  // The lowest digit comes out first, so each goes in at the front: 305 grows as "5", "05", "305".
  // Testing at the end of the loop lets 0 still yield "0".
  do {
    digits.insert(digits.begin(), char('0' + value % 10));
    value /= 10;
  } while (value);
  return digits;
}
