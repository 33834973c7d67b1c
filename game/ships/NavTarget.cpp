// Navigation targets: setting, validating and steering toward them.
#include "game/objects/SpaceObject.h"

// Keeps every target until the navigation target lands.
bool NavTarget::Validate() { return true; }

// Does nothing until the navigation target lands.
void NavTarget::RefreshPosition() {}

// Does nothing until the navigation target lands.
void NavTarget::SetObject(int32_t self, int32_t t, int32_t frames) {}

// Does nothing until the navigation target lands.
void NavTarget::SetNavPoint(int32_t n) {}

// Does nothing until the navigation target lands.
void NavTarget::SetRandomWaypoint(int32_t centre, float range, int32_t frames, bool withOffset) {}

// Does nothing until the navigation target lands.
void NavTarget::SetFromObject(int32_t i) {}

// Closes nothing until the navigation target lands.
float NavTarget::Steer(int32_t self) { return 0; }
