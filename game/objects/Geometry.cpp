#include "game/objects/Geometry.h"

// Answers 0 until the flight model lands.
float ApproachAngle(float current, float target, float divisor) { return 0; }

// Answers 0 until the flight model lands.
float AngleDifference(float a, float b) { return 0; }

// Does nothing until the flight model lands.
void RotateObjectLocal(uint32_t objectId, float angle, float axisX, float axisY, float axisZ) {}

// Answers 0 until the flight model lands.
float ObjectGap(uint32_t a, float radiusA, uint32_t b, float radiusB) { return 0; }

// Answers 0 until the flight model lands.
float NearbyClearance(const SpaceObject& object, float x, float y, float z) { return 0; }

// Answers 0 until the flight model lands.
float RandomIntInRange(int32_t a, int32_t b) { return 0; }
