// The solar system's table, its navigation points and its build.
#include "game/world/SolarSystem.h"

#include <cmath>
#include <cstdlib>

#include "core/base/MathCommands.h"
#include "game/assets/Assets.h"
#include "game/world/WorldState.h"
#include "scene3d/face/Objects.h"

namespace {

// One row of the body table. Distances are in gigametres; most are the
// single-precision values of their decimals, as the table was first kept.
struct BodyRow {
  const char* name;
  int32_t kind;
  float diameter;
  double distance;
  int32_t parent;
  int32_t surface;
  int32_t palette;
  int32_t objectKind;
  bool ring;
};

// A row's position is the body's index, and parent refers to it: the Moon's 3 is Earth. A row put
// in the middle shifts the later indexes, so the parent values must be changed with it. Parent 0
// means the sun, and Sol itself also carries 0.
const BodyRow kBodyRows[] = {
    {"Sol", kBodyStar, 1392700, 0, 0, 0, 0, 0, false},
    {"Mercury", kBodyPlanet, 4879, double(65.066f), 0, 1, 1, 0, false},
    {"Venus", kBodyPlanet, 12104, double(108.3f), 0, 1, 5, 0, false},
    {"Earth", kBodyPlanet, 12742, double(148.36f), 0, 1, 3, 0, false},
    {"Earth Orbital", kBodySmall, 500, double(0.01f), 3, 0, 0, 5, false},
    {"Moon", kBodyMoon, 3474, double(0.384f), 3, 1, 1, 0, false},
    {"Moon Orbital", kBodySmall, 500, double(0.01f), 5, 0, 0, 5, false},
    {"Mars", kBodyPlanet, 6779, double(224.31f), 0, 1, 4, 0, false},
    {"Phobos", kBodySmall, 1100, double(0.006f), 7, 0, 0, 1, false},
    {"Deimos", kBodySmall, 620, double(0.023f), 7, 0, 0, 1, false},
    {"Jupiter", kBodyPlanet, 139820, double(741.03f), 0, 2, 6, 0, false},
    {"Io", kBodyMoon, 3643, double(0.4217f), 10, 1, 5, 0, false},
    {"Europa", kBodyMoon, 3643, 0.6709, 10, 1, 2, 0, false},
    {"Ganymede", kBodyMoon, 5268, 1.069, 10, 1, 1, 0, false},
    {"Callisto", kBodyMoon, 4821, 1.869, 10, 1, 1, 0, false},
    {"Ganymede Station", kBodySmall, 500, double(0.01f), 13, 0, 0, 5, false},
    {"Saturn", kBodyPlanet, 116464, 1471.5, 0, 2, 6, 0, true},
};

// Every body but the sun advances by this much at each placement.
constexpr double kOrbitStep = double(0.1f);
// A full turn in the orbit angle's units of 0.0001 degree.
constexpr double kFullTurn = 3600000;
constexpr double kPi = 3.14159265358979323846;
// A gigametre of the table in thousands of scene units.
constexpr double kGigametre = 100000;

// The first solar-body point of the body, or -1.
int32_t FindBodyNavPoint(const std::vector<NavPoint>& points, int32_t body)
{
  // The first match wins, so with duplicate points the earliest one is used.
  for (size_t n = 0; n < points.size(); ++n) {
    if (points[n].kind == kNavBody && points[n].bodyIndex == body) return int32_t(n);
  }
  return -1;
}

}  // namespace

SolarBody::SolarBody(int32_t bodyKind, float bodyDiameter)
    : size(bodyDiameter), kind(bodyKind), diameter(bodyDiameter)
{
}

// Each call moves the body one step along its orbit, so calling it twice for the same frame
// advances it twice. A body with a step of 0, such as the sun, stays where it is.
void SolarBody::PlaceNavPoint(int32_t navIndex)
{
  std::vector<NavPoint>& points = g_Universe.navPoints;
  if (orbitStep <= 0 || navIndex < 0 || size_t(navIndex) >= points.size()) return;
  orbitAngle += orbitStep;
  while (orbitAngle >= kFullTurn) orbitAngle -= kFullTurn;
  while (orbitAngle < 0) orbitAngle += kFullTurn;
  // Turns units of 0.0001 degree into radians: 900000 is 90 degrees, which puts the body on the Z
  // axis.
  const double a = orbitAngle * 0.0001 * (kPi / 180);
  NavPoint& point = points[size_t(navIndex)];
  // At angle 0 a distance of 148.36 gives 14836000 thousands along X.
  point.position.x.SetThousands(std::cos(a) * orbitDistance * kGigametre);
  point.position.y.SetThousands(0);
  point.position.z.SetThousands(std::sin(a) * orbitDistance * kGigametre);
  // A parentNav of 0 leaves the orbit centred on the origin. Otherwise the parent must have been
  // placed already, because its current position is added.
  if (point.parentNav != 0 && size_t(point.parentNav) < points.size()) {
    const BigPosition parent = points[size_t(point.parentNav)].position;
    point.position.x += parent.x;
    point.position.y += parent.y;
    point.position.z += parent.z;
  }
}

void SolarBody::SetName(std::string text) { name = std::move(text); }

