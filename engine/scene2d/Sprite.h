// cSprite: the engine's 2D drawable, a textured or plain-coloured rectangle.
//
// Coordinates are virtual-resolution units with the origin at the top left
// and y growing downward. The stored position is that of the offset point
// (the centre unless set otherwise); the commands place and report the
// top-left corner. A sprite lives in world coordinates, which pass through
// the 2D view before drawing, unless it is fixed to the screen. Angles are
// given in degrees and kept in radians. Rotation multiplies y by the stretch
// factor (display aspect over the virtual aspect) so that shapes survive
// non-square virtual pixels.
//
// Sprites made by the commands are drawn through the sprite manager's
// batches (scene2d/SpriteMgr.h); Draw draws one sprite at once by itself.
// Animation frames and the per-frame update are in SpriteAnimation.cpp, the
// physics body and shapes in SpriteShapes.cpp, the bone poses of sprites on
// 2D skeletons in Skeleton2D.cpp.
//
// Physics units: a point (x, y) is (x P, y / k P) in the physics world, P the
// physics scale and k the stretch factor. The sprite owns its shapes; the
// fixtures of its body use those very shapes (never copies), so a fixture's
// shape tells which sprite shape it was made from.
#pragma once

#include "core/base/IdTable.h"
#include "core/base/String.h"
#include "render/Image.h"
#include "scene2d/face/Sprites.h"

class cImage;
class cShader;
class cSkeleton2D;
class cFontImage;
class b2Body;
class b2Shape;
struct Bone2D;
struct OutlinePoint;

// One animation frame: a rectangle of an image's root texture.
struct SpriteFrame {
  float uLeft = 0, vTop = 0, uRight = 0, vBottom = 0;
  int width = 0, height = 0;  // pixels
  cImage* image = nullptr;
};

class cSprite final : public cImageListener {
 public:
  // Bits of the flags.
  enum : unsigned int {
    kVisible = 0x1,
    kUpdated = 0x2,
    kWidthFromImage = 0x4,
    kHeightFromImage = 0x8,
    kDepthChanged = 0x10,
    kTextureChanged = 0x20,
    kTransparencyChanged = 0x40,
    kOffsetSet = 0x80,
    kLoop = 0x100,
    kPlaying = 0x200,
    kImageNotOwned = 0x400,
    kKeepCorner = 0x1000,
    kWorld = 0x2000,
    kFlipH = 0x4000,
    kFlipV = 0x8000,
    kSnap = 0x10000,
    kTrackImages = 0x20000,
    kTransparencySet = 0x40000,
    kCustomShader = 0x80000,
  };
  enum { kStages = 8 };

  // 10 x 10 units without an image (height through the stretch factor),
  // top-left corner at (0, 0).
  cSprite();
  // Shows the image (not owned), at the image's size.
  explicit cSprite(cImage* image);
  // Owns a new image loaded from the file.
  explicit cSprite(const cString& fileName);
  ~cSprite();
  cSprite(const cSprite&) = delete;
  cSprite& operator=(const cSprite&) = delete;

  // --- plain reads ---

  // The top-left corner.
  float GetX() const { return m_fX - m_fOffsetX; }
  float GetY() const { return m_fY - m_fOffsetY; }
  // The offset point (the stored position).
  float GetXByOffset() const { return m_fX; }
  float GetYByOffset() const { return m_fY; }
  float GetWidth() const { return m_fWidth; }
  float GetHeight() const { return m_fHeight; }
  int GetDepth() const { return m_iDepth; }
  bool GetVisible() const { return (m_iFlags & kVisible) != 0; }
  int GetTransparency() const { return m_iTransparency; }
  cImage* GetImage() const { return m_pImage; }
  unsigned int GetImageID() const { return m_iImageID; }
  int GetFrameCount() const { return m_iFrameCount; }
  // 1-based; 0 without frames.
  int GetCurrentFrame() const { return m_iFrameCount > 0 ? m_iCurrentFrame + 1 : 0; }
  bool GetPlaying() const { return (m_iFlags & kPlaying) != 0; }
  const SpriteFrame* GetFrames() const { return m_pFrames; }
  // True when any of the texture stages 1 to 7 holds an image.
  bool UsesExtraStages() const;
  cShader* GetShader() const { return m_pShader; }
  unsigned int GetID() const { return m_iID; }
  unsigned int GetFlags() const { return m_iFlags; }
  // red << 24 | green << 16 | blue << 8 | alpha.
  unsigned int GetColor() const { return m_iColour; }
  // Radians in [0, 2 pi).
  float GetAngleRad() const { return m_fAngle; }
  bool IsInDrawList() const { return m_bInDrawList != 0; }
  void SetInDrawList(bool in) { m_bInDrawList = in ? 1 : 0; }
  // Set by every change to what the sprite's vertices, visibility, scissor
  // or stages depend on; the sprite manager clears it when it has taken
  // them. A new sprite starts changed.
  bool GetDrawChanged() const { return m_bDrawChanged != 0; }
  void ClearDrawChanged() { m_bDrawChanged = 0; }
  // Serial number given at creation; images key their sprite users by it,
  // and the draw list orders sprites by it.
  unsigned int GetCreated() const { return m_iSerial; }

