// 2D skeletons: the key search, bone and slot evaluation with mixing, the
// world transforms, the per-frame update and the draw in slot order.
#include "scene2d/Skeleton2D.h"

#include <algorithm>
#include <cmath>

#include "core/base/MathCommands.h"
#include "scene2d/Sprite.h"

namespace TYN {
// Animates bone hierarchies and the sprites hung on them. Each Update samples the key tracks at
// the current time, or at two times while one animation mixes into another, and writes the results
// into bones and slots; slots pass theirs on to their sprites. World transforms are then computed
// from parent to child, and the sprites are updated last. Draw puts the slot sprites in draw order
// and fits linked sprites between them. Tracks are read through cursors that remember the last
// key, so steady playback moves few keys per frame.
cIdTable<cSkeleton2D> g_Skeletons2D(cIdBuckets::kSkeletons2D);
}  // namespace TYN

namespace {

constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

// The key of a track to read at time x, moving the cursor on the way: -1 when
// the track gives no value. exact is set when the key is read as it stands.
template <class Key>
int FindKey(const std::vector<Key*>& keys, unsigned int& cursor, float x, bool* exact)
{
  const unsigned int n = unsigned(keys.size());
  // A cursor left beyond the end, for example by a longer track, starts over.
  if (cursor >= n) cursor = 0;
  *exact = false;
  // Before its first key a track gives nothing, and the caller's default stands.
  if (n == 0 || x < keys[0]->time) return -1;
  unsigned int k = cursor;
  if (keys[k]->time == x || n == 1) {
    *exact = true;
    return int(k);
  }
  // The cursor walks from its last place in either direction. With keys at 0, 1 and 2 and the
  // cursor at 0, time 1.5 moves it to key 1. This relies on the keys being sorted by time.
  if (x > keys[k]->time) {
    while (k < n - 1 && x > keys[k + 1]->time) ++k;
  } else {
    while (k > 0 && x < keys[k]->time) --k;
  }
  cursor = k;
  return int(k);
}

// A stepped track's value at time x; false when it gives none.
template <class Key, class Value>
bool Step(const Track2D<Key>& track, unsigned int& cursor, float x, Value Key::*field, Value* out)
{
  bool exact;
  const int k = FindKey(track.keys, cursor, x, &exact);
  if (k < 0) return false;
  *out = track.keys[k]->*field;
  return true;
}

// An interpolated track's values at time x; false when it gives none.
template <class Key>
bool Sample(const Track2D<Key>& track, unsigned int& cursor, float x, float* out)
{
  bool exact;
  const int k = FindKey(track.keys, cursor, x, &exact);
  if (k < 0) return false;
  const Key* a = track.keys[k];
  // Past the last key its value is held, as there is no key to blend towards.
  if (exact || unsigned(k) + 1 == track.keys.size()) {
    a->Values(out);
    return true;
  }
  const Key* b = track.keys[k + 1];
  const float span = b->time - a->time;
  // Two keys at the same time would divide by zero, so the later one is taken.
  if (span <= 0) b->Values(out);
  else a->Interpolate(b, (x - a->time) / span, out);
  return true;
}

// Brings two angles (degrees) within 180 of each other by adding whole
// turns to the smaller one.
void BringWithin180(float& older, float& newer)
{
  // For 10 and 350 the difference less 180 is 160, which rounds up to one turn: older becomes 370
  // and the blend covers 20 degrees instead of 340.
  if (newer > older) {
    const double turns = std::ceil((double(newer) - older - 180.0) / 360.0);
    if (turns > 0) older = float(older + 360.0 * turns);
  } else {
    const double turns = std::ceil((double(older) - newer - 180.0) / 360.0);
    if (turns > 0) newer = float(newer + 360.0 * turns);
  }
}

float Lerp(float a, float b, float w) { return a + (b - a) * w; }

// A null pointer counts as not set. When set, mirrored scales reverse angles and pivots, and slots
// without a timeline are left alone.
bool KindSet(const int* kind) { return kind && *kind != 0; }

// A bone's pose from one timeline: offsets, rotation, scale and parent.
struct BoneSide {
  // The defaults change nothing: offsets and rotation are added to the setup pose, scales
  // multiplied into it.
  float offset[2] = {0, 0};
  float rotation = 0;
  float scale[2] = {1, 1};
  Bone2D* parent = nullptr;
  // Tells a key that sets a null parent, making the bone a root, from a track that gave nothing.
  bool parentGiven = false;
};

// Tracks that give no value leave the defaults in side, so their results need no check. Only the
// parent's result is kept, since a null parent is a valid value.
void SampleBone(const BoneTimeline& timeline, unsigned int* cursors, float x, bool withParent, BoneSide* side)
{
  Sample(timeline.rotation, cursors[Bone2D::kRotation], x, &side->rotation);
  Sample(timeline.position, cursors[Bone2D::kPosition], x, side->offset);
  Sample(timeline.scale, cursors[Bone2D::kScale], x, side->scale);
  if (withParent)
    side->parentGiven = Step(timeline.parent, cursors[Bone2D::kParent], x, &KeyBone2D::bone, &side->parent);
}

// A slot's values from one timeline, with what each track gave.
struct SlotSide {
  float colour[4];  // red, green, blue, alpha
  cSprite* sprite;
  Bone2D* bone;
  int drawOrder;
  float position[2] = {0, 0};
  float rotation = 0;
  float scale[2] = {1, 1};
  float pivot[2] = {0, 0};
  // Apply touches only the sprite properties whose flag is set, so a sprite keeps its own
  // placement where no track controls it.
  bool hasPosition = false, hasRotation = false, hasScale = false, hasPivot = false;

