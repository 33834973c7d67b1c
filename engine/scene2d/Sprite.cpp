// cSprite: construction, geometry, colour, images, vertices, drawing and the
// hit test.
#include "scene2d/Sprite.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/display/Display.h"
#include "core/display/Clock.h"
#include "core/input/Joystick.h"
#include "core/base/MathCommands.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene2d/Physics2D.h"
#include "scene2d/SpriteMgr.h"
#include "scene3d/TargetList.h"

// Holds a sprite's rectangle, angle, colour, images and flags, and turns them into four vertices
// and one draw call. The stored position is that of the offset point, about which the sprite turns
// and scales, so changes of size, offset or flip have to keep the two in step. WriteVertices takes
// the corners through rotation, bone, world view and pixel snapping, in that order, and HitTest
// undoes the rotation to test a point. Images are owned or shared, and with tracking on the sprite
// is a listener of the shared ones. Live sprites form one global linked list.
unsigned int cSprite::g_iSerialCounter = 0;
cSprite* cSprite::g_pFirstSprite = nullptr;
cSprite* cSprite::g_pLastSprite = nullptr;

namespace {

// Sizes and scales are raised to this floor, because later resizes divide by the old width and
// height.
constexpr float kMinSize = 0.00001f;
// ComputeUVs divides by the UV scales, so zero and negative values are raised to this.
constexpr float kMinUVScale = 0.0001f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;

// The display aspect over the virtual resolution's aspect.
float Stretch() { return TYN::GetAspectCorrection(); }

float AtLeast(float value, float low) { return value < low ? low : value; }

}  // namespace

// --- construction -------------------------------------------------------------

void cSprite::Init()
{
  // Links the sprite in at the head of the global list; the first sprite to arrive is also the
  // last. Each constructor runs this before anything else. The colour-only shader set here is
  // replaced once an image is given.
  m_iSerial = g_iSerialCounter++;
  m_pShader = cShader::GetShaderColor();
  m_pNextSprite = g_pFirstSprite;
  if (g_pFirstSprite) g_pFirstSprite->m_pPrevSprite = this;
  g_pFirstSprite = this;
  if (!g_pLastSprite) g_pLastSprite = this;
}

cSprite::cSprite()
{
  Init();
  SetSize(-1, -1, true);
  SetPosition(0, 0);
}

cSprite::cSprite(cImage* image)
{
  Init();
  // The image comes before the size, since a size of -1, -1 is read from the image.
  SetImage(image, false);
  SetSize(-1, -1, true);
  SetPosition(0, 0);
}

cSprite::cSprite(const cString& fileName)
{
  Init();
  // The sprite owns this image: it is not entered in the image's user table.
  m_pImage = new cImage(fileName);
  m_iImageID = 0;
  // With this flag clear the destructor deletes the image, and so does ApplyImage when another
  // image takes its place.
  m_iFlags &= ~kImageNotOwned;
  UpdateTransparency();
  // An image that is part of a parent gets a border of half a texel, so that filtering at its
  // edges does not pick up its neighbours.
  m_fUVBorder = m_pImage->HasParent() ? 0.5f : 0.0f;
  if (!(m_iFlags & kCustomShader)) m_pShader = cShader::GetShaderTexColor();
  m_iFlags |= kTextureChanged;
  SetSize(-1, -1, true);
  SetPosition(0, 0);
}

cSprite::~cSprite()
{
  // The sprite leaves everything that may still point at it, the draw list, its skeleton, the
  // targets and the global list, before its own data is freed.
  if (m_bInDrawList) TYN::g_SpriteMgr.RemoveSprite(this);
  if (m_pSkeleton) DetachFromSkeleton();
  RemoveTargetReferences(this);

  if (m_pPrevSprite) m_pPrevSprite->m_pNextSprite = m_pNextSprite;
  else g_pFirstSprite = m_pNextSprite;
  if (m_pNextSprite) m_pNextSprite->m_pPrevSprite = m_pPrevSprite;
  else g_pLastSprite = m_pPrevSprite;

  const bool tracking = (m_iFlags & kTrackImages) != 0;
  if (m_pImage) {
    if (m_iFlags & kImageNotOwned) {
      if (tracking) m_pImage->RemoveListener(this);
    } else if (!m_pImage->IsBeingDeleted()) {
      delete m_pImage;
    }
  }
  if (tracking) {
    for (int stage = 1; stage < kStages; ++stage) {
      // The shown image was dealt with above, so a stage or frame holding the same one is passed
      // over.
      if (m_pStageImages[stage] && m_pStageImages[stage] != m_pImage)
        m_pStageImages[stage]->RemoveListener(this);
    }
    for (int i = 0; i < m_iFrameCount; ++i) {
      if (m_pFrames[i].image && m_pFrames[i].image != m_pImage) m_pFrames[i].image->RemoveListener(this);
    }
  }
  if (m_pGlyph) ReleaseGlyph();
  delete[] m_pFrames;
  ReleasePhysics();
}