  // --- setters without side effects ---

  void SetID(unsigned int id) { m_iID = id; }
  void SetBone(Bone2D* bone)
  {
    m_pBone = bone;
    m_bDrawChanged = 1;
  }
  Bone2D* GetBone() const { return m_pBone; }
  // The 2D skeleton that shows the sprite; the sprite's destructor tells it.
  void SetSkeleton(cSkeleton2D* skeleton)
  {
    m_pSkeleton = skeleton;
    m_bDrawChanged = 1;
  }
  cSkeleton2D* GetSkeleton() const { return m_pSkeleton; }
  void SetVisible(int visible);
  // Non-zero fixes the sprite to the screen; 0 places it in world coordinates.
  void FixToScreen(int mode);
  // Above 0: vertices snap to whole device pixels.
  void SetSnap(int mode);
  void SetUVBorder(float border);
  void SetUVOffset(float u, float v);
  // Texture coordinates are divided by the scale (each at least 0.0001).
  void SetUVScale(float scaleU, float scaleV);
  // The scissor rectangle in the sprite's coordinate space; all 0 = none.
  void SetScissor(float x1, float y1, float x2, float y2);

  // --- geometry ---

  // Places the top-left corner.
  void SetPosition(float x, float y);
  // Places the offset point.
  void SetPositionByOffset(float x, float y);
  // The offset point, measured from the top-left corner.
  void SetOffset(float offsetX, float offsetY);
  // Both below 0: the image's (or frame's) pixel size, 10 without an image;
  // one below 0 keeps the image's aspect. At least 0.00001 each. The offset
  // point moves to the centre unless an offset was set.
  void SetSize(float width, float height, bool updateShape = true);
  // Scales the unscaled size about the offset point.
  void SetScale(float scaleX, float scaleY);
  // Scales the unscaled size; the top-left corner stays.
  void SetScaleKeepCorner(float scaleX, float scaleY);
  void SetAngle(float degrees);
  void SetAngleRad(float radians);
  void SetFlip(int horizontal, int vertical);
  // 0 is the front, 10000 the back; not clamped.
  void SetDepth(int depth);

  // --- colour and transparency ---

  // Each channel above 255 becomes 255.
  void SetColor(unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha);
  void SetAlpha(unsigned int alpha);
  // 0 opaque, 1 alpha blending, 2 additive; from now on no longer derived.
  void SetTransparency(int mode);
  // Derives the mode from the colour's alpha and the images' transparent
  // pixels, unless it was set explicitly.
  void UpdateTransparency();

  // --- images and shader ---

  // Shows the image (null for none) without owning it; drops the animation
  // frames.
  void SetImage(cImage* image, bool updateShape = true);
  // As SetImage, keeping the frames and the image registrations.
  void SetFrameImage(cImage* image, bool updateShape);
  // The image of texture stage 1 to 7 (null for none).
  void SetStageImage(unsigned int stage, cImage* image);
  cImage* GetStageImage(unsigned int stage) const;
  // A shader of the caller's choice (kept when the image changes); null
  // goes back to the built-in ones.
  void SetShader(cShader* shader);
  // Above 0: the sprite registers as a user of its images, so deleting one
  // tells the sprite.
  void SetImageUserTracking(int mode);
  // Called by the destructor of an image this sprite is registered with.
  void OnImageDeleted(cImage* image) override;
  // Shows a font glyph, holding a reference on it, at its pixel size times
  // the scale in virtual units; null drops the glyph (size 0).
  void SetGlyph(cFontImage* glyph, float scale);
  cFontImage* GetGlyph() const { return m_pGlyph; }

