// Ship models and classes, and the scratch object.
#include "game/objects/Spawning.h"

#include "game/assets/Assets.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceState.h"
#include "scene3d/face/Objects.h"

namespace {

// What BuildModel gives each kind that has a model; ships take their model
// from their class.
struct KindLook {
  // Null for ships, as BuildModel takes their model name from SetupShipClass.
  const char* model;
  const char* images[3];  // stages 0 to 2; null where none
  const char* shader;
  float uvScale;
  float shield;
  bool ship;
};

// SpaceObject::Update recharges a shield only below 100, so one of this size stays where damage
// leaves it until it has fallen that far.
constexpr float kHardShield = 10000000.0f;
const KindLook kAsteroidLook = {"asteroid", {"asteroid", "random", nullptr}, "asteroid", 1, kHardShield,
                                false};
const KindLook kShipLook = {nullptr, {"panels", "random", nullptr}, "tech", 1, 100.0f, true};
const KindLook kStationLook = {"station", {"tiles", "random", "tilesw"}, "largeobj", 1, kHardShield, false};
const KindLook kGateLook = {"gate", {"panels", "random", nullptr}, "tech", 6, kHardShield, false};

// Null for a kind without a model; BuildModel then returns with only the scale stored.
const KindLook* LookOf(int32_t kind)
{
  switch (kind) {
    case kKindAsteroid:
      return &kAsteroidLook;
    case kKindShuttle:
    case kKindFighter:
    case kKindCruiser:
      return &kShipLook;
    case kKindStation:
      return &kStationLook;
    case kKindGate:
      return &kGateLook;
    default:
      return nullptr;
  }
}

// A ship class: the values SetupShipClass writes, its exhaust nozzle (the
// classes with two have a mirrored pair, the first at negative x) and its
// weapon mounts.
struct ShipClass {
  const char* model;
  float scale;
  float acceleration;
  float turnDivisor;
  float headingRate;
  float exhaustSize;
  float armour;
  float collisionFactor;
  Vector3 exhaust;  // in model space at scale 1
  bool exhaustPair;
  int32_t tableMounts;        // mounts from the mount table, j = 0 up
  bool tableMountsForPlayer;  // only the player's ship has the table mounts
  float aimCone;
  float damage;
};

const ShipClass kShuttle = {
    "shuttle", 1.0f, 1.0f,  90.0f, 8.0f, 2.0f, 1.0f, 0.25f, Vector3(0.3570717f, -0.1216178f, -1.683723f),
    true,      0,    false, 50,    1};
// The two table mounts go to the player's fighter alone; any other fighter ends up with a count of
// 0 and gets the nose mount.
const ShipClass kFighter = {
    "fighter", 2.0f, 1.25f, 76.8f, 6.0f, 2.0f, 1.0f, 0.2f, Vector3(0.2150698f, 0.1145373f, -0.7401074f),
    true,      2,    true,  50,    1};
const ShipClass kCruiser = {"cruiser", 4.0f,  0.5f,
                            180.0f,    16.0f, 10.0f,
                            10.0f,     0.25f, Vector3(0.01440102f, 0.009160191f, -1.833943f),
                            false,     3,     false,
                            80,        3};

const ShipClass* ClassOf(int32_t kind)
{
  switch (kind) {
    case kKindShuttle:
      return &kShuttle;
    case kKindFighter:
      return &kFighter;
    case kKindCruiser:
      return &kCruiser;
    default:
      return nullptr;
  }
}

// The reload of a nose mount, and of table mounts on ships other than the
// player's; the player's table mounts reload twice as fast.
constexpr int32_t kSlowReload = 20;
constexpr int32_t kPlayerReload = 10;

WeaponMount MakeMount(Vector3 offset, float aimCone, float damage, int32_t reload)
{
  WeaponMount mount;
  mount.offset = offset;
  mount.reload = reload;
  mount.aimCone = aimCone;
  mount.damage = damage;
  return mount;
}

}  // namespace

// Ships run their class set-up first, then the engine object is created and placed. A record that
// already has an object gives it up for the new one. When the model has no id, the old object
// stays, though scale, radius, shield and class values are already the new ones.
void SpaceObject::BuildModel(float modelScale)
{
  scale = modelScale;
  const KindLook* look = LookOf(kind);
  if (!look) return;
  // An empty entity list marks the player's ship, so the model must be built before the record
  // itself enters the list.
  const std::string model = look->ship ? SetupShipClass(g_SpaceState.entities.objects.empty()) : look->model;
  // SetupShipClass has by now replaced a ship's scale with that of its class, so this has to come
  // after it: a fighter is measured at scale 2 whatever modelScale was.
  radius = g_Assets.ModelSize(model) * scale;
  shield = look->shield;
  isShip = look->ship;

  const uint32_t modelId = uint32_t(g_Assets.GetModel(model));
  if (modelId == 0) return;
  ReleaseObjectId(objectId);
  objectId = uint32_t(g_Assets.NextId(kIdObject));
  TYN::InstanceObject(objectId, modelId);
  TYN::SetObjectCollisionMode(objectId, 0);
  if (scale != 0) TYN::SetObjectScale(objectId, scale, scale, scale);
  for (uint32_t stage = 0; stage < 3; ++stage) {
    if (look->images[stage])
      TYN::SetObjectImage(objectId, uint32_t(g_Assets.GetImage(look->images[stage])), stage);
  }
  TYN::SetObjectShader(objectId, uint32_t(g_Assets.LoadShader(look->shader)));
  TYN::SetObjectColor(objectId, 16, 16, 16, 0);
  if (look->uvScale != 1) TYN::SetObjectUVScale(objectId, 0, look->uvScale, look->uvScale);
  // A radius of 20 gives a clearance of 200 and one of 100 gives 1000; above 100 the radius itself
  // is used, so 150 stays 150.
  clearance = radius > 100 ? radius : radius * 10;
  const Vector3 at = position.ToCameraRelative();
  TYN::SetObjectPosition(objectId, at.x, at.y, at.z);
  TYN::SetObjectVisible(objectId, 1);
  enginePos = Vector3(TYN::GetObjectX(objectId), TYN::GetObjectY(objectId), TYN::GetObjectZ(objectId));
}

