// Joystick records as the engine reads them, and the joystick commands.
#include "core/input/Joystick.h"

#include <cstring>

#include "core/base/Error.h"
#include "core/base/String.h"

cJoystick::cJoystick(void* device, const char* name) : m_pDevice(device), m_iKind(kDirectInput), m_sName(name)
{
}

cJoystick::cJoystick(unsigned int userIndex, const char* name)
    : m_iUserIndex(userIndex), m_iKind(kXInput), m_sName(name)
{
}

void cJoystick::Update()
{
  std::memcpy(m_iPrevButtons, m_iButtons, sizeof(m_iButtons));
  Poll();
}

namespace TYN {

cJoystickSlot g_pJoystick[kMaxJoysticks] = {};

cJoystick* GetJoystickSlot(int slot)
{
  if (slot < 0 || slot >= kMaxJoysticks) return nullptr;
  return g_pJoystick[slot].load(std::memory_order_acquire);
}

// ----------------------------------------------------------------- commands

namespace {

bool CheckIndex(int index)
{
  if (index >= 1 && index <= kMaxJoysticks) return true;
  ReportErrorText("Invalid joystick index, valid range is 1-8");
  return false;
}

// The record of a checked joystick number, or null after reporting that it
// does not exist.
cJoystick* Existing(int index)
{
  cJoystick* joystick = GetJoystickSlot(index - 1);
  if (!joystick) {
    cString error;
    error.Format("Joystick %d does not exist", index);
    ReportError(error);
  }
  return joystick;
}

template <class Read>
auto ReadJoystick(int index, Read read) -> decltype(read(*(cJoystick*)nullptr))
{
  cJoystick* joystick = CheckIndex(index) ? Existing(index) : nullptr;
  return joystick ? read(*joystick) : 0;
}

}  // namespace

int GetRawJoystickConnected(int index)
{
  if (!CheckIndex(index)) return 0;
  cJoystick* joystick = GetJoystickSlot(index - 1);
  return joystick ? joystick->m_iConnected : 0;
}

char* GetRawJoystickName(int index)
{
  if (!CheckIndex(index)) return nullptr;
  cJoystick* joystick = GetJoystickSlot(index - 1);
  if (!joystick) return nullptr;
  unsigned int length = joystick->m_sName.GetLength();
  char* name = new char[length + 1];
  std::memcpy(name, joystick->m_sName.GetStr(), length);
  name[length] = 0;
  return name;
}

float GetRawJoystickX(int index)
{
  return ReadJoystick(index, [](const cJoystick& j) { return j.GetX(); });
}
float GetRawJoystickY(int index)
{
  return ReadJoystick(index, [](const cJoystick& j) { return j.GetY(); });
}
float GetRawJoystickZ(int index)
{
  return ReadJoystick(index, [](const cJoystick& j) { return j.GetZ(); });
}
float GetRawJoystickRX(int index)
{
  return ReadJoystick(index, [](const cJoystick& j) { return j.GetRX(); });
}
float GetRawJoystickRY(int index)
{
  return ReadJoystick(index, [](const cJoystick& j) { return j.GetRY(); });
}
float GetRawJoystickRZ(int index)
{
  return ReadJoystick(index, [](const cJoystick& j) { return j.GetRZ(); });
}

int GetRawJoystickSlider(int index, int slider)
{
  return ReadJoystick(index, [slider](const cJoystick& j) { return j.GetSlider(slider); });
}

int GetRawJoystickPOV(int index, int pov)
{
  return ReadJoystick(index, [pov](const cJoystick& j) { return j.GetPOV(pov); });
}

int GetRawJoystickButtonState(int index, int button)
{
  if (!CheckIndex(index)) return 0;
  if (button < 1 || button > cJoystick::kButtons) {
    ReportErrorText("Invalid joystick button index, valid range is 1-64");
    return 0;
  }
  cJoystick* joystick = Existing(index);
  return joystick ? joystick->GetButton(button - 1) : 0;
}

}  // namespace TYN