  // setupColour is stored with alpha first and red last, hence the reversed indices. The draw
  // order starts from the slot's present one, so without a key it persists.
  explicit SlotSide(const Slot2D& slot)
      : colour{float(slot.setupColour[3]), float(slot.setupColour[2]), float(slot.setupColour[1]),
               float(slot.setupColour[0])},
        sprite(slot.setupSprite),
        bone(slot.setupBone),
        drawOrder(slot.drawOrder)
  {
  }
};

// all: the colour, sprite, bone and draw order tracks too; else only the
// colour of those.
void SampleSlot(const SlotTimeline& timeline, unsigned int* cursors, float x, bool all, SlotSide* side)
{
  // Colour is sampled in both cases because it can be blended; a sprite, bone or draw order
  // cannot.
  Sample(timeline.colour, cursors[Slot2D::kColour], x, side->colour);
  if (all) {
    Step(timeline.sprite, cursors[Slot2D::kSprite], x, &KeySprite2D::sprite, &side->sprite);
    Step(timeline.bone, cursors[Slot2D::kBone], x, &KeyBone2D::bone, &side->bone);
    Step(timeline.drawOrder, cursors[Slot2D::kDrawOrder], x, &KeyDrawOrder2D::drawOrder, &side->drawOrder);
  }
  side->hasRotation = Sample(timeline.rotation, cursors[Slot2D::kRotation], x, &side->rotation);
  side->hasPosition = Sample(timeline.position, cursors[Slot2D::kPosition], x, side->position);
  side->hasScale = Sample(timeline.scale, cursors[Slot2D::kScale], x, side->scale);
  side->hasPivot = Sample(timeline.pivot, cursors[Slot2D::kPivot], x, side->pivot);
}

// Rounds first and then clamps, so 300 gives 255 and -3 gives 0, and no value spills into a
// neighbouring byte.
unsigned int ColourByte(float value)
{
  const int rounded = TYN::Round(value);
  return unsigned(std::max(0, std::min(255, rounded)));
}

// Red goes in the highest byte, which Slot2D::Apply relies on when it unpacks. Values 255, 128, 0,
// 255 give 0xFF8000FF.
unsigned int PackSlotColour(const float* rgba)
{
  return ColourByte(rgba[0]) << 24 | ColourByte(rgba[1]) << 16 | ColourByte(rgba[2]) << 8 |
         ColourByte(rgba[3]);
}

}  // namespace

