// Empty bodies of the services the input code calls that are not built yet.
#include "core/Advert.h"
#include "core/Joystick.h"
#include "core/TextEntry.h"

bool cScreenJoystick::HitTest(float, float) { return false; }
bool cScreenButton::HitTest(float, float) { return false; }

namespace TYN {

const char* GetAdvertLink() { return ""; }
void OpenBrowser(const char*) {}
bool IsTextEntryActive() { return false; }

}  // namespace TYN
