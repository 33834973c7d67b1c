// 2D sprite. The drawing and update code comes with the 2D scene; for now the
// type has its full call surface with empty bodies (pending/Sprite.cpp).
#pragma once

#include "core/base/IdTable.h"

class cImage;

class cSprite {
 public:
  cSprite();
  explicit cSprite(const char* fileName);
  ~cSprite();

  void SetImage(cImage* image, bool updateShape = true);
  void SetSize(float width, float height, bool updateShape = true);
  float GetWidth() const;
  float GetHeight() const;
  float GetX() const;
  float GetY() const;
  float GetXByOffset() const;
  float GetYByOffset() const;
  void SetPosition(float x, float y);
  void SetPositionByOffset(float x, float y);
  void SetDepth(int depth);
  void SetColor(unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha);
  void SetTransparency(int mode);
  void FixToScreen(int mode);
  bool GetVisible() const;
  void SetVisible(int visible);
  bool HitTest(float x, float y);
  void Draw();
  void Update(float dt);
  void OnImageDeleted(cImage* image);

  // Serial number given at creation; images key their sprite users by it.
  unsigned int GetCreated() const { return m_created; }

 private:
  unsigned int m_created = 0;
};

namespace TYN {
// The sprite table of the sprite commands.
extern cIdTable<cSprite> g_Sprites;
}  // namespace TYN