// --- keys ---------------------------------------------------------------------------

void InterpolatedKey2D::Interpolate(const InterpolatedKey2D* next, float t, float* out) const
{
  // Room for four values, the size of a colour, so no key type may have more. Both keys have to be
  // of the same type, as they are within one track.
  float a[4], b[4];
  Values(a);
  next->Values(b);
  for (int i = 0; i < ValueCount(); ++i) out[i] = Lerp(a[i], b[i], t);
}

void KeyXY2D::Values(float* out) const
{
  out[0] = x;
  out[1] = y;
}

void KeyRotation2D::Values(float* out) const { out[0] = angle; }

void KeyColour2D::Values(float* out) const
{
  out[0] = red;
  out[1] = green;
  out[2] = blue;
  out[3] = alpha;
}

// --- bones --------------------------------------------------------------------------

void Bone2D::Evaluate(float t)
{
  // Without a timeline, or without kAnimated, the bone takes its setup pose. A setup angle of 30
  // with a rotation of 20 gives 50; a setup scale of 2 with 1.5 gives 3.
  BoneSide side;
  side.parent = parent;
  if ((flags & kAnimated) && currentTimeline) SampleBone(*currentTimeline, currentCursors, t, true, &side);
  x = setupX + side.offset[0];
  y = setupY + side.offset[1];
  angle = setupAngle + side.rotation;
  scaleX = setupScaleX * side.scale[0];
  scaleY = setupScaleY * side.scale[1];
  // Without a parent key the bone keeps the parent it has now.
  if (side.parentGiven) parent = side.parent;
}

// Blends two timelines, w = 0 being the previous and 1 the current. A parent cannot be blended, so
// it comes from the previous timeline for the whole mix.
void Bone2D::EvaluateMix(float previousTime, float t, float w)
{
  BoneSide older, newer;
  const bool animated = (flags & kAnimated) != 0;
  if (animated && previousTimeline)
    SampleBone(*previousTimeline, previousCursors, std::max(0.0f, previousTime), true, &older);
  if (animated && currentTimeline)
    SampleBone(*currentTimeline, currentCursors, std::max(0.0f, t), false, &newer);
  // Takes the shorter way round: 170 and -170 become 170 and 190, so halfway is 180 and not 0.
  BringWithin180(older.rotation, newer.rotation);
  x = setupX + Lerp(older.offset[0], newer.offset[0], w);
  y = setupY + Lerp(older.offset[1], newer.offset[1], w);
  angle = setupAngle + Lerp(older.rotation, newer.rotation, w);
  scaleX = Lerp(older.scale[0], newer.scale[0], w) * setupScaleX;
  scaleY = Lerp(older.scale[1], newer.scale[1], w) * setupScaleY;
  if (older.parentGiven) parent = older.parent;
}

// Computes the parent first by recursion, so the order of the bones does not matter. kWorldDone
// limits each bone to one computation and has to be cleared before every new pass.
void Bone2D::UpdateWorldTransform(bool flipH, bool flipV)
{
  if (flags & kWorldDone) return;
  // Set before the recursion, so that a loop of parents ends instead of recursing forever.
  flags |= kWorldDone;
  if (parent) {
    parent->UpdateWorldTransform(flipH, flipV);
    // The position goes through the parent's whole matrix, even when the bone does not inherit
    // rotation or scale.
    worldX = parent->a * x + parent->b * y + parent->worldX;
    worldY = parent->c * x + parent->d * y + parent->worldY;
    worldAngle = angle;
    // A negative product means the parent is mirrored on one axis, which reverses the sense of a
    // turn.
    if (KindSet(kind) && parent->worldScaleX * parent->worldScaleY < 0) worldAngle = -worldAngle;
    if (flags & kInheritRotation) worldAngle += parent->worldAngle;
    worldScaleX = scaleX;
    worldScaleY = scaleY;
    if (flags & kInheritScale) {
      worldScaleX *= parent->worldScaleX;
      worldScaleY *= parent->worldScaleY;
    }
  } else {
    // A root is mirrored about its setup position: with setupX 100, x 130 becomes 70.
    worldX = flipH ? setupX - (x - setupX) : x;
    worldY = flipV ? setupY - (y - setupY) : y;
    worldAngle = angle;
    worldScaleX = scaleX;
    worldScaleY = scaleY;
  }
  const float cs = std::cos(worldAngle * kDegreesToRadians), sn = std::sin(worldAngle * kDegreesToRadians);
  const float sx = worldScaleX, sy = worldScaleY;
  // a and c are the bone's x axis in the world, b and d its y axis, each scaled by its own factor.
  a = sx * cs;
  b = -sy * sn;
  c = sx * sn;
  d = sy * cs;
  // The flip negates a matrix row and leaves worldAngle as it is. Children build on that angle and
  // flip their own matrix, so the mirroring is not applied twice down the chain.
  if (flipH) {
    a = -sx * cs;
    b = sy * sn;
  }
  if (flipV) {
    c = -sx * sn;
    d = -sy * cs;
  }
}