  // --- drawing ---

  // The bounding circle reaches the visible area.
  bool IsOnScreen() const;
  // The scissor in device pixels; all 0 without a scissor.
  void GetScissorPixels(int* x, int* y, int* width, int* height) const;
  // Writes the four vertices (top-left, bottom-left, top-right, bottom-right)
  // as 12 floats x, y, z, 8 floats u, v and 16 bytes red, green, blue,
  // alpha; any array may be null. Nothing for an invisible sprite. Adds to
  // the pixel-fill count.
  void GetVertexData(float* positions, float* uvs, unsigned char* colours) const;
  // The same vertices, also for an invisible sprite, without counting the
  // fill.
  void WriteVertices(float* positions, float* uvs, unsigned char* colours) const;
  // The device pixels the sprite's rectangle covers, as the fill count adds.
  unsigned int GetPixelFill() const;
  // Draws the sprite at once, by itself.
  void Draw();
  // Whether a point in world coordinates lies inside the sprite.
  bool HitTest(float x, float y) const;

  // --- animation frames ---

  // Replaces the frames by a grid of frameCount frames of the given pixel
  // size cut from the image, row by row from its top left.
  void SetAnimation(int frameWidth, int frameHeight, int frameCount);
  // Appends up to count grid frames cut from any image.
  void AppendAnimationFrames(cImage* image, int frameWidth, int frameHeight, int count);
  // Frees the frames and stops the animation.
  void ClearAnimationFrames();
  // Shows frame number frame (1-based, clamped with a message).
  void SetFrame(int frame);
  // Plays the frames start to end (1-based, clamped; end below start runs
  // backward) at framesPerSecond, looping or stopping at end. A rate of 0
  // or less plays nothing.
  void PlayAnimation(float framesPerSecond, int start, int end, bool loop);

  // --- the per-frame update: follows the body, steps the animation ---
  void Update(float dt);
  void UpdateAnimation(float dt);

  // --- physics body and shapes ---

  enum ShapeType { kShapeNone = 0, kShapeBox = 1, kShapeCircle = 2, kShapePolygon = 3 };
  // Builds (box, circle, or polygon from the image's outline) or removes
  // (type 0) a shape: shapeIndex -1 the main shape after removing every
  // extra shape, 0 the main shape, n >= 1 extra shape n.
  void SetShape(int type, int shapeIndex);
  // Adds a shape, owned by the sprite from now on, as the next extra shape;
  // with a body, a fixture is made for it.
  void AddExtraShape(b2Shape* shape);
  void ClearExtraShapes();
  // Gives the sprite a body of the physics world (type 0 static, 1
  // kinematic, 2 dynamic; other types are refused) at its offset point and
  // angle, with a fixture for each of its shapes; a body it had goes first.
  void CreatePhysicsBody(int type);
  void CalculatePhysicsRadius();

  b2Body* GetPhysicsBody() const { return m_pBody; }
  b2Shape* GetMainShape() const { return m_pMainShape; }
  int GetExtraShapeCount() const { return m_iExtraShapeCount; }
  // Extra shape n (1-based); null when removed or out of range.
  b2Shape* GetExtraShape(int n) const;
  int GetShapeType() const { return m_iShapeType; }
  float GetPhysicsRadius() const { return m_fPhysicsRadius; }

 private:
  void Init();
  void ApplyImage(cImage* image, bool updateShape, bool keepFrames);
  // The image's transparent pixels, through its root.
  static bool ImageIsTransparent(const cImage* image);
  // Registration as an image user, while tracking.
  void Register(cImage* image);
  // Unregisters the image unless the sprite still shows it in a slot.
  void Unregister(cImage* image);
  bool StillUses(const cImage* image) const;
  void UpdateVisualRadius();
  // The two stretch-corrected corner distances of the offset point.
  float CornerDX() const;
  float CornerDY() const;
  void ComputeUVs(float* uvs) const;

  // Grid cutting: frames of the given size from the image into out, at
  // most count; returns the number made.
  static int CutFrames(SpriteFrame* out, int count, cImage* image, int frameWidth, int frameHeight);
  // Shows the current frame's image when it is not the sprite's image; the
  // size follows a frame of another pixel size.
  void ShowFrameImage();

