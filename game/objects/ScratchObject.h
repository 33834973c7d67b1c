// The scratch object: an invisible 1 x 1 plane that the game places on an
// object, turns and moves along that object's local axes to compute offset
// positions and directions.
#pragma once

#include <cstdint>

struct ScratchObject {
  // (Re)creates the plane of width x height, without collision or shadows,
  // and records the larger side as its size.
  void Create(float width, float height);

  uint32_t objectId = 0;  // 0 until start-up creates it
  float size = 0;
};

// What ScratchObject::Create does, on any object ID and size: the plane
// under objectId, when there is one, is deleted and its ID given back; a new
// plane of width x height without collision or shadows takes a new ID, and
// size becomes the larger side.
void RemakePlane(uint32_t& objectId, float& size, float width, float height);

// The game's scratch object (a program-wide object, app/ProgramObjects.cpp).
extern ScratchObject g_ScratchObject;
