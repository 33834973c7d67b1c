// The drawing of the on-screen virtual joysticks and buttons, in the front 2D
// pass; their input lives with the input, which reads their sprites through
// what Sprite.cpp gives it.
#include "core/display/Display.h"
#include "core/input/Joystick.h"
#include "scene2d/Sprite.h"
#include "scene2d/Text.h"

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
