// 2D skeletons: a tree of bones, slots that show sprites hung on bones, and
// animations given as key timelines per bone and per slot, with a cross-fade
// (mix) from the previous animation.
//
// Each frame the update advances the animation time, evaluates the keys,
// computes every bone's world transform and places, colours, shows and
// hides the skeleton's sprites; the sprite manager draws a skeleton as one
// entry through Draw, which draws its sprites in slot order, each sprite
// applying its bone's world transform to its vertices.
//
// Whoever builds a skeleton fills every field: bones with their setup
// poses, parents and flags; slots with their setup sprite, colour, bone and
// draw order (0 to slot count - 1); the sprite array with every sprite a
// slot can show, each hung on the skeleton (cSprite::SetSkeleton); the
// animations with their lengths and timelines; the linked sprites in rising
// index order. The skeleton owns all of it but the linked sprites, which
// stay their makers'. Main thread only.
#pragma once

#include <vector>

#include "core/base/IdTable.h"

class cSprite;
struct Bone2D;

// Every key begins with its time, in seconds.
struct Key2D {
  float time = 0;
};

// A key whose values blend towards the next key's. Interpolate writes the
// values at fraction t (0 to 1) of the way to next; Values writes the key's
// own. The linear blend is the default curve.
struct InterpolatedKey2D : Key2D {
  virtual ~InterpolatedKey2D() = default;
  virtual void Interpolate(const InterpolatedKey2D* next, float t, float* out) const;
  virtual int ValueCount() const = 0;
  virtual void Values(float* out) const = 0;
};

// Position, scale and pivot keys.
struct KeyXY2D : InterpolatedKey2D {
  float x = 0, y = 0;
  int ValueCount() const override { return 2; }
  void Values(float* out) const override;
};
// An angle in degrees.
struct KeyRotation2D : InterpolatedKey2D {
  float angle = 0;
  int ValueCount() const override { return 1; }
  void Values(float* out) const override;
};
struct KeyColour2D : InterpolatedKey2D {
  unsigned char red = 255, green = 255, blue = 255, alpha = 255;
  int ValueCount() const override { return 4; }
  void Values(float* out) const override;
};

// Stepped keys hold one value.
struct KeyBone2D : Key2D {
  Bone2D* bone = nullptr;
};
struct KeySprite2D : Key2D {
  cSprite* sprite = nullptr;
};
struct KeyDrawOrder2D : Key2D {
  int drawOrder = 0;
};

// Keys sorted by time; the track owns them.
template <class Key>
struct Track2D {
  std::vector<Key*> keys;
  Track2D() = default;
  Track2D(const Track2D&) = delete;
  Track2D& operator=(const Track2D&) = delete;
  Track2D(Track2D&&) = default;
  Track2D& operator=(Track2D&&) = default;
  ~Track2D()
  {
    for (Key* key : keys) delete key;
  }
};

struct BoneTimeline {
  Track2D<KeyRotation2D> rotation;
  Track2D<KeyXY2D> position;
  Track2D<KeyXY2D> scale;
  Track2D<KeyBone2D> parent;
};

struct SlotTimeline {
  Track2D<KeyColour2D> colour;
  Track2D<KeySprite2D> sprite;
  Track2D<KeyBone2D> bone;
  Track2D<KeyDrawOrder2D> drawOrder;
  Track2D<KeyRotation2D> rotation;
  Track2D<KeyXY2D> position;
  Track2D<KeyXY2D> scale;
  Track2D<KeyXY2D> pivot;
};

// One animation: its length, and a timeline for each bone and each slot,
// which the bones and slots point at while it plays.
struct Animation2D {
  float length = 0;  // seconds
  std::vector<BoneTimeline> boneTimelines;
  std::vector<SlotTimeline> slotTimelines;
};

struct Bone2D {
  enum : unsigned int {
    kAnimated = 0x1,
    kInheritRotation = 0x2,
    kInheritScale = 0x4,
    kFollowsSkeleton = 0x8,
    kCompensateScale = 0x10,
    kWorldDone = 0x20,
  };
  // Key cursors, by track.
  enum { kRotation, kPosition, kScale, kParent, kTracks };