// --- slots --------------------------------------------------------------------------

void Slot2D::Apply(bool position, bool rotation, bool scale, bool pivot)
{
  if (!sprite) return;
  sprite->SetColor(colour >> 24, colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF);
  // Update hides the skeleton's sprites first, so of those only the ones a slot currently holds
  // are shown.
  sprite->SetVisible(1);
  sprite->SetBone(bone);
  if (position) sprite->SetPositionByOffset(x, y);
  const bool kindSet = KindSet(kind);
  float turn = angle;
  if (kindSet && bone && bone->worldScaleX * bone->worldScaleY < 0) turn = -turn;
  if (rotation) sprite->SetAngle(turn);
  // A negative scale mirrors the sprite, so the pivot moves to the opposite side: 0.25 becomes
  // 0.75.
  const float px = kindSet && scaleX < 0 ? 1 - pivotX : pivotX;
  const float py = kindSet && scaleY < 0 ? 1 - pivotY : pivotY;
  // Pivots are fractions of the sprite's size: 0.25 of a width of 64 is an offset of 16.
  if (pivot) sprite->SetOffset(sprite->GetWidth() * px, sprite->GetHeight() * py);
  if (scale) {
    // The sign travels as a flip: a scale of -2 becomes scale 2, flipped.
    sprite->SetScale(std::fabs(scaleX), std::fabs(scaleY));
    sprite->SetFlip(scaleX < 0, scaleY < 0);
  }
}

void Slot2D::Evaluate(float t)
{
  // Returning before Apply leaves the slot's values as they were and does not make its sprite
  // visible again.
  if (KindSet(kind) && !currentTimeline) return;
  SlotSide side(*this);
  if ((flags & kAnimated) && currentTimeline) SampleSlot(*currentTimeline, currentCursors, t, true, &side);
  x = side.position[0];
  y = side.position[1];
  angle = side.rotation;
  scaleX = side.scale[0];
  scaleY = side.scale[1];
  pivotX = side.pivot[0];
  pivotY = side.pivot[1];
  colour = PackSlotColour(side.colour);
  bone = side.bone;
  drawOrder = side.drawOrder;
  sprite = side.sprite;
  Apply(side.hasPosition, side.hasRotation, side.hasScale, side.hasPivot);
}

