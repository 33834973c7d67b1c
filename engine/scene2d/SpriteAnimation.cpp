// cSprite: animation frames cut from image grids, frame stepping and the
// per-frame update that follows a physics body.
#include <cstring>

#include "box2d/box2d.h"
#include "core/display/Display.h"
#include "core/base/Error.h"
#include "render/Image.h"
#include "scene2d/Physics2D.h"
#include "scene2d/Sprite.h"

namespace {

// Cuts image rectangles into frames, picks the frame to show and steps it with time. SetAnimation
// and AppendAnimationFrames fill the frame array through CutFrames; SetFrame and PlayAnimation
// choose the current frame, and Update moves it on through UpdateAnimation while a play runs. A
// new current frame is put on show by ShowFrameImage, which swaps the image when needed. Callers
// count frames from 1, the fields from 0. Frames must exist before a play is started, or the call
// does nothing.
void ReportTooSmall(const cImage* image)
{
  cString text("Image is not big enough to have that many animation frames ");
  text.Append(image->GetPath());
  TYN::ReportError(text);
}

}  // namespace

// Walks the image's rectangle inside its texture in pixels, so the coordinates made are
// texture-wide: U from 0.5 to 1 on a texture 256 wide gives x0 128 and right 256. The result is
// below count when the rows run out first.
int cSprite::CutFrames(SpriteFrame* out, int count, cImage* image, int frameWidth, int frameHeight)
{
  const float tw = (float)image->GetTextureWidth(), th = (float)image->GetTextureHeight();
  const int x0 = (int)(image->GetU1() * tw);
  const int right = (int)(image->GetU2() * tw);
  const int bottom = (int)(image->GetV2() * th);
  int x = x0, y = (int)(image->GetV1() * th);
  // A frame that does not fit the image's rectangle is never cut.
  if (x + frameWidth > right || y + frameHeight > bottom) return 0;
  int made = 0;
  while (made < count) {
    SpriteFrame& frame = out[made++];
    frame.uLeft = (float)x / tw;
    frame.vTop = (float)y / th;
    frame.uRight = (float)(x + frameWidth) / tw;
    frame.vBottom = (float)(y + frameHeight) / th;
    frame.width = frameWidth;
    frame.height = frameHeight;
    frame.image = image;
    // Looks one frame ahead, since the next one would end at x + 2 * frameWidth. With x0 0, right
    // 100 and width 32, x takes 0, 32 and 64; there 128 passes 100, so a new row starts and the
    // last 4 pixels stay unused.
    if (x + 2 * frameWidth > right) {
      x = x0;
      y += frameHeight;
      if (y + frameHeight > bottom) break;
    } else {
      x += frameWidth;
    }
  }
  return made;
}

void cSprite::SetAnimation(int frameWidth, int frameHeight, int frameCount)
{
  // Clearing comes first, so a call refused below still leaves the sprite without frames.
  ClearAnimationFrames();
  if (frameCount <= 0 || !m_pImage) return;
  if (m_pImage->GetWidth() < frameWidth || m_pImage->GetHeight() < frameHeight) {
    ReportTooSmall(m_pImage);
    return;
  }
  m_pFrames = new SpriteFrame[frameCount];
  m_iFrameCapacity = frameCount;
  m_iFrameCount = CutFrames(m_pFrames, frameCount, m_pImage, frameWidth, frameHeight);
  if (m_iFrameCount < frameCount) ReportTooSmall(m_pImage);
  m_iFrameWidth = frameWidth;
  m_iFrameHeight = frameHeight;

  // A size taken from the image is now taken from the frame; a scale stays.
  const float scaleX = m_fWidth / m_fBaseWidth, scaleY = m_fHeight / m_fBaseHeight;
  SetSize((m_iFlags & kWidthFromImage) ? -1 : m_fBaseWidth,
          (m_iFlags & kHeightFromImage) ? -1 : m_fBaseHeight, true);
  if (scaleX != 1 || scaleY != 1) {
    if (m_iFlags & kKeepCorner) SetScaleKeepCorner(scaleX, scaleY);
    else SetScale(scaleX, scaleY);
  }
}

void cSprite::AppendAnimationFrames(cImage* image, int frameWidth, int frameHeight, int count)
{
  if (count <= 0 || !image) return;
  m_bDrawChanged = 1;
  Register(image);
  // Grows to exactly the need: 8 frames held and 4 asked make 12. Slots left when fewer are cut
  // serve the next append.
  if (m_iFrameCapacity < m_iFrameCount + count) {
    SpriteFrame* frames = new SpriteFrame[m_iFrameCount + count];
    if (m_iFrameCount > 0) std::memcpy(frames, m_pFrames, sizeof(SpriteFrame) * (size_t)m_iFrameCount);
    delete[] m_pFrames;
    m_pFrames = frames;
    m_iFrameCapacity = m_iFrameCount + count;
  }
  m_iFrameCount += CutFrames(m_pFrames + m_iFrameCount, count, image, frameWidth, frameHeight);
  UpdateTransparency();
}