// Writes the class values into the record and answers the model name. Both lists are emptied
// first, so a second call does not pile up nozzles and mounts.
std::string SpaceObject::SetupShipClass(bool isPlayerShip)
{
  const ShipClass* shipClass = ClassOf(kind);
  exhaustPoints.clear();
  mounts.clear();
  // BuildModel does not get here, as each kind it treats as a ship has a class.
  if (!shipClass) {
    exhaustPoints.assign(2, Vector3());
    mounts.push_back(MakeMount(Vector3(), 50, 1, kSlowReload));
    return std::string();
  }
  const ShipClass& c = *shipClass;
  scale = c.scale;
  acceleration = c.acceleration;
  turnDivisor = c.turnDivisor;
  headingRate = c.headingRate;
  exhaustSize = c.exhaustSize;
  armour = c.armour;
  collisionFactor = c.collisionFactor;

  // The class scale set above brings the nozzle to the ship's size: the cruiser's z of -1.833943
  // becomes -7.335772 at scale 4.
  const Vector3 nozzle = c.exhaust * scale;
  if (c.exhaustPair) exhaustPoints.push_back(Vector3(-nozzle.x, nozzle.y, nozzle.z));
  exhaustPoints.push_back(nozzle);

  const int32_t tableMounts = c.tableMountsForPlayer && !isPlayerShip ? 0 : c.tableMounts;
  for (int32_t j = 0; j < tableMounts; ++j) {
    WeaponMount mount = MakeMount(ShipMountOffset(kind, j, scale), c.aimCone, c.damage,
                                  isPlayerShip ? kPlayerReload : kSlowReload);
    // A cruiser of the AI turns its side mounts outward.
    if (kind == kKindCruiser && !isPlayerShip && j > 0) mount.yaw = j == 1 ? -60.0f : 60.0f;
    mounts.push_back(mount);
  }
  // Index -1 asks for the nose mount. The cruiser has none in the table, but its three table
  // mounts keep it from coming here. This mount reloads slowly even for the player.
  if (tableMounts == 0)
    mounts.push_back(MakeMount(ShipMountOffset(kind, -1, scale), c.aimCone, c.damage, kSlowReload));
  return c.model;
}

// An index of -1 is the nose mount. The paired mounts differ only in the sign of x: a fighter's
// mounts 0 and 1 at scale 2 lie at x = -1.012092 and 1.012092. A kind or index outside the table
// gives the zero offset.
Vector3 ShipMountOffset(int32_t kind, int32_t j, float modelScale)
{
  const float s = modelScale;
  switch (kind) {
    case kKindShuttle:
      if (j == 0 || j == 1) return Vector3((j == 0 ? -0.25f : 0.25f) * s, -0.4417078f * s, 2.423215f * s);
      if (j == -1) return Vector3(0, -0.4417078f * s, 2.423215f * s);
      break;
    case kKindFighter:
      if (j == 0 || j == 1)
        return Vector3((j == 0 ? -0.506046f : 0.506046f) * s, -0.1156316f * s, 0.6376773f * s);
      if (j == -1) return Vector3(0, -0.1284024f * s, 1.232115f * s);
      break;
    case kKindCruiser:
      if (j == 0) return Vector3(0, -0.003568917f * s, 2.938893f * s);
      if (j == 1 || j == 2)
        return Vector3((j == 1 ? -0.6772813f : 0.6772813f) * s, 0.0009337199f * s, 1.976513f * s);
      break;
    default:
      break;
  }
  return Vector3();
}

// Gives up the old object before taking a new id, and hands the id and the size back through the
// references.
void RemakePlane(uint32_t& objectId, float& size, float width, float height)
{
  ReleaseObjectId(objectId);
  objectId = uint32_t(g_Assets.NextId(kIdObject));
  TYN::CreateObjectPlane(objectId, width, height);
  TYN::SetObjectCollisionMode(objectId, 0);
  TYN::SetObjectCastShadowMode(objectId, 0);
  TYN::SetObjectReceiveShadowMode(objectId, 0);
  // The longer side counts as the size: a plane of 4 by 2 has size 4.
  size = width > height ? width : height;
}

void ScratchObject::Create(float width, float height) { RemakePlane(objectId, size, width, height); }