// --- simple setters -------------------------------------------------------------

bool cSprite::UsesExtraStages() const
{
  for (int stage = 1; stage < kStages; ++stage) {
    if (m_pStageImages[stage]) return true;
  }
  return false;
}

void cSprite::SetVisible(int visible)
{
  m_bDrawChanged = 1;
  if (visible != 0) m_iFlags |= kVisible;
  else m_iFlags &= ~kVisible;
}

void cSprite::FixToScreen(int mode)
{
  m_bDrawChanged = 1;
  // The flag has the opposite sense: a sprite fixed to the screen has kWorld clear, and its
  // coordinates then skip the world-to-screen step in WriteVertices and IsOnScreen.
  if (mode != 0) m_iFlags &= ~kWorld;
  else m_iFlags |= kWorld;
}

void cSprite::SetSnap(int mode)
{
  m_bDrawChanged = 1;
  if (mode > 0) m_iFlags |= kSnap;
  else m_iFlags &= ~kSnap;
}

void cSprite::SetUVBorder(float border)
{
  m_fUVBorder = border > 0 ? border : 0;
  m_bDrawChanged = 1;
}

void cSprite::SetUVOffset(float u, float v)
{
  m_bDrawChanged = 1;
  m_fUVOffsetU = u;
  m_fUVOffsetV = v;
}

void cSprite::SetUVScale(float scaleU, float scaleV)
{
  m_bDrawChanged = 1;
  m_fUVScaleU = AtLeast(scaleU, kMinUVScale);
  m_fUVScaleV = AtLeast(scaleV, kMinUVScale);
}

void cSprite::SetScissor(float x1, float y1, float x2, float y2)
{
  m_bDrawChanged = 1;
  // The corners are in the sprite's own space, world or screen according to kWorld. Four zeros
  // mean no scissor.
  m_fScissorX1 = x1;
  m_fScissorY1 = y1;
  m_fScissorX2 = x2;
  m_fScissorY2 = y2;
}

// --- geometry ---------------------------------------------------------------------

void cSprite::SetPosition(float x, float y)
{
  m_bDrawChanged = 1;
  // Takes the corner but stores the offset point: with an offset of 50, SetPosition(10, ...)
  // stores 60. kKeepCorner records that the corner was what the caller placed, so later calls to
  // SetSize and SetOffset hold the corner still.
  m_fX = x + m_fOffsetX;
  m_fY = y + m_fOffsetY;
  m_iFlags |= kKeepCorner;
  if (m_pBody) MoveBody();
}

void cSprite::SetPositionByOffset(float x, float y)
{
  m_bDrawChanged = 1;
  m_fX = x;
  m_fY = y;
  // The caller placed the offset point, so later size and offset changes leave that point where it
  // is and let the corner move.
  m_iFlags &= ~kKeepCorner;
  if (m_pBody) MoveBody();
}

void cSprite::SetOffset(float offsetX, float offsetY)
{
  m_bDrawChanged = 1;
  // From now on SetSize scales this offset in proportion instead of putting it back at the centre.
  m_iFlags |= kOffsetSet;
  const bool keepCorner = (m_iFlags & kKeepCorner) != 0;
  // Both are read while the old offset is still in place; after the change they would give a
  // different corner.
  const float cornerX = GetX(), cornerY = GetY();
  m_fOffsetX = offsetX;
  m_fOffsetY = offsetY;
  if (keepCorner) SetPosition(cornerX, cornerY);
  UpdateVisualRadius();
  if (!m_pMainShape) CalculatePhysicsRadius();
}

