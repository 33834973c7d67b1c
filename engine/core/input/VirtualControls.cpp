// The on-screen virtual joysticks and buttons: captured by the mouse and
// touch presses that hit them, updated by the input update, drawn by the
// front 2D pass.
#include "core/display/Display.h"
#include "core/input/Input.h"
#include "core/input/Joystick.h"
#include "scene2d/Sprite.h"
#include "scene2d/Text.h"

#include <cmath>

namespace TYN {
cScreenJoystick* g_pVirtualJoystick[kMaxVirtualJoysticks] = {};
cScreenButton* g_pVirtualButton[kMaxVirtualButtons] = {};
}  // namespace TYN

bool cScreenControl::HitTest(cSprite* firstSprite, float x, float y) const
{
  return m_bActive && firstSprite && firstSprite->HitTest(x, y);
}

void cScreenControl::DropReleasedCapturers()
{
  if (m_pCapturingMouse && !m_pCapturingMouse->IsLeftDown()) m_pCapturingMouse = nullptr;
  if (m_pCapturingTouch && m_pCapturingTouch->IsReleased()) m_pCapturingTouch = nullptr;
}

void cScreenJoystick::Update()
{
  if (!m_bActive || !m_pBaseSprite) {
    m_fX = m_fY = 0;
    return;
  }
  const float centreX = m_pBaseSprite->GetXByOffset();
  const float centreY = m_pBaseSprite->GetYByOffset();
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
  const float radius = m_pBaseSprite->GetWidth() * 0.5f;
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

void cScreenJoystick::Draw()
{
  if (!m_bVisible || !m_pBaseSprite) return;
  m_pBaseSprite->Draw();
  if (!m_pStickSprite) return;
  const float reach = m_pBaseSprite->GetWidth() * 0.125f;
  m_pStickSprite->SetPositionByOffset(
      m_pBaseSprite->GetXByOffset() + m_fX * reach,
      m_pBaseSprite->GetYByOffset() + m_fY * reach * TYN::GetAspectCorrection());
  m_pStickSprite->Draw();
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

void cScreenButton::Draw()
{
  if (!m_bVisible) return;
  if (cSprite* sprite = m_bDown == 1 ? m_pDownSprite : m_pUpSprite) sprite->Draw();
  if (!m_pLabel || !m_pUpSprite) return;
  const float height = m_pUpSprite->GetHeight();
  const float centreX = m_pUpSprite->GetX() + m_pUpSprite->GetWidth() * 0.5f;
  const float centreY = m_pUpSprite->GetY() + height * 0.5f;
  m_pLabel->SetAlignment(1);
  m_pLabel->SetPosition(centreX, centreY - height * 0.125f);
  m_pLabel->SetSize(height * 0.25f);
  m_pLabel->Draw();
}
