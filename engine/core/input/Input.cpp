// Keyboard, mouse and touch state, fed by the window procedure and advanced
// one frame at a time by TYN::UpdateInput at the buffer swap.
#include "core/input/Input.h"

#include <cstring>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/display/Clock.h"
#include "core/base/IdTable.h"
#include "core/input/Joystick.h"
#include "core/audio/Sound.h"
#include "core/base/String.h"

namespace {

// Key state: 1 while down; as of the last update; released within the frame
// of its press, applied at the next update.
unsigned char g_keyCurrent[TYN::kMaxKeys];
// The key arrays as the last UpdateInput left them. A key counts as newly pressed while its
// current entry is 1 and this one is 0, so a press shows from KeyDown until the next UpdateInput.
unsigned char g_keyPrevious[TYN::kMaxKeys];
// Set by KeyUp and consumed by UpdateInput, so that a key tapped between two updates is still seen
// as pressed by code that polls once a frame.
unsigned char g_keyReleasePending[TYN::kMaxKeys];

// A newly typed character shows as a last character that differs from the previous one. CharTyped
// zeroes the previous one, so typing the same letter twice still shows as two events, and
// UpdateInput makes both equal again.
unsigned int g_lastChar = 0;
unsigned int g_previousChar = 0;

// Made on demand by MakeMouseRecord and not freed here, because on-screen controls keep raw
// pointers to the records as their capturing mouse.
cMouse* g_mice[TYN::kMaxMice] = {};

// The pointer shared by mice and touches, in virtual units. Presses and drags that went to a
// control leave it where it was.
float g_pointerX = 0;
float g_pointerY = 0;

cTouchEvent g_touches[TYN::kMaxTouches];

// Touch id 0 is stored under this value so that 0 never names a touch.
constexpr unsigned int kTouchIdZero = 0x0FFFFFFF;

unsigned int StoredTouchId(unsigned int id) { return id == 0 ? kTouchIdZero : id; }

void WarnKeyOutOfRange(const char* prefix, unsigned int key)
{
  cString text(prefix);
  text.AppendUInt(key);
  TYN::ReportWarning(text);
}

// Virtual coordinates to the 2D world position that presses are tested at.
float HitTestX(float x)
{
  // Mode 1 zooms about the middle of the view, the other modes about its origin. With a virtual
  // width of 100, zoom 2 and offset 0, x = 75 gives 25 / 2 + 50 = 62.5 in mode 1 and 37.5
  // otherwise.
  const float vw = (float)TYN::GetVirtualWidth();
  const float zoom = TYN::GetViewZoom();
  if (TYN::GetViewZoomMode() == 1) return (x - vw * 0.5f) / zoom + vw * 0.5f + TYN::GetViewOffsetX();
  return x / zoom + TYN::GetViewOffsetX();
}

float HitTestY(float y)
{
  const float vh = (float)TYN::GetVirtualHeight();
  const float zoom = TYN::GetViewZoom();
  if (TYN::GetViewZoomMode() == 1) return (y - vh * 0.5f) / zoom + vh * 0.5f + TYN::GetViewOffsetY();
  return y / zoom + TYN::GetViewOffsetY();
}

// Every virtual joystick, then every virtual button, that the press hits
// captures it; returns whether any did.
template <class Capture>
bool ControlsTakePress(float wx, float wy, Capture capture)
{
  // There is no early exit, so overlapping controls all capture the same press. The capture is a
  // generic callable because sticks and buttons are different classes that share the capturing
  // fields.
  bool taken = false;
  for (int i = 0; i < TYN::kMaxVirtualJoysticks; ++i) {
    cScreenJoystick* stick = TYN::g_pVirtualJoystick[i];
    if (stick && stick->HitTest(wx, wy)) {
      capture(*stick);
      taken = true;
    }
  }
  for (int i = 0; i < TYN::kMaxVirtualButtons; ++i) {
    cScreenButton* button = TYN::g_pVirtualButton[i];
    if (button && button->HitTest(wx, wy)) {
      capture(*button);
      taken = true;
    }
  }
  return taken;
}

TYN::cInputHooks g_hooks = {};

bool PressesBlocked() { return g_hooks.PressesBlocked && g_hooks.PressesBlocked(); }

// A hook that was not registered takes nothing, so the press handlers can ask without testing for
// null.
bool Takes(bool (*taker)(float wx, float wy), float wx, float wy) { return taker && taker(wx, wy); }

// A mouse button other than the left one: presses are ignored while the
// text-entry overlay is active, releases always apply.
void SetMouseButton(unsigned int index, int down, uint32_t bit)
{
  if (index >= TYN::kMaxMice) return;
  if (down == 1 && PressesBlocked()) return;
  cMouse* mouse = TYN::MakeMouseRecord(index);
  if (down) mouse->m_iFlags |= bit;
  else mouse->m_iFlags &= ~bit;
}

int MouseButtonState(uint32_t bit)
{
  // Buttons are read from mouse 0 alone. While its left press belongs to a control, the other
  // buttons read as up too, not just the left one.
  cMouse* mouse = g_mice[0];
  if (!mouse || mouse->IsTaken()) return 0;
  return (mouse->m_iFlags & bit) ? 1 : 0;
}

}  // namespace