// A negative width or height is worked out from the other one and the pixel aspect. For a 200 x
// 100 image with a stretch of 1, a width of 50 and height of -1 give 50 / 2 = 25 high. With both
// negative the width is the frame's or image's pixel width, or 10 without either, and the height
// follows from it. The new size also becomes the base for SetScale, so an earlier scale is
// dropped.
void cSprite::SetSize(float width, float height, bool updateShape)
{
  m_bDrawChanged = 1;
  m_iFlags &= ~(kWidthFromImage | kHeightFromImage);
  const bool framed = m_iFrameCount > 0;
  if (width < 0 && height < 0) {
    if (framed) width = (float)m_iFrameWidth;
    else if (m_pImage) width = (float)m_pImage->GetWidth();
    else width = 10;
    m_iFlags |= kWidthFromImage | kHeightFromImage;
  }
  if (height < 0 || width < 0) {
    // The pixel aspect of the frame or image; 1 without one (or for an
    // image that has no pixels yet).
    float pixelW = 1, pixelH = 1;
    if (framed) {
      pixelW = (float)m_iFrameWidth;
      pixelH = (float)m_iFrameHeight;
    } else if (m_pImage) {
      pixelW = (float)m_pImage->GetWidth();
      pixelH = (float)m_pImage->GetHeight();
    }
    // A zero pixel size would divide by zero here or give a zero aspect, so it counts as square.
    const float aspect = pixelW > 0 && pixelH > 0 ? pixelW / pixelH : 1.0f;
    const float stretch = Stretch();
    if (height < 0) {
      height = width / aspect * stretch;
      m_iFlags |= kHeightFromImage;
    } else {
      width = height * aspect / stretch;
      m_iFlags |= kWidthFromImage;
    }
  }

  const bool keepCorner = (m_iFlags & kKeepCorner) != 0;
  const float cornerX = GetX(), cornerY = GetY();
  const float oldWidth = m_fWidth, oldHeight = m_fHeight;
  m_fWidth = m_fBaseWidth = AtLeast(width, kMinSize);
  m_fHeight = m_fBaseHeight = AtLeast(height, kMinSize);
  if (m_iFlags & kOffsetSet) {
    // A chosen offset keeps its relative place: 25 on a width of 100 becomes 50 on a width of 200.
    m_fOffsetX *= m_fWidth / oldWidth;
    m_fOffsetY *= m_fHeight / oldHeight;
  } else {
    m_fOffsetX = m_fWidth / 2;
    m_fOffsetY = m_fHeight / 2;
  }
  if (keepCorner) SetPosition(cornerX, cornerY);
  UpdateVisualRadius();
  if (updateShape && m_iShapeType != 0) RebuildShape();
  if (!m_pMainShape) CalculatePhysicsRadius();
}

// Scales from the base size, not the current one, so 2 followed by 3 gives three times the base.
// The offset grows by the same ratio while the stored position stays, so the sprite grows around
// its offset point. Shapes already carry the previous scale, so they get the ratio of new to old
// size, 1.5 in that example.
void cSprite::SetScale(float scaleX, float scaleY)
{
  m_bDrawChanged = 1;
  scaleX = AtLeast(scaleX, kMinSize);
  scaleY = AtLeast(scaleY, kMinSize);
  const float oldWidth = m_fWidth, oldHeight = m_fHeight;
  m_fWidth = m_fBaseWidth * scaleX;
  m_fHeight = m_fBaseHeight * scaleY;
  const float ratioX = m_fWidth / oldWidth, ratioY = m_fHeight / oldHeight;
  m_fOffsetX *= ratioX;
  m_fOffsetY *= ratioY;
  UpdateVisualRadius();
  if (m_pMainShape) ScaleShapes(ratioX, ratioY);
  CalculatePhysicsRadius();
}

void cSprite::SetScaleKeepCorner(float scaleX, float scaleY)
{
  // SetScale moves the corner, so it is read first and put back afterwards. SetPosition also sets
  // kKeepCorner, which makes later resizes hold the corner too.
  const float cornerX = GetX(), cornerY = GetY();
  SetScale(scaleX, scaleY);
  SetPosition(cornerX, cornerY);
}

void cSprite::SetAngle(float degrees) { SetAngleRad(degrees * kDegToRad); }

void cSprite::SetAngleRad(float radians)
{
  m_bDrawChanged = 1;
  // The angle is kept within one positive turn: -90 degrees is stored as about 4.71 radians, the
  // same as 270.
  float angle = TYN::FMod(radians, kTwoPi);
  if (angle < 0) angle += kTwoPi;
  m_fAngle = angle;
  if (m_pBody) TurnBody();
}

void cSprite::SetFlip(int horizontal, int vertical)
{
  m_bDrawChanged = 1;
  const bool h = horizontal != 0, v = vertical != 0;
  const bool changeH = h != ((m_iFlags & kFlipH) != 0);
  const bool changeV = v != ((m_iFlags & kFlipV) != 0);
  if (changeH) {
    m_iFlags ^= kFlipH;
    // The offset is mirrored with the picture, so it stays on the same image detail: 30 on a width
    // of 100 becomes 70. This happens only when the flag really changes, otherwise a repeated call
    // would mirror it back. The picture itself is mirrored by the swap in ComputeUVs.
    m_fOffsetX = m_fWidth - m_fOffsetX;
  }
  if (changeV) {
    m_iFlags ^= kFlipV;
    m_fOffsetY = m_fHeight - m_fOffsetY;
  }
  if (m_pMainShape && (changeH || changeV)) MirrorShapes(changeH, changeV);
}

void cSprite::SetDepth(int depth)
{
  m_bDrawChanged = 1;
  const float z = (float)depth / 10000.0f;
  // kDepthChanged is raised only for a real change of depth. The depth divided by 10000 is the z
  // that WriteVertices puts in each vertex.
  if (z == m_fDepthZ) return;
  m_iFlags |= kDepthChanged;
  m_iDepth = depth;
  m_fDepthZ = z;
}

