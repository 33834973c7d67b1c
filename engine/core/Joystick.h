// Joysticks, gamepads and the on-screen virtual controls, as the input update
// and the front 2D pass see them.
#pragma once

class cMouse;
class cTouchEvent;

class cJoystick {
 public:
  // Button history, then the device poll.
  void Update();
};

class cScreenJoystick {
 public:
  void Update();
  void Draw();
  // True when the control is active and its first sprite is hit at the
  // point (2D world coordinates).
  bool HitTest(float x, float y);

  cMouse* m_pCapturingMouse = nullptr;
  cTouchEvent* m_pCapturingTouch = nullptr;
};

class cScreenButton {
 public:
  void Update();
  void Draw();
  // True when the control is active and its first sprite is hit at the
  // point (2D world coordinates).
  bool HitTest(float x, float y);

  cMouse* m_pCapturingMouse = nullptr;
  cTouchEvent* m_pCapturingTouch = nullptr;
};

namespace TYN {

constexpr int kMaxJoysticks = 8;
constexpr int kMaxVirtualJoysticks = 4;
constexpr int kMaxVirtualButtons = 101;

// A slot is non-null once its device record is complete.
extern cJoystick* g_pJoystick[kMaxJoysticks];
extern cScreenJoystick* g_pVirtualJoystick[kMaxVirtualJoysticks];
extern cScreenButton* g_pVirtualButton[kMaxVirtualButtons];

// Body of the joystick enumeration thread; its argument is the slot table.
unsigned int JoystickEnumThread(void* slots);

}  // namespace TYN
