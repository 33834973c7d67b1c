// The small geometry shared by the grid, the radar, flight, AI, combat and
// the HUD, all on engine-space positions of engine objects, with angles in
// degrees as the engine reports them.
#pragma once

#include <cstdint>

#include "core/base/MathTypes.h"
#include "game/objects/SpaceObject.h"

// The angle brought into 0..360 by whole turns; 360 stays 360.
float WrapAngle(float angle);
// current moved toward target by the shortest way round, by delta / divisor,
// wrapped into 0..360.
float ApproachAngle(float current, float target, float divisor);
// The signed difference of two angles, each read in -180..180.
float AngleDifference(float a, float b);
// Turns an engine object about one of its own axes by a quaternion step.
void RotateObjectLocal(uint32_t objectId, float angle, float axisX, float axisY, float axisZ);
Vector3 ObjectPosition(uint32_t objectId);
Vector3 ObjectAngles(uint32_t objectId);
float ObjectDistanceToPoint(uint32_t objectId, float x, float y, float z);
// The distance between two engine objects.
float ObjectDistance(uint32_t a, uint32_t b);
// ObjectDistance minus half the larger radius.
float ObjectGap(uint32_t a, float radiusA, uint32_t b, float radiusB);
// The smallest gap from the point to an object of the object's nearby list,
// starting from 999999.
float NearbyClearance(const SpaceObject& object, float x, float y, float z);
// The offset from one object to another in the frame of the first.
Vector3 DirectionBetweenObjects(uint32_t from, uint32_t to);
// 1 neutral, 2 friendly, 3 hostile, from the two entities' factions.
int32_t RelationBetween(int32_t i, int32_t j);
// A random integer from a to b (C library rand), as a float.
float RandomIntInRange(int32_t a, int32_t b);