// Signed distance from the offset point to the farther vertical edge: for a width of 100, an
// offset of 30 gives 70 and an offset of 80 gives -80. The sign does not matter, as the radius
// code squares it.
float cSprite::CornerDX() const { return (m_fOffsetX < m_fWidth / 2 ? m_fWidth : 0) - m_fOffsetX; }
float cSprite::CornerDY() const { return (m_fOffsetY < m_fHeight / 2 ? m_fHeight : 0) - m_fOffsetY; }

// The distance from the offset point to the farthest corner; with
// non-square virtual pixels, the larger of the plain and the stretched one.
void cSprite::UpdateVisualRadius()
{
  const float dx = CornerDX(), dy = CornerDY();
  float radius = std::sqrt(dx * dx + dy * dy);
  const float k = Stretch();
  if (k != 1.0f) {
    const float stretched = std::sqrt((k * dy) * (k * dy) + (dx / k) * (dx / k));
    if (stretched > radius) radius = stretched;
  }
  m_fVisualRadius = radius;
}

void cSprite::CalculatePhysicsRadius()
{
  if (m_pMainShape) {
    m_fPhysicsRadius = ShapesRadius();
    return;
  }
  const float p = TYN::kPhysicsScale;
  const float dx = CornerDX() * p;
  // Dividing y by the stretch brings it to the same measure as x. HitTest converts its distances
  // in the same way, so the two can be compared.
  const float dy = CornerDY() / Stretch() * p;
  m_fPhysicsRadius = std::sqrt(dy * dy + dx * dx);
}

// --- colour and transparency ----------------------------------------------------

void cSprite::SetColor(unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha)
{
  m_bDrawChanged = 1;
  // The arguments are unsigned, so a negative int passed in arrives as a huge value and ends up as
  // 255. The channels are packed with red on top: 255, 128, 0, 255 becomes 0xFF8000FF.
  if (red > 255) red = 255;
  if (green > 255) green = 255;
  if (blue > 255) blue = 255;
  if (alpha > 255) alpha = 255;
  m_iColour = red << 24 | green << 16 | blue << 8 | alpha;
  UpdateTransparency();
}

void cSprite::SetAlpha(unsigned int alpha)
{
  m_bDrawChanged = 1;
  if (alpha > 255) alpha = 255;
  m_iColour = (m_iColour & 0xFFFFFF00u) | alpha;
  UpdateTransparency();
}

void cSprite::SetTransparency(int mode)
{
  // This stops UpdateTransparency from choosing the mode, even when the mode given equals the
  // current one.
  m_iFlags |= kTransparencySet;
  if (mode == m_iTransparency) return;
  m_iTransparency = mode;
  m_iFlags |= kTransparencyChanged;
}

bool cSprite::ImageIsTransparent(const cImage* image)
{
  return image && image->GetRootImage()->HasTransparency();
}

// Chooses mode 1 when the colour's alpha is below 255 or the shown image or a frame image has
// transparency, otherwise 0. Stage images are not looked at. It has to run after a change of
// colour or image, and does nothing once SetTransparency has been called.
void cSprite::UpdateTransparency()
{
  if (m_iFlags & kTransparencySet) return;
  bool transparent = (m_iColour & 0xFF) < 255 || ImageIsTransparent(m_pImage);
  for (int i = 0; i < m_iFrameCount && !transparent; ++i)
    transparent = ImageIsTransparent(m_pFrames[i].image);
  const int mode = transparent ? 1 : 0;
  if (mode == m_iTransparency) return;
  m_iTransparency = mode;
  m_iFlags |= kTransparencyChanged;
}

// --- images -------------------------------------------------------------------------

void cSprite::Register(cImage* image)
{
  if (image && (m_iFlags & kTrackImages)) image->AddListener(this);
}

bool cSprite::StillUses(const cImage* image) const
{
  if (image == m_pImage) return true;
  for (int i = 0; i < m_iFrameCount; ++i) {
    if (m_pFrames[i].image == image) return true;
  }
  for (int stage = 1; stage < kStages; ++stage) {
    if (m_pStageImages[stage] == image) return true;
  }
  return false;
}

void cSprite::Unregister(cImage* image)
{
  // Call this after the slot has been overwritten or cleared. StillUses searches the current
  // slots, so an image still in its old slot would count as used and keep its listener.
  if (image && (m_iFlags & kTrackImages) && !StillUses(image)) image->RemoveListener(this);
}

void cSprite::ClearAnimationFrames()
{
  m_bDrawChanged = 1;
  SpriteFrame* frames = m_pFrames;
  const int count = m_iFrameCount;
  // The frames are taken off the sprite first, so that StillUses no longer finds them while they
  // are unregistered. The array is freed last because the loop reads it.
  m_pFrames = nullptr;
  m_iFrameCount = m_iFrameCapacity = m_iCurrentFrame = 0;
  m_iFlags &= ~kPlaying;
  for (int i = 0; i < count; ++i) Unregister(frames[i].image);
  delete[] frames;
}

