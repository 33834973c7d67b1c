// A space object: one ship, asteroid, station or gate, identified everywhere
// by its index in the entity list, with its target, orders, weapon mounts and
// the engine resources it owns. The operations of flight, AI, combat and the
// grid are declared here and defined with the code of their concern.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/MathTypes.h"
#include "game/world/TwoPartScalar.h"

enum SpaceObjectKind : int32_t {
  kKindAsteroid = 1,
  kKindShuttle = 2,
  kKindFighter = 3,
  kKindCruiser = 4,
  kKindStation = 5,
  kKindGate = 6,
};

// What an object steers toward or aims at: an entity, a navigation point or
// a free waypoint, with the aim point its steering uses each frame. Its code
// is with the flight (ships/).
struct NavTarget {
  // False, with the target cleared, when it names a dead entity or a missing
  // navigation point.
  bool Validate();
  void RefreshPosition();
  // Pursues entity t, when it is alive.
  void SetObject(int32_t self, int32_t t, int32_t frames);
  void SetNavPoint(int32_t n);
  // A random waypoint at the distance from entity centre.
  void SetRandomWaypoint(int32_t centre, float range, int32_t frames, bool withOffset);
  // A waypoint far ahead along entity i's nose.
  void SetFromObject(int32_t i);
  // The per-frame steering of entity self; answers the closing speed.
  float Steer(int32_t self);
  // No target: index -1, the distance, timer, relation, mode, kind and
  // offset 0.
  void Clear();

  BigPosition waypoint;   // world point to fly to, or the target's position
  int32_t index = -1;     // entity (kind 1) or navigation point (kind 2); -1 none
  float distance = 0;     // engine-space distance to aimPoint
  int32_t mode = 0;       // 0 wander, 1 pursue, 2 evade, 3 approach a station, 4 final approach
  int32_t kind = 0;       // 0 none, 1 entity, 2 navigation point
  Vector3 desiredAngles;  // wanted orientation; its Z is the roll the AI turns toward
  Vector3 offset;         // aim offset; for a station its Z holds the station's radius
  int32_t timer = 0;      // frames left in the current mode
  Vector3 aimPoint;       // engine-space point the AI steers at
  float turnBias = 0;     // added to the object's turnDivisor
  int32_t relation = 0;   // 0 none, 1 neutral, 2 friendly, 3 hostile
  bool useOffset = false;
};

// An order: type 1 set throttle, 2 wander, 3 to 6 scan for the nearest object
// of any relation / neutral / friendly / hostile, 7 scan navigation points,
// 8 next target, 9 previous target.
struct ShipOrder {
  int32_t counter = 0;    // scan position or frames left
  int32_t result = -1;    // best or current index; -1 none
  int32_t navPoints = 0;  // 1 when the order works on navigation points
  float param = 0;        // throttle value or best distance so far
  int32_t type = 0;
};

struct WeaponMount {
  Vector3 offset;  // model space, scaled
  float pitch = 0;
  float yaw = 0;  // degrees
  float roll = 0;
  int32_t reload = 0;    // frames between shots
  int32_t cooldown = 0;  // frames until ready
  float aimCone = 0;     // half-angle in degrees within which the target must lie
  float damage = 0;
};

enum OwnedResourceKind : int32_t {
  kOwnedObject = 1,
  kOwnedImage = 2,
};

// An engine resource that dies with its object.
struct OwnedResource {
  int32_t kind = 0;  // 1 engine object, 2 image
  uint32_t id = 0;
};

// Deletes the engine object or image under the ID when it is still there
// and gives the ID back to the registry.
void ReleaseObjectId(uint32_t id);
void ReleaseImageId(uint32_t id);

// "Asteroid", "Shuttle", "Fighter", "Cruiser", "Station" or "Gate"; "" for
// other kinds.
const char* SpaceObjectKindName(int32_t kind);

struct SpaceObject {
  // The per-frame motion of entity index (ships/).
  void Update(int32_t index, bool controlled, bool isPlayer);
  // Speed toward the throttle setting, and exhaust (ships/).
  void UpdateThrottle(bool boost);
  // Adds the frame's engine-space displacement, times driveMultiplier, to
  // position (ships/).
  void ApplyDisplacement();
  // Destroys or despawns entity index; its slot goes onto the free slots.
  void Remove(int32_t index);
  // Deletes every owned resource that still exists and empties the list.
  void ReleaseResources();
  int32_t OrderCount() const;
  // Every mount's reload from the weapon pips, or 20 (ships/).
  void SetMountReload(bool usePips);
  // Builds the engine object for the kind.
  void BuildModel(float modelScale);
  // Writes the class values of a ship and answers its model name.
  std::string SetupShipClass(bool isPlayerShip);
  // Appends an order of the type; others become a random order (ai/).
  void PushOrder(int32_t orderType);
  // Mount cooldowns of a firing ship (combat/).
  void TickCooldowns();
  // A hit on entity index: the shield absorbs it, else the object explodes
  // (combat/).
  void TakeDamage(int32_t index, float amount, int32_t shake);
  // Records entity j as near, the nearest at the front.
  void AddNearby(int32_t j, float gap);

  std::string name;        // display name
  uint32_t objectId = 0;   // the engine object that draws it; 0 = none
  float radius = 0;        // model size x scale
  Vector3 enginePos;       // engine-space position read back after placing and moving
  int32_t kind = 0;        // SpaceObjectKind
  int32_t driveState = 0;  // 1 while the Orvane drive is engaged
  bool alive = true;       // false once destroyed or despawned
  bool isShip = false;
  std::vector<int32_t> nearby;  // objects near this frame, the nearest first; ships only
  float nearestDistance = 0;
  float acceleration = 0;  // speed change per frame is acceleration x 0.005
  float speed = 0;         // engine units per frame along heading
  float turnDivisor = 76.8f;
  float headingRate = 8.0f;  // divisor with which heading follows the nose
  float throttle = 0;        // -50 to 100
  BigPosition position;      // world position
  Vector3 frameStartPos;     // engine-space position at the start of this frame's move
  Vector3 spin;              // degrees per frame about the local axes (non-ships)
  Vector3 heading;           // Euler angles of the direction of motion
  int32_t gravityWell = 0;   // the navigation point whose well holds the object
  NavTarget target;
  float shield = 0;
  std::vector<ShipOrder> orders;  // pending, first executed first
  std::vector<WeaponMount> mounts;
  std::vector<OwnedResource> ownedResources;
  bool firing = false;  // from a volley until every mount has cooled down
  int32_t faction = 0;  // 0 none; equal non-zero factions are friendly, different hostile
  float scale = 1.0f;
  std::vector<Vector3> exhaustPoints;  // model space
  float collisionFactor = 0.5f;        // collision sphere radius = collisionFactor x radius
  float exhaustSize = 1.0f;
  float armour = 1.0f;  // damage and shield-regeneration divisor
  int32_t nextMount = 0;
  uint32_t engineSound = 0;  // looping engine-hum sound instance; 0 = none
  int32_t shieldDelay = 0;   // frames until the shield regenerates again
  float driveMultiplier = 1.0f;
  int32_t spawnGroup = -1;  // the navigation point whose spawn group made it
  float clearance = 0;      // distance other ships keep when avoiding it
};