  // The kind flag shared by the whole skeleton (0 or not 0).
  int* kind = nullptr;
  // The rest pose relative to the parent.
  float setupX = 0, setupY = 0, setupAngle = 0, setupScaleX = 1, setupScaleY = 1;
  // The evaluated local pose.
  float x = 0, y = 0, angle = 0, scaleX = 1, scaleY = 1;
  float worldX = 0, worldY = 0, worldAngle = 0, worldScaleX = 1, worldScaleY = 1;
  unsigned int flags = 0;
  Bone2D* parent = nullptr;  // none for a root bone
  // The world 2 x 2 matrix, rows (a b) and (c d).
  float a = 1, b = 0, c = 0, d = 1;
  const BoneTimeline* previousTimeline = nullptr;  // the mix source
  const BoneTimeline* currentTimeline = nullptr;
  unsigned int previousCursors[kTracks] = {};
  unsigned int currentCursors[kTracks] = {};

  void Evaluate(float time);
  void EvaluateMix(float previousTime, float time, float weight);
  void UpdateWorldTransform(bool flipH, bool flipV);
};

struct Slot2D {
  enum : unsigned char { kAnimated = 0x1 };
  // Key cursors, by track.
  enum { kColour, kSprite, kBone, kDrawOrder, kRotation, kPosition, kScale, kPivot, kTracks };

  int* kind = nullptr;
  Bone2D* bone = nullptr;  // the bone the sprite hangs on now
  unsigned char flags = 0;
  cSprite* sprite = nullptr;  // shown now, or none
  // Red in the top byte, then green, blue, alpha.
  unsigned int colour = 0xFFFFFFFF;
  // Pivot as fractions of the sprite's size.
  float x = 0, y = 0, angle = 0, scaleX = 1, scaleY = 1, pivotX = 0, pivotY = 0;
  cSprite* setupSprite = nullptr;
  unsigned char setupColour[4] = {255, 255, 255, 255};  // alpha, blue, green, red
  Bone2D* setupBone = nullptr;
  int drawOrder = 0;
  const SlotTimeline* previousTimeline = nullptr;
  const SlotTimeline* currentTimeline = nullptr;
  unsigned int previousCursors[kTracks] = {};
  unsigned int currentCursors[kTracks] = {};

  void Evaluate(float time);
  void EvaluateMix(float previousTime, float time, float weight);

 private:
  // Hands the slot's values to its sprite; each flag says that a track gave
  // that value.
  void Apply(bool position, bool rotation, bool scale, bool pivot);
};

// An extra sprite drawn before the slot at draw position index.
struct SkeletonSpriteLink {
  cSprite* sprite = nullptr;
  int index = 0;
  SkeletonSpriteLink* previous = nullptr;
  SkeletonSpriteLink* next = nullptr;
};

class cSkeleton2D {
 public:
  enum : unsigned int { kPlaying = 0x1, kLoopForever = 0x2, kFlipH = 0x4, kFlipV = 0x8, kVisible = 0x10 };

  cSkeleton2D() = default;
  ~cSkeleton2D();
  cSkeleton2D(const cSkeleton2D&) = delete;
  cSkeleton2D& operator=(const cSkeleton2D&) = delete;

  void Update(float dt);
  // Draw-list depth, 0 (front) to 10000 (back), and drawing in the 2D passes.
  int GetDepth() const { return depth; }
  void Draw();
  // Unlinks and frees every linked-sprite entry of the sprite.
  void RemoveSprite(cSprite* sprite);

  std::vector<Animation2D> animations;
  std::vector<Bone2D> bones;
  std::vector<Slot2D*> slots;
  std::vector<cSprite*> sprites;
  SkeletonSpriteLink* firstLink = nullptr;
  SkeletonSpriteLink* lastLink = nullptr;
  int kind = 0;
  unsigned int flags = kVisible;
  float time = 0;          // of the current animation, seconds
  float previousTime = 0;  // the previous animation is held here during a mix
  float mixLeft = 0;
  float mixLength = 0;
  float speed = 1;
  int currentAnimation = 0;
  int loopsDone = 0;
  // Passes to play; 0 or less: one pass unless looping forever.
  int loopLimit = 0;
  // Placement of the root bones that follow the skeleton (virtual units,
  // degrees).
  float x = 0, y = 0, angle = 0;
  int depth = 10;

 private:
  void AdvanceTime(float dt);
};

namespace TYN {
// The 2D skeleton table.
extern cIdTable<cSkeleton2D> g_Skeletons2D;
}  // namespace TYN