void cSprite::SetImage(cImage* image, bool updateShape) { ApplyImage(image, updateShape, false); }

// A frame image replaces the shown image but keeps the frames, and no
// image is registered or deleted: the frames still refer to the old one.
void cSprite::SetFrameImage(cImage* image, bool updateShape) { ApplyImage(image, updateShape, true); }

void cSprite::ApplyImage(cImage* image, bool updateShape, bool frameImage)
{
  m_bDrawChanged = 1;
  if (!frameImage) ClearAnimationFrames();
  cImage* old = m_pImage;
  // Worked out before the old image can be deleted, since it reads that image's texture ID.
  const bool textureChanged = (old == nullptr) != (image == nullptr) ||
                              (old && image && old->GetTextureID() != image->GetTextureID());
  if (!frameImage && old && old != image && !(m_iFlags & kImageNotOwned)) {
    if (!old->IsBeingDeleted()) delete old;
    // A deleted image must not reach Unregister below.
    old = nullptr;
  }
  if (textureChanged) m_iFlags |= kTextureChanged;
  if (!frameImage) Register(image);
  m_pImage = image;
  m_iImageID = image ? image->GetID() : 0;
  m_iFlags |= kImageNotOwned;
  // Runs once m_pImage holds the new image, so the old one loses its listener only if no slot uses
  // it any more.
  if (!frameImage) Unregister(old);

  UpdateTransparency();
  // An image without a parent needs no border; one with a parent gets at least half a texel, and a
  // larger border set earlier is kept.
  if (!image || !image->HasParent()) m_fUVBorder = 0;
  else if (m_fUVBorder < 0.5f) m_fUVBorder = 0.5f;
  if (!(m_iFlags & kCustomShader))
    m_pShader = image ? cShader::GetShaderTexColor() : cShader::GetShaderColor();
  if (updateShape && (m_iShapeType == 2 || m_iShapeType == 3)) RebuildShape();
}

void cSprite::SetStageImage(unsigned int stage, cImage* image)
{
  m_bDrawChanged = 1;
  // Stage 0 is the shown image and is changed through SetImage, so it is refused here.
  if (stage < 1 || stage >= (unsigned int)kStages) return;
  cImage* old = m_pStageImages[stage];
  if (old == image) return;
  Register(image);
  m_pStageImages[stage] = image;
  Unregister(old);
}

cImage* cSprite::GetStageImage(unsigned int stage) const
{
  return stage < (unsigned int)kStages ? (stage == 0 ? m_pImage : m_pStageImages[stage]) : nullptr;
}

void cSprite::SetShader(cShader* shader)
{
  if (shader) {
    m_iFlags |= kCustomShader;
    m_pShader = shader;
  } else {
    // Without a custom shader the choice follows the image again, here and in later image changes.
    m_iFlags &= ~kCustomShader;
    m_pShader = m_pImage ? cShader::GetShaderTexColor() : cShader::GetShaderColor();
  }
}

void cSprite::SetImageUserTracking(int mode)
{
  const bool track = mode > 0;
  // Leaving when nothing changes avoids adding the same listeners twice.
  if (track == ((m_iFlags & kTrackImages) != 0)) return;
  cImage* shown = (m_iFlags & kImageNotOwned) ? m_pImage : nullptr;
  // Every image in a slot once: the shown image (when not owned), the
  // frame images and the stage images.
  auto each = [&](auto apply) {
    if (shown) apply(shown);
    for (int i = 0; i < m_iFrameCount; ++i) {
      if (m_pFrames[i].image && m_pFrames[i].image != m_pImage) apply(m_pFrames[i].image);
    }
    for (int stage = 1; stage < kStages; ++stage) {
      if (m_pStageImages[stage] && m_pStageImages[stage] != m_pImage) apply(m_pStageImages[stage]);
    }
  };
  if (track) each([this](cImage* image) { image->AddListener(this); });
  else each([this](cImage* image) { image->RemoveListener(this); });
  if (track) m_iFlags |= kTrackImages;
  else m_iFlags &= ~kTrackImages;
}

// Clears the shown image, frame and stage slots that hold the image. The frames stay in the list
// with no image, so the frame count and the current frame remain valid.
void cSprite::OnImageDeleted(cImage* image)
{
  m_bDrawChanged = 1;
  if (image && image == m_pImage) {
    const bool owned = !(m_iFlags & kImageNotOwned);
    m_pImage = nullptr;
    m_iImageID = 0;
    m_iFlags |= kImageNotOwned;
    if (!owned) m_iFlags |= kTextureChanged;
    UpdateTransparency();
    m_fUVBorder = 0;
    if (!(m_iFlags & kCustomShader)) m_pShader = cShader::GetShaderColor();
  }
  for (int i = 0; i < m_iFrameCount; ++i) {
    if (m_pFrames[i].image == image) m_pFrames[i].image = nullptr;
  }
  for (int stage = 1; stage < kStages; ++stage) {
    if (m_pStageImages[stage] == image) m_pStageImages[stage] = nullptr;
  }
}

