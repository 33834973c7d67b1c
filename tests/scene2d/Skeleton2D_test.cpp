// 2D skeletons built by hand: the animation clock and its loops, bone
// transforms over keys and tweens, mixes, flips, slots driving their
// sprites, and the draw in slot order with linked sprites.
#include <gtest/gtest.h>

#include <vector>

#include "scene2d/Scene2DGL.h"
#include "scene2d/Skeleton2D.h"
#include "scene2d/Sprite.h"

namespace {

using tyn_test::RGB;

KeyRotation2D* Rotation(float time, float angle)
{
  KeyRotation2D* key = new KeyRotation2D();
  key->time = time;
  key->angle = angle;
  return key;
}

KeyXY2D* XY(float time, float x, float y)
{
  KeyXY2D* key = new KeyXY2D();
  key->time = time;
  key->x = x;
  key->y = y;
  return key;
}

KeyColour2D* Colour(float time, unsigned char red, unsigned char green, unsigned char blue,
                    unsigned char alpha)
{
  KeyColour2D* key = new KeyColour2D();
  key->time = time;
  key->red = red;
  key->green = green;
  key->blue = blue;
  key->alpha = alpha;
  return key;
}

// A skeleton of the given bones (all of its kind, roots at the origin) and
// two animations, 0 the current one of the given length.
void Build(cSkeleton2D& skeleton, int bones, float length = 2)
{
  skeleton.bones.resize(size_t(bones));
  for (Bone2D& bone : skeleton.bones) bone.kind = &skeleton.kind;
  skeleton.animations.resize(2);
  for (Animation2D& animation : skeleton.animations) {
    animation.length = length;
    animation.boneTimelines.resize(size_t(bones));
  }
}

// --- the clock ---------------------------------------------------------------------

TEST(Skeleton2D, TheClockAdvancesLoopsAndStops)
{
  struct Case {
    const char* name;
    float speed, length, time, dt;
    bool loopForever;
    int loopLimit, loopsBefore;
    float expectedTime;
    int expectedLoops;
    bool stillPlaying;
  };
  const Case cases[] = {
      {"WithinThePass", 1, 2, 0.5f, 0.25f, false, 0, 0, 0.75f, 0, true},
      {"LoopingForeverWraps", 1, 2, 1.9f, 0.3f, true, 0, 0, 0.2f, 1, true},
      {"OnePassEndsAtTheLength", 1, 2, 1.9f, 0.3f, false, 1, 0, 2, 1, false},
      {"NoLimitIsOnePass", 1, 2, 1.9f, 0.3f, false, 0, 0, 2, 1, false},
      {"TwoPassesWrapOnce", 1, 2, 1.9f, 0.3f, false, 2, 0, 0.2f, 1, true},
      {"TwoPassesEndAfterTheSecond", 1, 2, 1.9f, 0.3f, false, 2, 1, 2, 2, false},
      {"DoubleSpeed", 2, 2, 1.5f, 0.5f, true, 0, 0, 0.5f, 1, true},
      {"BackwardsWrapsToTheEnd", -1, 2, 0.1f, 0.3f, true, 0, 0, 1.8f, 1, true},
      {"BackwardsStopsAtZero", -1, 2, 0.1f, 0.3f, false, 0, 0, 0, 1, false},
      // An empty animation cannot be wrapped by its length: it starts over.
      {"AnEmptyAnimationLoopingForever", 1, 0, 0, 0.3f, true, 0, 0, 0, 1, true},
      {"AnEmptyAnimationBackwards", -1, 0, 0, 0.3f, true, 0, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cSkeleton2D skeleton;
    Build(skeleton, 0, c.length);
    skeleton.flags |= cSkeleton2D::kPlaying | (c.loopForever ? cSkeleton2D::kLoopForever : 0u);
    skeleton.speed = c.speed;
    skeleton.time = c.time;
    skeleton.loopLimit = c.loopLimit;
    skeleton.loopsDone = c.loopsBefore;
    skeleton.Update(c.dt);
    EXPECT_NEAR(skeleton.time, c.expectedTime, 1e-5);
    EXPECT_EQ(skeleton.loopsDone, c.expectedLoops);
    EXPECT_EQ((skeleton.flags & cSkeleton2D::kPlaying) != 0, c.stillPlaying);
  }

  cSkeleton2D held;
  Build(held, 0);
  held.time = 0.5f;
  held.Update(0.25f);
  EXPECT_EQ(held.time, 0.5f);
}

// --- bones -------------------------------------------------------------------------

// A root at (100, 50) turning from 0 to 90 degrees over the first second,
// and a child 10 along it that inherits its rotation and scale and slides
// out another 20 over two seconds; a scale key of the child's lies after
// every time asked, so its scale stays the default.
struct TwoBones {
  cSkeleton2D skeleton;
  TwoBones()
  {
    Build(skeleton, 2);
    Bone2D& root = skeleton.bones[0];
    root.setupX = 100;
    root.setupY = 50;
    root.flags = Bone2D::kAnimated;
    Bone2D& child = skeleton.bones[1];
    child.setupX = 10;
    child.parent = &root;
    child.flags = Bone2D::kAnimated | Bone2D::kInheritRotation | Bone2D::kInheritScale;
    Animation2D& animation = skeleton.animations[0];
    animation.boneTimelines[0].rotation.keys = {Rotation(0, 0), Rotation(1, 90)};
    animation.boneTimelines[1].position.keys = {XY(0, 0, 0), XY(2, 20, 0)};
    animation.boneTimelines[1].scale.keys = {XY(5, 2, 2)};
    root.currentTimeline = &animation.boneTimelines[0];
    child.currentTimeline = &animation.boneTimelines[1];
  }
};

TEST(Skeleton2D, BoneTransformsFollowKeysAndTweens)
{
  struct Case {
    const char* name;
    float time;
    float rootAngle;
    float childX, childY, childAngle;
  };
  // The child's world position is the root's position plus its distance
  // from the root (10 + the slide) turned by the root's angle: cos 45 =
  // sin 45 = 0.70710678, cos 22.5 = 0.92387953, sin 22.5 = 0.38268343.
  const Case cases[] = {
      {"AtTheStart", 0, 0, 110, 50, 0},
      {"HalfWayThroughTheTurn", 0.5f, 45, 100 + 15 * 0.70710678f, 50 + 15 * 0.70710678f, 45},
      {"OnTheTurnsLastKey", 1, 90, 100, 70, 90},
      {"PastTheTurnsLastKey", 1.5f, 90, 100, 75, 90},
      {"PastEveryKey", 3, 90, 100, 80, 90},
      // Back in time: the key cursors walk back.
      {"BackAQuarter", 0.25f, 22.5f, 100 + 12.5f * 0.92387953f, 50 + 12.5f * 0.38268343f, 22.5f},
  };
  TwoBones rig;  // one rig for all: the cursors carry from case to case
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.skeleton.time = c.time;
    rig.skeleton.Update(0.1f);  // not playing: evaluated at the held time
    const Bone2D& root = rig.skeleton.bones[0];
    const Bone2D& child = rig.skeleton.bones[1];
    EXPECT_NEAR(root.worldAngle, c.rootAngle, 1e-4);
    EXPECT_NEAR(child.worldX, c.childX, 1e-3);
    EXPECT_NEAR(child.worldY, c.childY, 1e-3);
    EXPECT_NEAR(child.worldAngle, c.childAngle, 1e-4);
    EXPECT_FLOAT_EQ(child.worldScaleX, 1);
    EXPECT_FLOAT_EQ(child.worldScaleY, 1);
  }
}

TEST(Skeleton2D, TheWorldMatrixTurnsScalesAndFlips)
{
  struct Case {
    const char* name;
    unsigned int flips;
    float a, b, c, d, worldX;
  };
  // A root bone at setup x 100, moved 10 by a key, turned 30 degrees and
  // scaled (2, 3): cos 30 = 0.8660254, sin 30 = 0.5.
  const Case cases[] = {
      {"Plain", 0, 2 * 0.8660254f, -3 * 0.5f, 2 * 0.5f, 3 * 0.8660254f, 110},
      {"FlippedHorizontally", cSkeleton2D::kFlipH, -2 * 0.8660254f, 3 * 0.5f, 2 * 0.5f, 3 * 0.8660254f, 90},
      {"FlippedVertically", cSkeleton2D::kFlipV, 2 * 0.8660254f, -3 * 0.5f, -2 * 0.5f, -3 * 0.8660254f, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cSkeleton2D skeleton;
    Build(skeleton, 1);
    skeleton.flags |= c.flips;
    Bone2D& bone = skeleton.bones[0];
    bone.setupX = 100;
    bone.setupAngle = 30;
    bone.setupScaleX = 2;
    bone.setupScaleY = 3;
    bone.flags = Bone2D::kAnimated;
    skeleton.animations[0].boneTimelines[0].position.keys = {XY(0, 10, 0)};
    bone.currentTimeline = &skeleton.animations[0].boneTimelines[0];
    skeleton.Update(0);
    EXPECT_NEAR(bone.a, c.a, 1e-5);
    EXPECT_NEAR(bone.b, c.b, 1e-5);
    EXPECT_NEAR(bone.c, c.c, 1e-5);
    EXPECT_NEAR(bone.d, c.d, 1e-5);
    EXPECT_FLOAT_EQ(bone.worldX, c.worldX);
  }
}

TEST(Skeleton2D, AMixBlendsThePreviousAnimationIntoTheCurrentOne)
{
  cSkeleton2D skeleton;
  Build(skeleton, 1);
  Bone2D& bone = skeleton.bones[0];
  bone.setupAngle = 10;
  bone.setupX = 5;
  bone.flags = Bone2D::kAnimated;
  BoneTimeline& previous = skeleton.animations[1].boneTimelines[0];
  BoneTimeline& current = skeleton.animations[0].boneTimelines[0];
  previous.rotation.keys = {Rotation(0, 350)};
  previous.position.keys = {XY(0, 0, 0)};
  current.rotation.keys = {Rotation(0, 10)};
  current.position.keys = {XY(0, 10, -4)};
  bone.previousTimeline = &previous;
  bone.currentTimeline = &current;
  skeleton.flags |= cSkeleton2D::kPlaying | cSkeleton2D::kLoopForever;
  skeleton.time = 0.5f;
  skeleton.previousTime = 0.25f;
  skeleton.mixLength = 1;
  skeleton.mixLeft = 1;

  skeleton.Update(0.5f);  // half way: w = 0.5
  // 350 and 10 are taken as 350 and 370: 10 + 350 + (370 - 350) x 0.5.
  EXPECT_FLOAT_EQ(bone.angle, 370);
  EXPECT_FLOAT_EQ(bone.x, 5 + 5);
  EXPECT_FLOAT_EQ(bone.y, -2);
  EXPECT_EQ(skeleton.time, 0.5f);  // the clock waits for the mix
  EXPECT_FLOAT_EQ(skeleton.mixLeft, 0.5f);

  skeleton.Update(0.75f);  // the mix ends, not below 0, fully the new side
  EXPECT_EQ(skeleton.mixLeft, 0.0f);
  EXPECT_FLOAT_EQ(bone.angle, 10 + 370);
  EXPECT_FLOAT_EQ(bone.x, 15);
  skeleton.Update(0.25f);  // then the current animation plays on
  EXPECT_FLOAT_EQ(skeleton.time, 0.75f);
  EXPECT_FLOAT_EQ(bone.angle, 20);
}

TEST(Skeleton2D, AnglesTooFarApartForSingleTurnsStillMix)
{
  // Whole turns no longer change a float this large: the angles are brought
  // together all at once.
  cSkeleton2D skeleton;
  Build(skeleton, 1);
  Bone2D& bone = skeleton.bones[0];
  bone.flags = Bone2D::kAnimated;
  BoneTimeline& previous = skeleton.animations[1].boneTimelines[0];
  BoneTimeline& current = skeleton.animations[0].boneTimelines[0];
  previous.rotation.keys = {Rotation(0, 0)};
  current.rotation.keys = {Rotation(0, 1e10f)};
  bone.previousTimeline = &previous;
  bone.currentTimeline = &current;
  skeleton.mixLength = skeleton.mixLeft = 1;
  skeleton.Update(0.5f);
  EXPECT_NEAR(bone.angle, 1e10f, 1e4f);
}

TEST(Skeleton2D, BonesThatFollowTheSkeletonTakeItsPlacementEvenWhenHeld)
{
  cSkeleton2D skeleton;
  Build(skeleton, 1);
  Bone2D& bone = skeleton.bones[0];
  bone.flags = Bone2D::kFollowsSkeleton;
  for (float x : {30.0f, 40.0f}) {
    skeleton.x = x;
    skeleton.y = 7;
    skeleton.angle = 90;
    skeleton.Update(0.1f);
    EXPECT_FLOAT_EQ(bone.worldX, x);
    EXPECT_FLOAT_EQ(bone.worldY, 7);
    EXPECT_FLOAT_EQ(bone.worldAngle, 90);
  }
}

TEST(Skeleton2D, AnotherParentFromTheKeysAndAParentOfTheOtherKind)
{
  // Of the kind that mirrors angles under a parent of negative scale.
  cSkeleton2D skeleton;
  skeleton.kind = 1;
  Build(skeleton, 3);
  Bone2D& first = skeleton.bones[0];
  Bone2D& second = skeleton.bones[1];
  Bone2D& child = skeleton.bones[2];
  first.setupX = 10;
  second.setupX = 50;
  second.setupScaleX = -1;
  child.setupAngle = 30;
  child.parent = &first;
  child.flags = Bone2D::kAnimated;
  KeyBone2D* toSecond = new KeyBone2D();
  toSecond->time = 1;
  toSecond->bone = &second;
  skeleton.animations[0].boneTimelines[2].parent.keys = {toSecond};
  child.currentTimeline = &skeleton.animations[0].boneTimelines[2];

  skeleton.Update(0);
  EXPECT_FLOAT_EQ(child.worldX, 10);
  EXPECT_FLOAT_EQ(child.worldAngle, 30);
  skeleton.time = 1;
  skeleton.Update(0);
  EXPECT_EQ(child.parent, &second);
  EXPECT_FLOAT_EQ(child.worldX, 50);
  EXPECT_FLOAT_EQ(child.worldAngle, -30);
}

// --- slots and their sprites ----------------------------------------------------------

TEST(Skeleton2D, ASlotDrivesItsSprite)
{
  cSkeleton2D skeleton;
  Build(skeleton, 1);
  skeleton.kind = 1;
  cSprite* shown = new cSprite();
  cSprite* other = new cSprite();
  shown->SetSize(20, 10);
  skeleton.sprites = {shown, other};
  for (cSprite* sprite : skeleton.sprites) sprite->SetSkeleton(&skeleton);
  Slot2D* slot = new Slot2D();
  skeleton.slots = {slot};
  slot->kind = &skeleton.kind;
  slot->flags = Slot2D::kAnimated;
  slot->setupSprite = shown;
  slot->setupBone = &skeleton.bones[0];
  const unsigned char setup[4] = {255, 0, 0, 255};  // alpha, blue, green, red
  std::copy(setup, setup + 4, slot->setupColour);
  SlotTimeline timeline;
  timeline.colour.keys = {Colour(0, 0, 0, 0, 255), Colour(1, 101, 0, 255, 255)};
  timeline.position.keys = {XY(0, 4, 6)};
  timeline.rotation.keys = {Rotation(0, 45)};
  timeline.scale.keys = {XY(0, -2, 1)};
  timeline.pivot.keys = {XY(0, 0.25f, 0.5f)};
  slot->currentTimeline = &timeline;
  other->SetVisible(1);

  skeleton.time = 0.5f;
  skeleton.Update(0);
  EXPECT_FALSE(other->GetVisible());  // every sprite no slot shows is hidden
  EXPECT_TRUE(shown->GetVisible());
  // Red 50.5 and blue 127.5, each to the even neighbour.
  EXPECT_EQ(slot->colour, 0x320080FFu);
  EXPECT_EQ(shown->GetColor(), 0x320080FFu);
  EXPECT_FLOAT_EQ(shown->GetXByOffset(), 4);
  EXPECT_FLOAT_EQ(shown->GetYByOffset(), 6);
  EXPECT_NEAR(shown->GetAngleRad(), 3.14159265f / 4, 1e-6);
  // Scaled (2, 1) and flipped horizontally.
  EXPECT_FLOAT_EQ(shown->GetWidth(), 40);
  EXPECT_TRUE(shown->GetFlags() & cSprite::kFlipH);

  // Without a timeline a slot of this kind is left as it was.
  slot->currentTimeline = nullptr;
  slot->colour = 0x12345678;
  skeleton.Update(0);
  EXPECT_EQ(slot->colour, 0x12345678u);
  EXPECT_FALSE(shown->GetVisible());
}

TEST(Skeleton2D, ASlotMixTakesEachValueFromTheSidesThatGiveIt)
{
  cSkeleton2D skeleton;
  Build(skeleton, 1);
  cSprite* sprite = new cSprite();
  skeleton.sprites = {sprite};
  sprite->SetSkeleton(&skeleton);
  Slot2D* slot = new Slot2D();
  skeleton.slots = {slot};
  slot->kind = &skeleton.kind;
  slot->flags = Slot2D::kAnimated;
  slot->setupSprite = sprite;
  slot->setupBone = &skeleton.bones[0];
  slot->scaleX = 3;  // no side gives a scale: it stays
  SlotTimeline previous, current;
  previous.colour.keys = {Colour(0, 0, 0, 0, 255)};
  current.colour.keys = {Colour(0, 101, 0, 0, 255)};
  previous.position.keys = {XY(0, 10, 10)};
  current.position.keys = {XY(0, 20, 30)};
  current.rotation.keys = {Rotation(0, 60)};  // one side only
  slot->previousTimeline = &previous;
  slot->currentTimeline = &current;
  skeleton.mixLength = 2;
  skeleton.mixLeft = 2;
  skeleton.Update(1);                  // w = 0.5
  EXPECT_EQ(slot->colour >> 24, 50u);  // 50.5 to the even neighbour
  EXPECT_FLOAT_EQ(slot->x, 15);
  EXPECT_FLOAT_EQ(slot->y, 20);
  EXPECT_FLOAT_EQ(slot->angle, 60);
  EXPECT_FLOAT_EQ(slot->scaleX, 3);
  EXPECT_FLOAT_EQ(sprite->GetXByOffset(), 15);
  EXPECT_TRUE(sprite->GetVisible());
}

TEST(Skeleton2D, ASpriteOnABoneTakesTheBonesWorldTransform)
{
  cSkeleton2D skeleton;
  Build(skeleton, 1);
  Bone2D& bone = skeleton.bones[0];
  bone.setupX = 100;
  bone.setupY = 50;
  bone.setupAngle = 90;
  skeleton.Update(0);
  cSprite sprite;
  sprite.SetSize(10, 10);
  sprite.SetPositionByOffset(0, 0);
  sprite.SetBone(&bone);
  float positions[12];
  sprite.GetVertexData(positions, nullptr, nullptr);
  // The top-left corner (-5, -5) turned a quarter: (a x + b y, c x + d y)
  // with a = 0, b = -1, c = 1, d = 0.
  EXPECT_NEAR(positions[0], 105, 1e-4);
  EXPECT_NEAR(positions[1], 45, 1e-4);
}

TEST(Skeleton2D, DeletingALinkedSpriteUnlinksIt)
{
  cSprite* kept = new cSprite();
  cSprite* gone = new cSprite();
  {
    cSkeleton2D skeleton;
    auto link = [&skeleton](cSprite* sprite, int index) {
      SkeletonSpriteLink* entry = new SkeletonSpriteLink();
      entry->sprite = sprite;
      entry->index = index;
      entry->previous = skeleton.lastLink;
      if (skeleton.lastLink) skeleton.lastLink->next = entry;
      else skeleton.firstLink = entry;
      skeleton.lastLink = entry;
      sprite->SetSkeleton(&skeleton);
    };
    link(gone, 0);
    link(kept, 1);
    link(gone, 2);
    delete gone;
    ASSERT_NE(skeleton.firstLink, nullptr);
    EXPECT_EQ(skeleton.firstLink->sprite, kept);
    EXPECT_EQ(skeleton.firstLink, skeleton.lastLink);
    EXPECT_EQ(skeleton.firstLink->previous, nullptr);
    EXPECT_EQ(skeleton.firstLink->next, nullptr);
  }
  // The skeleton let go of the sprite it did not own.
  EXPECT_EQ(kept->GetSkeleton(), nullptr);
  delete kept;
}

// --- drawing -----------------------------------------------------------------------

class Skeleton2DDraw : public tyn_test::Scene2DGLTest {};

TEST_F(Skeleton2DDraw, SlotsDrawInTheirDrawOrderWithTheLinkedSpritesBetween)
{
  // Bars 40 wide, each overlapping the next by 20: the later drawn of two
  // shows where they overlap. Drawn in the order: the sprite linked at 0,
  // the slot at position 0, the slot at position 1, the sprite linked past
  // the last position.
  cSkeleton2D skeleton;
  Build(skeleton, 1);
  auto bar = [](float x, RGB colour) {
    cSprite* sprite = new cSprite();
    sprite->SetSize(40, 20);
    sprite->SetPosition(x, 100);
    sprite->SetColor(colour[0], colour[1], colour[2], 255);
    return sprite;
  };
  cSprite* first = bar(0, {255, 255, 0});
  cSprite* last = bar(60, {255, 0, 255});
  cSprite* atZero = bar(20, tyn_test::kRed);
  cSprite* atOne = bar(40, tyn_test::kGreen);
  cSprite* hidden = bar(0, tyn_test::kBlue);
  cSprite* outside = bar(0, tyn_test::kWhite);
  skeleton.sprites = {atOne, atZero, hidden, outside};
  for (cSprite* sprite : skeleton.sprites) sprite->SetSkeleton(&skeleton);
  struct SlotSetup {
    cSprite* sprite;
    int drawOrder;
    RGB colour;
  };
  // A draw order beyond the slots draws nowhere.
  const SlotSetup setups[] = {{atOne, 1, tyn_test::kGreen},
                              {atZero, 0, tyn_test::kRed},
                              {hidden, 2, tyn_test::kBlue},
                              {outside, 9, tyn_test::kWhite}};
  for (const SlotSetup& s : setups) {
    Slot2D* slot = new Slot2D();
    slot->kind = &skeleton.kind;
    slot->setupSprite = s.sprite;
    slot->setupBone = &skeleton.bones[0];
    slot->drawOrder = s.drawOrder;
    const unsigned char colour[4] = {255, (unsigned char)s.colour[2], (unsigned char)s.colour[1],
                                     (unsigned char)s.colour[0]};
    std::copy(colour, colour + 4, slot->setupColour);
    skeleton.slots.push_back(slot);
  }
  SkeletonSpriteLink* linkFirst = new SkeletonSpriteLink();
  SkeletonSpriteLink* linkLast = new SkeletonSpriteLink();
  linkFirst->sprite = first;
  linkFirst->index = 0;
  linkFirst->next = linkLast;
  linkLast->sprite = last;
  linkLast->index = 9;
  linkLast->previous = linkFirst;
  skeleton.firstLink = linkFirst;
  skeleton.lastLink = linkLast;

  skeleton.Update(0);
  hidden->SetVisible(0);
  cRenderer::SetDepthTest(0);  // as the sprite manager's pass leaves it
  skeleton.Draw();
  EXPECT_EQ(Pixel(10, 110), (RGB{255, 255, 0}));
  EXPECT_EQ(Pixel(30, 110), tyn_test::kRed);
  EXPECT_EQ(Pixel(50, 110), tyn_test::kGreen);
  EXPECT_EQ(Pixel(70, 110), (RGB{255, 0, 255}));
  EXPECT_EQ(Pixel(110, 110), tyn_test::kBlack);

  // Hidden, the skeleton draws nothing.
  TYN::ClearScreen();
  skeleton.flags &= ~cSkeleton2D::kVisible;
  skeleton.Draw();
  EXPECT_EQ(Pixel(50, 110), tyn_test::kBlack);

  skeleton.firstLink = skeleton.lastLink = nullptr;
  for (SkeletonSpriteLink* link : {linkFirst, linkLast}) {
    link->sprite->SetSkeleton(nullptr);
    delete link->sprite;
    delete link;
  }
}

}  // namespace
