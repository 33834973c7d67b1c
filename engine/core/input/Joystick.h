// Joysticks and gamepads (DirectInput devices and XInput pads, up to 8, found
// once by the enumeration thread at start), and the on-screen virtual
// joysticks and buttons that the mouse and touches drive.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/base/String.h"
#include "core/face/Input.h"

class cMouse;
class cSprite;
class cText;
class cTouchEvent;

// One controller. Records are made by the enumeration thread and kept for
// the life of the process; a device that goes away stays with connected 0.
class cJoystick {
 public:
  enum Kind : int32_t { kDirectInput = 0, kXInput = 1 };
  static constexpr int kButtons = 64;
  // Axis readings of a smaller magnitude read as 0.
  static constexpr float kDeadZone = 0.15f;

  // A DirectInput device (its IDirectInputDevice8A) or the XInput pad of a
  // user index 0 to 3.
  cJoystick(void* device, const char* name);
  cJoystick(unsigned int userIndex, const char* name);
  ~cJoystick();
  cJoystick(const cJoystick&) = delete;
  cJoystick& operator=(const cJoystick&) = delete;

  // Button history, then the device poll.
  void Update();
  // Reads the device; 1 when it answered, else 0 (and connected 0).
  int Poll();

  // Axes with the dead zone applied.
  float GetX() const { return DeadZone(m_fX); }
  float GetY() const { return DeadZone(m_fY); }
  float GetZ() const { return DeadZone(m_fZ); }
  float GetRX() const { return DeadZone(m_fRX); }
  float GetRY() const { return DeadZone(m_fRY); }
  float GetRZ() const { return DeadZone(m_fRZ); }
  // Raw readings of slider 0 or 1 and POV 0 or 1; 0 for any other number.
  int GetSlider(int slider) const { return slider == 0 || slider == 1 ? m_iSlider[slider] : 0; }
  int GetPOV(int pov) const { return pov == 0 || pov == 1 ? int(m_iPOV[pov]) : 0; }
  // 1 while button 0 to 63 is down.
  int GetButton(int button) const { return m_iButtons[button]; }

  static float DeadZone(float value) { return value < kDeadZone && value > -kDeadZone ? 0.0f : value; }

  void* m_pDevice = nullptr;      // DirectInput: the device interface
  unsigned int m_iUserIndex = 0;  // XInput: the user index
  int32_t m_iKind;
  int32_t m_iConnected = 1;  // whether the last poll succeeded
  cString m_sName;
  float m_fX = 0, m_fY = 0, m_fZ = 0, m_fRX = 0, m_fRY = 0, m_fRZ = 0;
  int32_t m_iSlider[2] = {};
  uint32_t m_iPOV[4] = {};  // hundredths of a degree; all bits set when centred
  uint32_t m_iUnused = 0;
  uint8_t m_iPrevButtons[kButtons] = {};  // the buttons at the last update
  uint8_t m_iButtons[kButtons] = {};
  uint8_t m_iUnusedButtons[kButtons] = {};
};

// What both kinds of on-screen control share.
class cScreenControl {
 public:
  uint8_t m_bActive = 0;   // takes part in hit tests and updates
  uint8_t m_bVisible = 0;  // drawn
  cMouse* m_pCapturingMouse = nullptr;
  cTouchEvent* m_pCapturingTouch = nullptr;

 protected:
  // True when the control is active and its first sprite (a joystick's base,
  // a button's up sprite) is hit at the point (2D world coordinates).
  bool HitTest(cSprite* firstSprite, float x, float y) const;
  // Drops a capturing mouse whose left button is up and a capturing touch
  // that is released.
  void DropReleasedCapturers();
};

class cScreenJoystick : public cScreenControl {
 public:
  bool HitTest(float x, float y) const { return cScreenControl::HitTest(m_pBaseSprite, x, y); }
  // The stick's value from the capturing mouse or touch (the touch wins),
  // -1 to 1 on each axis within the unit circle; 0, 0 while inactive.
  void Update();
  // The base, and the stick moved from its centre by up to an eighth of the
  // base's width (drawn by the 2D scene).
  void Draw();

  float m_fX = 0, m_fY = 0;
  cSprite* m_pBaseSprite = nullptr;
  cSprite* m_pStickSprite = nullptr;
};

class cScreenButton : public cScreenControl {
 public:
  bool HitTest(float x, float y) const { return cScreenControl::HitTest(m_pUpSprite, x, y); }
  // Down while a capturing mouse or touch is still down.
  void Update();
  // The down or up sprite, and the label centred on it (drawn by the 2D
  // scene).
  void Draw();

  cText* m_pLabel = nullptr;
  uint8_t m_bPrevDown = 0;
  uint8_t m_bDown = 0;
  cSprite* m_pUpSprite = nullptr;
  cSprite* m_pDownSprite = nullptr;
};

namespace TYN {

// What the on-screen controls read of their sprites, which the 2D scene
// gives when its sprites are linked in: whether a point (2D world
// coordinates) hits the sprite, and the sprite's offset point and width.
struct cScreenControlSprites {
  bool (*HitTest)(const cSprite* sprite, float x, float y);
  void (*GetPlacement)(const cSprite* sprite, float& offsetX, float& offsetY, float& width);
};
void SetScreenControlSprites(const cScreenControlSprites& sprites);

constexpr int kMaxJoysticks = 8;
constexpr int kMaxVirtualJoysticks = 4;
constexpr int kMaxVirtualButtons = 101;

// The controller slots. Only the enumeration thread fills them, each once,
// with a complete record (a release store); readers load them with acquire.
typedef std::atomic<cJoystick*> cJoystickSlot;
extern cJoystickSlot g_pJoystick[kMaxJoysticks];
// The record of slot 0 to 7, or null.
cJoystick* GetJoystickSlot(int slot);

// Main thread only.
extern cScreenJoystick* g_pVirtualJoystick[kMaxVirtualJoysticks];
extern cScreenButton* g_pVirtualButton[kMaxVirtualButtons];

// Body of the joystick enumeration thread, filling the given slot table;
// answers 0.
unsigned int JoystickEnumThread(cJoystickSlot* slots);
void WaitForJoystickThread();

}  // namespace TYN