// --- drawing --------------------------------------------------------------------------

bool cSprite::IsOnScreen() const
{
  // Tests a circle around the offset point, which holds whatever the sprite's angle. On a bone the
  // radius grows by the larger of the two scales and the centre goes through the bone's matrix,
  // before the world-to-screen step as in WriteVertices.
  float radius = m_fVisualRadius;
  float x = m_fX, y = m_fY;
  if (m_pBone) {
    const cBonePose pose = GetBonePose(m_pBone);
    radius *= pose.scaleX > pose.scaleY ? pose.scaleX : pose.scaleY;
    const float bx = pose.a * x + pose.b * y + pose.worldX;
    const float by = pose.c * x + pose.d * y + pose.worldY;
    x = bx;
    y = by;
  }
  if (m_iFlags & kWorld) {
    x = TYN::WorldToScreenX(x);
    y = TYN::WorldToScreenY(y);
  }
  if (x + radius < TYN::GetScreenBoundsLeft()) return false;
  if (x - radius > TYN::GetScreenBoundsRight()) return false;
  if (y + radius < TYN::GetScreenBoundsTop()) return false;
  if (y - radius > TYN::GetScreenBoundsBottom()) return false;
  return true;
}

void cSprite::GetScissorPixels(int* x, int* y, int* width, int* height) const
{
  float x1 = m_fScissorX1, y1 = m_fScissorY1, x2 = m_fScissorX2, y2 = m_fScissorY2;
  int rx = 0, ry = 0, rw = 0, rh = 0;
  if (x1 != 0 || y1 != 0 || x2 != 0 || y2 != 0) {
    if (m_iFlags & kWorld) {
      x1 = TYN::WorldToScreenX(x1);
      y1 = TYN::WorldToScreenY(y1);
      x2 = TYN::WorldToScreenX(x2);
      y2 = TYN::WorldToScreenY(y2);
    }
    // Window y counts from the bottom; an image's from the top.
    const bool toImage = TYN::IsRenderingToImage();
    rx = TYN::ScreenToDeviceX(x1);
    // The device rectangle starts at its lowest y. In a window that is the bottom edge, y2, and in
    // an image the top edge, y1; the height below takes the other edge.
    ry = TYN::ScreenToDeviceY(toImage ? y1 : y2);
    rw = TYN::ScreenToDeviceX(x2) - rx;
    rh = TYN::ScreenToDeviceY(toImage ? y2 : y1) - ry;
  }
  if (x) *x = rx;
  if (y) *y = ry;
  if (width) *width = rw;
  if (height) *height = rh;
}

// u, v of the top-left, bottom-left, top-right and bottom-right vertices.
void cSprite::ComputeUVs(float* uvs) const
{
  if (!m_pImage) {
    for (int i = 0; i < 8; ++i) uvs[i] = 0;
    return;
  }
  if (m_bHasCustomUVs) {
    // Custom UVs are used exactly as given: offset, scale, border and flip do not touch them.
    std::memcpy(uvs, m_fCustomUVs, sizeof(m_fCustomUVs));
    return;
  }
  float uL, vT, uR, vB;
  if (m_iFrameCount > 0) {
    const SpriteFrame& frame = m_pFrames[m_iCurrentFrame];
    uL = frame.uLeft;
    vT = frame.vTop;
    uR = frame.uRight;
    vB = frame.vBottom;
  } else {
    uL = m_pImage->GetU1();
    vT = m_pImage->GetV1();
    uR = m_pImage->GetU2();
    vB = m_pImage->GetV2();
  }
  float left = m_fUVOffsetU + uL, top = m_fUVOffsetV + vT;
  // A scale above 1 shows less of the image, so it looks larger: for u from 0 to 1, a scale of 2
  // ends at 0.5.
  float right = m_fUVOffsetU + (uR - uL) / m_fUVScaleU + uL;
  float bottom = m_fUVOffsetV + (vB - vT) / m_fUVScaleV + vT;
  if (m_fUVBorder > 0) {
    // The border is in texels: 0.5 on a texture 256 wide moves each side in by about 0.00195.
    const float bu = m_fUVBorder / (float)m_pImage->GetTextureWidth();
    const float bv = m_fUVBorder / (float)m_pImage->GetTextureHeight();
    left += bu;
    top += bv;
    right -= bu;
    bottom -= bv;
  }
  // Flipping comes last. With the sides already swapped, the border above would push the edges
  // outwards instead of inwards.
  if (m_iFlags & kFlipH) std::swap(left, right);
  if (m_iFlags & kFlipV) std::swap(top, bottom);
  const float out[8] = {left, top, left, bottom, right, top, right, bottom};
  std::memcpy(uvs, out, sizeof(out));
}

