// The universe: the table of the 17 bodies of a scaled Solar System, the
// navigation points through which the rest of the game sees them, the skybox
// and its sky generator, the space dust and the objects of the far pass.
// Operations whose code needs the space objects, the HUD or the camera are
// declared here and defined with the code of their concern (objects/, ships/,
// universe/).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/MathTypes.h"
#include "game/world/TwoPartScalar.h"
#include "game/world/procgen/Planets.h"
#include "game/world/procgen/Sky.h"

// The kinds of the bodies of the table.
enum SolarBodyKind : int32_t {
  kBodyStar = 2,
  kBodyPlanet = 3,
  kBodyMoon = 4,
  kBodySmall = 5,  // a small body or a station
};

// The kinds of navigation points.
enum NavPointKind : int32_t {
  kNavBody = 1,        // a solar body
  kNavSpawnGroup = 2,  // a small body or station, whose space object is spawned
};

// One body of the table.
struct SolarBody {
  // A body of the kind and diameter (km): size is the diameter, the name
  // empty, every other field 0.
  SolarBody(int32_t bodyKind, float bodyDiameter);

  // Advances the orbit angle and puts navigation point navIndex on the orbit.
  void PlaceNavPoint(int32_t navIndex);
  // For a star: its billboard, shader and light; nothing for other kinds.
  // Defined with the far pass (universe/), as it builds the billboard with
  // the scratch object's routine and reads the camera's far range.
  void CreateStar();
  void SetName(std::string text);
  // Puts the body's object at navigation point navIndex relative to the
  // camera's world position, at 1/10000 scale (universe/).
  void PlaceCameraRelative(int32_t navIndex, const BigPosition& camera);
  // The scale of a planet's or moon's sphere.
  float ObjectScale() const { return diameter * 0.5f * 0.01f; }

  uint32_t object = 0;       // the sun's billboard, a planet's or moon's sphere; 0 until made
  float size = 0;            // the diameter, then the billboard side or the diameter
  std::string name;          // display name
  int32_t kind = 0;          // 2 star, 3 planet, 4 moon, 5 small body or station
  uint32_t image = 0;        // generated surface texture
  uint32_t ringImage = 0;    // generated ring texture
  uint32_t extra = 0;        // the ring object of a ringed planet, or the star's point light
  double orbitDistance = 0;  // distance from the parent in gigametres
  double orbitStep = 0;      // added to orbitAngle at each placement; 0 for the sun
  double orbitAngle = 0;     // units of 0.0001 degree, in [0, 3600000)
  int32_t parent = 0;        // index of the parent body (0, the sun, for planets)
  float diameter = 0;        // kilometres
  int32_t seed = 0;          // generation seed, drawn at build
  int32_t surface = 0;       // 1 rocky, 2 banded; 0 when not generated
  int32_t palette = 0;       // generation palette 1 to 8
  int32_t objectKind = 0;    // space object kind of a small body or station (1 or 5)
  bool hasRing = false;
};

// One navigation point. Radii and ranges are in units of 100000 world high
// units, the unit of the coarse distance.
struct NavPoint {
  NavPoint() = default;
  // A point of the kind (1 a solar body, 2 a spawn group) for body bodyIdx,
  // with the body's name, radii and ranges.
  NavPoint(int32_t pointKind, int32_t bodyIdx);

  // (position - reference) per axis, each through ScaledValue.
  Vector3 ScaledOffsetFrom(const BigPosition& reference) const;
  // Frees what the point put into the scene: the body's object, image, ring
  // and light, or the spawn group's space objects (objects/).
  void Release(int32_t index);
  // Releases the point unless it is never unloaded, and clears
  // trafficSpawned (objects/).
  void Unload(int32_t index);

  int32_t bodyIndex = -1;  // index of the body in the table
  std::string name;        // the body's name
  int32_t kind = 0;        // 1 a solar body, 2 a spawn group
  float massLockRadius = 0.00001f;
  float scanRange = 0;
  float wellRadius = 0;         // the activation and gravity-well radius
  float trafficRadius = 0;      // ships start arriving when the player comes this close
  BigPosition position;         // world position
  int32_t state = 0;            // 0 idle, 1 waiting for the generator, 2 generating, 3 loaded, 4 to go
  int32_t stateFrames = 0;      // consecutive updates with the same proximity result
  int32_t persistence = 0;      // 2 never unloaded (the sun), 1 top-level body, 0 child
  int32_t spawnedIndex = -1;    // entity index of a spawn group's space object
  int32_t parentNav = 0;        // index of the parent point; 0 none (the sun's point)
  bool childrenLoaded = false;  // points for the body's children have been added
  bool trafficSpawned = false;  // the traffic of this point has been started
};

struct SolarSystem {
  // Builds or rebuilds the universe with the seed; range is the camera's far
  // range the restart hands over.
  void Build(int32_t buildSeed, float range);
  // One kind-1 navigation point for every body whose parent is the sun.
  void BuildNavPoints();
  // Puts navMarker at navigation point navIndex relative to the camera.
  void PlaceNavMarker(int32_t navIndex);
  // Creates the skybox and starts the sky.
  void CreateStarfield(int32_t starSeed, float boxSize);
  // Creates the 100 dust particles (universe/).
  void InitDust();
  // The space-dust pass for the view of the entity; advance ages and moves
  // the particles (universe/).
  void DrawDust(int32_t entity, bool advance);
  // A new random position around the centre for particle i (universe/).
  void RespawnDust(int32_t i, Vector3 centre);
  // One step of the navigation point state machine (universe/).
  void Update();
  // Update, then the far pass around the camera at the origin (universe/).
  void SetCameraPosition(const BigPosition& camera);
  // Resets and fills the planet generator's job for the body.
  void PreparePlanetJob(int32_t body);
  // One band layer of a banded planet.
  FeatureLayer MakeBandLayer(const int32_t colour[3], const int32_t spread[3], int32_t mode, int32_t maxWidth,
                             float startY);
  // True when navigation point i has no well or the player's ship is inside
  // it (ships/).
  bool PlayerInWell(int32_t i);
  // Navigation points for the children of navigation point i's body (ships/).
  void AddChildNavPoints(int32_t i);
  // Spawns the space object of spawn-group navigation point n (universe/).
  void SpawnNavPointObject(int32_t n);

  uint32_t starfield = 0;  // the skybox object; 0 before the first build
  float starfieldSize = 0;
  bool skyReady = false;  // the sky texture is on the skybox
  uint32_t skyImage = 0;
  SkyTextureGenerator sky;
  int32_t seed = 0;                   // the seed of the last build
  std::vector<uint32_t> farDrawList;  // objects drawn in the current far pass
  uint32_t dustBillboard = 0;         // the "explode" billboard of dust and flashes
  std::vector<Vector3> dustPositions;
  std::vector<int32_t> dustLife;
  std::vector<int32_t> dustAlpha;
  std::vector<NavPoint> navPoints;  // in creation order
  uint32_t navMarker = 0;           // invisible plane put at a point for the HUD
  int32_t updateCursor = 0;         // the point handled by the last Update
  std::vector<SolarBody> bodies;    // the body table
};

// The universe (a program-wide object, app/ProgramObjects.cpp).
extern SolarSystem g_Universe;