// The previous timeline supplies sprite, bone and draw order until the mix ends; colour,
// placement, scale and pivot blend by w.
void Slot2D::EvaluateMix(float previousTime, float t, float w)
{
  if (KindSet(kind) && !previousTimeline && !currentTimeline) return;
  SlotSide older(*this), newer(*this);
  const bool animated = (flags & kAnimated) != 0;
  if (animated && previousTimeline)
    SampleSlot(*previousTimeline, previousCursors, std::max(0.0f, previousTime), true, &older);
  if (animated && currentTimeline)
    SampleSlot(*currentTimeline, currentCursors, std::max(0.0f, t), false, &newer);

  float mixed[4];
  for (int i = 0; i < 4; ++i) mixed[i] = Lerp(older.colour[i], newer.colour[i], w);
  colour = PackSlotColour(mixed);

  // Both sides: the blend; one side: its value; neither: the slot keeps its
  // own.
  auto mix = [w](bool hasOld, const float* old, bool hasNew, const float* now, int count, float* out) {
    for (int i = 0; i < count; ++i) {
      if (hasOld && hasNew) out[i] = Lerp(old[i], now[i], w);
      else if (hasOld) out[i] = old[i];
      else if (hasNew) out[i] = now[i];
    }
  };
  // Only done when both sides have a rotation, since otherwise one angle is used unblended.
  if (older.hasRotation && newer.hasRotation) BringWithin180(older.rotation, newer.rotation);
  // Starting from the slot's present values is what lets mix leave them alone when neither side
  // has a track.
  float position[2] = {x, y}, scale[2] = {scaleX, scaleY}, pivot[2] = {pivotX, pivotY};
  mix(older.hasPosition, older.position, newer.hasPosition, newer.position, 2, position);
  mix(older.hasRotation, &older.rotation, newer.hasRotation, &newer.rotation, 1, &angle);
  mix(older.hasScale, older.scale, newer.hasScale, newer.scale, 2, scale);
  mix(older.hasPivot, older.pivot, newer.hasPivot, newer.pivot, 2, pivot);
  x = position[0];
  y = position[1];
  scaleX = scale[0];
  scaleY = scale[1];
  pivotX = pivot[0];
  pivotY = pivot[1];
  sprite = older.sprite;
  bone = older.bone;
  drawOrder = older.drawOrder;
  Apply(older.hasPosition || newer.hasPosition, older.hasRotation || newer.hasRotation,
        older.hasScale || newer.hasScale, older.hasPivot || newer.hasPivot);
}

// --- the skeleton -------------------------------------------------------------------

cSkeleton2D::~cSkeleton2D()
{
  // Linked sprites are not owned, so they are detached and live on; only the links are deleted.
  while (SkeletonSpriteLink* link = firstLink) {
    firstLink = link->next;
    if (link->sprite && link->sprite->GetSkeleton() == this) link->sprite->SetSkeleton(nullptr);
    delete link;
  }
  // These sprites are owned. Their pointer to the skeleton is cleared before deletion, so that
  // they do not refer back to it while it is being destroyed.
  for (cSprite* sprite : sprites) {
    if (sprite->GetSkeleton() == this) sprite->SetSkeleton(nullptr);
    delete sprite;
  }
  for (Slot2D* slot : slots) delete slot;
}

// Removes every link to the sprite, not just the first, and keeps firstLink and lastLink right at
// both ends. The next link is read before the current one is deleted.
void cSkeleton2D::RemoveSprite(cSprite* sprite)
{
  SkeletonSpriteLink* link = firstLink;
  while (link) {
    SkeletonSpriteLink* next = link->next;
    if (link->sprite == sprite) {
      if (link->previous) link->previous->next = next;
      else firstLink = next;
      if (next) next->previous = link->previous;
      else lastLink = link->previous;
      delete link;
    }
    link = next;
  }
}

void cSkeleton2D::AdvanceTime(float dt)
{
  // An animation index out of range counts as an empty animation of length 0.
  const float length = currentAnimation >= 0 && size_t(currentAnimation) < animations.size()
                           ? animations[size_t(currentAnimation)].length
                           : 0.0f;
  time += speed * dt;
  // Both ends belong to the animation, so reaching the length exactly does not end it yet.
  if (!(time > length) && !(time < 0)) return;
  ++loopsDone;
  // With loopLimit 3 the first two ends wrap and the third stops, giving three plays.
  const bool again = (flags & kLoopForever) || (loopLimit > 0 && loopsDone < loopLimit);
  if (!again) {
    // Playback stops on the end it ran past, which is the start when speed is negative.
    time = time > length ? length : 0.0f;
    flags &= ~kPlaying;
  } else if (length <= 0) {
    // The loops below would never finish with a length of zero.
    time = 0;  // an empty animation wraps to its start
  } else if (time > length) {
    while (time > length) time -= length;
  } else {
    while (time < 0) time += length;
  }
}

