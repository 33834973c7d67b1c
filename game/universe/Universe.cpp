// The universe update and the far pass.
#include "game/world/SolarSystem.h"

// Does nothing until the universe update lands.
void SolarSystem::Update() {}

// Does nothing until the universe update lands.
void SolarSystem::SetCameraPosition(const BigPosition& camera) {}

// Does nothing until the universe update lands.
void SolarBody::PlaceCameraRelative(int32_t navIndex, const BigPosition& camera) {}
