#include "game/world/TrafficSpawner.h"

// Spawns nothing until the traffic lands.
void TrafficSpawner::Update() {}

// Does nothing until the traffic lands.
void TrafficSpawner::Reset() {}