unsigned int cSprite::GetPixelFill() const
{
  const float vw = (float)TYN::GetVirtualWidth(), vh = (float)TYN::GetVirtualHeight();
  // Counts the whole rectangle in device pixels, leaving out clipping and bone scale: a width of
  // 25 in a virtual width of 100 on an 800-pixel device is 200 pixels.
  const int w = TYN::Round((float)TYN::GetDeviceWidth() / vw * m_fWidth);
  const int h = TYN::Round((float)TYN::GetDeviceHeight() / vh * m_fHeight);
  return (unsigned int)(w * h);
}

void cSprite::GetVertexData(float* positions, float* uvs, unsigned char* colours) const
{
  // A hidden sprite leaves the buffers as they were, so the caller must not rely on their
  // contents.
  if (!(m_iFlags & kVisible)) return;
  TYN::pixelFillCount += GetPixelFill();
  WriteVertices(positions, uvs, colours);
}

// Fills room for 12 position floats, 8 UV floats and 16 colour bytes; a null pointer skips that
// part. The vertices run top-left, bottom-left, top-right, bottom-right, the order the triangle
// strip in Draw needs.
void cSprite::WriteVertices(float* positions, float* uvs, unsigned char* colours) const
{
  if (uvs) ComputeUVs(uvs);

  if (positions) {
    const float left = -m_fOffsetX, right = m_fWidth - m_fOffsetX;
    const float top = -m_fOffsetY, bottom = m_fHeight - m_fOffsetY;
    float corner[8] = {left, top, left, bottom, right, top, right, bottom};
    cBonePose pose;
    if (m_pBone) pose = GetBonePose(m_pBone);
    if (m_fAngle == 0) {
      for (int i = 0; i < 4; ++i) {
        corner[2 * i] += m_fX;
        corner[2 * i + 1] += m_fY;
      }
    } else {
      const float sinA = std::sin(m_fAngle), cosA = std::cos(m_fAngle);
      const float k = Stretch();
      float sx = 1, sy = 1;
      if (m_pBone && pose.compensateScale) {
        // The bone's scale is applied before the turn and divided out after it. When the bone's
        // matrix then scales by the same factors, the stretch follows the sprite's own axes and
        // does not skew a turned sprite. At angle 0 the two steps cancel, which is why the branch
        // above leaves them out.
        sx = pose.scaleX;
        sy = pose.scaleY;
      }
      for (int i = 0; i < 4; ++i) {
        const float cx = corner[2 * i] * sx, cy = corner[2 * i + 1] * sy;
        // The stretch k in the two sine terms converts between x and y units, so a turned sprite
        // keeps its shape when virtual units are not square.
        corner[2 * i] = (cx * cosA - cy * sinA / k) / sx + m_fX;
        corner[2 * i + 1] = (cy * cosA + cx * sinA * k) / sy + m_fY;
      }
    }
    if (m_pBone) {
      for (int i = 0; i < 4; ++i) {
        const float x = corner[2 * i], y = corner[2 * i + 1];
        corner[2 * i] = pose.a * x + pose.b * y + pose.worldX;
        corner[2 * i + 1] = pose.c * x + pose.d * y + pose.worldY;
      }
    }
    if (m_iFlags & kWorld) {
      for (int i = 0; i < 4; ++i) {
        corner[2 * i] = TYN::WorldToScreenX(corner[2 * i]);
        corner[2 * i + 1] = TYN::WorldToScreenY(corner[2 * i + 1]);
      }
    }
    if (m_iFlags & kSnap) {
      const float px = TYN::GetVirtualUnitsPerPixelX(), py = TYN::GetVirtualUnitsPerPixelY();
      for (int i = 0; i < 4; ++i) {
        // Rounds to the nearest whole pixel: with 0.25 units per pixel, 10.3 becomes 10.25. It
        // must follow the bone and view steps, which would move the corners off the pixel grid
        // again.
        corner[2 * i] = std::floor(corner[2 * i] / px + 0.5f) * px;
        corner[2 * i + 1] = std::floor(corner[2 * i + 1] / py + 0.5f) * py;
      }
    }
    for (int i = 0; i < 4; ++i) {
      positions[3 * i] = corner[2 * i];
      positions[3 * i + 1] = corner[2 * i + 1];
      positions[3 * i + 2] = m_fDepthZ;
    }
  }

  if (colours) {
    // Unpacked by shifts, so the bytes are red, green, blue, alpha on any byte order.
    const unsigned char rgba[4] = {(unsigned char)(m_iColour >> 24), (unsigned char)(m_iColour >> 16),
                                   (unsigned char)(m_iColour >> 8), (unsigned char)m_iColour};
    for (int i = 0; i < 4; ++i) std::memcpy(colours + 4 * i, rgba, 4);
  }
}