void cSkeleton2D::Update(float dt)
{
  // Read before AdvanceTime, which may clear kPlaying.
  const bool playing = (flags & kPlaying) != 0;
  for (Bone2D& bone : bones) {
    if (!(bone.flags & Bone2D::kFollowsSkeleton)) continue;
    bone.setupX = x;
    bone.setupY = y;
    bone.setupAngle = angle;
    if (playing) {
      bone.x = x;
      bone.y = y;
      bone.angle = angle;
    }
  }
  for (cSprite* sprite : sprites) sprite->SetVisible(0);

  // The time stands still during a mix; only the weight moves. With mixLength 0.5, mixLeft 0.2 and
  // dt 0.1 the weight becomes 0.8. Once mixLeft is 0, the next update plays on normally.
  if (mixLeft > 0 && mixLength > 0) {
    mixLeft = std::max(0.0f, mixLeft - dt);
    const float w = 1 - mixLeft / mixLength;
    for (Bone2D& bone : bones) bone.EvaluateMix(previousTime, time, w);
    for (Slot2D* slot : slots) slot->EvaluateMix(previousTime, time, w);
  } else {
    if (playing) AdvanceTime(dt);
    for (Bone2D& bone : bones) bone.Evaluate(time);
    for (Slot2D* slot : slots) slot->Evaluate(time);
  }

  // All marks are cleared before the first transform, because a bone may reach a parent that comes
  // later in the list.
  for (Bone2D& bone : bones) bone.flags &= ~Bone2D::kWorldDone;
  for (Bone2D& bone : bones) bone.UpdateWorldTransform((flags & kFlipH) != 0, (flags & kFlipV) != 0);
  for (cSprite* sprite : sprites) sprite->Update(dt);
}

void cSkeleton2D::Draw()
{
  if (!(flags & kVisible) || slots.empty()) return;
  const size_t count = slots.size();
  // One place per draw order: if two visible slots share an order, the later one in slots is
  // drawn.
  std::vector<Slot2D*> byOrder(count, nullptr);
  for (Slot2D* slot : slots) {
    // A draw order outside the slots has no position to draw at.
    if (slot->sprite && slot->sprite->GetVisible() && slot->drawOrder >= 0 && size_t(slot->drawOrder) < count)
      byOrder[size_t(slot->drawOrder)] = slot;
  }
  const SkeletonSpriteLink* link = firstLink;
  for (size_t i = 0; i < count; ++i) {
    // A linked sprite with index 2 is drawn after slot 1 and before slot 2. The links have to be
    // sorted by index for this single walk to place them right.
    for (; link && link->index <= int(i); link = link->next) link->sprite->Draw();
    if (byOrder[i]) byOrder[i]->sprite->Draw();
  }
  // Links with an index beyond the last slot are drawn after all slots.
  for (; link; link = link->next) link->sprite->Draw();
}

// --- what sprites read of their skeleton ----------------------------------------------

cBonePose GetBonePose(const Bone2D* bone)
{
  // Copies the values, so a pose is current only until the next Update. The bone must not be null.
  cBonePose pose;
  pose.a = bone->a;
  pose.b = bone->b;
  pose.c = bone->c;
  pose.d = bone->d;
  pose.worldX = bone->worldX;
  pose.worldY = bone->worldY;
  pose.scaleX = bone->worldScaleX;
  pose.scaleY = bone->worldScaleY;
  pose.compensateScale = (bone->flags & Bone2D::kCompensateScale) != 0;
  return pose;
}

void cSprite::DetachFromSkeleton()
{
  // Needs a skeleton to be set. The links go first, so the skeleton does not draw this sprite
  // through them afterwards.
  m_pSkeleton->RemoveSprite(this);
  m_pSkeleton = nullptr;
}
