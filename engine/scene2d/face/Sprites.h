// The engine's face: sprites, kept under IDs and drawn depth-sorted by the
// sprite manager in front of the 3D scene (depth 5000 and less) or behind it.
// Positions and sizes are in virtual units; a sprite is placed by its
// top-left corner.
#pragma once

namespace TYN {

// imageId 0: no image.
void CreateSprite(unsigned int spriteId, unsigned int imageId);
void DeleteSprite(unsigned int spriteId);
int GetSpriteExists(unsigned int spriteId);
float GetSpriteX(unsigned int spriteId);
float GetSpriteY(unsigned int spriteId);
float GetSpriteWidth(unsigned int spriteId);
float GetSpriteHeight(unsigned int spriteId);
void SetSpritePosition(unsigned int spriteId, float x, float y);
void SetSpriteSize(unsigned int spriteId, float width, float height);
void SetSpriteScale(unsigned int spriteId, float scaleX, float scaleY);
void SetSpriteColor(unsigned int spriteId, unsigned int red, unsigned int green, unsigned int blue,
                    unsigned int alpha);
void SetSpriteColorAlpha(unsigned int spriteId, unsigned int alpha);
void SetSpriteImage(unsigned int spriteId, unsigned int imageId);
void SetSpriteUVOffset(unsigned int spriteId, float u, float v);
void SetSpriteUVScale(unsigned int spriteId, float scaleU, float scaleV);
void SetSpriteVisible(unsigned int spriteId, int visible);
void DrawSprite(unsigned int spriteId);

}  // namespace TYN