void cSprite::Draw()
{
  if (!(m_iFlags & kVisible) || !IsOnScreen()) return;
  cRenderer::BindTextureToStage(m_pImage ? m_pImage->GetTextureID() : 0, 0);
  float positions[12], uvs[8];
  unsigned char colours[16];
  GetVertexData(positions, uvs, colours);
  if (m_pImage) {
    for (int stage = 1; stage < kStages; ++stage) {
      cImage* image = m_pStageImages[stage];
      cRenderer::BindTextureToStage(image ? image->GetTextureID() : 0, (unsigned int)stage);
    }
  }
  if (!m_pShader) return;

  // With no buffers bound the attributes read the local arrays above, which therefore have to live
  // until DrawPrimitives returns.
  cRenderer::BindVertexBuffer(0);
  cRenderer::BindIndexBuffer(0);
  m_pShader->MakeActive();
  m_pShader->SetAttribFloat(m_pShader->GetAttribSlot(cShader::kAttribPosition), 3, 0, positions);
  m_pShader->SetAttribUByte(m_pShader->GetAttribSlot(cShader::kAttribColor), 4, 0, true, colours);
  if (m_pImage || m_bHasCustomUVs)
    m_pShader->SetAttribFloat(m_pShader->GetAttribSlot(cShader::kAttribUV), 2, 0, uvs);
  if (m_pShader->GetFlags() & cShader::kSpriteUniforms) {
    m_pShader->SetUniform4("tyn_spritepos", m_fX, m_fY, 0, 0);
    m_pShader->SetUniform4("tyn_spritesize", m_fWidth, m_fHeight, 0, 0);
  }
  cRenderer::SetCullMode(0);
  TYN::PlatformSetTransparencyMode(m_iTransparency);
  cRenderer::SetDepthRange(0, 1);
  cRenderer::SetDepthTest(0);
  int sx, sy, sw, sh;
  GetScissorPixels(&sx, &sy, &sw, &sh);
  // Without a scissor of its own the sprite restores the general one, so that a previous sprite's
  // rectangle does not clip it.
  if (sx != 0 || sy != 0 || sw != 0 || sh != 0) cRenderer::SetScissor(sx, sy, sw, sh);
  else TYN::RestoreScissor();
  m_pShader->DrawPrimitives(cShader::kTriangleStrip, 0, 4);
}

bool cSprite::HitTest(float x, float y) const
{
  // The point arrives in world coordinates. A sprite fixed to the screen keeps its position and
  // scissor in screen coordinates, so the point is converted to match.
  if (!(m_iFlags & kWorld)) {
    x = TYN::WorldToScreenX(x);
    y = TYN::WorldToScreenY(y);
  }
  if (m_fScissorX1 != 0 || m_fScissorY1 != 0 || m_fScissorX2 != 0 || m_fScissorY2 != 0) {
    if (x < m_fScissorX1 || x > m_fScissorX2 || y < m_fScissorY1 || y > m_fScissorY2) return false;
  }
  const float p = TYN::kPhysicsScale, k = Stretch();
  const float cx = (m_fX - x) * p, cy = (m_fY - y) / k * p;
  // A cheap circle test rejects far points before the shapes or the rotated rectangle are tried.
  if (cx * cx + cy * cy > m_fPhysicsRadius * m_fPhysicsRadius) return false;
  if (m_pMainShape) return ShapesContain(x, y);

  float dx = x - m_fX, dy = y - m_fY;
  if (m_fAngle != 0) {
    const float sinA = std::sin(m_fAngle), cosA = std::cos(m_fAngle);
    // Turns the point back by the sprite's angle, the inverse of the rotation in WriteVertices, so
    // the rectangle can be tested unrotated. Both results are computed before dx and dy are
    // overwritten, as each needs both old values.
    const float turnedY = dy * cosA - dx * sinA * k;
    const float turnedX = dy * sinA / k + dx * cosA;
    dx = turnedX;
    dy = turnedY;
  }
  // Adding the offset measures the point from the top-left corner. Points exactly on an edge count
  // as hits.
  const float u = m_fOffsetX + dx, v = m_fOffsetY + dy;
  return u >= 0 && u <= m_fWidth && v >= 0 && v <= m_fHeight;
}

namespace {

// The input hit-tests and places the on-screen controls by their sprites.
bool ScreenControlHit(const cSprite* sprite, float x, float y) { return sprite->HitTest(x, y); }

void ScreenControlPlacement(const cSprite* sprite, float& offsetX, float& offsetY, float& width)
{
  offsetX = sprite->GetXByOffset();
  offsetY = sprite->GetYByOffset();
  width = sprite->GetWidth();
}

// The initializer runs at program start and hands both functions to the input code, so the input
// needs no knowledge of cSprite. The variable exists only to make that call, and the comma
// expression gives it its value.
[[maybe_unused]] const bool g_bScreenControlSpritesGiven =
    (TYN::SetScreenControlSprites({ScreenControlHit, ScreenControlPlacement}), true);

}  // namespace
