// The game's forms of the engine commands that take or give text: the game
// keeps text in byte strings (UTF-8), passes their characters on and copies
// a returned character array into a string, freeing the array. Every other
// argument passes through unchanged.
#pragma once

#include <cstdint>
#include <string>

// The code point of the text's first character.
int32_t CharToCode(const std::string& text);
// The text of one code point.
std::string CodeToChar(uint32_t code);
void FileFromMemblock(const std::string& path, uint32_t memblock);
void MemblockFromFile(uint32_t memblock, const std::string& path);
// True only when the engine answers 1.
bool FileExists(const std::string& path);
// The name of a joystick slot; "" for an empty slot.
std::string RawJoystickName(int index);
void LoadImageFile(uint32_t id, const std::string& path);
void LoadObjectFile(uint32_t id, const std::string& path);
void LoadShaderFiles(uint32_t id, const std::string& vertexFile, const std::string& pixelFile);
void ShaderFromTexts(uint32_t id, const std::string& vertexSource, const std::string& pixelSource);
void LoadSoundFile(uint32_t id, const std::string& path);
void OpenFileToRead(uint32_t fileId, const std::string& path);
void OpenFileToWrite(uint32_t fileId, const std::string& path);
void PrintTextLine(const std::string& text);
std::string ReadFileLine(uint32_t fileId);
void SaveImageFile(uint32_t id, const std::string& path);
void SetShaderConstant(uint32_t id, const std::string& name, float x, float y, float z, float w);
std::string FloatToText(float value, int decimals);
int StringToInteger(const std::string& text);
uint32_t RandomInRange(uint32_t low, uint32_t high);
uint32_t RandomValue();
// Decimal texts: "-" and the magnitude's digits for a negative value.
std::string IntToText(int32_t value);
std::string UIntToText(uint32_t value);