  // Physics: the body follows the position and angle setters, the shapes
  // the size, scale, flip and image.
  void MoveBody();
  void TurnBody();
  void RebuildShape();
  void ScaleShapes(float ratioX, float ratioY);
  void MirrorShapes(bool horizontal, bool vertical);
  void MultiplyShapes(float fx, float fy, bool reverse);
  bool ShapesContain(float x, float y) const;
  float ShapesRadius() const;
  void ReleasePhysics();
  void DestroyBody();
  // The shape of a box, circle or outline polygon for this sprite.
  b2Shape* MakeBoxShape() const;
  b2Shape* MakeCircleShape();
  b2Shape* MakePolygonShape();
  // The outline of the shown image (or current frame) and its pixel size.
  const OutlinePoint* ShownOutline(float* pixelWidth, float* pixelHeight);
  // Destroys the body's fixtures of the old shape, making fixtures of the
  // new one in their place (or one fixture for a shape added), and deletes
  // the old shape.
  void ReplaceShapeFixtures(b2Shape* oldShape, b2Shape* newShape);
  void ResetContactCursors();
  void ReleaseGlyph();
  void DetachFromSkeleton();

  cString m_sName;
  unsigned int m_iSerial = 0;
  unsigned int m_iID = 0;
  unsigned char m_bInDrawList = 0;
  unsigned char m_bDrawChanged = 1;
  float m_fX = 0, m_fY = 0;
  float m_fDepthZ = 0.001f;
  int m_iDepth = 10;
  float m_fWidth = 1, m_fHeight = 1;
  float m_fOffsetX = 0, m_fOffsetY = 0;
  float m_fAngle = 0;
  float m_fBaseWidth = 1, m_fBaseHeight = 1;
  float m_fBaseCircleRadius = 0;
  unsigned int m_iFlags = 0x22103;
  int m_iTransparency = 0;
  float m_fVisualRadius = 2.0f;
  float m_fPhysicsRadius = 2.0f;
  Bone2D* m_pBone = nullptr;
  cSkeleton2D* m_pSkeleton = nullptr;
  cImage* m_pImage = nullptr;
  cImage* m_pStageImages[kStages] = {};
  cFontImage* m_pGlyph = nullptr;
  unsigned int m_iImageID = 0;
  unsigned int m_iColour = 0xFFFFFFFF;
  cShader* m_pShader = nullptr;
  float m_fScissorX1 = 0, m_fScissorY1 = 0, m_fScissorX2 = 0, m_fScissorY2 = 0;
  float m_fUVBorder = 0;
  float m_fUVOffsetU = 0, m_fUVOffsetV = 0;
  float m_fUVScaleU = 1, m_fUVScaleV = 1;
  unsigned char m_bHasCustomUVs = 0;
  float m_fCustomUVs[8] = {};
  int m_iGroup = 0;
  int m_iCategoryBits = 1;
  int m_iMaskBits = 0xFFFF;
  int m_iFrameCount = 0, m_iFrameCapacity = 0;
  int m_iFrameWidth = 0, m_iFrameHeight = 0;
  int m_iCurrentFrame = 0;
  int m_iAnimStart = 0, m_iAnimEnd = 0;
  float m_fAnimTime = 0;
  float m_fFrameDuration = 0;
  SpriteFrame* m_pFrames = nullptr;
  cSprite* m_pNextSprite = nullptr;
  cSprite* m_pPrevSprite = nullptr;
  b2Body* m_pBody = nullptr;
  b2Shape* m_pMainShape = nullptr;
  b2Shape** m_pExtraShapes = nullptr;
  int m_iExtraShapeCount = 0;
  int m_iShapeType = 0;
  void* m_pContactCursor = nullptr;

  static unsigned int g_iSerialCounter;
  static cSprite* g_pFirstSprite;
  static cSprite* g_pLastSprite;
};

// What a sprite hung on a 2D skeleton bone reads of it: the world transform
// (a x + b y + worldX, c x + d y + worldY), the world scale, and whether
// sprites on it compensate a non-uniform scale.
struct cBonePose {
  float a = 1, b = 0, c = 0, d = 1;
  float worldX = 0, worldY = 0;
  float scaleX = 1, scaleY = 1;
  bool compensateScale = false;
};
cBonePose GetBonePose(const Bone2D* bone);

namespace TYN {

// The sprite table of the sprite commands.
extern cIdTable<cSprite> g_Sprites;

// --- sprite commands ---

}  // namespace TYN
