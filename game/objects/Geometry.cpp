#include "game/objects/Geometry.h"

// Answers 0 until the flight model lands.
float ApproachAngle(float current, float target, float divisor) { return 0; }

// Answers 0 until the flight model lands.
float AngleDifference(float a, float b) { return 0; }

// Does nothing until the flight model lands.
void RotateObjectLocal(uint32_t objectId, float angle, float axisX, float axisY, float axisZ) {}

// Answers the origin until the flight model lands.
Vector3 ObjectPosition(uint32_t objectId) { return Vector3(); }

// Answers no angles until the flight model lands.
Vector3 ObjectAngles(uint32_t objectId) { return Vector3(); }

// Answers 0 until the flight model lands.
float ObjectDistanceToPoint(uint32_t objectId, float x, float y, float z) { return 0; }

// Answers 0 until the flight model lands.
float ObjectDistance(uint32_t a, uint32_t b) { return 0; }

// Answers 0 until the flight model lands.
float ObjectGap(uint32_t a, float radiusA, uint32_t b, float radiusB) { return 0; }

// Answers 0 until the flight model lands.
float NearbyClearance(const SpaceObject& object, float x, float y, float z) { return 0; }

// Answers no direction until the flight model lands.
Vector3 DirectionBetweenObjects(uint32_t from, uint32_t to) { return Vector3(); }

// Answers 0 until the flight model lands.
int32_t RelationBetween(int32_t i, int32_t j) { return 0; }

// Answers 0 until the flight model lands.
float RandomIntInRange(int32_t a, int32_t b) { return 0; }
