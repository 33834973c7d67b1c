// SDL's joystick start of the stand-in, and the test calls that plug in and
// work virtual joysticks.
#include <windows.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "joystick_internal.h"
#include "standin/joystick_testing.h"

// Starts SDL's joystick support and keeps a table of virtual devices, keyed by SDL's instance ID,
// that tests plug in, work and unplug. Both attach calls fill an SDL description and hand it to
// one helper, which starts SDL if needed, attaches and opens the device, and returns its instance
// ID, or -1 on failure. The setters and the single detach take that ID and ignore one they don't
// find. One mutex is held through each table access, so a device is not closed while a value is
// being set on it.
bool winapi::StartJoysticks()
{
  // The static runs the lambda once, even when several threads arrive together. A failed start is
  // remembered too: later calls return false without another try.
  static const bool started = [] {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
      std::fprintf(stderr, "SDL joysticks: %s\n", SDL_GetError());
      return false;
    }
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    return true;
  }();
  return started;
}

int winapi::DeviceIndexOf(SDL_JoystickID instance)
{
  // Indices shift as devices come and go, so the instance is searched for afresh on each call.
  for (int index = 0, count = SDL_NumJoysticks(); index < count; ++index)
    if (SDL_JoystickGetDeviceInstanceID(index) == instance) return index;
  return -1;
}

namespace {

// Each virtual joystick stays open here, for setting its values, until it
// is unplugged.
std::mutex g_virtualLock;
std::map<int, SDL_Joystick*> g_virtual;

// Call with g_virtualLock held. An unknown ID gives null and adds no entry.
SDL_Joystick* Virtual(int joystick)
{
  auto found = g_virtual.find(joystick);
  return found == g_virtual.end() ? nullptr : found->second;
}

// Leaves the entry in g_virtual to the caller, which lets a loop over the map call this without
// invalidating its iterator.
void Detach(int joystick, SDL_Joystick* device)
{
  // The lock spans the lookup and the detach, so the index still means the same device when it is
  // used.
  SDL_LockJoysticks();
  int index = winapi::DeviceIndexOf(joystick);
  if (index >= 0) SDL_JoystickDetachVirtual(index);
  SDL_UnlockJoysticks();
  SDL_JoystickClose(device);
}

int Attach(SDL_VirtualJoystickDesc& description)
{
  if (!winapi::StartJoysticks()) return -1;
  // SDL refuses a description whose version field doesn't match.
  description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  std::lock_guard<std::mutex> hold(g_virtualLock);
  int index = SDL_JoystickAttachVirtualEx(&description);
  if (index < 0) return -1;
  SDL_Joystick* device = SDL_JoystickOpen(index);
  if (!device) {
    // Without an open device no value could be set, so the half-made joystick is taken out again.
    SDL_JoystickDetachVirtual(index);
    return -1;
  }
  int joystick = SDL_JoystickInstanceID(device);
  g_virtual[joystick] = device;
  return joystick;
}

}  // namespace

int standin::AttachVirtualJoystick(const VirtualJoystick& device)
{
  SDL_VirtualJoystickDesc description = {};
  description.type = Uint16(device.type);
  description.naxes = Uint16(device.axes);
  description.nbuttons = Uint16(device.buttons);
  description.nhats = Uint16(device.hats);
  description.vendor_id = device.vendor;
  description.product_id = device.product;
  description.name = device.name;
  return Attach(description);
}

int standin::AttachVirtualGameController(unsigned short vendor, unsigned short product, const char* name)
{
  SDL_VirtualJoystickDesc description = {};
  description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  description.naxes = SDL_CONTROLLER_AXIS_MAX;
  // Buttons count from 0, so the last one used plus 1 is the count.
  description.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
  description.vendor_id = vendor;
  description.product_id = product;
  description.name = name;
  return Attach(description);
}

void standin::SetVirtualAxis(int joystick, int axis, short value)
{
  std::lock_guard<std::mutex> hold(g_virtualLock);
  if (SDL_Joystick* device = Virtual(joystick)) SDL_JoystickSetVirtualAxis(device, axis, value);
}

void standin::SetVirtualButton(int joystick, int button, bool down)
{
  std::lock_guard<std::mutex> hold(g_virtualLock);
  if (SDL_Joystick* device = Virtual(joystick))
    SDL_JoystickSetVirtualButton(device, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void standin::SetVirtualHat(int joystick, int hat, unsigned char directions)
{
  std::lock_guard<std::mutex> hold(g_virtualLock);
  if (SDL_Joystick* device = Virtual(joystick)) SDL_JoystickSetVirtualHat(device, hat, directions);
}

void standin::DetachVirtualJoystick(int joystick)
{
  std::lock_guard<std::mutex> hold(g_virtualLock);
  if (SDL_Joystick* device = Virtual(joystick)) {
    Detach(joystick, device);
    g_virtual.erase(joystick);
  }
}

void standin::DetachAllVirtualJoysticks()
{
  std::lock_guard<std::mutex> hold(g_virtualLock);
  for (auto& [joystick, device] : g_virtual) Detach(joystick, device);
  g_virtual.clear();
}