NavPoint::NavPoint(int32_t pointKind, int32_t bodyIdx) : bodyIndex(bodyIdx), kind(pointKind)
{
  // The body is read from the universe's table, so it must be in there before its point is made.
  // An index outside the table leaves the default radii and an empty name.
  const std::vector<SolarBody>& bodies = g_Universe.bodies;
  if (kind == kNavSpawnGroup) {
    // A spawn group gets fixed radii whatever its body's size, and its name is left empty here.
    scanRange = 1.0f;
    wellRadius = 0.01f;
    trafficRadius = 0.005f;
  } else if (kind == kNavBody && bodyIdx >= 0 && size_t(bodyIdx) < bodies.size()) {
    const SolarBody& body = bodies[size_t(bodyIdx)];
    name = body.name;
    // For a diameter of 12742 this is about 0.0076, while the well radius below is 12.742. A star
    // gets no well radius, so it stays 0.
    massLockRadius = float(body.diameter * 0.0000006);
    if (body.kind == kBodyPlanet) {
      wellRadius = float(body.diameter * 0.001);
    } else if (body.kind == kBodyMoon) {
      scanRange = 3.0f;
      wellRadius = float(body.diameter * 0.001);
    }
  }
}

Vector3 NavPoint::ScaledOffsetFrom(const BigPosition& reference) const
{
  // The positions are subtracted in their two-part form and only the difference is scaled, which
  // keeps detail that would be lost between two large floats.
  return Vector3((position.x - reference.x).ScaledValue(), (position.y - reference.y).ScaledValue(),
                 (position.z - reference.z).ScaledValue());
}

// range, the camera's far range that the restart hands over, is not used:
// the star's light takes its radius from the camera's far range itself.
void SolarSystem::Build(int32_t buildSeed, float range)
{
  // The marker, the dust billboard and the starfield are made when their id is still 0, so a later
  // build uses the same ones again.
  if (navMarker == 0) {
    navMarker = uint32_t(g_Assets.NextId(kIdObject));
    TYN::CreateObjectPlane(navMarker, 1.0f, 1.0f);
    TYN::SetObjectCollisionMode(navMarker, 0);
    TYN::SetObjectVisible(navMarker, 0);
    TYN::SetObjectLightMode(navMarker, 0);
  }
  if (dustBillboard == 0) {
    dustBillboard = uint32_t(g_Assets.NextId(kIdObject));
    TYN::CreateObjectPlane(dustBillboard, 0.01f, 0.01f);
    TYN::SetObjectCollisionMode(dustBillboard, 0);
    TYN::SetObjectVisible(dustBillboard, 0);
    TYN::SetObjectImage(dustBillboard, uint32_t(g_Assets.GetImage("explode")), 0);
    TYN::SetObjectLightMode(dustBillboard, 0);
    TYN::SetObjectTransparency(dustBillboard, 2);
    InitDust();
  }
  seed = buildSeed;
  const unsigned int generatorSeed = unsigned(std::abs(int64_t(buildSeed)));
  TYN::SetRandomSeed(generatorSeed);
  TYN::SetRandomSeedMT(generatorSeed);
  if (starfield == 0) CreateStarfield(buildSeed, 1000.0f);

  for (const BodyRow& row : kBodyRows) {
    SolarBody body(row.kind, row.diameter);
    body.name = row.name;
    body.orbitDistance = row.distance;
    body.orbitStep = row.kind == kBodyStar ? 0 : kOrbitStep;
    body.parent = row.parent;
    body.surface = row.surface;
    body.palette = row.palette;
    body.objectKind = row.objectKind;
    body.hasRing = row.ring;
    bodies.push_back(body);
  }
  // Needs the filled table, and must come before the loop below, which looks up the points to
  // place them.
  BuildNavPoints();

  for (size_t b = 0; b < bodies.size(); ++b) {
    SolarBody& body = bodies[b];
    // Drawn in table order from the seeded generator, so a change in the order of the rows gives
    // the bodies other seeds.
    body.seed = int32_t(TYN::Random());
    body.CreateStar();
    // A whole degree from 0 to 360 in units of 0.0001: 37 becomes 370000. A start at 360 is
    // wrapped when the body is placed.
    body.orbitAngle = double((std::rand() % 361) * 10000);
    // Only bodies directly under the sun have a point at this stage. The sun is skipped and
    // children are not placed here.
    if (b > 0 && body.parent == 0) body.PlaceNavPoint(FindBodyNavPoint(navPoints, int32_t(b)));
  }
}

void SolarSystem::BuildNavPoints()
{
  for (size_t i = 0; i < bodies.size(); ++i) {
    // The sun passes this test too, as its own parent is 0. Being first in the table, it takes
    // point 0 of an empty list, which lets a parentNav of 0 stand for no parent.
    if (bodies[i].parent != 0) continue;
    NavPoint point(kNavBody, int32_t(i));
    point.name = bodies[i].name;
    point.persistence = bodies[i].kind == kBodyStar ? 2 : 1;
    navPoints.push_back(point);
  }
}

void SolarSystem::PlaceNavMarker(int32_t navIndex)
{
  if (navIndex < 0 || size_t(navIndex) >= navPoints.size()) return;
  // The marker is placed relative to the camera's world position, so it has to be placed again
  // when the camera or the point moves.
  const Vector3 at = navPoints[size_t(navIndex)].ScaledOffsetFrom(g_WorldState.cameraWorldPos);
  TYN::SetObjectPosition(navMarker, at.x, at.y, at.z);
}
