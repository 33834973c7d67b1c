// The engine's pad slots as a process without pads has them.
#pragma once

#include "core/input/Joystick.h"

namespace tyn_test {

// Waits for the pad detection, then deletes the pads in the engine's slots:
// the engine keeps a pad it found in its slot for good, so a later test or
// start in the program would find it still there.
inline void EmptyJoystickSlots()
{
  TYN::WaitForJoystickDetection();
  for (TYN::cJoystickSlot& slot : TYN::g_pJoystick) delete slot.exchange(nullptr);
}

}  // namespace tyn_test
