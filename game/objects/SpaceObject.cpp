// Removing space objects and releasing what they and the navigation points
// put into the scene.
#include "game/objects/SpaceObject.h"

#include "game/world/SolarSystem.h"

// Does nothing until the entity list lands.
void SpaceObject::Remove(int32_t index) {}

// Does nothing until the entity list lands.
void SpaceObject::ReleaseResources() {}

// Counts nothing until the entity list lands.
int32_t SpaceObject::OrderCount() const { return 0; }

// Does nothing until the entity list lands.
void NavPoint::Release(int32_t index) {}

// Does nothing until the entity list lands.
void NavPoint::Unload(int32_t index) {}
