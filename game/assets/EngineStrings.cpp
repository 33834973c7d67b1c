#include "game/assets/EngineStrings.h"

#include "core/base/MathCommands.h"

std::string FloatToText(float value, int decimals)
{
  char* text = TYN::FloatToString(value, decimals);
  std::string result(text);
  delete[] text;
  return result;
}