void cTouchEvent::Reset() { *this = cTouchEvent(); }

namespace TYN {

void KeyDown(unsigned int key)
{
  if (key >= kMaxKeys) {
    WarnKeyOutOfRange("KeyDown index out of range: ", key);
    return;
  }
  g_keyCurrent[key] = 1;
}

void KeyUp(unsigned int key)
{
  if (key >= kMaxKeys) {
    WarnKeyOutOfRange("KeyUp index out of range: ", key);
    return;
  }
  // A key already down at the last update is released at once. For a press and release between two
  // updates, current is 1 and previous 0, so the release is deferred: the next UpdateInput copies
  // the 1 to previous and then clears current.
  if (g_keyPrevious[key] == 1 || g_keyCurrent[key] != 1) g_keyCurrent[key] = 0;
  else g_keyReleasePending[key] = 1;  // down since the last update: keep it for one frame
}

void CharTyped(unsigned int codePoint)
{
  // Control codes such as backspace (8) and enter (13) are not characters here; they are read as
  // keys. The upper bound is the last Unicode code point.
  if (codePoint < 32 || codePoint > 0x10FFFF) return;
  g_previousChar = 0;
  g_lastChar = codePoint;
}

// Window positions far outside the window (touch records) would overflow
// an int when scaled.
float DeviceToVirtualX(int x)
{
  // Window pixels become device pixels, then a fraction of the viewport, then virtual units. With
  // a window 800 wide, a device and viewport 1600 wide and a virtual width of 100, x = 400 gives
  // 800, then 0.5, then 50. Nothing is clamped, so positions beside the viewport fall below 0 or
  // above the virtual width.
  const float device = (float)((long long)x * GetDeviceWidth()) / (float)GetWindowWidth();
  return (device - GetViewportX()) / GetViewportWidth() * (float)GetVirtualWidth();
}

float DeviceToVirtualY(int y)
{
  const float device = (float)((long long)y * GetDeviceHeight()) / (float)GetWindowHeight();
  return (device - GetViewportY()) / GetViewportHeight() * (float)GetVirtualHeight();
}

void MouseMove(unsigned int index, int x, int y)
{
  if (index >= kMaxMice) return;
  const float vx = DeviceToVirtualX(x);
  const float vy = DeviceToVirtualY(y);
  // Tested before the record is made, so the first move of an index creates its mouse without
  // moving the shared pointer. A mouse dragging a control does not move the pointer either, though
  // its own position below still follows.
  if (g_mice[index] && !g_mice[index]->IsTaken()) {
    g_pointerX = vx;
    g_pointerY = vy;
  }
  cMouse* mouse = MakeMouseRecord(index);
  mouse->m_fX = vx;
  mouse->m_fY = vy;
}

void MouseLeftButton(unsigned int index, int down)
{
  if (index >= kMaxMice) return;
  cMouse* mouse = MakeMouseRecord(index);
  if (!down) {
    // The taken mark lasts exactly as long as the left press, so both bits go together. This comes
    // ahead of the blocking test, so a release gets through while presses are blocked.
    mouse->m_iFlags &= ~(cMouse::kLeft | cMouse::kTaken);
    return;
  }
  mouse->m_iFlags |= cMouse::kLeft;

  // The press is tested where the mouse last moved to.
  const float wx = HitTestX(mouse->m_fX);
  const float wy = HitTestY(mouse->m_fY);
  // The left bit is already set by now, unlike for the other buttons: blocking keeps the press
  // from the advert, the controls and the edit boxes, but the button still reads as down.
  if (PressesBlocked()) return;

  // The three groups are asked in turn without stopping at the first taker, so one press can reach
  // several of them; a single taker is enough to mark it taken.
  if (Takes(g_hooks.AdvertTakesPress, wx, wy)) mouse->SetTaken();
  if (ControlsTakePress(wx, wy, [mouse](auto& control) { control.m_pCapturingMouse = mouse; }))
    mouse->SetTaken();
  if (Takes(g_hooks.EditBoxesTakeMousePress, wx, wy)) mouse->SetTaken();
}

void MouseRightButton(unsigned int index, int down) { SetMouseButton(index, down, cMouse::kRight); }
void MouseMiddleButton(unsigned int index, int down) { SetMouseButton(index, down, cMouse::kMiddle); }
void MouseFourthButton(unsigned int index, int down) { SetMouseButton(index, down, cMouse::kFourth); }
void MouseFifthButton(unsigned int index, int down) { SetMouseButton(index, down, cMouse::kFifth); }

void MouseWheel(unsigned int index, float delta)
{
  if (index >= kMaxMice) return;
  // A running sum that is not reset. GetRawMouseWheelDelta subtracts the sum saved by UpdateInput,
  // so several wheel events in a frame add up.
  MakeMouseRecord(index)->m_fWheel += delta;
}

cTouchEvent* FindTouch(unsigned int id)
{
  const unsigned int stored = StoredTouchId(id);
  for (cTouchEvent& touch : g_touches) {
    if (touch.m_bInUse && touch.m_iID == stored) return &touch;
  }
  return nullptr;
}

// The slot of a new press: the slot in use with this id is reset and reused,
// else the highest free slot; null when all are in use.
static cTouchEvent* GetOrCreateTouch(unsigned int id)
{
  // A slot with this id can still be in use when its finger presses again before UpdateInput has
  // freed the released touch. Otherwise slots fill from the top: with an empty table the first
  // finger gets slot 9, the second slot 8.
  const unsigned int stored = StoredTouchId(id);
  cTouchEvent* slot = FindTouch(id);
  if (slot) {
    slot->Reset();
  } else {
    for (int i = (int)kMaxTouches - 1; i >= 0 && !slot; --i) {
      if (!g_touches[i].m_bInUse) slot = &g_touches[i];
    }
    if (!slot) return nullptr;
  }
  slot->m_bInUse = 1;
  slot->m_iID = stored;
  return slot;
}

void TouchPressed(unsigned int id, int x, int y)
{
  const float vx = DeviceToVirtualX(x);
  const float vy = DeviceToVirtualY(y);
  const float wx = HitTestX(vx);
  const float wy = HitTestY(vy);
  // A blocked press claims no slot, so the later move and release of a new finger find nothing and
  // are ignored. The same happens to an eleventh finger below.
  if (PressesBlocked()) return;

  cTouchEvent* touch = GetOrCreateTouch(id);
  if (!touch) return;

  if (Takes(g_hooks.AdvertTakesPress, wx, wy)) touch->SetCaptured();
  if (ControlsTakePress(wx, wy, [touch](auto& control) { control.m_pCapturingTouch = touch; }))
    touch->SetCaptured();
  if (Takes(g_hooks.EditBoxesTakeTouchPress, wx, wy)) touch->SetCaptured();

  // The capture must be settled first, since a press on a control must not move the pointer.
  if (!touch->IsCaptured()) {
    g_pointerX = vx;
    g_pointerY = vy;
  }
  touch->m_iState = cTouchEvent::kDown;
  touch->m_fStartX = touch->m_fCurrentX = touch->m_fPrevX = vx;
  touch->m_fStartY = touch->m_fCurrentY = touch->m_fPrevY = vy;
  touch->m_bReleased = 0;
  touch->m_fStartTime = GetRunTime();
}

void TouchMoved(unsigned int id, int x, int y)
{
  const float vx = DeviceToVirtualX(x);
  const float vy = DeviceToVirtualY(y);
  cTouchEvent* touch = FindTouch(id);
  // A released touch stays in its slot until the next UpdateInput; moves arriving in between must
  // not alter its final position.
  if (!touch || touch->IsReleased()) return;
  if (!touch->IsCaptured()) {
    g_pointerX = vx;
    g_pointerY = vy;
  }
  touch->m_fPrevX = touch->m_fCurrentX;
  touch->m_fPrevY = touch->m_fCurrentY;
  touch->m_fCurrentX = vx;
  touch->m_fCurrentY = vy;
  const float dx = vx - touch->m_fStartX;
  const float dy = vy - touch->m_fStartY;
  // The distance is taken from the start point and compared squared, so a drag begins beyond 6
  // virtual units: an offset of 3, 4 gives 25 and changes nothing, 5, 4 gives 41 and drags. A held
  // touch can become dragged as well, and it does not go back when the finger returns.
  if (dx * dx + dy * dy > 36.0f) touch->m_iState = cTouchEvent::kDragged;
}

void TouchReleased(unsigned int id, int x, int y)
{
  const float vx = DeviceToVirtualX(x);
  const float vy = DeviceToVirtualY(y);
  cTouchEvent* touch = FindTouch(id);
  if (!touch) return;
  if (!touch->IsCaptured()) {
    g_pointerX = vx;
    g_pointerY = vy;
  }
  // A touch still in the down state ends as a tap; one already held or dragged keeps that state,
  // so the kind of gesture can be read after the release.
  if (touch->m_iState == cTouchEvent::kDown) touch->m_iState = cTouchEvent::kTapped;
  touch->m_fPrevX = touch->m_fCurrentX;
  touch->m_fPrevY = touch->m_fCurrentY;
  touch->m_fCurrentX = vx;
  touch->m_fCurrentY = vy;
  // The slot is only marked here. UpdateInput frees it, which leaves the game time to read the
  // finished touch.
  touch->m_bReleased = 1;
  touch->m_fDuration = GetRunTime() - touch->m_fStartTime;
}

void SetInputHooks(const cInputHooks& hooks) { g_hooks = hooks; }

void UpdateInput()
{
  for (int i = 0; i < kMaxJoysticks; ++i) {
    if (cJoystick* joystick = GetJoystickSlot(i)) joystick->Update();
  }
  // The controls follow raw pointers to their capturing mouse and touch, so they update before
  // released touches are reset further down.
  for (int i = 0; i < kMaxVirtualJoysticks; ++i) {
    if (g_pVirtualJoystick[i]) g_pVirtualJoystick[i]->Update();
  }
  for (int i = 0; i < kMaxVirtualButtons; ++i) {
    if (g_pVirtualButton[i]) g_pVirtualButton[i]->Update();
  }

  cSoundMgr::UpdateSounds();

  const float now = GetRunTime();
  for (cTouchEvent& touch : g_touches) {
    if (!touch.m_bInUse) continue;
    touch.m_fDuration = now - touch.m_fStartTime;
    // Only an undecided touch turns into a hold, after more than one second; a drag stays a drag
    // however long it lasts.
    if (!touch.m_bReleased && touch.m_iState == cTouchEvent::kDown && touch.m_fDuration > 1.0f)
      touch.m_iState = cTouchEvent::kHeld;
  }
  for (cTouchEvent& touch : g_touches) {
    if (touch.m_bInUse && touch.m_bReleased) touch.Reset();
  }

  for (cMouse* mouse : g_mice) {
    if (!mouse) continue;
    // The previous bits are rebuilt from the current ones, so a press or release shows as a
    // difference between the two until the next update. The taken bit passes through unchanged.
    uint32_t flags = mouse->m_iFlags & ~(cMouse::kPrevLeft | cMouse::kPrevRight | cMouse::kPrevMiddle |
                                         cMouse::kPrevFourth | cMouse::kPrevFifth);
    if (flags & cMouse::kLeft) flags |= cMouse::kPrevLeft;
    if (flags & cMouse::kRight) flags |= cMouse::kPrevRight;
    if (flags & cMouse::kMiddle) flags |= cMouse::kPrevMiddle;
    if (flags & cMouse::kFourth) flags |= cMouse::kPrevFourth;
    if (flags & cMouse::kFifth) flags |= cMouse::kPrevFifth;
    mouse->m_iFlags = flags;
    mouse->m_fPrevWheel = mouse->m_fWheel;
  }

  // Must run before the shifts below: once previous equals current, GetRawKeyPressed answers 0 and
  // a typed character no longer looks new.
  if (g_hooks.UpdateTextInput) g_hooks.UpdateTextInput();

  g_previousChar = g_lastChar;

  for (unsigned int key = 0; key < kMaxKeys; ++key) {
    // Previous is copied before a deferred release is applied, so the frame after a quick tap sees
    // previous 1 and current 0, an ordinary release.
    g_keyPrevious[key] = g_keyCurrent[key];
    if (g_keyReleasePending[key]) {
      g_keyCurrent[key] = 0;
      g_keyReleasePending[key] = 0;
    }
  }
}

int GetRawKeyState(unsigned int key) { return key < kMaxKeys ? g_keyCurrent[key] : 0; }

int GetRawKeyPressed(unsigned int key)
{
  return (key < kMaxKeys && g_keyCurrent[key] == 1 && g_keyPrevious[key] == 0) ? 1 : 0;
}

// Meant to be called once a frame for its key, also while the key is up, since that is when the
// timer returns to 0 for the next press. With a frame time of 0.03 the press acts and sets 0.5,
// the 17th later call repeats, and then every second call does. Overshoot is dropped, so a long
// frame yields one repeat at most.
bool KeyRepeatActs(float& timer, unsigned int key, float frameTime)
{
  constexpr float kFirstRepeat = 0.5f, kRepeatPeriod = 0.05f;
  bool repeats = false;
  if (GetRawKeyState(key)) {
    if (timer > 0) {
      timer -= frameTime;
      if (timer <= 0) {
        timer = kRepeatPeriod;
        repeats = true;
      }
    }
  } else {
    timer = 0;
  }
  if (!GetRawKeyPressed(key) && !repeats) return false;
  // After a repeat the timer already holds the short period and is kept; it is 0 here on a fresh
  // press, which starts the long first delay.
  if (timer <= 0) timer = kFirstRepeat;
  return true;
}

unsigned int GetLastChar() { return g_lastChar; }
unsigned int GetPreviousChar() { return g_previousChar; }
float GetPointerX() { return g_pointerX; }
float GetPointerY() { return g_pointerY; }
// Unlike the pointer and the button getters, the raw position ignores whether a control took the
// press. It is 0 until mouse 0 has had an event.
float GetRawMouseX() { return g_mice[0] ? g_mice[0]->m_fX : 0.0f; }
float GetRawMouseY() { return g_mice[0] ? g_mice[0]->m_fY : 0.0f; }
int GetRawMouseLeftState() { return MouseButtonState(cMouse::kLeft); }
int GetRawMouseRightState() { return MouseButtonState(cMouse::kRight); }
int GetRawMouseMiddleState() { return MouseButtonState(cMouse::kMiddle); }
int GetRawMouseFourthState() { return MouseButtonState(cMouse::kFourth); }
int GetRawMouseFifthState() { return MouseButtonState(cMouse::kFifth); }

float GetRawMouseWheelDelta() { return g_mice[0] ? g_mice[0]->m_fWheel - g_mice[0]->m_fPrevWheel : 0.0f; }

void ClearKeyStates()
{
  // Typed characters, mice and touches are left alone. A key physically held at this moment reads
  // as up until its next KeyDown.
  std::memset(g_keyCurrent, 0, sizeof(g_keyCurrent));
  std::memset(g_keyPrevious, 0, sizeof(g_keyPrevious));
  std::memset(g_keyReleasePending, 0, sizeof(g_keyReleasePending));
}

cMouse* GetMouseRecord(unsigned int index) { return index < kMaxMice ? g_mice[index] : nullptr; }

cMouse* MakeMouseRecord(unsigned int index)
{
  if (index >= kMaxMice) return nullptr;
  // Existing records are returned as they are, so pointers handed out earlier stay valid.
  if (!g_mice[index]) g_mice[index] = new cMouse();
  return g_mice[index];
}

// The slot may be free; check that it is in use before reading its position or state.
cTouchEvent* GetTouchSlot(unsigned int slot) { return slot < kMaxTouches ? &g_touches[slot] : nullptr; }

}  // namespace TYN
