// The solar system's table, its navigation points and its build.
#include "game/world/SolarSystem.h"

SolarBody::SolarBody(int32_t bodyKind, float bodyDiameter)
    : size(bodyDiameter), kind(bodyKind), diameter(bodyDiameter)
{
}

// Does nothing until the solar system lands.
void SolarBody::PlaceNavPoint(int32_t navIndex) {}

// Does nothing until the solar system lands.
void SolarBody::SetName(std::string text) {}

// Takes the kind and the body; the body's name, radii and ranges follow when
// the solar system lands.
NavPoint::NavPoint(int32_t pointKind, int32_t bodyIdx) : bodyIndex(bodyIdx), kind(pointKind) {}

// Answers no offset until the solar system lands.
Vector3 NavPoint::ScaledOffsetFrom(const BigPosition& reference) const { return Vector3(); }

// Builds nothing until the solar system lands.
void SolarSystem::Build(int32_t buildSeed, float range) {}

// Does nothing until the solar system lands.
void SolarSystem::BuildNavPoints() {}

// Does nothing until the solar system lands.
void SolarSystem::PlaceNavMarker(int32_t navIndex) {}
