// The advert network's answer: any text is read without reading past it, and
// an accepted answer splits its image address at the first "/".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/run/Advert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string text(reinterpret_cast<const char*>(data), size);
  TYN::cAdvertAnswer answer;
  const char* failure = TYN::ParseAdvertResponse(text.c_str(), answer);
  if (failure) return 0;
  if (!answer.hasClientID) std::abort();
  if (std::strchr(answer.imageHost.GetStr(), '/')) std::abort();
  const char* link = answer.link.GetStr();
  size_t length = std::strlen(link);
  // The link's ends are trimmed.
  if (length && std::strchr("\n\r ", link[0])) std::abort();
  if (length && std::strchr("\n\r ", link[length - 1])) std::abort();
  return 0;
}
