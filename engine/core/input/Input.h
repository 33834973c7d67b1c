// Keyboard, mouse and touch state. The window procedure reports events to the
// event commands; TYN::UpdateInput advances every device by one frame at the
// buffer swap; the game and the engine's controls read the getters.
#pragma once

#include <cstdint>
#include "core/face/Input.h"

// One mouse. Records are made on the first event of their index and kept for
// the life of the process.
class cMouse {
 public:
  enum : uint32_t {
    kLeft = 1u << 0,
    kRight = 1u << 1,
    kMiddle = 1u << 2,
    kPrevLeft = 1u << 3,
    kPrevRight = 1u << 4,
    kPrevMiddle = 1u << 5,
    kTaken = 1u << 6,  // the current left press went to a control
    kFourth = 1u << 7,
    kFifth = 1u << 8,
    kPrevFourth = 1u << 9,
    kPrevFifth = 1u << 10,
  };

  float m_fX = 0;  // last move, virtual units
  float m_fY = 0;
  float m_fPrevWheel = 0;  // wheel at the last input update
  float m_fWheel = 0;      // sum of all wheel movement (one notch = 3)
  uint32_t m_iFlags = 0;

  float GetX() const { return m_fX; }
  float GetY() const { return m_fY; }
  bool IsLeftDown() const { return (m_iFlags & kLeft) != 0; }
  bool IsRightDown() const { return (m_iFlags & kRight) != 0; }
  bool IsMiddleDown() const { return (m_iFlags & kMiddle) != 0; }
  bool IsTaken() const { return (m_iFlags & kTaken) != 0; }
  void SetTaken() { m_iFlags |= kTaken; }
};

// One touch slot. A free slot has in use 0, id 0, released 1 and the rest 0.
class cTouchEvent {
 public:
  enum State : uint32_t { kDown = 0, kTapped = 1, kHeld = 2, kDragged = 3 };

  uint8_t m_bInUse = 0;
  uint32_t m_iID = 0;  // system touch id; id 0 is stored as 0x0FFFFFFF
  float m_fStartTime = 0;
  float m_fDuration = 0;
  float m_fStartX = 0, m_fStartY = 0;
  float m_fCurrentX = 0, m_fCurrentY = 0;
  float m_fPrevX = 0, m_fPrevY = 0;
  uint32_t m_iState = kDown;
  uint8_t m_bReleased = 1;
  uint32_t m_iUnused = 0;
  uint8_t m_bCaptured = 0;

  void Reset();
  bool IsReleased() const { return m_bReleased != 0; }
  bool IsCaptured() const { return m_bCaptured != 0; }
  void SetCaptured() { m_bCaptured = 1; }
  float GetCurrentX() const { return m_fCurrentX; }
  float GetCurrentY() const { return m_fCurrentY; }
};

namespace TYN {

constexpr unsigned kMaxKeys = 512;
constexpr unsigned kMaxMice = 4;
constexpr unsigned kMaxTouches = 10;

// Extra key codes raised by the window procedure's key translation.
constexpr unsigned kKeyLeftShift = 257;
constexpr unsigned kKeyRightShift = 258;
constexpr unsigned kKeyLeftCtrl = 259;
constexpr unsigned kKeyRightCtrl = 260;
constexpr unsigned kKeyLeftAlt = 261;
constexpr unsigned kKeyRightAlt = 262;
constexpr unsigned kKeyDigit0 = 263;  // 263 to 272: main keyboard digits 0 to 9

// Event commands (window procedure).
void KeyDown(unsigned int key);
void KeyUp(unsigned int key);
void CharTyped(unsigned int codePoint);
void MouseMove(unsigned int index, int x, int y);
void MouseLeftButton(unsigned int index, int down);
void MouseRightButton(unsigned int index, int down);
void MouseMiddleButton(unsigned int index, int down);
void MouseFourthButton(unsigned int index, int down);
void MouseFifthButton(unsigned int index, int down);
void MouseWheel(unsigned int index, float delta);
void TouchPressed(unsigned int id, int x, int y);
void TouchMoved(unsigned int id, int x, int y);
void TouchReleased(unsigned int id, int x, int y);

// Advances every input device by one frame (called by the buffer swap).
void UpdateInput();

// What a press and the input update reach above the input itself: the
// text-entry overlay, the advert and the edit boxes. The engine's start
// registers them (core/run/InputHooks.h); a null member does nothing.
struct cInputHooks {
  // While this answers true, presses are ignored (releases still apply).
  bool (*PressesBlocked)();
  // Each answers whether it takes the press at the 2D world position.
  bool (*AdvertTakesPress)(float wx, float wy);
  bool (*EditBoxesTakeMousePress)(float wx, float wy);
  bool (*EditBoxesTakeTouchPress)(float wx, float wy);
  // The edit boxes' and the text entry's update, in UpdateInput after the
  // devices and before the characters and keys move on.
  void (*UpdateTextInput)();
};
void SetInputHooks(const cInputHooks& hooks);

// The virtual keys that text editing reads.
constexpr unsigned int kKeyBackspace = 8;
constexpr unsigned int kKeyEnter = 13;
constexpr unsigned int kKeyEscape = 27;
constexpr unsigned int kKeyEnd = 35;
constexpr unsigned int kKeyHome = 36;
constexpr unsigned int kKeyLeft = 37;
constexpr unsigned int kKeyUp = 38;
constexpr unsigned int kKeyRight = 39;
constexpr unsigned int kKeyDown = 40;
constexpr unsigned int kKeyDelete = 46;
// Key repeat for text editing: whether a key acts in this frame, pressed now
// or held long enough to repeat (at once, after 0.5 s, then every 0.05 s).
// The timer, one per key, runs only while its key is held.
bool KeyRepeatActs(float& timer, unsigned int key, float frameTime);

// Engine-internal access.
// Zeroes the three key arrays (engine start).
void ClearKeyStates();
// The record of a mouse index (0 to 3), or null when none was made yet.
cMouse* GetMouseRecord(unsigned int index);
// The record of a mouse index, made zeroed when missing; null above 3.
cMouse* MakeMouseRecord(unsigned int index);
// Touch slot 0 to 9 (null outside).
cTouchEvent* GetTouchSlot(unsigned int slot);
// The slot in use that holds this system touch id, or null.
cTouchEvent* FindTouch(unsigned int id);
// Client pixels to virtual units, as every mouse and touch position is converted.
float DeviceToVirtualX(int x);
float DeviceToVirtualY(int y);

}  // namespace TYN