void cSprite::ShowFrameImage()
{
  m_bDrawChanged = 1;
  const SpriteFrame& frame = m_pFrames[m_iCurrentFrame];
  // Sizes are compared only when the image changes too.
  if (frame.image == m_pImage) return;
  SetFrameImage(frame.image, false);
  if (frame.width == m_iFrameWidth && frame.height == m_iFrameHeight) return;
  m_iFrameWidth = frame.width;
  m_iFrameHeight = frame.height;
  // The scale must be read before SetSize replaces the sizes it comes from. An image-sized sprite
  // of 32 shown at 64 has scale 2, so a 48 pixel frame ends up at 96.
  const float scaleX = m_fWidth / m_fBaseWidth, scaleY = m_fHeight / m_fBaseHeight;
  SetSize((m_iFlags & kWidthFromImage) ? -1 : m_fBaseWidth,
          (m_iFlags & kHeightFromImage) ? -1 : m_fBaseHeight, false);
  if (scaleX != 1 || scaleY != 1) SetScale(scaleX, scaleY);
}

void cSprite::SetFrame(int frame)
{
  if (m_iFrameCount <= 0) {
    cString text;
    text.Format("Tried to set an animation frame on a sprite (%d) that has no animation", (int)m_iID);
    TYN::ReportError(text);
    return;
  }
  if (frame < 1 || frame > m_iFrameCount) {
    cString text;
    text.Format("Invalid frame number %d for sprite (%d), should be in the range 1 to %d.", frame, (int)m_iID,
                m_iFrameCount);
    TYN::ReportError(text);
    frame = frame < 1 ? 1 : m_iFrameCount;
  }
  m_iCurrentFrame = frame - 1;
  ShowFrameImage();
}

void cSprite::PlayAnimation(float framesPerSecond, int start, int end, bool loop)
{
  if (m_iFrameCount <= 0) return;
  auto clamp = [this](int frame) { return frame < 1 ? 1 : (frame > m_iFrameCount ? m_iFrameCount : frame); };
  // Start 5 and end 2 are stored as 4 and 1; an end below the start makes UpdateAnimation count
  // down.
  m_iAnimStart = clamp(start) - 1;
  m_iAnimEnd = clamp(end) - 1;
  m_fFrameDuration = framesPerSecond > 0 ? 1.0f / framesPerSecond : 0.0f;
  m_fAnimTime = 0;
  if (loop) m_iFlags |= kLoop;
  else m_iFlags &= ~kLoop;
  m_iFlags |= kPlaying;
  m_iCurrentFrame = m_iAnimStart;
  ShowFrameImage();
}

void cSprite::Update(float dt)
{
  if (!(m_iFlags & kUpdated)) return;
  if (m_pBody) {
    // Undoes the physics mapping, y through the stretch factor. The fields are written directly
    // because the setters would move the body in turn.
    const b2Vec2 at = m_pBody->GetPosition();
    m_fX = at.x / TYN::kPhysicsScale;
    m_fY = at.y * TYN::GetAspectCorrection() / TYN::kPhysicsScale;
    m_fAngle = m_pBody->GetAngle();
    m_bDrawChanged = 1;
  }
  UpdateAnimation(dt);
}

void cSprite::UpdateAnimation(float dt)
{
  if (m_iFrameCount <= 0 || !(m_iFlags & kPlaying)) return;
  // A frame that lasts no time is no animation: it would never be done.
  if (!(m_fFrameDuration > 0)) return;
  m_fAnimTime += dt;
  // A long dt steps several frames: at 10 per second, 0.25 seconds makes two steps and carries
  // about 0.05 over.
  while (m_fAnimTime > m_fFrameDuration) {
    const float left = m_fAnimTime - m_fFrameDuration;
    if (!(left < m_fAnimTime)) {
      // Too short a frame to count the time down by.
      m_fAnimTime = 0;
      return;
    }
    m_fAnimTime = left;
    bool past;
    // The index may leave the range for a moment, even to -1 when running backward to frame 0; it
    // is put back before ShowFrameImage reads the array.
    if (m_iAnimEnd < m_iAnimStart) past = --m_iCurrentFrame < m_iAnimEnd;
    else past = ++m_iCurrentFrame > m_iAnimEnd;
    if (past) {
      if (m_iFlags & kLoop) {
        m_iCurrentFrame = m_iAnimStart;
      } else {
        m_iCurrentFrame = m_iAnimEnd;
        m_iFlags &= ~kPlaying;
        ShowFrameImage();
        return;
      }
    }
    ShowFrameImage();
  }
}
