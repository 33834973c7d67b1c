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

// Stands in for the frame driver's clock until it is built; the real
// definition takes precedence at link time.
namespace TYN {
__attribute__((weak)) float GetRunTime() { return 0.0f; }
}  // namespace TYN
