// The sprite commands: sprites by ID in the sprite table, each entered in
// the sprite manager's draw list while it exists.
#include "core/base/Error.h"
#include "core/base/String.h"
#include "render/Image.h"
#include "scene2d/Sprite.h"
#include "scene2d/SpriteMgr.h"

namespace TYN {

// Carries out the sprite commands by turning an ID into a sprite and passing the call on to it.
// CreateSprite enters a new sprite in both this table and the sprite manager's draw list, and
// DeleteSprite takes it out of both, so the two must be kept in step. The getters and setters go
// through FindSprite, which reports an unknown ID; a setter then does nothing and a getter returns
// 0.
cIdTable<cSprite> g_Sprites(cIdBuckets::kSprites);

namespace {

// Reports "<before><id><after>".
void ReportWithId(const char* before, unsigned int id, const char* after)
{
  cString text(before);
  text.AppendUInt(id);
  text.Append(after);
  ReportError(text);
}

// The sprite under the ID, or null after "Sprite <id> does not exist".
cSprite* FindSprite(unsigned int id)
{
  cSprite* sprite = g_Sprites.GetItem(id);
  if (!sprite) ReportWithId("Sprite ", id, " does not exist");
  return sprite;
}

// A result of 0 can be a real value or a missing sprite; GetSpriteExists tells them apart without
// a message.
template <class Get>
float GetValue(unsigned int id, Get get)
{
  cSprite* sprite = FindSprite(id);
  return sprite ? get(*sprite) : 0.0f;
}

}  // namespace

// All checks come before the sprite is made, so a refused call leaves nothing to undo. Image 0
// means a sprite without an image.
void CreateSprite(unsigned int spriteId, unsigned int imageId)
{
  cImage* image = nullptr;
  if (imageId != 0) {
    image = g_Images.GetItem(imageId);
    if (!image) {
      cString text;
      text.Format("Failed to create sprite %u, Image %u does not exist", spriteId, imageId);
      ReportError(text);
      return;
    }
  }
  if (spriteId == 0) {
    ReportErrorText("Failed to create sprite 0, ID must be greater than 0");
    return;
  }
  if (g_Sprites.GetItem(spriteId)) {
    ReportWithId("Failed to create sprite ", spriteId, ", ID already exists");
    return;
  }
  cSprite* sprite = new cSprite(image);
  sprite->SetID(spriteId);
  g_Sprites.AddItem(sprite, spriteId);
  g_SpriteMgr.AddSprite(sprite);
}

void DeleteSprite(unsigned int spriteId)
{
  // Both the table and the draw list must let go of the sprite before it is deleted, or they would
  // keep a dangling pointer. An unknown ID is ignored without a message.
  cSprite* sprite = g_Sprites.RemoveItem(spriteId);
  if (!sprite) return;
  g_SpriteMgr.RemoveSprite(sprite);
  delete sprite;
}

int GetSpriteExists(unsigned int spriteId) { return g_Sprites.GetItem(spriteId) ? 1 : 0; }

float GetSpriteX(unsigned int spriteId)
{
  return GetValue(spriteId, [](cSprite& s) { return s.GetX(); });
}

float GetSpriteY(unsigned int spriteId)
{
  return GetValue(spriteId, [](cSprite& s) { return s.GetY(); });
}

float GetSpriteWidth(unsigned int spriteId)
{
  return GetValue(spriteId, [](cSprite& s) { return s.GetWidth(); });
}

float GetSpriteHeight(unsigned int spriteId)
{
  return GetValue(spriteId, [](cSprite& s) { return s.GetHeight(); });
}

void SetSpritePosition(unsigned int spriteId, float x, float y)
{
  if (cSprite* sprite = FindSprite(spriteId)) sprite->SetPosition(x, y);
}

void SetSpriteSize(unsigned int spriteId, float width, float height)
{
  if (cSprite* sprite = FindSprite(spriteId)) sprite->SetSize(width, height, true);
}

void SetSpriteScale(unsigned int spriteId, float scaleX, float scaleY)
{
  // Uses the variant that holds the top-left corner, the point SetSpritePosition places, so
  // scaling does not change what GetSpriteX and GetSpriteY return.
  if (cSprite* sprite = FindSprite(spriteId)) sprite->SetScaleKeepCorner(scaleX, scaleY);
}

void SetSpriteColor(unsigned int spriteId, unsigned int red, unsigned int green, unsigned int blue,
                    unsigned int alpha)
{
  // The channels are unsigned, so a caller's -1 arrives as 4294967295 and is limited to 255.
  if (cSprite* sprite = FindSprite(spriteId)) sprite->SetColor(red, green, blue, alpha);
}

void SetSpriteColorAlpha(unsigned int spriteId, unsigned int alpha)
{
  if (cSprite* sprite = FindSprite(spriteId)) sprite->SetAlpha(alpha);
}

// The image is looked up first, so an unknown one leaves the sprite as it was; ID 0 removes the
// image. Passing false leaves the physics shape alone, unlike SetSpriteSize, which passes true.
void SetSpriteImage(unsigned int spriteId, unsigned int imageId)
{
  cImage* image = nullptr;
  if (imageId != 0) {
    image = g_Images.GetItem(imageId);
    if (!image) {
      ReportWithId("Image ", imageId, " does not exist");
      return;
    }
  }
  if (cSprite* sprite = FindSprite(spriteId)) sprite->SetImage(image, false);
}

void SetSpriteUVOffset(unsigned int spriteId, float u, float v)
{
  if (cSprite* sprite = FindSprite(spriteId)) sprite->SetUVOffset(u, v);
}

void SetSpriteUVScale(unsigned int spriteId, float scaleU, float scaleV)
{
  if (cSprite* sprite = FindSprite(spriteId)) sprite->SetUVScale(scaleU, scaleV);
}

void SetSpriteVisible(unsigned int spriteId, int visible)
{
  // Negative values hide the sprite just as 0 does.
  if (cSprite* sprite = FindSprite(spriteId)) sprite->SetVisible(visible > 0 ? 1 : 0);
}

void DrawSprite(unsigned int spriteId)
{
  if (cSprite* sprite = FindSprite(spriteId)) sprite->Draw();
}

}  // namespace TYN
