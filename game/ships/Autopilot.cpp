#include "game/ships/Autopilot.h"

// Does nothing until the autopilot lands.
void Autopilot::Steer() {}
