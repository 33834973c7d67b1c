// The on-screen virtual joysticks and buttons: captured by the mouse and
// touch presses that hit them, updated by the input update. The 2D scene
// draws them in the front 2D pass, and gives what they read of their sprites.
#include "core/display/Display.h"
#include "core/input/Input.h"
#include "core/input/Joystick.h"

#include <cmath>

namespace TYN {
cScreenJoystick* g_pVirtualJoystick[kMaxVirtualJoysticks] = {};
cScreenButton* g_pVirtualButton[kMaxVirtualButtons] = {};

namespace {
cScreenControlSprites g_ControlSprites = {};
}  // namespace

void SetScreenControlSprites(const cScreenControlSprites& sprites) { g_ControlSprites = sprites; }
}  // namespace TYN

bool cScreenControl::HitTest(cSprite* firstSprite, float x, float y) const
{
  return m_bActive && firstSprite && TYN::g_ControlSprites.HitTest &&
         TYN::g_ControlSprites.HitTest(firstSprite, x, y);
}

void cScreenControl::DropReleasedCapturers()
{
  if (m_pCapturingMouse && !m_pCapturingMouse->IsLeftDown()) m_pCapturingMouse = nullptr;
  if (m_pCapturingTouch && m_pCapturingTouch->IsReleased()) m_pCapturingTouch = nullptr;
}

void cScreenJoystick::Update()
{
  if (!m_bActive || !m_pBaseSprite || !TYN::g_ControlSprites.GetPlacement) {
    m_fX = m_fY = 0;
    return;
  }
  float centreX = 0, centreY = 0, width = 0;
  TYN::g_ControlSprites.GetPlacement(m_pBaseSprite, centreX, centreY, width);
  float pointX = centreX, pointY = centreY;
  DropReleasedCapturers();
  if (m_pCapturingMouse) {
    pointX = m_pCapturingMouse->GetX();
    pointY = m_pCapturingMouse->GetY();
  }
  if (m_pCapturingTouch) {
    pointX = m_pCapturingTouch->GetCurrentX();
    pointY = m_pCapturingTouch->GetCurrentY();
  }
  const float radius = width * 0.5f;
  float dx = (pointX - centreX) / radius;
  float dy = ((pointY - centreY) / TYN::GetAspectCorrection()) / radius;
  const float squared = dx * dx + dy * dy;
  if (squared > 1) {
    const float length = std::sqrt(squared);
    dx /= length;
    dy /= length;
  }
  m_fX = dx;
  m_fY = dy;
}

void cScreenButton::Update()
{
  if (!m_bActive) {
    m_bPrevDown = m_bDown = 0;
    return;
  }
  DropReleasedCapturers();
  const bool held = m_pCapturingMouse || m_pCapturingTouch;
  m_bPrevDown = m_bDown;
  m_bDown = held ? 1 : 0;
}
